// The history of import runs, the undo of a run, and re-imports recognised before writing.
#include <gtest/gtest.h>

#include <map>

#include "import_test_util.h"
#include "platform/error.h"
#include "settings/accounts.h"
#include "settings/db_maintenance.h"
#include "store/import_history.h"

using bm::imp::Outcome;
using bm::imp::Platform;

namespace {

const char* const kHeader =
    "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
    "Entry name;Exit name;Profit;Cum. net profit;Commission;MAE;MFE;ETD;Bars;\r\n";

// A trade of the NinjaTrader grid; `over` replaces columns by number.
QByteArray row(const std::map<int, QString>& over = {}) {
    QStringList c{"1",
                  "MES 03-25",
                  "Sim101",
                  "",
                  "Long",
                  "1",
                  "4500,25",
                  "4501,50",
                  "27.02.2025 09:31:04",
                  "27.02.2025 09:35:10",
                  "Entry",
                  "Exit",
                  "6,25",
                  "6,25",
                  "0,62",
                  "1,25 $",
                  "7,50 $",
                  "1,25 $",
                  "4"};
    for (const auto& [i, v] : over) c[i] = v;
    return c.join(';').toUtf8() + "\r\n";
}

QByteArray at(const char* entryTime, const std::map<int, QString>& over = {}) {
    std::map<int, QString> o = over;
    o[8] = QString::fromLatin1(entryTime);
    return row(o);
}

bm::ImportRunRecord onlyRun(bm::Database& db, int index = -1) {
    const QList<bm::ImportRunRecord> runs = bm::listImportRuns(db);
    EXPECT_FALSE(runs.isEmpty());
    if (runs.isEmpty()) return {};
    return index < 0 ? runs.last() : runs.at(index);
}

QString runText(const bm::ImportRunRecord& r) {
    return QStringLiteral("%1 %2 acc%3 stored%4 remaining%5 total%6 %7: %8")
        .arg(r.platform, r.file)
        .arg(r.account)
        .arg(r.stored)
        .arg(r.remaining)
        .arg(r.total)
        .arg(r.status, r.message);
}

}  // namespace

TEST(ImportHistory, EveryRunIsRecordedWithHowItEnded) {
    struct Case {
        const char* name;
        QByteArray file;
        std::deque<bool> answers;  // at the missing-market question
        QString want;
    };
    const Case cases[] = {
        {"completed",
         kHeader + row() + row({{12, "(1,25)"}}) + at("28.02.2025 10:00:00"),
         {},
         "ninjatrader export.csv acc2 stored3 remaining3 total11.25 completed: Import complete"},
        {"stopped",
         kHeader + row() + row({{12, "n/a"}}) + row(),
         {},
         "ninjatrader export.csv acc2 stored1 remaining1 total6.25 stopped: Invalid profit format at row 2: n/a"},
        {"cancelled",
         kHeader + row() + row({{1, "XYZ 03-25"}}) + row(),
         {false},
         "ninjatrader export.csv acc2 stored1 remaining1 total6.25 cancelled: XYZ was not found. Number of ticks "
         "cannot be calculated\r\nDo you want to continue import?"},
        {"nothing to read",
         kHeader,
         {},
         "ninjatrader export.csv acc2 stored0 remaining0 total0 stopped: CSV file is empty or has no data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        j.sink.answers = c.answers;
        j.run(Platform::NinjaTrader, c.file, "DD.MM.YYYY", 2);
        EXPECT_EQ(runText(onlyRun(j.db)), c.want);
        const QDateTime started = QDateTime::fromString(onlyRun(j.db).started, Qt::ISODate);
        EXPECT_LT(std::abs(started.secsTo(QDateTime::currentDateTime())), 60);
    }
}

// The record keeps what the export says of each trade beyond the journal's columns.
TEST(ImportHistory, TradesAreRecordedWithTheirTimesAndExcursions) {
    bmtest::ImportJournal j;
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + row({{4, "Short"}, {15, "($3,00)"}, {16, "x"}})),
              Outcome::Completed);
    const QByteArray tradovate =
        "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
        "boughtTimestamp,soldTimestamp,duration\r\n"
        "MESH5,-2,0,0.25,71,72,1,4500.25,4501.50,$6.25,02/27/2025 09:35:10,02/27/2025 09:31:04,4min\r\n";
    ASSERT_EQ(j.run(Platform::Tradovate, tradovate), Outcome::Completed);
    QStringList got;
    sqlite3_stmt* s = j.db.prepare(
        "SELECT i.IdNoImportRun, t.Market, i.EntryTime, i.ExitTime, IFNULL(i.MAE, 'none'), IFNULL(i.MFE, 'none') "
        "FROM ImportedTrades i JOIN trades t ON t.IdNoTrade = i.IdNoTrade ORDER BY i.IdNoTrade");
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList cols;
        for (int c = 0; c < 6; ++c) cols << bm::columnValue(s, c).toString();
        got << cols.join('|');
    }
    sqlite3_reset(s);
    EXPECT_EQ(got, QStringList({"1|MES|27.02.2025 09:31:04|27.02.2025 09:35:10|1.25|7.5",
                                "1|MES|27.02.2025 09:31:04|27.02.2025 09:35:10|-3|none",
                                // Sold first: a short trade enters at the sell.
                                "2|MES|02/27/2025 09:31:04|02/27/2025 09:35:10|none|none"}));
}

