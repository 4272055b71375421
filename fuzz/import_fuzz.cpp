// Feeds arbitrary bytes through each importer into a temporary journal. Besides crashes and
// sanitizer reports it stops when a run leaves a day whose sum is not the sum of its trades.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "import/fields.h"
#include "import/import_run.h"
#include "store/database.h"
#include "store/schema.h"

namespace {

// Aborts when progress goes below 0 or past its maximum. Every confirmation gets the answer set
// from the input's first byte.
class FuzzSink final : public bm::imp::ImportSink {
public:
    bool answer = true;
    void progress(qint64 p, qint64 m) override {
        if (p < 0 || p > m) std::abort();
    }
    void processEvents() override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    bool confirmOkCancel(const QString&) override { return answer; }
    void finished() override {}
};

// One journal per process in a temporary folder, with the schema and four markets, among them tick
// sizes of 0 and 1.
struct Journal {
    QTemporaryDir dir;
    bm::Database db;
    QString file;
    Journal() {
        db.setPath(dir.path() + QStringLiteral("/SQBrindlemark.db"));
        for (const QString& sql : bm::journalSchema()) db.exec(sql);
        db.exec(QStringLiteral("INSERT INTO markets (MarketName, TickValue, TickSize, TickId, Cost) VALUES "
                               "('S', 1.25, 0.25, 'MES', 0.74), ('G', 10, 0.1, 'GC', 4), ('Z', 1, 0, 'ZERO', 0), "
                               "('R', 1, 1, 'Rithmic', 0)"));
        file = dir.path() + QStringLiteral("/export.csv");
    }
};

void checkSums(bm::Database& db) {
    sqlite3_stmt* s = db.prepare(QStringLiteral(
        "SELECT d.SumTrades, (SELECT TOTAL(SumTotal) FROM trades t WHERE t.IdNoDays = d.IdNoDays) FROM days d"));
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double sum = sqlite3_column_double(s, 0), trades = sqlite3_column_double(s, 1);
        if (std::fabs(sum - trades) > 1e-6 * std::max(1.0, std::fabs(trades))) {
            std::fprintf(stderr, "day sum %.17g differs from its trades %.17g\n", sum, trades);
            std::abort();
        }
    }
    sqlite3_reset(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "import_fuzz";
    static char* argv[] = {name, nullptr};
    // The statics are built on the first input and shared by all later ones, so the journal keeps
    // what earlier inputs imported.
    static QCoreApplication app(argc, argv);
    static Journal j;
    if (size < 1) return 0;
    // The first byte picks the importer, the date format and the answer to the market question.
    const uint8_t sel = data[0];
    // For example, sel = 133 gives importer 1, format index 44 modulo the list size, the answer
    // false (top bit set) and account 3.
    const auto platform = static_cast<bm::imp::Platform>(sel % 3);
    const QStringList formats = bm::imp::ImportDateFormats();
    const QString format = formats[(sel / 3) % formats.size()];
    FuzzSink sink;
    sink.answer = (sel & 0x80) == 0;
    {
        QFile f(j.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    bm::imp::runImport(platform, j.file, format, j.db, int(sel % 5), sink);
    checkSums(j.db);
    // Keep the journal small so every input costs the same.
    sqlite3_stmt* count = j.db.prepare(QStringLiteral("SELECT COUNT(*) FROM trades"));
    const bool full = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) > 5000;
    sqlite3_reset(count);
    // Only trades and days are cleared.
    if (full) {
        j.db.exec(QStringLiteral("DELETE FROM trades"));
        j.db.exec(QStringLiteral("DELETE FROM days"));
    }
    return 0;
}
