// The breakdowns of `stats --json`, `export --csv` and `report --pdf` over a small journal whose
// figures are worked out by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_stats.h"
#include "journal/trade_export.h"
#include "journal/trade_times.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

// 4 March: two accounts (+60 and -100, the date loses 40); 5 March: +60 and a break-even; both
// tagged Trend. The 6th, tagged FOMO: -30. A setup named "(none)" and a trade without setup.
struct Journal {
    // The Database is local to the constructor, so the tests reach the journal only through this
    // documents folder.
    bmtest::TempDocuments docs;
    Journal() {
        bm::Database db;
        db.setPath(bmtest::makeJournal(docs));
        // ES is worth 12.50 a tick and NQ 5.00; the leg grosses below are built from these.
        bmtest::addMarket(db, "ES", 12.5, 2.0);
        bmtest::addMarket(db, "NQ", 5.0, 2.0);
        const int sim = bmtest::addAccount(db, "Sim"), live = bmtest::addAccount(db, "Live, main");
        int d = bmtest::addDay(db, QDate(2024, 3, 4), "Opening \"drive\"", 60, sim, "Trend");
        // After the market come result, fees, scalp contracts, scalp ticks, runner contracts,
        // runner ticks, long, setup, as the exported CSV columns confirm.
        bmtest::addTrade(db, d, "ES", 100, 4, 2, 4, 0, 0, true, "Breakout");
        bmtest::addTrade(db, d, "ES", -40, 4, 1, -3, 0, 0, false, "(none)");
        // The Live account's day on the same date: 4 March nets 60 - 100 = -40 across accounts.
        d = bmtest::addDay(db, QDate(2024, 3, 4), {}, -100, live);
        bmtest::addTrade(db, d, "NQ", -100, 4, 2, -9, 0, 0, true, {});
        d = bmtest::addDay(db, QDate(2024, 3, 5), "line one\nline two", 60, sim, "Trend,\"A+ setup\"");
        // Lower-case "breakout" is counted with "Breakout" in the setup breakdown.
        bmtest::addTrade(db, d, "ES", 60, 4, 1, 2, 1, 4, true, "breakout");
        bmtest::addTrade(db, d, "ES", 0, 0, 1, 0, 0, 0, true, "Breakout");
        d = bmtest::addDay(db, QDate(2024, 3, 6), {}, -30, sim, "FOMO");
        bmtest::addTrade(db, d, "NQ", -30, 4, 1, -4, 0, 0, false, "Fade");
        // A day with no trades still counts as a day record and is exported as a line of its own.
        bmtest::addDay(db, QDate(2024, 3, 7), "no trades", 0, sim);
    }
};

struct CliRun {
    int rc;
    std::string out, err;
};