// Undo takes back exactly what a run stored that is still there, and the days it created that
// nothing else is on; what the trader added since stays.
TEST(ImportHistory, UndoRemovesTheRunsTradesAndTheDaysOnlyItFilled) {
    bmtest::ImportJournal j;
    // A day the run finds, with a trade of the trader's own.
    const int found = bmtest::addDay(j.db, QDate(2025, 2, 26), "My plan", 5);
    bmtest::addTrade(j.db, found, "MES", 5);
    QByteArray file = kHeader + at("26.02.2025 09:00:00") + at("26.02.2025 09:30:00");
    const char* const created[] = {"03.03.2025", "04.03.2025", "05.03.2025", "06.03.2025",
                                   "07.03.2025", "10.03.2025", "11.03.2025"};
    for (const char* d : created) file += at((QByteArray(d) + " 09:00:00").constData());
    ASSERT_EQ(j.run(Platform::NinjaTrader, file), Outcome::Completed);
    ASSERT_EQ(bmtest::countRows(j.db, "days"), 8);
    // What the trader does afterwards on the days the run created.
    j.db.exec("UPDATE days SET Notes = X'7B5C72746631206E7D' WHERE Date = '2025-03-04'");  // a note typed later
    j.db.exec("UPDATE days SET Tags = 'FOMO' WHERE Date = '2025-03-05'");
    j.db.exec("UPDATE days SET Description = 'Range day' WHERE Date = '2025-03-06'");
    j.db.exec(
        "INSERT INTO DayCharts (IdNoDays, Description) SELECT IdNoDays, 'open' FROM days "
        "WHERE Date = '2025-03-07'");
    j.db.exec(
        "INSERT INTO trades (IdNoDays, Market, SumTotal) SELECT IdNoDays, 'MNQ', -2 FROM days "
        "WHERE Date = '2025-03-10'");
    j.db.exec("UPDATE days SET SumTrades = SumTrades - 2 WHERE Date = '2025-03-10'");
    // An empty note is no note.
    j.db.exec("UPDATE days SET Notes = X'' WHERE Date = '2025-03-11'");

    const bm::ImportRunRecord run = onlyRun(j.db);
    const int before = bmtest::countRows(j.db, "trades");
    const bm::UndoSummary dry = bm::undoImportRun(j.db, run.id, false);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), before);  // a dry run writes nothing
    EXPECT_TRUE(onlyRun(j.db).undone.isEmpty());
    const bm::UndoSummary s = bm::undoImportRun(j.db, run.id);
    EXPECT_EQ(s.trades, 9);
    EXPECT_EQ(s.daysRemoved, 2);  // the 3rd and the 11th
    EXPECT_EQ(s.daysKept, 6);
    EXPECT_EQ(dry.trades, s.trades);
    EXPECT_EQ(dry.daysRemoved, s.daysRemoved);
    EXPECT_EQ(dry.daysKept, s.daysKept);

    QStringList days;
    sqlite3_stmt* q = j.db.prepare("SELECT Date, SumTrades FROM days ORDER BY Date");
    while (sqlite3_step(q) == SQLITE_ROW)
        days << bm::columnValue(q, 0).toString() + " " + QString::number(sqlite3_column_double(q, 1));
    sqlite3_reset(q);
    EXPECT_EQ(days, QStringList({"2025-02-26 5", "2025-03-04 0", "2025-03-05 0", "2025-03-06 0", "2025-03-07 0",
                                 "2025-03-10 -2"}));
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 2);  // the trader's own
    EXPECT_EQ(j.wrongSums(), QStringList());
    const bm::ImportRunRecord after = onlyRun(j.db);
    EXPECT_EQ(after.stored, 9);
    EXPECT_EQ(after.remaining, 0);
    EXPECT_FALSE(after.undone.isEmpty());
    EXPECT_EQ(bmtest::countRows(j.db, "ImportedTrades"), 0);
    EXPECT_THROW(bm::undoImportRun(j.db, run.id + 1), bm::Error);
}

