/*
 * Opens a target through the opener that tests install, or through QDesktopServices when none is
 * set.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace bm {
namespace {
ShellOpener g_opener = nullptr;
}

bool shellOpen(const QString& target) {
    if (g_opener) return g_opener(target);
    // An existing path becomes a file URL, and anything else is parsed as an address.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
    return QDesktopServices::openUrl(url);
}

ShellOpener setShellOpener(ShellOpener opener) {
    const ShellOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

}  // namespace bm
