#include "cli/journal_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "journal/notes/template.h"
#include "platform/error.h"
#include "platform/paths.h"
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
    if (!QFileInfo::exists(db)) {
        createJournal(db);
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
