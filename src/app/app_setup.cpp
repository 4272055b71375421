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
#include "store/p_dbmodule.h"
#include "widgets/icons.h"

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
    QPalette p;
    const QColor face(0xE9, 0xEC, 0xF0), base(0xFF, 0xFF, 0xFF), text(0x1F, 0x29, 0x33), slate(0x4A, 0x6F, 0x8F);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF6, 0xF8));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xF2, 0xF4, 0xF7));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, slate);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x94, 0xA0));
    p.setColor(QPalette::Link, QColor(0x1A, 0x5F, 0xB4));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9A, 0xA3, 0xAD));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0xA3, 0xAD));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9A, 0xA3, 0xAD));
    app.setPalette(p);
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