// Deleting by hand, with the account, or sweeping: a run counts what is left of it, and an id that
// SQLite hands out again is not taken for an imported trade.
TEST(ImportHistory, TheHistoryStaysTrueWhenTradesGoOtherwise) {
    bmtest::ImportJournal j;
    const int account = bmtest::addAccount(j.db, "Apex");
    const QByteArray file = kHeader + row() + row() + at("28.02.2025 10:00:00") + at("28.02.2025 11:00:00");
    ASSERT_EQ(j.run(Platform::NinjaTrader, file, "DD.MM.YYYY", account), Outcome::Completed);
    ASSERT_EQ(j.run(Platform::NinjaTrader, file, "DD.MM.YYYY", 0), Outcome::Completed);
    ASSERT_EQ(bm::listImportRuns(j.db).size(), 2);
    const qint64 first = bm::listImportRuns(j.db)[0].id, second = bm::listImportRuns(j.db)[1].id;

    // The last trade deleted as the trade command does, then a trade typed on its day takes its id.
    sqlite3_stmt* last = j.db.prepare("SELECT IdNoTrade, IdNoDays FROM trades ORDER BY IdNoTrade DESC LIMIT 1");
    ASSERT_EQ(sqlite3_step(last), SQLITE_ROW);
    const qint64 lastId = sqlite3_column_int64(last, 0);
    const int day = sqlite3_column_int(last, 1);
    sqlite3_reset(last);
    j.db.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade = %1").arg(lastId));
    bm::forgetDeletedImportedTrades(j.db, day);
    EXPECT_EQ(bmtest::addTrade(j.db, day, "MES", 1), lastId);
    EXPECT_EQ(bm::findImportRun(j.db, second)->remaining, 3);
    EXPECT_EQ(bm::findImportRun(j.db, second)->stored, 4);

    // A sweep rebuilds the file; the history still points at the same trades.
    j.db.close();
    bm::sweepDatabaseFile(j.db.path());
    EXPECT_EQ(bm::findImportRun(j.db, first)->remaining, 4);
    EXPECT_EQ(bm::findImportRun(j.db, second)->remaining, 3);

    // The account goes with its days: its run has nothing left.
    bm::deleteAccountCascade(j.db, account);
    EXPECT_EQ(bm::findImportRun(j.db, first)->remaining, 0);
    EXPECT_EQ(bm::undoImportRun(j.db, first).trades, 0);

    // Undo of the second run leaves the typed trade and its day.
    const bm::UndoSummary s = bm::undoImportRun(j.db, second);
    EXPECT_EQ(s.trades, 3);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 1);
    EXPECT_EQ(bmtest::countRows(j.db, "trades", QStringLiteral("IdNoTrade = %1").arg(lastId)), 1);
    EXPECT_EQ(bmtest::countRows(j.db, "days"), 1);
    EXPECT_EQ(j.wrongSums(), QStringList());
}

// Another program deletes an imported trade without a word to the history; the id the journal
// hands out again to the next imported trade takes the record over, and the run goes on.
TEST(ImportHistory, ARecordLeftBehindIsTakenOverByTheTradeThatGetsItsId) {
    bmtest::ImportJournal j;
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + at("28.02.2025 10:00:00")), Outcome::Completed);
    j.db.exec("DELETE FROM trades WHERE IdNoTrade = (SELECT MAX(IdNoTrade) FROM trades)");
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + at("03.03.2025 10:00:00")), Outcome::Completed);
    const QList<bm::ImportRunRecord> runs = bm::listImportRuns(j.db);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].remaining, 1);
    EXPECT_EQ(runs[1].stored, 1);
    EXPECT_EQ(runs[1].remaining, 1);
    EXPECT_EQ(bmtest::countRows(j.db, "ImportedTrades"), 2);
}

