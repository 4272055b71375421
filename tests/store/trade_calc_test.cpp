/*
 * Checks the money arithmetic and leg parsing behind a trade. calcTrade turns four leg numbers, a
 * tick value and a per-contract cost into fees and a total. formatMoney gives the shown text,
 * roundMoney the stored number, and parseLegInteger reads a leg from text. The table tests run
 * each case under SCOPED_TRACE, so a failure names its case. The last test opens a real journal
 * and requires that saving a leg through DataSet::setAsText accepts and refuses the same texts as
 * parseLegInteger, with the same message.
 */
#include "store/trade_calc.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

#include "platform/error.h"
#include "store/dataset.h"
#include "support/journal_fixture.h"

namespace {

using bm::TradeLegs;

// One row of the calcTrade table: the texts are what formatMoney must show and the stored values
// what roundMoney must yield for the same result. The numbers fit fees = (contScalp + contRunner)
// * cost and total = (contScalp * ticksScalp + contRunner * ticksRunner) * tickValue - fees. For
// example, {2, 4, 1, 8} at 1.25 and 0.62 gives fees 3 * 0.62 = 1.86 and total 16 * 1.25 - 1.86 =
// 18.14.
struct CalcCase {
    const char* name;
    TradeLegs legs;  // contScalp, ticksScalp, contRunner, ticksRunner
    double tickValue, cost;
    const char* feesText;
    const char* totalText;
    double feesStored, totalStored;
};

TEST(TradeCalc, ResultsAsShownAndStored) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The last row pins 32-bit wraparound: kMax + 1 contracts wrap to -2,147,483,648, so at cost 1
    // the fees come out negative and the total, 0 minus the fees, comes out positive.
    const CalcCase cases[] = {
        {"two legs won", {2, 4, 1, 8}, 1.25, 0.62, "1.86", "18.14", 1.86, 18.14},
        {"scalp lost, no runner", {2, -4, 0, 0}, 1.25, 0.62, "1.24", "-11.24", 1.24, -11.24},
        {"all zero", {0, 0, 0, 0}, 1.25, 0.62, "0.00", "0.00", 0, 0},
        {"tick value 0 leaves minus the costs", {1, 5, 2, 7}, 0, 2.5, "7.50", "-7.50", 7.5, -7.5},
        {"legs of opposite sign", {3, 10, 2, -10}, 0.5, 1, "5.00", "0.00", 5, 0},
        {"digit grouping", {1, 1, 0, 0}, 1234.5, 0, "0.00", "1,234.50", 0, 1234.5},
        {"half cent rounds up", {1, 3, 0, 0}, 15.625, 0, "0.00", "46.88", 0, 46.88},
        {"losing half cent rounds away from zero", {1, -3, 0, 0}, 15.625, 0, "0.00", "-46.88", 0, -46.88},
        // Exact half cents that the double arithmetic lands just below (6.904999999999999).
        {"half cent under binary error", {2, 1, 0, 0}, 7.8125, 4.36, "8.72", "6.91", 8.72, 6.91},
        {"losing half cent under binary error", {1, -1, 0, 0}, 15.625, 3.01, "3.01", "-18.64", 3.01, -18.64},
        {"two losing legs", {1, -1, 1, -1}, 7.8125, 4.13, "8.26", "-23.89", 8.26, -23.89},
        // 46341 * 46341 = 2,147,488,281 wraps to -2,147,479,015.
        {"leg product wraps at 32 bits", {46341, 46341, 0, 0}, 1, 0, "0.00", "-2,147,479,015.00", 0, -2147479015.0},
        {"contract sum wraps at 32 bits",
         {kMax, 0, 1, 0},
         1,
         1,
         "-2,147,483,648.00",
         "2,147,483,648.00",
         -2147483648.0,
         2147483648.0},
    };
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bm::TradeResult r = bm::calcTrade(c.legs, c.tickValue, c.cost);
        EXPECT_EQ(bm::formatMoney(r.fees), c.feesText);
        EXPECT_EQ(bm::formatMoney(r.total), c.totalText);
        EXPECT_DOUBLE_EQ(bm::roundMoney(r.fees), c.feesStored);
        EXPECT_DOUBLE_EQ(bm::roundMoney(r.total), c.totalStored);
    }
}

TEST(TradeCalc, RoundsOnTheDigitsAPersonReads) {
    const struct {
        double value;
        double stored;
        const char* shown;
    } cases[] = {
        {46.875, 46.88, "46.88"},
        {1.005, 1.01, "1.01"},  // binary 1.00499999...
        {1.015, 1.02, "1.02"},
        {2.675, 2.68, "2.68"},
        {-2.675, -2.68, "-2.68"},
        {0.1 + 0.2, 0.3, "0.30"},
        {1.004999, 1.0, "1.00"},
        {999.995, 1000.0, "1,000.00"},
        {-0.004, 0.0, "0.00"},
        {1e-300, 0.0, "0.00"},
        {1234567.891, 1234567.89, "1,234,567.89"},
        {123456789.125, 123456789.13, "123,456,789.13"},
        {15.625 - 8.72, 6.91, "6.91"},       // 6.904999999999999
        {-15.625 - 3.01, -18.64, "-18.64"},  // -18.634999999999998
        {100.0 - 99.995, 0.01, "0.01"},      // 0.0049999999999954525: the error outlives the cancellation
        {0.0049999, 0.0, "0.00"},            // a value truly under the half cent stays under it
        {1234567890123.455, 1234567890123.46, "1,234,567,890,123.46"},  // beyond nine good decimals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(bm::roundMoney(c.value), c.stored);
        EXPECT_EQ(bm::formatMoney(c.value), c.shown);
    }
    // EXPECT_DOUBLE_EQ counts -0.0 as equal to 0.0, so the sign bit is checked separately: a tiny
    // loss must round to plain zero.
    EXPECT_FALSE(std::signbit(bm::roundMoney(-0.004)));
}

