// brindlemark-bench: builds a demo journal (ten years, or thirty with --lifetime), times the
// program's own code paths on it (offscreen) and puts each figure beside a limit measured in the
// same run: the same start on an empty journal, the bare read of the rows the window shows.
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWindow>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "bench_stats.h"
#include "cli/demo_journal.h"
#include "cli/journal_setup.h"
#include "import_bench.h"
#include "journal/daylist_query.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "report_bench.h"
#include "settings/update_check.h"
#include "store/p_dbmodule.h"

namespace {

using bench::median;
using bench::timeMs;

// A message box would hide a failed step behind a fast figure: every message is counted, and a
// run that showed one reports it and fails.
class CountingMessages final : public bm::Messages {
public:
    int count = 0;
    void error(const QString& t) override { say("Error", t); }
    void information(const QString& t) override { say("Information", t); }
    void warning(const QString& t) override { say("Warning", t); }
    void plain(const QString& t) override { say("Message", t); }
    bool confirmYesNo(const QString& t) override { return say("Question", t), false; }
    bool confirmOkCancel(const QString& t) override { return say("Question", t), false; }
    bool taskDialogYesNo(const bm::TaskDialogSpec& s) override { return say("Question", s.content), false; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> pickColor(const QColor&) override { return {}; }
    std::optional<QFont> pickFont(const QFont&) override { return {}; }

private:
    void say(const char* kind, const QString& t) {
        ++count;
        std::fprintf(stderr, "brindlemark-bench: %s shown: %s\n", kind, qPrintable(t));
    }
};

struct Case {
    explicit Case(QString n) : name(std::move(n)) {}
    QString name;
    bool built = true;
    QString unit = QStringLiteral("ms");
    double ours = 0;
    double limit = -1;  // -1: no limit beside it
    QString goal;       // the target, as text
    bool met = true;
    QString detail;           // what was measured, for the reader of the table
    double perSecond = -1;    // rows a second, where the case counts rows
    int pages = -1;           // pages written, where the case writes a report
    double tradesAlone = -1;  // the import's limit without the history's records
};

// Shows a window and processes events until it is exposed and its first paint has landed.
void showAndSettle(QWidget* w) {
    w->show();
    for (int i = 0; i < 1000 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}


// One prepared statement over the program's own connection: the limit of reading rows into memory.
class Reader {
public:
    Reader(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~Reader() { sqlite3_finalize(stmt_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads every row, every column value, into memory; returns the row count.
    int read(const QHash<QString, QVariant>& params = {}) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        for (auto it = params.begin(); it != params.end(); ++it) {
            const int i = sqlite3_bind_parameter_index(stmt_, (":" + it.key()).toUtf8().constData());
            if (i > 0) bm::bindValue(stmt_, i, it.value());
        }
        rows_.clear();
        const int n = sqlite3_column_count(stmt_);
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            std::vector<QVariant> row(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) row[size_t(c)] = bm::columnValue(stmt_, c);
            rows_.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) fail();
        sqlite3_reset(stmt_);
        return int(rows_.size());
    }

private:
    [[noreturn]] void fail() {
        std::fprintf(stderr, "brindlemark-bench: %s\n", sqlite3_errmsg(db_));
        std::exit(1);
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::vector<QVariant>> rows_;
};

qint64 scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

QString withCommas(qint64 n) {
    QString s = QString::number(n);
    for (int i = int(s.size()) - 3; i > (n < 0 ? 1 : 0); i -= 3) s.insert(i, ',');
    return s;
}


void fatal(const QString& text) {
    std::fprintf(stderr, "brindlemark-bench: %s\n", qPrintable(text));
    std::exit(1);
}

// ------------------------------------------------------------------------------- cases

// ------------------------------------------------------------------------------- the run

// What the cases share: the two journals and, made when a case first needs it, the window on the
// demo journal.
struct Bench {
    int runs = 9;
    QString demoDocs;   // documents folder holding the demo journal
    QString emptyDocs;  // documents folder holding a journal as "brindlemark-cli init" makes it
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> w;
    int dayRows = 0;

    TFormMain& window() {
        if (w) return *w;
        bm::setDocumentsFolderOverride(demoDocs);
        dm = std::make_unique<TdbModule>();
        w = std::make_unique<TFormMain>(*dm);
        w->FormCreate();
        showAndSettle(w.get());
        // The integrity check reads the whole file beside the window; let it finish before timing.
        w->waitForIntegrityCheck();
        sqlite3* db = dm->conBrindlemark.handle();
        dayRows = int(scalar(db, "SELECT COUNT(*) FROM days"));
        std::printf("journal: %s day rows, %s trades, %s charts, %.1f MB\n", qPrintable(withCommas(dayRows)),
                    qPrintable(withCommas(scalar(db, "SELECT COUNT(*) FROM trades"))),
                    qPrintable(withCommas(scalar(db, "SELECT COUNT(*) FROM DayCharts"))),
                    double(QFileInfo(TdbModule::databasePath()).size()) / (1024.0 * 1024.0));
        return *w;
    }
};

// One start of the program on the journal of a documents folder, up to its first paint.
double timeStart(const QString& docs) {
    bm::setDocumentsFolderOverride(docs);
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> w;
    const double ms = timeMs([&] {
        dm = std::make_unique<TdbModule>();
        w = std::make_unique<TFormMain>(*dm);
        w->FormCreate();
        showAndSettle(w.get());
    });
    if (!dm->qryDays.isActive()) fatal(QStringLiteral("the day list did not open at start-up"));
    w->close();
    w.reset();
    dm.reset();
    QApplication::processEvents();
    return ms;
}

// The data's share of start-up: the same start on an empty journal is the limit.
Case measureStartup(Bench& b) {
    Case c(QStringLiteral("startup"));
    std::vector<double> ours, limit;
    for (int i = 0; i <= b.runs; ++i) {  // run 0 warms the caches and is not counted
        const double o = timeStart(b.demoDocs);
        const double l = timeStart(b.emptyDocs);
        if (i == 0) continue;
        ours.push_back(o);
        limit.push_back(l);
    }
    bm::setDocumentsFolderOverride(b.demoDocs);
    c.ours = median(ours);
    c.limit = median(limit);
    c.goal = QStringLiteral("<= 1.25x");
    c.met = c.ours <= 1.25 * c.limit;
    c.detail = QStringLiteral("limit: an empty journal");
    return c;
}

// A month step against reading that month's rows plus one repaint of the window as it stands.
Case measureMonthSwitch(Bench& b) {
    Case c(QStringLiteral("month_switch"));
    TFormMain& w = b.window();
    TdbModule& dm = w.dm();
    const int runs = 2 * b.runs + 1;
    // A June well inside the journal's years, so next and prior both land on full months.
    w.navigation->SelectedMonth = 6;
    w.navigation->SelectedYear = bm::today().year() - 5;
    w.navigation->SetMonthLabel();
    w.FilterDaysQuery();
    QApplication::processEvents();

    std::unique_ptr<Reader> reader;
    std::vector<double> ours, limit;
    int rows = 0;
    for (int i = 0; i <= runs; ++i) {
        const double o = timeMs([&] {
            w.navigation->sbMonthNextClick();
            QApplication::processEvents();  // the grid and the calendar repaint
        });
        rows = dm.qryDays.recordCount();
        const bm::DayListQuery q = bm::buildDayListQuery(w.dayListState());
        if (!reader) reader = std::make_unique<Reader>(dm.conBrindlemark.handle(), q.sql);
        QHash<QString, QVariant> params;
        for (auto it = q.params.begin(); it != q.params.end(); ++it) params.insert(it.key(), it.value());
        int got = 0;
        const double l = timeMs([&] {
            got = reader->read(params);
            w.repaint();
        });
        if (got != rows) fatal(QStringLiteral("month_switch: the list shows %1 rows, the statement %2").arg(rows).arg(got));
        w.navigation->sbMonthPriorClick();
        QApplication::processEvents();
        if (i == 0) continue;
        ours.push_back(o);
        limit.push_back(l);
    }
    if (rows == 0) fatal(QStringLiteral("month_switch: the month has no rows"));
    c.ours = median(ours);
    c.limit = median(limit);
    c.goal = QStringLiteral("<= 3x and < 5 ms");
    c.met = c.ours <= 3 * c.limit && c.ours < 5.0;
    c.detail = QStringLiteral("%1 rows").arg(rows);
    return c;
}

Case measureRangeAll(Bench& b) {
    Case c(QStringLiteral("range_all"));
    TFormMain& w = b.window();
    TdbModule& dm = w.dm();
    const int runs = b.runs, dayRows = b.dayRows;
    Reader reader(dm.conBrindlemark.handle(), QStringLiteral("SELECT * FROM days"));
    std::vector<double> ours, limit;
    for (int i = 0; i <= runs; ++i) {
        w.navigation->rbgDisplayRange->setItemIndex(0);
        QApplication::processEvents();
        const double o = timeMs([&] {
            w.navigation->rbgDisplayRange->setItemIndex(2);  // runs rbgDisplayRangeClick
            QApplication::processEvents();
        });
        if (dm.qryDays.recordCount() != dayRows)
            fatal(QStringLiteral("range_all: the list shows %1 of %2 days").arg(dm.qryDays.recordCount()).arg(dayRows));
        int got = 0;
        const double l = timeMs([&] { got = reader.read(); });
        if (got != dayRows) fatal(QStringLiteral("range_all: the statement read %1 of %2 days").arg(got).arg(dayRows));
        if (i == 0) continue;
        ours.push_back(o);
        limit.push_back(l);
    }
    c.ours = median(ours);
    c.limit = median(limit);
    c.goal = QStringLiteral("<= 3x");
    c.met = c.ours <= 3 * c.limit;
    c.detail = QStringLiteral("%1 days").arg(withCommas(dayRows));
    return c;
}

// "Generate" on the Statistics page over range All, beside one statement reading the same trades
// with their days.
Case measureStatsAll(Bench& b) {
    Case c(QStringLiteral("stats_all"));
    TFormMain& w = b.window();
    const int runs = b.runs, dayRows = b.dayRows;
    const int tradeRows = int(scalar(w.dm().conBrindlemark.handle(), "SELECT COUNT(*) FROM trades"));
    TdbModule& dm = w.dm();
    w.navigation->rbgDisplayRange->setItemIndex(2);
    QApplication::processEvents();
    if (dm.qryDays.recordCount() != dayRows)
        fatal(QStringLiteral("stats_all: the list shows %1 of %2 days").arg(dm.qryDays.recordCount()).arg(dayRows));
    Reader reader(dm.conBrindlemark.handle(),
                  QStringLiteral("SELECT d.IdNoDays, d.Date, d.SumTrades, d.Tags, t.IdNoTrade, t.TicksScalp, "
                                 "t.TicksRunner, t.ContScalp, t.ContRunner, t.SumTotal, t.TradeSetup, t.Market, "
                                 "t.LongOrShort FROM days d "
                                 "LEFT JOIN trades t ON t.IdNoDays = d.IdNoDays"));
    std::vector<double> ours, limit;
    for (int i = 0; i <= runs; ++i) {
        const double o = timeMs([&] {
            w.statistics->GenerateStats();
            QApplication::processEvents();  // the charts and the table repaint
        });
        const bm::StatisticsResult& r = w.statistics->result();
        if (r.days != dayRows || r.trades != tradeRows)
            fatal(QStringLiteral("stats_all: the run saw %1 days and %2 trades of %3 and %4")
                      .arg(r.days).arg(r.trades).arg(dayRows).arg(tradeRows));
        const double l = timeMs([&] { reader.read(); });
        if (i == 0) continue;
        ours.push_back(o);
        limit.push_back(l);
    }
    c.ours = median(ours);
    c.limit = median(limit);
    c.goal = QStringLiteral("<= 3x");
    c.met = c.ours <= 3 * c.limit;
    c.detail = QStringLiteral("%1 days, %2 trades").arg(withCommas(dayRows), withCommas(tradeRows));
    return c;
}

// 10,000 NinjaTrader lines, every trade stored with its day's sum and committed in chunks.
Case measureImport(Bench& b) {
    const bench::ImportFigures f = bench::measureImportNt8(b.window().dm().conBrindlemark, b.runs);
    if (!f.failure.isEmpty()) fatal(QStringLiteral("import_nt8: ") + f.failure);
    Case c(QStringLiteral("import_nt8"));
    c.ours = f.oursMs;
    c.limit = f.limitMs;
    c.goal = QStringLiteral("<= 2x");
    c.met = c.ours <= 2 * c.limit;
    const double perSecond = f.trades / (f.oursMs / 1000.0);
    c.detail = QStringLiteral("%1 trades, %2 trades/s; the trades alone, without their records: %3 ms")
                   .arg(withCommas(f.trades), withCommas(qint64(perSecond)))
                   .arg(f.tradesAloneMs, 0, 'f', 2);
    c.perSecond = perSecond;
    c.tradesAlone = f.tradesAloneMs;
    return c;
}

// The PDF report of the journal's last year: statistics, breakdowns, curves and calendars.
Case measureReportYear(Bench& b) {
    b.window();
    const bench::ReportFigures f =
        bench::measureReportYear(b.window().dm().conBrindlemark, QDir::tempPath(), std::max(1, b.runs / 3));
    if (!f.failure.isEmpty()) fatal(QStringLiteral("report_year: ") + f.failure);
    Case c(QStringLiteral("report_year"));
    c.ours = f.oursMs;
    c.goal = QStringLiteral("aim < 2,000 ms");
    c.met = f.oursMs < 2000;
    c.pages = f.pages;
    c.detail = QStringLiteral("%1: %2 days, %3 trades, %4 pages")
                   .arg(f.year)
                   .arg(withCommas(f.days), withCommas(f.trades))
                   .arg(f.pages);
    return c;
}

// The same 10,000 lines imported again: the run that finds every one of them in the journal,
// beside the same lines parsed and inserted in one transaction.
Case measureImportAgain(Bench& b) {
    const bench::ImportFigures f = bench::measureImportDuplicates(b.window().dm().conBrindlemark, b.runs);
    if (!f.failure.isEmpty()) fatal(QStringLiteral("import_nt8_again: ") + f.failure);
    Case c(QStringLiteral("import_nt8_again"));
    c.ours = f.oursMs;
    c.limit = f.limitMs;
    c.goal = QStringLiteral("<= 2x");
    c.met = c.ours <= 2 * c.limit;
    c.detail = QStringLiteral("%1 duplicates found, none written").arg(withCommas(f.trades));
    return c;
}

// The program's own peak over range All and a statistics run. The limits of the cases above read
// every row into one list of their own; that memory is handed back first and the peak starts again
// from what the window holds, so it is not counted as the program's.
Case peakRss(Bench& b) {
    Case c(QStringLiteral("peak_rss"));
    c.unit = QStringLiteral("MB");
    TFormMain& w = b.window();
    w.navigation->rbgDisplayRange->setItemIndex(0);
    QApplication::processEvents();
    ::malloc_trim(0);
    const bool fresh = bench::resetPeakRss();
    w.navigation->rbgDisplayRange->setItemIndex(2);  // range All
    QApplication::processEvents();
    w.statistics->GenerateStats();
    QApplication::processEvents();
    c.ours = bench::peakRssMb();
    c.goal = QStringLiteral("<= 200 MB");
    c.met = c.ours >= 0 && c.ours <= 200;
    c.detail = fresh ? QStringLiteral("range All and a statistics run, the window's own")
                     : QStringLiteral("since start, the limits of the cases above included");
    return c;
}

// The cases in the order they run. A new case is a function Case(Bench&) and a line here; one
// still to be built names what it waits for and reports "not built yet".
struct CaseDef {
    const char* name;
    Case (*run)(Bench&);
    const char* waitingFor;
};
const CaseDef kCases[] = {
    {"startup", measureStartup, nullptr},        {"month_switch", measureMonthSwitch, nullptr},
    {"range_all", measureRangeAll, nullptr},     {"stats_all", measureStatsAll, nullptr},
    {"import_nt8", measureImport, nullptr},      {"import_nt8_again", measureImportAgain, nullptr},
    {"report_year", measureReportYear, nullptr}, {"peak_rss", peakRss, nullptr},
};

void print(const std::vector<Case>& cases) {
    std::printf("%-14s %12s %12s %8s   %s\n", "case", "ours", "limit", "ratio", "goal");
    for (const Case& c : cases) {
        const QByteArray name = c.name.toUtf8();
        if (!c.built) {
            std::printf("%-14s not built yet (%s)\n", name.constData(), qPrintable(c.detail));
            continue;
        }
        const QByteArray unit = c.unit.toUtf8();
        const QString goal = c.goal + (c.met ? QStringLiteral(": met") : QStringLiteral(": MISSED")) +
                             (c.detail.isEmpty() ? QString() : QStringLiteral("   [%1]").arg(c.detail));
        if (c.limit < 0) {
            std::printf("%-14s %9.1f %-2s %12s %8s   %s\n", name.constData(), c.ours, unit.constData(), "-", "-",
                        qPrintable(goal));
        } else {
            std::printf("%-14s %9.2f %-2s %9.2f %-2s %7.2fx   %s\n", name.constData(), c.ours, unit.constData(),
                        c.limit, unit.constData(), c.ours / c.limit, qPrintable(goal));
        }
    }
}

bool writeJson(const std::vector<Case>& cases, const QString& path) {
    QJsonObject all;
    for (const Case& c : cases) {
        QJsonObject o;
        if (!c.built) {
            o.insert(QStringLiteral("status"), QStringLiteral("not built yet"));
        } else {
            o.insert(QStringLiteral("ours"), c.ours);
            if (c.limit >= 0) {
                o.insert(QStringLiteral("limit"), c.limit);
                o.insert(QStringLiteral("ratio"), c.ours / c.limit);
            }
            o.insert(QStringLiteral("unit"), c.unit);
            if (c.perSecond >= 0) o.insert(QStringLiteral("trades_per_s"), c.perSecond);
            if (c.pages >= 0) o.insert(QStringLiteral("pages"), c.pages);
            if (c.tradesAlone >= 0) o.insert(QStringLiteral("limit_trades_alone"), c.tradesAlone);
        }
        all.insert(c.name, o);
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(QJsonDocument(all).toJson()) > 0;
}

// The offscreen platform says this once for every window shown; it is no news here.
QtMessageHandler g_qtHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (msg.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_qtHandler) g_qtHandler(type, ctx, msg);
}

int usage() {
    QStringList names;
    for (const CaseDef& d : kCases) names << QString::fromLatin1(d.name);
    std::fprintf(stderr,
                 "usage: brindlemark-bench [--json FILE] [--data-dir DIR | --lifetime] [--runs N] [--only CASE]\n"
                 "  Builds a ten-year demo journal in a temporary folder (or works on a copy of DIR) and\n"
                 "  prints each case as: case  ours  limit  ratio. --lifetime: a thirty-year journal of three\n"
                 "  accounts instead. --runs: timed runs per case (default 9).\n"
                 "  --only: time just that case (%s), for profiling.\n",
                 qPrintable(names.join(QStringLiteral(", "))));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bm::prepareHeadless();
    g_qtHandler = qInstallMessageHandler(quietHandler);
    // Our arguments are ours alone: Qt gets the program name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    applyVisualStyle(app);
    CountingMessages shown;
    bm::setMessages(&shown);

    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QString jsonPath, dataDir, only;
    bool lifetime = false;
    Bench b;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--lifetime")) {
            lifetime = true;
            continue;
        }
        if (i + 1 >= args.size()) return usage();
        if (a == QLatin1String("--json"))
            jsonPath = args[++i];
        else if (a == QLatin1String("--only"))
            only = args[++i];
        else if (a == QLatin1String("--data-dir"))
            dataDir = args[++i];
        else if (a == QLatin1String("--runs")) {
            bool ok = false;
            b.runs = args[++i].toInt(&ok);
            if (!ok || b.runs < 1) return usage();
        } else
            return usage();
    }
    if (lifetime && !dataDir.isEmpty()) return usage();
    if (!only.isEmpty() && std::none_of(std::begin(kCases), std::end(kCases), [&](const CaseDef& d) {
            return only == QLatin1String(d.name) && d.run;
        }))
        return usage();

    QTemporaryDir docs, emptyDocs;
    if (!docs.isValid() || !emptyDocs.isValid()) fatal(QStringLiteral("cannot make a temporary folder"));
    b.demoDocs = docs.path();
    b.emptyDocs = emptyDocs.path();
    const QString home = docs.path() + QStringLiteral("/Brindlemark");
    if (!dataDir.isEmpty()) {
        if (!bm::copyFolderFiles(dataDir, home)) fatal(QStringLiteral("cannot copy %1").arg(dataDir));
        std::printf("journal: copy of %s\n", qPrintable(dataDir));
    } else {
        bm::DemoOptions o;
        o.years = lifetime ? 30 : 10;
        o.accounts = lifetime ? 3 : 2;
        o.tradesPerDay = lifetime ? 20 : 10;
        o.chartsEvery = lifetime ? 20 : 5;
        const bm::DemoSummary s = bm::makeDemoJournal(home, o);
        std::printf("journal: %d years, %d accounts, built in %.1f s\n", o.years, o.accounts, s.seconds);
    }
    // The journal just written is still on its way to the disk; no case should pay for that.
    ::sync();
    try {
        bm::initDataFolder(emptyDocs.path() + QStringLiteral("/Brindlemark"));
    } catch (const bm::Error& e) {
        fatal(e.text());
    }
    bm::setDocumentsFolderOverride(b.demoDocs);
    bm::setVersionFileUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/brindlemark/version.txt")));  // no network

    std::vector<Case> cases;
    for (const CaseDef& d : kCases) {
        if (!only.isEmpty() && only != QLatin1String(d.name)) continue;
        if (d.run) {
            cases.push_back(d.run(b));
        } else {
            Case c(QString::fromLatin1(d.name));
            c.built = false;
            c.detail = QString::fromLatin1(d.waitingFor);
            cases.push_back(c);
        }
    }

    print(cases);
    // The integrity check that start-up begins runs on a connection of its own beside the window.
    if (only.isEmpty() || only == QLatin1String("startup")) {
        Reader check(b.window().dm().conBrindlemark.handle(), QStringLiteral("PRAGMA integrity_check"));
        std::vector<double> t;
        for (int i = 0; i < 3; ++i) t.push_back(timeMs([&] { check.read(); }));
        std::printf("note: the integrity check, run beside the window after start-up, reads the whole file in %.2f ms\n", median(t));
    }
    if (b.w) b.w->close();
    b.w.reset();
    b.dm.reset();
    if (!jsonPath.isEmpty() && !writeJson(cases, jsonPath)) fatal(QStringLiteral("cannot write %1").arg(jsonPath));
    bm::setMessages(nullptr);
    if (shown.count > 0) {
        std::fprintf(stderr, "brindlemark-bench: %d message(s) were shown; the figures are not trustworthy\n",
                     shown.count);
        return 1;
    }
    return 0;
}