// Before writing, a run finds the file's trades the account already holds and asks once.
TEST(ImportReimport, TheQuestionAndItsThreeAnswers) {
    const QByteArray first = kHeader + row() + at("27.02.2025 10:00:00") + at("28.02.2025 10:00:00");
    // A re-export: the same trades with other numbers and running totals, and one new trade.
    const QByteArray second =
        kHeader + row({{0, "7"}, {13, "99,00"}}) + at("28.02.2025 10:00:00", {{0, "8"}}) + at("03.03.2025 10:00:00");
    const QString question =
        "yesnocancel: 2 of the 3 trades in this file are already in the journal. Import them again?";
    struct Case {
        const char* name;
        std::optional<bool> answer;
        int trades;  // in the journal afterwards
        QStringList shown;
        QString run;
    };
    const Case cases[] = {
        {"Yes", true, 6, {question, "information: Import complete"}, "stored3 remaining3 total18.75 completed"},
        {"No", false, 4, {question, "information: Import complete"}, "stored1 remaining1 total6.25 completed"},
        {"Cancel", std::nullopt, 3, {question}, "stored0 remaining0 total0 cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        ASSERT_EQ(j.run(Platform::NinjaTrader, first), Outcome::Completed);
        j.sink.shown.clear();
        j.sink.choices = {c.answer};
        const double before = j.daySum("2025-02-27");
        j.run(Platform::NinjaTrader, second);
        EXPECT_EQ(j.sink.shown, c.shown);
        EXPECT_EQ(bmtest::countRows(j.db, "trades"), c.trades);
        EXPECT_EQ(j.wrongSums(), QStringList());
        const bm::ImportRunRecord r = onlyRun(j.db);
        EXPECT_EQ(
            QStringLiteral("stored%1 remaining%2 total%3 %4").arg(r.stored).arg(r.remaining).arg(r.total).arg(r.status),
            c.run);
        if (!c.answer) {
            EXPECT_EQ(r.message, question.mid(QStringLiteral("yesnocancel: ").size()));
            EXPECT_EQ(j.sink.finishedCalls, 2);
        }
        EXPECT_DOUBLE_EQ(j.daySum("2025-02-27"), before + (c.answer == true ? 6.25 : 0));
    }
}

// Two identical lines are two trades: the k-th of them in a file is the k-th recorded one.
TEST(ImportReimport, IdenticalLinesAreCountedOneByOne) {
    bmtest::ImportJournal j;
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + row()), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 2);
    j.sink.shown.clear();
    j.sink.choices = {false};
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row() + row() + row() + at("28.02.2025 10:00:00")),
              Outcome::Completed);
    EXPECT_EQ(j.sink.shown[0],
              "yesnocancel: 2 of the 4 trades in this file are already in the journal. Import them again?");
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 4);  // the third identical line and the new one
    // The journal holds three of them now (ids 1 to 3); once two are deleted, one line matches.
    j.db.exec("DELETE FROM trades WHERE IdNoTrade IN (1, 3)");
    j.sink.shown.clear();
    j.sink.choices = {std::nullopt};
    j.run(Platform::NinjaTrader, kHeader + row() + row());
    EXPECT_EQ(j.sink.shown[0],
              "yesnocancel: 1 of the 2 trades in this file are already in the journal. Import them again?");
}

