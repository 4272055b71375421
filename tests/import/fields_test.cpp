#include <gtest/gtest.h>

#include "import/fields.h"
#include "platform/clock.h"
#include "platform/error.h"

using namespace bm::imp;

TEST(ImportFields, TextBeforeBlankAndDayDateText) {
    EXPECT_EQ(TextBeforeBlank("MES 03-25"), "MES");
    EXPECT_EQ(TextBeforeBlank("02/27/2025 09:31:04"), "02/27/2025");
    EXPECT_EQ(TextBeforeBlank("MES"), "MES");
    EXPECT_EQ(TextBeforeBlank(" MES"), "");
    EXPECT_EQ(DayDateText(QDate(2025, 2, 7)), "2025-02-07");
}

TEST(ImportFields, DecimalSeparatorAndNumbers) {
    struct Case {
        const char* text;
        QChar sep;  // detected
        std::optional<double> value;
    };
    const Case cases[] = {
        {"$4,512.25", QChar(), std::nullopt},
        {"4512,25", ',', 4512.25},
        {"(12.50)", '.', -12.5},
        {"$(12.50)", '.', -12.5},
        {"4512", QChar(), std::nullopt},
        {"( 1 234.50 )", '.', -1234.5},
        {"1.234,5", QChar(), std::nullopt},
        {" 4500.25 ", '.', 4500.25},
        {"1.5e3", '.', 1500},
        {"1.5e", '.', std::nullopt},
        {"12.50abc", '.', std::nullopt},
        {"-.", '.', std::nullopt},
        {"1.0e999", '.', std::nullopt},  // beyond a double
        {"+.5", '.', std::nullopt},      // the separator needs digits on both sides
        {"5.", '.', std::nullopt},
        {"5,", ',', std::nullopt},
        {"-,5", ',', std::nullopt},
        {"+5.25", '.', 5.25},
        {"-0,000000000000000000000000000000000000000000000000000000000000000000001", ',', -1e-69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QChar sep = DetectDecimalSeparator(c.text);
        EXPECT_EQ(sep, c.sep);
        if (sep.isNull()) continue;
        const auto v = ToNumber(NormalizeNumberText(c.text, sep), sep);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        EXPECT_EQ(ReadNumber(QString::fromUtf8(c.text), sep), v);  // the importers' short way
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
    // With "," a "." becomes the separator too, unless it groups the thousands.
    EXPECT_EQ(NormalizeNumberText("4500.25", ','), "4500,25");
    EXPECT_EQ(NormalizeNumberText("1.234,5", ','), "1.234,5");
    EXPECT_EQ(NormalizeNumberText("1.23,5", ','), "1,23,5");
    EXPECT_FALSE(ToNumber("1,234,5", ','));
    EXPECT_EQ(NormalizeNumberText("( 1 234.50 )", '.'), "-1234.50");
}

// Larger amounts come with their thousands grouped by the other one of "." and ",", in groups of
// exactly three digits; any other grouping is still no number.
TEST(ImportFields, ThousandsGroupedByTheOtherSeparator) {
    struct Case {
        const char* text;
        QChar sep;  // the row's
        std::optional<double> value;
    };
    const Case cases[] = {
        {"$1,250.00", '.', 1250},
        {"$(1,020.00)", '.', -1020},
        {"12,345,678", '.', 12345678},
        {"-1,000", '.', -1000},
        {"1,234.5e2", '.', 123450},
        {"1.250,00 $", ',', 1250},
        {"-1.234.567,5", ',', -1234567.5},
        {"1.234", ',', 1234},  // grouped, not the Part's "." read as ","
        {"45.00", ',', 45},    // not grouped: read as the separator
        {"1,25", '.', std::nullopt},
        {"1,2345.00", '.', std::nullopt},
        {"1234,567.00", '.', std::nullopt},
        {",250.00", '.', std::nullopt},
        {"1,,250", '.', std::nullopt},
        {"1,250,", '.', std::nullopt},
        {"1,250.5.0", '.', std::nullopt},
        {"1 250.00", '.', 1250},  // blanks go before reading, as they always did
        {"1,250", ',', 1.25},     // the row's own separator is no grouping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + char(c.sep.unicode()));
        const auto v = ReadNumber(QString::fromUtf8(c.text), c.sep);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(ToNumber(NormalizeNumberText(QString::fromUtf8(c.text), c.sep), c.sep), c.value);
    }
}

// A price of digits only takes the row's separator from its other number columns.
TEST(ImportFields, RowDecimalSeparatorOfWholeNumberPrices) {
    struct Case {
        const char* price;
        std::vector<const char*> others;
        QChar want;  // null: the row has none
    };
    const Case cases[] = {
        {"48398", {"48456", "$290.00", "1.0"}, '.'},
        {"25394", {"25393,50", "-1,00 $", "0,00 $"}, ','},
        {" -96940 ", {"96945", "", "1"}, '.'},          // none shows one: "."
        {"48398", {"48456", "$1,250.00", "1.0"}, '.'},  // an ambiguous column is passed over
        {"4500,25", {"4501.50"}, ','},                  // the price's own separator comes first
        {"4,512.25", {"4501.50"}, QChar()},             // grouped prices stay unreadable
        {"n/a", {"4501.50"}, QChar()},
        {"", {"4501.50"}, QChar()},
        {"-", {"4501.50"}, QChar()},
        {"$48398", {"4501.50"}, QChar()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        std::vector<QString> others;
        for (const char* o : c.others) others.push_back(QString::fromUtf8(o));
        const QStringView a = others.size() > 0 ? QStringView(others[0]) : QStringView();
        const QStringView b = others.size() > 1 ? QStringView(others[1]) : QStringView();
        const QStringView d = others.size() > 2 ? QStringView(others[2]) : QStringView();
        EXPECT_EQ(RowDecimalSeparator(QString::fromUtf8(c.price), {a, b, d}), c.want);
    }
}

TEST(ImportFields, WholeNumbers) {
    EXPECT_EQ(ToWholeNumber("2"), 2);
    EXPECT_EQ(ToWholeNumber("-3"), -3);
    EXPECT_FALSE(ToWholeNumber(" 2"));
    EXPECT_FALSE(ToWholeNumber("2.0"));
    EXPECT_FALSE(ToWholeNumber(""));
    EXPECT_FALSE(ToWholeNumber("99999999999"));
}

TEST(ImportFields, ParseImportDate) {
    bm::setTodayOverride(QDate(2026, 6, 1));
    struct Case {
        const char* text;
        const char* format;
        QDate want;  // invalid: fails
    };
    const QDate feb27(2025, 2, 27);
    const Case cases[] = {
        {"27.02.2025", "DD.MM.YYYY", feb27},
        {"02.27.2025", "MM.DD.YYYY", feb27},
        {"27/02/2025", "DD/MM/YYYY", feb27},
        {"02/27/2025", "MM/DD/YYYY", feb27},
        {"2025-02-27", "YYYY-MM-DD", feb27},
        {"20250227", "YYYYMMDD", feb27},
        {"27022025", "DDMMYYYY", feb27},
        {"02272025", "MMDDYYYY", feb27},
        {"27-Feb-25", "DD-MMM-YY", feb27},
        {"27-Feb-25", "YYYYMMDD", feb27},     // the month-name attempt comes first
        {"27-FEB-25", "MM/DD/YYYY", feb27},   // letter case ignored there
        {"27 - feb - 2025", "DD.MM.YYYY", feb27},
        {"27-Feb-75", "DD-MMM-YY", QDate(2075, 2, 27)},  // within 49 years ahead
        {"27-Feb-77", "DD-MMM-YY", QDate(1977, 2, 27)},
        {"27-02-2025", "DD.MM.YYYY", feb27},  // separators are not looked at
        {"31.02.2025", "DD.MM.YYYY", QDate()},
        {"27.02.2025", "MM/DD/YYYY", QDate()},
        {"27.02.2025", "dd.mm.yyyy", QDate()},  // names compare exactly
        {"27.02.2025", "D.M.YYYY", QDate()},
        {"", "DD.MM.YYYY", QDate()},
        {"27-Xyz-25", "DD-MMM-YY", QDate()},
        {"31-Feb-25", "DD-MMM-YY", QDate()},
        {"00.00.0000", "DD.MM.YYYY", QDate()},
        // Unpadded pieces as some regional formats write them.
        {"2/7/2025", "MM/DD/YYYY", QDate(2025, 2, 7)},
        {"12/7/2025", "MM/DD/YYYY", QDate(2025, 12, 7)},
        {"7.2.2025", "DD.MM.YYYY", QDate(2025, 2, 7)},
        {"2025-2-7", "YYYY-MM-DD", QDate(2025, 2, 7)},
        {"2/30/2025", "MM/DD/YYYY", QDate()},
        {"2/7/25", "MM/DD/YYYY", QDate()},
        {"2/7/2025/1", "MM/DD/YYYY", QDate()},
        {"272025", "DDMMYYYY", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.format);
        const auto d = ParseImportDate(c.text, c.format);
        EXPECT_EQ(d.value_or(QDate()), c.want);
    }
    bm::setTodayOverride(QDate());
}

TEST(ImportFields, TicksTruncateTowardZeroWithoutBinaryError) {
    struct Case {
        double from, to, tick;
        qint64 want;
    };
    const Case cases[] = {
        {4500.25, 4501.50, 0.25, 5},  {4501.50, 4500.25, 0.25, -5}, {4276.6, 4277.3, 0.1, 7},
        {4277.3, 4276.6, 0.1, -7},    {4500.00, 4500.30, 0.25, 1},  {4500.30, 4500.00, 0.25, -1},
        {1.0812, 1.0835, 0.0001, 23}, {100, 101.25, 1, 1},          {4500, 4501, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(TicksFromDifference(c.to - c.from, c.tick), c.want);
    }
    EXPECT_THROW(TicksFromDifference(1e300, 1e-10), bm::Error);
}

TEST(ImportFields, SplitColumns) {
    EXPECT_EQ(SplitPlain("a;;b;", ';'), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(SplitPlain("a,\"b,c\"", ','), QStringList({"a", "\"b", "c\""}));
    EXPECT_EQ(SplitCsv(""), QStringList());
    EXPECT_EQ(SplitCsv(" a , b c ,"), QStringList({"a", "b c", ""}));
    EXPECT_EQ(SplitCsv("\"$1,234.50\",\"say \"\"hi\"\"\",x"), QStringList({"$1,234.50", "say \"hi\"", "x"}));
    EXPECT_EQ(SplitCsv("\"open"), QStringList({"open"}));
}

// Journals hold the identities of the trades they imported: the digest of a trade must stay what
// it was when it was recorded, or a re-import is no longer recognised. Blanks around a column do
// not count; text beyond ASCII counts as its UTF-8.
TEST(ImportFields, TradeIdentityStaysTheRecordedDigest) {
    using bm::imp::TradeIdentity;
    const quint64 recorded = 12443344854401998781ull;
    EXPECT_EQ(TradeIdentity("ninjatrader", {u"MES 03-25", u"Sim101", u"27.02.2025 09:31:04", u"RÜCK €"}), recorded);
    EXPECT_EQ(TradeIdentity("ninjatrader", {u" MES 03-25 ", u"Sim101\t", u"27.02.2025 09:31:04", u" RÜCK €"}),
              recorded);
    EXPECT_NE(TradeIdentity("tradovate", {u"MES 03-25", u"Sim101", u"27.02.2025 09:31:04", u"RÜCK €"}), recorded);
    EXPECT_NE(TradeIdentity("ninjatrader", {u"MES 03-25Sim101", u"", u"27.02.2025 09:31:04", u"RÜCK €"}), recorded);
}
