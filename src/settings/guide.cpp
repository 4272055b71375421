/*
 * Finds the trader's guide, the installed copy first and the source-tree copy second, and hands it
 * to the desktop's opener; a missing file or a refused open becomes an Error.
 */
#include "settings/guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/error.h"
#include "platform/shell.h"

namespace bm {
namespace {
QString installedGuide() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/doc/brindlemark/guide.md"));
}
}  // namespace

QString guideFile() {
    for (const QString& p : {installedGuide(), QString::fromUtf8(BM_SOURCE_DIR "/docs/guide.md")})
        if (QFileInfo(p).isFile()) return QFileInfo(p).canonicalFilePath();
    return {};
}

void openGuide() {
    const QString path = guideFile();
    // The message names only the installed place, cleaned of its "..".
    if (path.isEmpty())
        throw Error(
            QStringLiteral("The Brindlemark guide is not installed (%1).").arg(QDir::cleanPath(installedGuide())));
    if (!shellOpen(path)) throw Error(QStringLiteral("No program opened the guide %1").arg(path));
}

}  // namespace bm
