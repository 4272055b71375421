/*
 * Builds the settings dialog from six checkable tool buttons in an exclusive button group above a
 * stacked widget. Each button's id and the page's stack index equal the Page value. Each time the
 * program shows the dialog, showEvent runs FormActivate, which opens the market, setup and account
 * queries and reloads the tags and the settings form from the host's home folder. The save buttons
 * write their page and then accept, the Close buttons reject, done() drops open market and setup
 * edits on every close, and Execute notifies the host after the modal loop ends.
 */
#include "settings/ui/p_settings.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "settings/settings_form.h"
#include "settings/ui/accounts_page.h"
#include "settings/ui/maintenance_page.h"
#include "settings/ui/record_grid.h"
#include "settings/ui/settings_page.h"
#include "settings/ui/tags_page.h"
#include "widgets/guard.h"
#include "widgets/icons.h"

using bm::guard;

TFrSettings::TFrSettings(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent), dm_(dm), host_(host) {
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(720, 560);

    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    auto* group = new QButtonGroup(this);
    // This order must match the Page enum and the addWidget order below, because a clicked id
    // becomes Page(id) and then the stack index.
    const std::pair<const char*, QStyle::StandardPixmap> captions[6] = {
        {"Settings", QStyle::SP_FileDialogDetailedView}, {"Markets", QStyle::SP_FileDialogListView},
        {"Trade setups", QStyle::SP_FileDialogContentsView}, {"Tags", QStyle::SP_FileDialogInfoView},
        {"Accounts", QStyle::SP_DirHomeIcon}, {"Maintenance", QStyle::SP_BrowserReload}};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(captions[i].first));
        b->setIcon(style()->standardIcon(captions[i].second));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setMinimumWidth(92);
        group->addButton(b, i);
        row->addWidget(b);
        pageButtons[size_t(i)] = b;
    }
    row->addStretch(1);
    v->addLayout(row);

    pages = new QStackedWidget(this);
    pageSettings = new bm::TSettingsPage(pages);
    // Both record grids edit their query in place, so the market and setup rows are stored by
    // their own Save buttons and not by the dialog's.
    gridMarkets = new bm::TRecordGrid(dm_.qryMarket,
                                      {{"TickId", "Instrument", true, 10, -1, 90},
                                       {"MarketName", "Description", false, 30, -1, 220},
                                       {"TickSize", "Tick size", true, 0, 2, 80},
                                       {"TickValue", "Tick value", true, 0, 2, 80},
                                       {"Cost", "Roundtrip", false, 0, 2, 80}},
                                      pages);
    gridSetups = new bm::TRecordGrid(dm_.qrySetups,
                                     {{"SetupName", "Setup name", false, 25, -1, 200},
                                      {"Description", "Note", false, 100, -1, 0}},
                                     pages);
    pageTags = new bm::TTagsPage(pages);
    pageAccounts = new bm::TAccountsPage(dm_, host_, pages);
    pageMaintenance = new bm::TMaintenancePage(dm_, host_, pages);
    // The pages are added in Page order, so the stack index equals the Page value.
    for (QWidget* p : std::initializer_list<QWidget*>{pageSettings, gridMarkets, gridSetups, pageTags, pageAccounts,
                                                      pageMaintenance})
        pages->addWidget(p);
    v->addWidget(pages, 1);

    connect(group, &QButtonGroup::idClicked, this, [this](int id) { showPage(Page(id)); });
    connect(pageSettings->btnSave, &QPushButton::clicked, this, [this] { guard([this] { btnSaveSettingsClick(); }); });
    // The Close buttons reject, which like every other close passes through done().
    connect(pageSettings->btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(pageSettings->btnColorWin, &QToolButton::clicked, this, [this] { guard([this] { pageSettings->btnColorWinClick(); }); });
    connect(pageSettings->btnColorLoose, &QToolButton::clicked, this,
            [this] { guard([this] { pageSettings->btnColorLooseClick(); }); });
    // The default colours are parsed from their text constants at each click and handed to the
    // page.
    connect(pageSettings->btnReset, &QPushButton::clicked, this, [this] {
        guard([this] {
            pageSettings->btnResetClick(*bm::textToColor(QString::fromLatin1(bm::kDefaultColorWin)),
                                        *bm::textToColor(QString::fromLatin1(bm::kDefaultColorLoose)));
        });
    });
    connect(pageTags->btnSave, &QPushButton::clicked, this, [this] { guard([this] { btnSaveTagsClick(); }); });
    connect(pageTags->btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(pageMaintenance->btnClose, &QPushButton::clicked, this, [this] { reject(); });
    showPage(pgSettings);
}

// The matching button is checked here as well, so a switch made in code keeps the button row in
// step; the exclusive group unchecks the previous button.
void TFrSettings::showPage(Page p) {
    pages->setCurrentIndex(int(p));
    pageButtons[size_t(p)]->setChecked(true);
}

void TFrSettings::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The form is reloaded only on shows the program starts, not on window-system shows such as a
    // restore.
    if (!e->spontaneous()) guard([this] { FormActivate(); });
}

void TFrSettings::FormActivate() {
    // Only closed queries are opened; an open query keeps its rows and its current position.
    for (bm::DataSet* d : {&dm_.qryMarket, &dm_.qrySetups, &dm_.qryAccounts})
        if (!d->isActive()) d->open();
    pageTags->load(host_.homePath());
    pageSettings->load(bm::loadSettingsForm(host_.homePath()));
    pageSettings->setDataFolder(host_.homePath());
    // Each opening starts on the "Settings" page, whatever page was showing when the dialog last
    // closed.
    showPage(pgSettings);
}

void TFrSettings::Execute() {
    // The dialog is moved to the centre of its parent's geometry.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    exec();
    // The host is told after every close, whether the user saved or cancelled.
    host_.settingsChanged();
    host_.accountsChanged();
}

void TFrSettings::btnSaveSettingsClick() {
    // If saving throws, accept() is not reached and the dialog stays open with the user's input.
    bm::saveSettingsForm(host_.homePath(), pageSettings->form());
    accept();
}

void TFrSettings::btnSaveTagsClick() {
    pageTags->save(host_.homePath());
    accept();
}

void TFrSettings::cancelEdits() {
    // Account rows are left out here; the accounts page cancels its own refused rows in store().
    for (bm::DataSet* d : {&dm_.qryMarket, &dm_.qrySetups})
        if (d->isEditing()) d->cancel();
}

// accept, reject, Esc and the title-bar close all end here, so open edits are dropped before the
// dialog hides.
void TFrSettings::done(int result) {
    cancelEdits();
    QDialog::done(result);
}
