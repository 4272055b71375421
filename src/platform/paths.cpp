#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace bm {
namespace {
QString g_override;
}

QString documentsFolder() {
    if (!g_override.isEmpty()) return g_override;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setDocumentsFolderOverride(const QString& dir) { g_override = dir; }

QString dataFolder() { return documentsFolder() + QStringLiteral("/Brindlemark"); }

QString joinPath(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

}  // namespace bm