// Captures both streams around one in-process command so a test can check exit code, output and
// messages together.
CliRun cli(const QStringList& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = bm::runCliCommand(args);
    return {rc, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

// Builds "stats <more> --data-dir <home> --json", expects exit 0 and parses stdout; output that is
// not JSON gives an empty object.
QJsonObject statsJson(const Journal& j, QStringList more = {}) {
    more << "--data-dir" << j.docs.home() << "--json";
    more.prepend("stats");
    const CliRun r = cli(more);
    EXPECT_EQ(r.rc, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// Expected breakdown row in the JSON's key names; a null key becomes JSON null, and pf is a
// QJsonValue so a missing profit factor can be passed as null.
QJsonObject row(const char* key, int trades, int wins, int losses, int be, double winPct, double net, double avgWin,
                double avgLoss, QJsonValue pf, double expectancy) {
    return QJsonObject{{"key", key ? QJsonValue(QString::fromUtf8(key)) : QJsonValue()},
                       {"trades", trades},
                       {"wins", wins},
                       {"losses", losses},
                       {"breakEvens", be},
                       {"winPct", winPct},
                       {"net", net},
                       {"averageWin", avgWin},
                       {"averageLoss", avgLoss},
                       {"profitFactor", pf},
                       {"expectancy", expectancy}};
}

TEST(StatsCliBreakdowns, JsonKeysAndFiguresOfTheHandJournal) {
    Journal j;
    const QJsonObject o = statsJson(j);
    // Days are summed by date across accounts: 5 March nets 60, 4 March 60 - 100 = -40.
    EXPECT_EQ(o.value("bestDay").toObject(), (QJsonObject{{"date", "2024-03-05"}, {"net", 60}}));
    EXPECT_EQ(o.value("worstDay").toObject(), (QJsonObject{{"date", "2024-03-04"}, {"net", -40}}));
    EXPECT_DOUBLE_EQ(o.value("maxDrawdown").toDouble(), 40);  // by date: -40, +20, -10

    const QJsonObject b = o.value("breakdowns").toObject();
    const QJsonValue none;
    // Breakout's 100, 60 and 0 give two wins and a break-even, net 160, win rate 2/3 = 66.67,
    // expectancy 160/3 = 53.33 and no profit factor since nothing lost. "(none)" and the empty
    // setup stay separate keys, listed in the order each setup first appears.
    EXPECT_EQ(b.value("setup").toArray(), (QJsonArray{row("Breakout", 3, 2, 0, 1, 66.67, 160, 80, 0, none, 53.33),
                                                      row("(none)", 1, 0, 1, 0, 0, -40, 0, -40, 0, -40),
                                                      row("", 1, 0, 1, 0, 0, -100, 0, -100, 0, -100),
                                                      row("Fade", 1, 0, 1, 0, 0, -30, 0, -30, 0, -30)}));
    // Long trades 100, -100, 60, 0 give profit factor 160/100 = 1.6 and expectancy 60/4 = 15;
    // short trades are -40 and -30.
    EXPECT_EQ(b.value("side").toArray(), (QJsonArray{row("long", 4, 2, 1, 1, 50, 60, 80, -100, 1.6, 15),
                                                     row("short", 2, 0, 2, 0, 0, -70, 0, -35, 0, -35)}));
    // All six trades: wins 160 against losses 170 give profit factor 0.94, expectancy -10/6 =
    // -1.67 and average loss -170/3 = -56.67.
    EXPECT_EQ(b.value("month").toArray(),
              (QJsonArray{row("2024-03", 6, 2, 3, 1, 33.33, -10, 80, -56.67, 0.94, -1.67)}));
    // No trade of this journal has recorded times: one row without a key.
    EXPECT_EQ(b.value("hour").toArray(), (QJsonArray{row(nullptr, 6, 2, 3, 1, 33.33, -10, 80, -56.67, 0.94, -1.67)}));
    // Without times both time breakdowns are the same single keyless row.
    EXPECT_EQ(b.value("holdTime").toArray(), b.value("hour").toArray());
    EXPECT_TRUE(o.value("excursion").isNull());
    // Trades fall on Monday to Wednesday only; the 7th has none.
    EXPECT_EQ(b.value("weekday").toArray().size(), 3);
    EXPECT_EQ(b.value("market").toArray().first().toObject().value("key"), "ES");
    // Tag rows are sorted by name and count day records, not dates: Trend covers the Sim days of
    // the 4th and 5th, 60 + 60 = 120 with 2 + 2 trades.
    EXPECT_EQ(
        b.value("tag").toArray(),
        (QJsonArray{
            QJsonObject{{"key", "A+ setup"}, {"days", 1}, {"winDays", 1}, {"lossDays", 0}, {"net", 60}, {"trades", 2}},
            QJsonObject{{"key", "FOMO"}, {"days", 1}, {"winDays", 0}, {"lossDays", 1}, {"net", -30}, {"trades", 1}},
            QJsonObject{{"key", "Trend"}, {"days", 2}, {"winDays", 2}, {"lossDays", 0}, {"net", 120}, {"trades", 4}}}));
    // ES 12.50: 2x4 and 1x2 scalp, 1x4 runner; NQ 5.00.
    const QJsonObject leg = b.value("leg").toObject();
    // Scalp gross is contracts x ticks x tick value: 2*4*12.5 = 100, 1*-3*12.5 = -37.5, 2*-9*5 =
    // -90, 1*2*12.5 = 25, 1*-4*5 = -20.
    EXPECT_DOUBLE_EQ(leg.value("scalp").toObject().value("gross").toDouble(), 100 - 37.5 - 90 + 25 - 20);
    EXPECT_DOUBLE_EQ(leg.value("runner").toObject().value("gross").toDouble(), 50);
    // Breakout's scalp 100 + 25 takes in the lower-case setup; its runner is the 1x4 ES leg of 5
    // March.
    EXPECT_EQ(leg.value("bySetup").toArray().first().toObject(),
              (QJsonObject{{"key", "Breakout"}, {"scalpGross", 125}, {"runnerGross", 50}}));
    // Dates -40, +60, -30; trades W L L W BE L.
    EXPECT_EQ(o.value("streaks").toObject(), (QJsonObject{{"winDays", 1},
                                                          {"lossDays", 1},
                                                          {"winTrades", 1},
                                                          {"lossTrades", 2},
                                                          {"current", QJsonObject{{"kind", "loss"}, {"days", 1}}}}));
}

TEST(StatsCliBreakdowns, ExcludeTagsLeavesTheDaysOutAndNamesTheDifference) {
    Journal j;
    // Leaving out FOMO drops the 6th's -30: five day records become four and the net goes from -10
    // to 20.
    const QJsonObject o = statsJson(j, {"--exclude-tags", "FOMO"});
    EXPECT_EQ(o.value("days").toInt(), 4);
    EXPECT_DOUBLE_EQ(o.value("netPnl").toDouble(), 20);
    EXPECT_DOUBLE_EQ(o.value("profitFactor").toDouble(), 1.14);  // 160 / 140
    const QJsonObject w = o.value("whatIf").toObject();
    EXPECT_EQ(w.value("daysLeftOut").toInt(), 1);
    // whatIf keeps the figures with the left-out days included, for the comparison text.
    EXPECT_DOUBLE_EQ(w.value("netPnlWith").toDouble(), -10);
    EXPECT_EQ(w.value("text").toString(),
              "without FOMO: net +20.00 instead of -10.00, profit factor 1.14 instead of 0.94");
    // Without --exclude-tags the key is absent, not null.
    EXPECT_TRUE(statsJson(j).value("whatIf").isUndefined());
    // A part of a tag is not the tag.
    EXPECT_EQ(statsJson(j, {"--exclude-tags", "FOM"}).value("days").toInt(), 5);
}

// Fails the calling test when the file cannot be opened, then returns an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(ExportCsv, OneLinePerTradeQuotedAsRfc4180WithAByteOrderMark) {
    Journal j;
    const QString file = j.docs.file("out.csv");
    // The date span covers the whole journal; leaving out FOMO keeps four day records with five
    // trades, the quiet 7th included.
    const CliRun r = cli({"export", "--csv", file, "--data-dir", j.docs.home(), "--from", "2024-03-04", "--to",
                          "2024-03-07", "--exclude-tags", "FOMO"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "4 days with 5 trades written to " + file.toStdString() + "\n");
    // UTF-8 byte order mark, CRLF after each record, a line break inside a quoted field kept as it
    // is, and a day without trades as one line of empty trade fields; the time columns are empty
    // because no hand-entered trade has times.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Date,Account,Day description,Day tags,Market,Setup,Side,Scalp contracts,Scalp ticks,Runner contracts,"
        "Runner ticks,Fees,Result,Entry price,Entry time,Exit time,Remark\r\n"
        "2024-03-04,Sim,\"Opening \"\"drive\"\"\",Trend,ES,Breakout,Long,2,4,0,0,4.00,100.00,,,,\r\n"
        "2024-03-04,Sim,\"Opening \"\"drive\"\"\",Trend,ES,(none),Short,1,-3,0,0,4.00,-40.00,,,,\r\n"
        "2024-03-04,\"Live, main\",,,NQ,,Long,2,-9,0,0,4.00,-100.00,,,,\r\n"
        "2024-03-05,Sim,\"line one\nline two\",\"Trend,\"\"A+ setup\"\"\",ES,breakout,Long,1,2,1,4,4.00,60.00,,,,\r\n"
        "2024-03-05,Sim,\"line one\nline two\",\"Trend,\"\"A+ setup\"\"\",ES,Breakout,Long,1,0,0,0,0.00,0.00,,,,\r\n"
        "2024-03-07,Sim,no trades,,,,,,,,,,,,,,\r\n";
    EXPECT_EQ(readAll(file), expected);
}

TEST(ExportCsv, FieldsAndFailures) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"plain", "plain"},
                 {"a,b", "\"a,b\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"two\r\nlines", "\"two\r\nlines\""},
                 {"", ""},
                 {"\u00e9t\u00e9", "\u00e9t\u00e9"}};
    // A field is quoted only for a comma, quote or line break, with inner quotes doubled;
    // non-ASCII text passes unchanged.
    for (const auto& c : cases) EXPECT_EQ(bm::csvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    Journal j;
    // A folder where the file should be: a message, exit 1, nothing half written.
    const CliRun r = cli({"export", "--csv", j.docs.home(), "--data-dir", j.docs.home()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("brindlemark-cli export: Unable to write to"), std::string::npos) << r.err;
    // Exit 2 for a missing --csv target or an unreadable --from date; a folder without a journal
    // gives the unusable-journal code.
    EXPECT_EQ(cli({"export", "--data-dir", j.docs.home()}).rc, 2);
    EXPECT_EQ(cli({"report", "--pdf", j.docs.file("r.pdf"), "--data-dir", j.docs.home(), "--from", "x"}).rc, 2);
    bmtest::TempDocuments empty;
    EXPECT_EQ(cli({"export", "--csv", empty.file("e.csv"), "--data-dir", empty.home()}).rc, bm::kExitUnusableJournal);
}

// A text that a spreadsheet would run as a formula opens as the text it is; the program's own
// numbers, negative ones too, stay numbers.
TEST(ExportCsv, FormulaLikeTextsOpenAsText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
                 {"+1 good day", "'+1 good day"},
                 {"-5 ticks", "'-5 ticks"},
                 {"@SUM(A1)", "'@SUM(A1)"},
                 {"\tindented", "'\tindented"},
                 {"plain = text", "plain = text"},
                 {"", ""}};
    // A leading =, +, -, @ or tab gets an apostrophe in front; an = later in the text does not.
    for (const auto& c : cases)
        EXPECT_EQ(bm::spreadsheetText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    bmtest::addMarket(db, "ES", 12.5, 2.0);
    const int day = bmtest::addDay(db, QDate(2024, 3, 4), "=cmd|' /C calc'!A0", -40, 0, "@risk");
    bmtest::addTrade(db, day, "ES", -40, 4, 1, -3, 0, 0, false, "-fade");
    const QString file = docs.file("out.csv");
    // Exports the single day through the library call rather than the command line.
    bm::exportTradesCsv(db, {day}, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // Description, tag and setup get the apostrophe while the -3 ticks and the -40.00 result stay
    // numbers; the account column is empty for account 0, and splitting on LF leaves each record's
    // CR.
    EXPECT_EQ(lines[1], "2024-03-04,,'=cmd|' /C calc'!A0,'@risk,ES,'-fade,Short,1,-3,0,0,4.00,-40.00,,,,\r");
}

TEST(ReportPdf, WritesAPdfOfSeveralPages) {
    Journal j;
    const QString file = j.docs.file("report.pdf");
    const CliRun r = cli({"report", "--pdf", file, "--data-dir", j.docs.home()});
    ASSERT_EQ(r.rc, 0) << r.err;
    // Five day records give a report of three pages.
    EXPECT_NE(r.out.find("Report of 5 days, 3 pages"), std::string::npos) << r.out;
    const QByteArray pdf = readAll(file);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Page objects are counted together with the character after the name, so "/Type /Pages" is
    // not counted.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
    // No working file with the .part suffix remains after a successful run.
    EXPECT_FALSE(QFile::exists(file + ".part"));
}

TEST(TradeTimes, TimeOfDayAndTimeHeldFromAnExportsTexts) {
    const struct {
        const char* entry;
        const char* exit;
        int second, held;
    } cases[] = {
        {"3/4/2024 9:31:04 AM", "3/4/2024 9:35:10 AM", 9 * 3600 + 31 * 60 + 4, 246},
        {"3/4/2024 12:05:00 AM", "3/4/2024 12:05:00 PM", 300, 12 * 3600},  // midnight and noon
        {"2024-03-04 15:59:59.750", "2024-03-04T16:00:59", 15 * 3600 + 59 * 60 + 59, 60},
        {"3/4/2024 11:58 PM", "3/5/2024 12:03 AM", 23 * 3600 + 58 * 60, 300},  // over midnight
        {"04.03.2024 10:00:00", "05.03.2024 10:00:00", 36000, 86400},
        {"09:30", "09:29", 9 * 3600 + 30 * 60, -1},  // the exit before the entry
        {"3/4/2024 9:31 AM", "", 9 * 3600 + 31 * 60, -1},
        {"3/4/2024", "3/4/2024", -1, -1},
        {"25:00", "26:00", -1, -1},
        {"13:00 PM", "14:00", -1, -1},
        {"", "", -1, -1},
    };
    // 12 AM is hour 0 and 12 PM noon; fractions of a second are dropped, so 15:59:59.750 to
    // 16:00:59 is held 60 s; held time spans dates, so 11:58 PM to 12:03 AM the next day is 300 s.
    // A text without a valid time, a missing exit or an exit before the entry gives -1.
    for (const auto& c : cases) {
        EXPECT_EQ(bm::secondOfDay(QString::fromLatin1(c.entry)), c.second) << c.entry;
        EXPECT_EQ(bm::heldSeconds(QString::fromLatin1(c.entry), QString::fromLatin1(c.exit)), c.held)
            << c.entry << " / " << c.exit;
    }
}

// A NinjaTrader export with times and excursions, imported as a trader would.
TEST(TradeTimes, AnImportedTradesTimesReachTheBreakdownsAndTheExport) {
    Journal j;
    const QString csv = j.docs.file("nt8.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two NinjaTrader trades: a long winner held 4 min 6 s, and a short loser whose loss is
    // written in parentheses.
    f.write(
        "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit time,"
        "Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n"
        "1,ES 03-24,Sim101,,Long,2,5100.25,5102.50,3/8/2024 9:31:04 AM,3/8/2024 9:35:10 AM,Entry,Exit,"
        "$22.50,$22.50,$4.00,$5.00,$30.00,$7.50,4,\r\n"
        "2,ES 03-24,Sim101,,Short,1,5105.00,5106.25,3/8/2024 2:52:40 PM,3/8/2024 3:58:02 PM,Entry,Exit,"
        "($6.25),$16.25,$2.00,$8.75,$2.50,$8.75,6,\r\n");
    f.close();
    // The date format given matches the month-first dates of the file.
    const CliRun imp = cli({"import", "--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "--yes", "--data-dir",
                            j.docs.home(), csv});
    ASSERT_EQ(imp.rc, 0) << imp.err << imp.out;

    const QJsonObject o = statsJson(j, {"--from", "2024-03-08"});
    const QJsonObject b = o.value("breakdowns").toObject();
    const QJsonValue none;
    // Hour keys are two-digit entry hours: 9:31 AM gives "09", 2:52 PM gives "14".
    EXPECT_EQ(b.value("hour").toArray(), (QJsonArray{row("09", 1, 1, 0, 0, 100, 22.5, 22.5, 0, none, 22.5),
                                                     row("14", 1, 0, 1, 0, 0, -6.25, 0, -6.25, 0, -6.25)}));
    // 4 min 6 s and 1 h 5 min 22 s.
    EXPECT_EQ(b.value("holdTime").toArray(), (QJsonArray{row("1-5m", 1, 1, 0, 0, 100, 22.5, 22.5, 0, none, 22.5),
                                                         row(">60m", 1, 0, 1, 0, 0, -6.25, 0, -6.25, 0, -6.25)}));
    // MAE and MFE are averaged per side from the file's columns; mfeKeptPct 75 matches the
    // winner's 22.50 against its MFE of 30.00.
    EXPECT_EQ(o.value("excursion").toObject(), (QJsonObject{{"trades", 2},
                                                            {"averageMaeWinners", 5},
                                                            {"averageMaeLosers", 8.75},
                                                            {"averageMfeWinners", 30},
                                                            {"averageMfeLosers", 2.5},
                                                            {"mfeKeptPct", 75}}));
    // The hand-entered trades of the journal stay without a time.
    const QJsonArray all = statsJson(j).value("breakdowns").toObject().value("hour").toArray();
    // Over the whole journal the six untimed trades form a keyless row after the two hour rows.
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[2].toObject().value("key").isNull());
    EXPECT_EQ(all[2].toObject().value("trades").toInt(), 6);

    const QString out = j.docs.file("e.csv");
    ASSERT_EQ(cli({"export", "--csv", out, "--data-dir", j.docs.home(), "--from", "2024-03-08"}).rc, 0);
    const QList<QByteArray> lines = readAll(out).split('\n');
    // Header, two trades, and the empty piece after the final line break.
    ASSERT_EQ(lines.size(), 4);
    // Entry and exit times are written back as imported, before an empty remark.
    EXPECT_TRUE(lines[1].endsWith(",3/8/2024 9:31:04 AM,3/8/2024 9:35:10 AM,\r")) << lines[1].toStdString();
}

}  // namespace
