/*
 * Runs NinjaTrader grid exports through runImport on a fresh ImportJournal and checks the stored
 * trades, day sums and sink records. Inputs are either fixture files or synthetic files built from
 * kHeader plus row() lines, with row() changing single columns to make each case. Each test then
 * compares the sink's shown messages, progress values and finished count, and reads the database
 * through trades(), daySum(), wrongSums() and countRows(). Some tests use onProgress to run SQL
 * between rows, which shows how the importer reacts to changes made beside it. A run that stops
 * must keep the rows written before the fault.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "import_test_util.h"

using bm::imp::Outcome;
using bm::imp::Platform;

namespace {

// Reads a named file from the shared fixtures folder.
QByteArray fixture(const char* name) { return bmtest::importFixture(name); }

// The semicolon grid header, ending in CRLF, that every synthetic file starts with; column titles
// are looked up by name, so their order matters less than their spelling.
const char* const kHeader =
    "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
    "Entry name;Exit name;Profit;Cum. net profit;Commission;MAE;MFE;ETD;Bars;\r\n";

// A semicolon row of 15 columns; `over` replaces columns by number.
QByteArray row(const std::map<int, QString>& over = {}) {
    QStringList c{"1", "MES 03-25", "Sim101", "", "Long", "1", "4500,25", "4501,50", "27.02.2025 09:31:04",
                  "27.02.2025 09:35:10", "Entry", "Exit", "6,25", "6,25", "0,62"};
    // Each key must be below 15, or the replaced index is outside the list.
    for (const auto& [i, v] : over) c[i] = v;
    return c.join(';').toUtf8() + "\r\n";
}

}  // namespace

// Each want text is date|market|entry|target|total|long|ticks|cont|fees. The target is empty
// because NinjaTrader rows store no target price.
TEST(ImportNt8, ReadsBothRegionalShapes) {
    struct Case {
        const char* file;
        const char* format;
        QStringList want;
    };
    const Case cases[] = {
        {"nt8_semicolon_decimal_comma.csv", "DD.MM.YYYY",
         {"2025-02-27|MES|4500.25||12.5|1|5|2|1.24", "2025-02-27|MES|4501.5||6.25|0|5|1|0.62",
          "2025-02-28|GC|4276.6||70|1|7|1|2.5", "2025-02-28|MES|4500||-3.75|0|-3|1|0.62"}},
        {"nt8_comma_us.csv", "MM/DD/YYYY",
         {"2025-02-07|MES|4500.25||12.5|1|5|2|1.24", "2025-02-07|MES|4500||-3.75|0|-3|1|0.62",
          "2025-12-10|MES|4510||1.25|1|1|1|0.62"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bmtest::ImportJournal j;
        EXPECT_EQ(j.run(Platform::NinjaTrader, fixture(c.file), c.format), Outcome::Completed);
        EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
        EXPECT_EQ(j.sink.finishedCalls, 1);
        // The bar must end full: the last position reported equals the maximum.
        EXPECT_EQ(j.sink.lastPosition, j.sink.lastMaximum);
        EXPECT_EQ(j.trades(), c.want);
        EXPECT_EQ(j.wrongSums(), QStringList());
    }
    // The days sum their trades: 12.5 + 6.25 = 18.75 on the 27th, and 70 + (-3.75) = 66.25 on the
    // 28th.
    bmtest::ImportJournal j;
    j.run(Platform::NinjaTrader, fixture("nt8_semicolon_decimal_comma.csv"));
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-27"), 18.75);
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-28"), 66.25);
    // A day created by the import gets its description from the date, with its day, month and year
    // split out and with no tags or notes.
    EXPECT_EQ(bmtest::countRows(j.db, "days", "Description = 'Thursday, February 27, 2025' AND DayNo = 27 AND "
                                              "MonthNo = 2 AND YearNo = 2025 AND Tags IS NULL AND Notes IS NULL"),
              1);
}

// The faulty row sits between two good rows. Only the first row may be stored, and the third is
// never read. Rows are counted from the first data row, so the fault is at row 2.
TEST(ImportNt8, EachFaultStopsAtItsRowAndKeepsTheRowsBefore) {
    struct Case {
        QByteArray secondRow;
        QString message;
    };
    // The date message quotes only the date part of the entry time. The case with bad exit and Qty
    // shows that the exit price is checked before the quantity.
    const Case cases[] = {
        {"1;MES;Long\r\n", "Invalid CSV line at row 2: 1;MES;Long"},
        {" ;\r\n", "Invalid CSV line at row 2:  ;"},
        {row({{8, "2025-02-27 09:31:04"}}), "Invalid date format at row 2: 2025-02-27"},
        {row({{6, "n/a"}}), "Could not locate decimal separator in row 2: n/a"},
        {row({{6, ""}}), "Could not locate decimal separator in row 2: "},
        {row({{6, "4,512.25"}}), "Could not locate decimal separator in row 2: 4,512.25"},
        {row({{6, "45x0,25"}}), "Invalid price format at row 2: 45x0,25"},
        {row({{7, "abc"}, {5, "x"}}), "Invalid price format at row 2: abc"},  // the first fault only
        {row({{12, "n/a"}}), "Invalid profit format at row 2: n/a"},
        {row({{14, ""}}), "Invalid fees format at row 2: "},
        {row({{5, " 1.5 "}}), "Invalid integer in Qty field at row 2:  1.5 "},
        {row({{1, "ZERO 03-25"}}), "Tick value is zero for market: ZERO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        bmtest::ImportJournal j;
        // The one kept trade is the default row: 4500.25 to 4501.5 long, 5 ticks, 6.25 profit,
        // 0.62 fees.
        EXPECT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + c.secondRow + row()), Outcome::Stopped);
        EXPECT_EQ(j.sink.shown, QStringList{"warning: " + c.message});
        EXPECT_EQ(j.sink.finishedCalls, 1);
        EXPECT_EQ(j.trades(), QStringList{"2025-02-27|MES|4500.25||6.25|1|5|1|0.62"});
        EXPECT_EQ(j.wrongSums(), QStringList());
    }
}

// Dow and Bitcoin futures trade in whole points: their prices come without decimals.
TEST(ImportNt8, WholeNumberPricesTakeTheRowsSeparator) {
    struct Case {
        const char* name;
        QByteArray row;
        QString trade;
    };
    const Case cases[] = {
        {"European", row({{6, "4500"}, {7, "4501,25"}, {12, "6,25"}}), "2025-02-27|MES|4500||6.25|1|5|1|0.62"},
        {"both whole", row({{6, "4500"}, {7, "4502"}, {12, "1.250,00 $"}}), "2025-02-27|MES|4500||1250|1|8|1|0.62"},
        {"US", row({{6, "4500"}, {7, "4502"}, {12, "$1,250.00"}, {14, "$0.62"}}),
         "2025-02-27|MES|4500||1250|1|8|1|0.62"},
        {"no separator anywhere", row({{6, "-4500"}, {7, "-4498"}, {12, "10"}, {14, "1"}}),
         "2025-02-27|MES|-4500||10|1|8|1|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        EXPECT_EQ(j.run(Platform::NinjaTrader, kHeader + c.row), Outcome::Completed);
        EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
        EXPECT_EQ(j.trades(), QStringList{c.trade});
    }
}

// Editors and spreadsheets add empty lines at the end; a line with text is still checked.
TEST(ImportNt8, EmptyLinesAreSkipped) {
    bmtest::ImportJournal j;
    EXPECT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + "\r\n   \r\n" + row() + "\r\n\r\n\t\n"),
              Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
    EXPECT_EQ(j.trades().size(), 2);
    EXPECT_EQ(j.sink.lastPosition, 8);  // every line counts, the blank ones too
    EXPECT_EQ(j.sink.lastMaximum, 8);
    bmtest::ImportJournal blank;
    // A header followed only by blank lines counts as a file with no data.
    EXPECT_EQ(blank.run(Platform::NinjaTrader, kHeader + QByteArray("\r\n \r\n")), Outcome::Stopped);
    EXPECT_EQ(blank.sink.shown, QStringList{"warning: CSV file is empty or has no data!"});
}

// The bar steps once a row, sized by the file's lines, so a small export fills it row by row.
TEST(ImportNt8, ProgressStepsOncePerRow) {
    bmtest::ImportJournal j;
    QList<std::pair<qint64, qint64>> seen;
    j.sink.onProgress = [&](int) { seen << std::pair(j.sink.lastPosition, j.sink.lastMaximum); };
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + row() + row()), Outcome::Completed);
    EXPECT_EQ(seen, (QList<std::pair<qint64, qint64>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// Binary bytes give the same empty-file warning as an empty file. No day row is created for any of
// these faults.
TEST(ImportNt8, FileFaultsStopBeforeAnyRow) {
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"", "warning: CSV file is empty or has no data!"},
        {kHeader, "warning: CSV file is empty or has no data!"},
        {QByteArray("Trade number\tInstrument\r\n") + row(), "warning: Unknown CSV delimiter!"},
        {QByteArray("\x00\x01\x02\xff\xfe\x00\x10", 7), "warning: CSV file is empty or has no data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        bmtest::ImportJournal j;
        EXPECT_EQ(j.run(Platform::NinjaTrader, c.bytes), Outcome::Stopped);
        EXPECT_EQ(j.sink.shown, QStringList{c.shown});
        EXPECT_EQ(j.sink.finishedCalls, 1);
        EXPECT_EQ(bmtest::countRows(j.db, "days"), 0);
    }
    // A path that was never written gives an error rather than a warning, and finished is still
    // called once.
    bmtest::ImportJournal j;
    EXPECT_EQ(bm::imp::runImport(Platform::NinjaTrader, j.docs.file("gone.csv"), "DD.MM.YYYY", j.db, 0, j.sink),
              Outcome::Stopped);
    ASSERT_EQ(j.sink.shown.size(), 1);
    EXPECT_TRUE(j.sink.shown[0].startsWith("error: Cannot open file")) << j.sink.shown[0].toStdString();
    EXPECT_EQ(j.sink.finishedCalls, 1);
}

// ImportJournal registers MES, GC and ZERO, so NQ and YM are both unknown. Only NQ, the first one
// reached, is asked about. The unknown markets are stored with 0 ticks.
TEST(ImportNt8, MissingMarketIsAskedOncePerRun) {
    const QByteArray file = kHeader + row({{1, "NQ 03-25"}}) + row({{1, "YM 03-25"}}) + row();
    const QString question =
        "okcancel: NQ was not found. Number of ticks cannot be calculated\r\nDo you want to continue import?";
    bmtest::ImportJournal j;
    j.sink.answers = {true};
    EXPECT_EQ(j.run(Platform::NinjaTrader, file), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList({question, "information: Import complete"}));
    EXPECT_EQ(j.trades(), QStringList({"2025-02-27|NQ|4500.25||6.25|1|0|1|0.62", "2025-02-27|YM|4500.25||6.25|1|0|1|0.62",
                                       "2025-02-27|MES|4500.25||6.25|1|5|1|0.62"}));
    // The next run, importing the file again, asks again; Cancel stops it before its first row
    // is written.
    j.sink.shown.clear();
    // The duplicate question is answered Yes. The market question then finds no queued answer,
    // which means Cancel, so nothing new is written. finishedCalls counts both runs.
    j.sink.choices = {true};
    EXPECT_EQ(j.run(Platform::NinjaTrader, file), Outcome::Stopped);
    EXPECT_EQ(j.sink.shown,
              QStringList({"yesnocancel: 3 of the 3 trades in this file are already in the journal. Import them again?",
                           question}));
    EXPECT_EQ(j.trades().size(), 3);
    EXPECT_EQ(j.sink.finishedCalls, 2);
}

// addDay gives the existing 27th day a sum of 10 in account 2. The second row's "(1,25)" reads as
// -1.25.
TEST(ImportNt8, DaysAreFoundPerAccountAndSumsGrowWithEveryImport) {
    bmtest::ImportJournal j;
    // An existing day keeps its description, tags and notes; only its sum grows.
    const int day = bmtest::addDay(j.db, QDate(2025, 2, 27), "My plan", 10, 2, "A,B", QByteArray("{\\rtf1 n}"));
    const QByteArray file = kHeader + row() + row({{12, "(1,25)"}}) + row({{8, "28.02.2025 10:00:00"}});
    ASSERT_EQ(j.run(Platform::NinjaTrader, file, "DD.MM.YYYY", 2), Outcome::Completed);
    j.sink.choices = {true};  // the same file again: imported again
    ASSERT_EQ(j.run(Platform::NinjaTrader, file, "DD.MM.YYYY", 2), Outcome::Completed);
    // The file's three rows are imported twice, so there are 6 trades. They fall on only 2 days,
    // because the 27th reuses the day added above.
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 6);
    EXPECT_EQ(bmtest::countRows(j.db, "days"), 2);
    EXPECT_EQ(bmtest::countRows(j.db, "days", QStringLiteral("IdNoDays = %1 AND Description = 'My plan' AND Tags = "
                                                             "'A,B' AND Notes = X'7B5C72746631206E7D'")
                                                  .arg(day)),
              1);
    // The 27th grows by two runs of 6.25 - 1.25. The 28th holds the third row twice.
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-27", 2), 10 + 2 * (6.25 - 1.25));
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-28", 2), 2 * 6.25);
    // Under "All" (0) the same dates make days of their own.
    ASSERT_EQ(j.run(Platform::NinjaTrader, file, "DD.MM.YYYY", 0), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "days", "IdNoAccount = 0"), 2);
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-27", 0), 5);
}

// Of two days of one date, the one the day list shows first in its sort (ascending or
// descending, tags compared with letter case first ignored, an empty column first) is the day.
TEST(ImportNt8, TwoDaysOfTheSameDateGoToTheFirstInTheDayListOrder) {
    struct Case {
        const char* first;   // tags of the day added first; null: none
        const char* second;  // tags of the day added second
        bool ascending;
        int want;  // 1 or 2
    };
    const Case cases[] = {
        {nullptr, "Focus", false, 2}, {nullptr, "Focus", true, 1}, {"Focus", nullptr, true, 2},
        {"apex", "IB", false, 2},     {"apex", "IB", true, 1},     {"IB", "apex", false, 1},
        {"a", "A", false, 1},         {"a", "A", true, 2},         {"Same", "Same", false, 1},
        {"Same", "Same", true, 1},    {"", nullptr, false, 1},     {"", nullptr, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 %3")
                         .arg(c.first ? c.first : "NULL", c.second ? c.second : "NULL", c.ascending ? "asc" : "desc")
                         .toStdString());
        // Each case starts from a fresh journal with two days on the same date, differing only in
        // tags.
        bmtest::ImportJournal j;
        const int days[] = {
            bmtest::addDay(j.db, QDate(2025, 2, 27), "one", 0, 0, c.first ? QString(c.first) : QString()),
            bmtest::addDay(j.db, QDate(2025, 2, 27), "two", 0, 0, c.second ? QString(c.second) : QString())};
        // The empty-tags case sets Tags to '' directly, so that day holds an empty text instead of
        // NULL.
        if (c.first && !*c.first)
            j.db.exec(QStringLiteral("UPDATE days SET Tags = '' WHERE IdNoDays = %1").arg(days[0]));
        bm::imp::ImportOptions o;
        o.dateFormat = "DD.MM.YYYY";
        o.dayListAscending = c.ascending;
        ASSERT_EQ(bm::imp::runImport(Platform::NinjaTrader, j.write(kHeader + row()), o, j.db, j.sink),
                  Outcome::Completed);
        // The single trade must land on the day the case names, by its position among days.
        EXPECT_EQ(bmtest::countRows(j.db, "trades", QStringLiteral("IdNoDays = %1").arg(days[c.want - 1])), 1);
        EXPECT_EQ(j.wrongSums(), QStringList());
    }
}

// The run keeps the day of the trade before; a day another program moved away meanwhile is
// looked up again, so no trade lands on a day of another date or account.
TEST(ImportNt8, ADayChangedBesideTheRunIsNotWrittenTo) {
    const char* const changes[] = {
        "UPDATE days SET Date = '2000-01-01'",
        "UPDATE days SET IdNoAccount = 7",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        bmtest::ImportJournal j;
        // Calls: the start, then one before every row.
        j.sink.onProgress = [&](int call) {
            // Call 3 comes after the first row is written and before the second.
            if (call == 3) j.db.exec(QString::fromLatin1(change));
        };
        ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + row() + row({{12, "1,00"}})), Outcome::Completed);
        // The second and third trades land on a new 27th day in account 0, so the sum there is
        // 6.25 + 1. The moved day keeps its own trade, and its sum still agrees with it.
        EXPECT_EQ(bmtest::countRows(j.db, "trades", "IdNoDays IN (SELECT IdNoDays FROM days WHERE Date = "
                                                    "'2025-02-27' AND IdNoAccount = 0)"),
                  2);
        EXPECT_DOUBLE_EQ(j.daySum("2025-02-27"), 6.25 + 1);
        EXPECT_EQ(j.wrongSums(), QStringList());
    }
}