// The locale decides both separators; German swaps them, so 1234.5 shows as 1.234,50.
TEST(TradeCalc, FormatsWithTheGivenLocale) {
    EXPECT_EQ(bm::formatMoney(1234.5, QLocale(QLocale::German, QLocale::Germany)), "1.234,50");
    EXPECT_EQ(bm::formatMoney(-11.24, QLocale(QLocale::German, QLocale::Germany)), "-11,24");
}

// Decimal text may have a sign and surrounding spaces and must fit int32 exactly. A leading $ or
// 0x/0X reads hex as 32 raw bits, so $FFFFFFFF is -1 and -$10 is -16.
TEST(LegInteger, Parses) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"0", 0},
        {"15", 15},
        {"-4", -4},
        {"+8", 8},
        {"007", 7},
        {"  7 ", 7},
        {"$10", 16},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bm::parseLegInteger(QString::fromUtf8(c.text)), c.expected);
    }
}

// The message quotes the text exactly as given, including spaces and the empty string. Refused
// inputs are fractions, exponents, doubled signs, bare prefixes, out-of-range values in either
// base and non-ASCII digits.
TEST(LegInteger, RefusesWithTheTextItWasGiven) {
    const char* const cases[] = {"abc", "",   "  ",         "2.5",         "x",          "1 2", "--1", "+",
                                 "$",   "0x", "2147483648", "-2147483649", "$123456789", "1e3", "$G",  "٣"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        try {
            bm::parseLegInteger(t);
            ADD_FAILURE() << "accepted";
        } catch (const bm::Error& e) {
            EXPECT_EQ(e.text(), "'" + t + "' is not a valid integer value");
        }
    }
}

// "Calculate" reads a leg with parseLegInteger, "Save" stores the edit's text with setAsText:
// every text gets the same verdict, the same number or the same message, from both.
TEST(LegInteger, CalculateAndSaveGiveOneVerdict) {
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    const int day = bmtest::addDay(db, QDate(2025, 3, 5));
    bmtest::addTrade(db, day, QStringLiteral("ES"), 0, 0, 3);
    const struct {
        const char* text;
        bool accepted;
        int32_t value;
    } cases[] = {
        {"7", true, 7},
        {" 12 ", true, 12},
        {"-4", true, -4},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"0x1F", true, 31},
        {"1,000", false, 0},
        {"1.000", false, 0},
        {"2.5", false, 0},
        {"x", false, 0},
        {"  ", false, 0},
        {"2147483648", false, 0},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"1e3", false, 0},
        {"\xd9\xa3", false, 0},  // an Arabic-Indic three
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        QString calcError, saveError;
        int32_t calculated = 0;
        try {
            calculated = bm::parseLegInteger(text);
        } catch (const bm::Error& e) {
            calcError = e.text();
        }
        // Each case opens its own data set, so none inherits an edit or cursor from the case
        // before.
        bm::DataSet trades(db, QStringLiteral("qryTrades"));
        trades.setUpdateTable(QStringLiteral("trades"), QStringLiteral("IdNoTrade"));
        trades.setSql(QStringLiteral("SELECT * FROM trades"));
        trades.open();
        trades.edit();
        try {
            trades.setAsText(QStringLiteral("ContScalp"), text);
            trades.post();
        } catch (const bm::Error& e) {
            saveError = e.text();
            // A refused setAsText or post leaves the record in edit mode, so the edit is cancelled
            // before the refresh.
            trades.cancel();
        }
        // The refresh rereads the row from the file, so stored shows what reached the database,
        // not the edit buffer.
        trades.refresh();
        const qlonglong stored = trades.value(QStringLiteral("ContScalp")).toLongLong();
        if (c.accepted) {
            EXPECT_EQ(calcError, QString());
            EXPECT_EQ(saveError, QString());
            EXPECT_EQ(calculated, c.value);
            EXPECT_EQ(stored, c.value);
        } else {
            const QString message = "'" + text + "' is not a valid integer value";
            EXPECT_EQ(calcError, message);
            EXPECT_EQ(saveError, message);
            EXPECT_EQ(stored, 3);  // nothing reached the file
        }
        // Resets ContScalp to 3 through SQL, so each case starts from the value the refused cases
        // expect to find.
        db.exec(QStringLiteral("UPDATE trades SET ContScalp = 3"));
    }
}

}  // namespace