// What names a trade differs by platform; what the trader typed, or another account holds, never
// matches.
TEST(ImportReimport, IdentityByPlatformAndAccount) {
    const QByteArray tradovateHead =
        "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
        "boughtTimestamp,soldTimestamp,duration\r\n";
    const QByteArray fills =
        "MESH5,-2,0,0.25,71,72,1,4500.25,4501.50,$6.25,02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n";
    // The same fills written again with other figures are the same trade; other fills are not.
    const QByteArray refills =
        "MESH5,-2,0,0.25,71,72,1,4500.25,4501.50,\"$6.250\",02/27/2025 09:31:04,"
        "02/27/2025 09:35:10,4min 6sec\r\n"
        "MESH5,-2,0,0.25,71,73,1,4500.25,4501.50,$6.25,02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n";
    const QByteArray rithmicHead =
        "MESH5\r\nTrade Date,Account,Side,Order Id,Entry Price,Entry Time,Exit Order Id,"
        "Exit Time,Exit Price,Duration,Qty,Currency,Fees,P&L\r\n";
    const QByteArray rithmic = "20250227 09:31:04,A,B,1,4500.25,09:31:04,2,09:35:10,4501.50,4m,1,USD,0.62,6.25\r\n";
    const QByteArray rithmicAgain =
        "20250227 09:31:04,A,B,1,4500.25,09:31:04,2,09:35:10,4501.50,4m,1,USD,0.99,6.25\r\n"
        "20250227 09:31:04,A,B,3,4500.25,09:31:04,4,09:35:10,4501.50,4m,1,USD,0.62,6.25\r\n";
    struct Case {
        const char* name;
        Platform platform;
        QByteArray first, second;
        QString question;  // empty: none asked
    };
    const Case cases[] = {
        {"tradovate fills", Platform::Tradovate, tradovateHead + fills, tradovateHead + refills,
         "yesnocancel: 1 of the 2 trades in this file are already in the journal. Import them again?"},
        {"rithmic orders and times", Platform::Rithmic, rithmicHead + rithmic, rithmicHead + rithmicAgain,
         "yesnocancel: 1 of the 2 trades in this file are already in the journal. Import them again?"},
        {"ninjatrader account column", Platform::NinjaTrader, kHeader + row(), kHeader + row({{2, "Sim102"}}), {}},
        {"ninjatrader exit time",
         Platform::NinjaTrader,
         kHeader + row(),
         kHeader + row({{9, "27.02.2025 09:35:11"}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        ASSERT_EQ(j.run(c.platform, c.first), Outcome::Completed);
        j.sink.shown.clear();
        j.sink.choices = {false};
        ASSERT_EQ(j.run(c.platform, c.second), Outcome::Completed);
        const QStringList questions = j.sink.shown.filter("yesnocancel: ");
        EXPECT_EQ(questions, c.question.isEmpty() ? QStringList() : QStringList{c.question});
    }
    // A trade typed by hand with the same figures, and the same file under another account.
    bmtest::ImportJournal j;
    const int day = bmtest::addDay(j.db, QDate(2025, 2, 27));
    bmtest::addTrade(j.db, day, "MES", 6.25);
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row(), "DD.MM.YYYY", 1), Outcome::Completed);
    ASSERT_EQ(j.run(Platform::NinjaTrader, kHeader + row(), "DD.MM.YYYY", 0), Outcome::Completed);
    EXPECT_EQ(j.sink.shown.filter("yesnocancel: "), QStringList());
    // The answer given beforehand (the command line's --duplicates) asks nothing.
    bm::imp::ImportOptions o;
    o.dateFormat = "DD.MM.YYYY";
    o.duplicates = bm::imp::Duplicates::Skip;
    j.sink.shown.clear();
    EXPECT_EQ(bm::imp::runImport(Platform::NinjaTrader, j.write(kHeader + row()), o, j.db, j.sink), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 3);
    o.duplicates = bm::imp::Duplicates::Again;
    EXPECT_EQ(bm::imp::runImport(Platform::NinjaTrader, j.write(kHeader + row()), o, j.db, j.sink), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 4);
}

// A long file is looked through for trades already in the journal before the bar moves: the
// window gets its turns on the way.
TEST(ImportReimport, TheWindowStaysResponsiveWhileALongFileIsChecked) {
    bmtest::ImportJournal j;
    QByteArray file = kHeader;
    for (int i = 0; i < 3000; ++i)
        file += at(qPrintable(QStringLiteral("27.02.2025 %1:%2:%3")
                                  .arg(9 + i / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))));
    ASSERT_EQ(j.run(Platform::NinjaTrader, file), Outcome::Completed);
    j.sink = bmtest::RecordingSink();
    j.sink.choices = {false};
    ASSERT_EQ(j.run(Platform::NinjaTrader, file), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 3000);
    EXPECT_GE(j.sink.readingCalls, 2);
}
