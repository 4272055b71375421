// brindlemark-bench: builds a ten-year demo journal, times the program's own code paths on it
// (offscreen) and puts each figure beside the limit of this machine measured in the same run: the
// least work that gives the same result (an empty window, one prepared statement).
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "bench_stats.h"
#include "import_bench.h"
#include "cli/demo_journal.h"
#include "journal/daylist_query.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/paths.h"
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
    QString detail;     // what was measured, for the reader of the table
    double perSecond = -1;  // rows a second, where the case counts rows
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

Case measureStartup(int runs) {
    Case c(QStringLiteral("startup"));
    std::vector<double> ours, limit;
    for (int i = 0; i <= runs; ++i) {  // run 0 warms the caches and is not counted
        std::unique_ptr<TdbModule> dm;
        std::unique_ptr<TFormMain> w;
        const double o = timeMs([&] {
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

        std::unique_ptr<QMainWindow> empty;
        const double l = timeMs([&] {
            empty = std::make_unique<QMainWindow>();
            empty->resize(1280, 800);  // the size TFormMain takes
            showAndSettle(empty.get());
        });
        empty.reset();
        QApplication::processEvents();
        if (i == 0) continue;
        ours.push_back(o);
        limit.push_back(l);
    }
    c.ours = median(ours);
    c.limit = median(limit);
    c.goal = QStringLiteral("<= 1.5x");
    c.met = c.ours <= 1.5 * c.limit;
    return c;
}

Case measureMonthSwitch(TFormMain& w, int runs) {
    Case c(QStringLiteral("month_switch"));
    TdbModule& dm = w.dm();
    // A June well inside the ten years, so next and prior both land on full months.
    w.SelectedMonth = 6;
    w.SelectedYear = bm::today().year() - 5;
    w.SetMonthLabel();
    w.FilterDaysQuery();
    QApplication::processEvents();

    std::unique_ptr<Reader> reader;
    std::vector<double> ours, limit;
    int rows = 0;
    for (int i = 0; i <= runs; ++i) {
        const double o = timeMs([&] {
            w.sbMonthNextClick();
            QApplication::processEvents();  // the grid and the calendar repaint
        });
        rows = dm.qryDays.recordCount();
        const bm::DayListQuery q = bm::buildDayListQuery(w.dayListState());
        if (!reader) reader = std::make_unique<Reader>(dm.conBrindlemark.handle(), q.sql);
        QHash<QString, QVariant> params;
        for (auto it = q.params.begin(); it != q.params.end(); ++it) params.insert(it.key(), it.value());
        int got = 0;
        const double l = timeMs([&] { got = reader->read(params); });
        if (got != rows) fatal(QStringLiteral("month_switch: the list shows %1 rows, the statement %2").arg(rows).arg(got));
        w.sbMonthPriorClick();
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

Case measureRangeAll(TFormMain& w, int runs, int dayRows) {
    Case c(QStringLiteral("range_all"));
    TdbModule& dm = w.dm();
    Reader reader(dm.conBrindlemark.handle(), QStringLiteral("SELECT * FROM days"));
    std::vector<double> ours, limit;
    for (int i = 0; i <= runs; ++i) {
        w.rbgDisplayRange->setItemIndex(0);
        QApplication::processEvents();
        const double o = timeMs([&] {
            w.rbgDisplayRange->setItemIndex(2);  // runs rbgDisplayRangeClick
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

// 10,000 NinjaTrader lines, every trade committed with its day's sum as it is read.
Case measureImport(bm::Database& db, int runs) {
    const bench::ImportFigures f = bench::measureImportNt8(db, runs);
    if (!f.failure.isEmpty()) fatal(QStringLiteral("import_nt8: ") + f.failure);
    Case c(QStringLiteral("import_nt8"));
    c.ours = f.oursMs;
    c.limit = f.limitMs;
    c.goal = QStringLiteral(">= 25,000 trades/s, aim <= 10x");
    const double perSecond = f.trades / (f.oursMs / 1000.0);
    c.met = perSecond >= 25000;
    c.detail = QStringLiteral("%1 trades, %2 trades/s").arg(withCommas(f.trades), withCommas(qint64(perSecond)));
    c.perSecond = perSecond;
    return c;
}

Case notBuilt(const QString& name, const QString& what) {
    Case c(name);
    c.built = false;
    c.detail = what;
    return c;
}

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
    std::fprintf(stderr,
                 "usage: brindlemark-bench [--json FILE] [--data-dir DIR] [--runs N] [--only CASE]\n"
                 "  Builds a ten-year demo journal in a temporary folder (or works on a copy of DIR) and\n"
                 "  prints each case as: case  ours  limit  ratio. --runs: timed runs per case (default 9).\n"
                 "  --only: time just that case (startup, month_switch, range_all or import_nt8), for profiling.\n");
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
    int runs = 9;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (i + 1 >= args.size()) return usage();
        if (a == QLatin1String("--json"))
            jsonPath = args[++i];
        else if (a == QLatin1String("--only"))
            only = args[++i];
        else if (a == QLatin1String("--data-dir"))
            dataDir = args[++i];
        else if (a == QLatin1String("--runs")) {
            bool ok = false;
            runs = args[++i].toInt(&ok);
            if (!ok || runs < 1) return usage();
        } else
            return usage();
    }

    QTemporaryDir docs;
    if (!docs.isValid()) fatal(QStringLiteral("cannot make a temporary folder"));
    const QString home = docs.path() + QStringLiteral("/Brindlemark");
    if (!dataDir.isEmpty()) {
        if (!bm::copyFolderFiles(dataDir, home)) fatal(QStringLiteral("cannot copy %1").arg(dataDir));
        std::printf("journal: copy of %s\n", qPrintable(dataDir));
    } else {
        bm::DemoOptions o;
        o.years = 10;
        o.accounts = 2;
        o.tradesPerDay = 10;
        o.chartsEvery = 5;
        const bm::DemoSummary s = bm::makeDemoJournal(home, o);
        std::printf("journal: built in %.1f s\n", s.seconds);
    }
    bm::setDocumentsFolderOverride(docs.path());

    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    std::vector<Case> cases;
    if (wanted("startup")) cases.push_back(measureStartup(runs));

    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    showAndSettle(&w);
    // The integrity check reads the whole file beside the window; let it finish before timing.
    w.waitForIntegrityCheck();
    sqlite3* db = dm.conBrindlemark.handle();
    const int dayRows = int(scalar(db, "SELECT COUNT(*) FROM days"));
    std::printf("journal: %s day rows, %s trades, %s charts, %.1f MB (the brief's 2 x 252 x 10 = 5,040; the demo "
                "makes every weekday a trading day)\n",
                qPrintable(withCommas(dayRows)), qPrintable(withCommas(scalar(db, "SELECT COUNT(*) FROM trades"))),
                qPrintable(withCommas(scalar(db, "SELECT COUNT(*) FROM DayCharts"))),
                double(QFileInfo(TdbModule::databasePath()).size()) / (1024.0 * 1024.0));

    if (wanted("month_switch")) cases.push_back(measureMonthSwitch(w, 2 * runs + 1));
    if (wanted("range_all")) cases.push_back(measureRangeAll(w, runs, dayRows));
    if (wanted("import_nt8")) cases.push_back(measureImport(dm.conBrindlemark, runs));
    if (only.isEmpty()) {
        cases.push_back(notBuilt(QStringLiteral("stats_all"), QStringLiteral("the statistics page does not exist yet")));
        Case rss(QStringLiteral("peak_rss"));
        rss.unit = QStringLiteral("MB");
        rss.ours = bench::peakRssMb();
        rss.goal = QStringLiteral("<= 200 MB");
        rss.met = rss.ours >= 0 && rss.ours <= 200;
        rss.detail = QStringLiteral("after range All; stats not built");
        cases.push_back(rss);
    }

    print(cases);
    // The integrity check that start-up begins runs on a connection of its own beside the window.
    if (wanted("startup")) {
        Reader check(db, QStringLiteral("PRAGMA integrity_check"));
        std::vector<double> t;
        for (int i = 0; i < 3; ++i) t.push_back(timeMs([&] { check.read(); }));
        std::printf("note: the integrity check, run beside the window after start-up, reads the whole file in %.2f ms\n", median(t));
    }
    w.close();
    if (!jsonPath.isEmpty() && !writeJson(cases, jsonPath)) fatal(QStringLiteral("cannot write %1").arg(jsonPath));
    bm::setMessages(nullptr);
    if (shown.count > 0) {
        std::fprintf(stderr, "brindlemark-bench: %d message(s) were shown; the figures are not trustworthy\n",
                     shown.count);
        return 1;
    }
    return 0;
}
