#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <cstring>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "cli/journal_setup.h"
#include "platform/error.h"
#include "platform/journal_lock.h"
#include "platform/paths.h"
#include "widgets/qt_messages.h"

namespace {

// Answered before any window exists, so they work without a display (the manual page is made
// from them at build time).
bool answeredWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: brindlemark [Qt options]\n"
                "A desktop trading journal for futures day traders: trading days with notes, tags,\n"
                "trades and chart screenshots, calendars of profit and loss, statistics, and trade\n"
                "import from NinjaTrader 8, Tradovate and Rithmic exports.\n"
                "\n"
                "The journal lives in the folder Brindlemark inside your documents folder; the first\n"
                "start makes an empty journal there. Use brindlemark-cli for work without a window.\n"
                "\n"
                "Options:\n"
                "  -h, --help     print this help and end\n"
                "      --version  print the version and end\n"
                "Other options are those of Qt (for example -platform offscreen).\n");
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brindlemark %d.%d.%d.%d\n", BM_VERSION_MAJOR, BM_VERSION_MINOR, BM_VERSION_PATCH,
                        BM_VERSION_TWEAK);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answeredWithoutWindow(argc, argv)) return 0;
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
