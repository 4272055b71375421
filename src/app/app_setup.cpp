#include "app/app_setup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include "app/frMain.h"
#include "entry/ui/p_edittrade.h"
#include "entry/ui/p_newtrade.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/ui/trades_page.h"
#include "import/ui/p_import.h"
#include "journal/ui/p_daynotes.h"
#include "platform/paths.h"
#include "store/p_dbmodule.h"
#include "widgets/icons.h"
#include "widgets/theme_apply.h"

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() {
    // Dialogs first: they refer to the main window and the data module.
    import.reset();
    editTrade.reset();
    newTradeDay.reset();
    newTrade.reset();
    main.reset();
    dm.reset();
}

void applyVisualStyle(QApplication& app) {
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(s);
    // The theme the trader chose; the main window applies it again when the settings change.
    bm::applyTheme(bm::readTheme(bm::dataFolder()));
    // "Segoe UI" where installed, else the system's UI font.
    if (QFontDatabase::families().contains(QStringLiteral("Segoe UI"))) {
        QFont f(QStringLiteral("Segoe UI"), 9);
        app.setFont(f);
    }
}

void setUpApplication(QApplication& app) {
    applyVisualStyle(app);
    QApplication::setApplicationName(QStringLiteral("Brindlemark"));
    // The installed menu entry and icon, where they are; the drawn icon otherwise.
    QApplication::setDesktopFileName(QStringLiteral("brindlemark"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("brindlemark"), bm::appIcon(bm::IconKind::App)));
}

std::unique_ptr<AppWindows> createWindows() {
    auto w = std::make_unique<AppWindows>();
    w->dm = std::make_unique<TdbModule>();
    w->main = std::make_unique<TFormMain>(*w->dm);
    w->main->FormCreate();
    w->newTrade = std::make_unique<TfrNewTrade>(*w->dm, *w->main, w->main.get());
    w->newTradeDay = std::make_unique<TfrNewTradeDay>(*w->dm, *w->main, w->main.get());
    w->editTrade = std::make_unique<TfrEditTrade>(*w->dm, *w->main, w->main.get());
    w->main->tradesPage->frNewTrade = w->newTrade.get();
    w->main->frNewTradeDay = w->newTradeDay.get();
    w->main->tradesPage->frEditTrade = w->editTrade.get();
    w->import = std::make_unique<TfrImport>(*w->dm, *w->main, w->main.get());
    w->main->frImport = w->import.get();
    TDayNotesPage* notes = w->main->dayNotes;
    w->newTradeDay->loadTemplate = [notes] { notes->LoadTemplateForNewDay(); };
    return w;
}
