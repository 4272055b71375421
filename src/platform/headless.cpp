/*
 * Chooses the offscreen Qt platform unless one is already set and, on Unix, supplies an owner-only
 * runtime folder when the session names none.
 */
#include "platform/headless.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bm {

void prepareHeadless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/runtime-brindlemark-%1").arg(getuid());
        // XDG_RUNTIME_DIR is set only when both making the folder and narrowing its rights
        // succeed.
        if (QDir().mkpath(dir) &&
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
#endif
}

}  // namespace bm
