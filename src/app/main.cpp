#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "cli/journal_setup.h"
#include "platform/error.h"
#include "platform/journal_lock.h"
#include "platform/paths.h"
#include "widgets/qt_messages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    bm::QtMessages qtMessages;
    bm::setMessages(&qtMessages);

    // The first start makes the empty journal, its tag lists and template, as the setup step does.
    if (!QFileInfo::exists(bm::joinPath(bm::dataFolder(), QStringLiteral("SQBrindlemark.db")))) {
        try {
            bm::initDataFolder(bm::dataFolder());
        } catch (const bm::Error& e) {
            bm::messages().error(e.text());
        }
    }

    // One window per journal: a second one would write past the first one's rows.
    bm::JournalLock lock(bm::dataFolder());
    if (!bm::claimJournal(lock)) {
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
