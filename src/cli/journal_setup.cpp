#include "cli/journal_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli/instruments.h"
#include "journal/notes/template.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/account_rules_schema.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/import_history_schema.h"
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

// The tables and the instruments go in together: a setup cut short leaves a file without tables,
// which the next run completes.
void makeJournal(const QString& dbPath) {
    Database db;
    db.setPath(dbPath);
    Database::Transaction tx(db);
    for (const QString& sql : journalSchema()) db.exec(sql);
    ensureAccountRulesTable(db);
    for (const QString& sql : importHistorySchema()) db.exec(sql);
    // So that a new journal can take trades at once.
    for (const InstrumentSpec& i : kStandardInstruments)
        db.exec(QStringLiteral("INSERT INTO markets (TickId, MarketName, TickSize, TickValue, Cost) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(i.id), QString::fromLatin1(i.name), i.tickSize, i.tickValue, i.cost});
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
