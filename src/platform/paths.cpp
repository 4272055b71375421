/*
 * Resolves the documents and data folders through a process-wide override that replaces the
 * desktop's documents location whenever it is non-empty, and joins paths and copies flat folders.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace bm {
namespace {
QString g_override;
}

QString documentsFolder() {
    if (!g_override.isEmpty()) return g_override;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString setDocumentsFolderOverride(const QString& dir) {
    QString previous = g_override;
    g_override = dir;
    return previous;
}

QString dataFolder() { return documentsFolder() + QStringLiteral("/Brindlemark"); }

QString joinPath(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

bool copyFolderFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    // QFile::copy does not overwrite, so a file already present in `to` ends the copy with false,
    // and files copied before it stay.
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files))
        if (!QFile::copy(fi.absoluteFilePath(), joinPath(to, fi.fileName()))) return false;
    return true;
}

}  // namespace bm
