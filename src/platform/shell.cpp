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
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
    return QDesktopServices::openUrl(url);
}

void setShellOpener(ShellOpener opener) { g_opener = opener; }

}  // namespace bm
