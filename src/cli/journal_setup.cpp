#include "cli/journal_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "journal/notes/template.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/schema.h"

namespace bm {
namespace {

void writeNew(const QString& path, const QByteArray& bytes, QStringList& created) {
    if (QFileInfo::exists(path)) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw Error(QStringLiteral("Unable to write to %1").arg(path));
    created << path;
}

// The instruments most futures day traders trade, so that a new journal can take trades at once.
// Costs are typical round trips per contract; the settings dialog changes them.
struct Instrument {
    const char* tickId;
    const char* name;
    double tickSize, tickValue, cost;
};
const Instrument kInstruments[] = {
    {"ES", "E-mini S&P 500", 0.25, 12.50, 4.50},      {"MES", "Micro E-mini S&P 500", 0.25, 1.25, 1.50},
    {"NQ", "E-mini Nasdaq-100", 0.25, 5.00, 4.50},    {"MNQ", "Micro E-mini Nasdaq-100", 0.25, 0.50, 1.50},
    {"YM", "E-mini Dow", 1.0, 5.00, 4.50},            {"MYM", "Micro E-mini Dow", 1.0, 0.50, 1.50},
    {"RTY", "E-mini Russell 2000", 0.10, 5.00, 4.50}, {"M2K", "Micro E-mini Russell 2000", 0.10, 0.50, 1.50},
    {"CL", "Crude Oil", 0.01, 10.00, 4.80},           {"MCL", "Micro Crude Oil", 0.01, 1.00, 1.60},
    {"GC", "Gold", 0.10, 10.00, 4.80},                {"MGC", "Micro Gold", 0.10, 1.00, 1.60},
    {"6E", "Euro FX", 0.00005, 6.25, 4.70},           {"ZN", "10-Year T-Note", 0.015625, 15.625, 3.80},
    {"ZB", "30-Year T-Bond", 0.03125, 31.25, 3.90},
};

// The tables and the instruments go in together: a setup cut short leaves a file without tables,
// which the next run completes.
void makeJournal(const QString& dbPath) {
    Database db;
    db.setPath(dbPath);
    Database::Transaction tx(db);
    for (const QString& sql : journalSchema()) db.exec(sql);
    for (const Instrument& i : kInstruments)
        db.exec(QStringLiteral("INSERT INTO markets (TickId, MarketName, TickSize, TickValue, Cost) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(i.tickId), QString::fromLatin1(i.name), i.tickSize, i.tickValue, i.cost});
    tx.commit();
}

// A start of the journal before the setup step leaves such a file: the connection creates it.
// A file that is not a database, or holds anything at all, is not ours to touch.
bool isDatabaseWithoutTables(const QString& dbPath) {
    if (QFileInfo(dbPath).size() == 0) return true;
    try {
        Database db;
        db.setPath(dbPath);
        DataSet q(db, QStringLiteral("qryCatalogue"));
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        q.open();
        return q.value(0).toLongLong() == 0;
    } catch (const Error&) {
        return false;
    }
}

QByteArray tagList(const QStringList& tags) {
    QByteArray out;
    for (const QString& t : tags) out += t.toUtf8() + "\r\n";
    return out;
}

}  // namespace

QStringList initDataFolder(const QString& dataDir) {
    QStringList created;
    if (!QFileInfo(dataDir).isDir()) {
        if (!QDir().mkpath(dataDir)) throw Error(QStringLiteral("Unable to create the folder %1").arg(dataDir));
        created << dataDir;
    }
    const QString db = joinPath(dataDir, QStringLiteral("SQBrindlemark.db"));
    if (!QFileInfo::exists(db) || isDatabaseWithoutTables(db)) {
        makeJournal(db);
        created << db;
    }
    writeNew(joinPath(dataDir, QStringLiteral("pos.tag")),
             tagList({QStringLiteral("Followed plan"), QStringLiteral("Patient entries"), QStringLiteral("Cut losers"),
                      QStringLiteral("Let winners run"), QStringLiteral("A+ setup")}),
             created);
    writeNew(joinPath(dataDir, QStringLiteral("neu.tag")),
             tagList({QStringLiteral("News"), QStringLiteral("Trend day"), QStringLiteral("Range day"),
                      QStringLiteral("Low volume"), QStringLiteral("Gap open")}),
             created);
    writeNew(joinPath(dataDir, QStringLiteral("neg.tag")),
             tagList({QStringLiteral("FOMO"), QStringLiteral("Overtrading"), QStringLiteral("Revenge trade"),
                      QStringLiteral("Moved stop"), QStringLiteral("Chased entry")}),
             created);
    writeNew(joinPath(dataDir, QStringLiteral("daynotetemplate.rtf")), defaultDayNoteTemplate(), created);
    return created;
}

}  // namespace bm
