#include <QApplication>
#include <QScreen>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "platform/journal_lock.h"
#include "platform/paths.h"
#include "widgets/icons.h"
#include "widgets/qt_messages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    applyVisualStyle(app);
    QApplication::setApplicationName(QStringLiteral("Brindlemark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brindlemark"));
    QApplication::setWindowIcon(bm::appIcon(bm::IconKind::App));
    bm::QtMessages qtMessages;
    bm::setMessages(&qtMessages);

    // One window per journal: a second one would write past the first one's rows.
    bm::JournalLock lock(bm::dataFolder());
    if (!lock.acquire()) {
        bm::messages().information(bm::JournalLock::alreadyOpenText());
        bm::setMessages(nullptr);
        return 1;
    }

    auto windows = createWindows();
    TFormMain& main = *windows->main;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        main.resize(main.size().boundedTo(r.size() * 0.95));
        main.move(r.center() - main.rect().center());
    }
    main.show();
    const int rc = app.exec();
    windows.reset();
    bm::setMessages(nullptr);
    return rc;
}
