/*
 * A modal dialog that takes an export file and imports it for one of three platforms, with a tab
 * of past runs. Each start button goes through startSequence, which checks and confirms, and then
 * through run, which locks the dialog with setRunning, hands the file to runImport with a
 * WindowSink for progress and messages, and then reloads the history. WindowSink lets events
 * through during the import, so running_ guards the start, close and undo paths against clicks
 * made mid-run, and closing_ keeps the settings from being written twice per closing. The
 * NinjaTrader date format is read from the settings file on each opening and written back on
 * closing.
 */
#include "import/ui/p_import.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "import/export_kind.h"
#include "import/fields.h"
#include "import/ui/import_history_page.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "settings/guide.h"
#include "settings/settings_values.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

namespace {

// The bar counts 0 to 10000, so each step is a hundredth of a percent.
constexpr int kBarSteps = 10000;

// Only the palette's WindowText colour changes, so the label keeps its font and rich-text
// handling.
QLabel* redLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

// Moves the bar and lets the window paint a few dozen times a second, not after every row:
// painting after each of tens of thousands of rows would cost more than the import itself.
class WindowSink final : public bm::imp::ImportSink {
public:
    // The clock starts with the sink, so calls in its first 30 ms let no events through.
    WindowSink(QProgressBar& bar, bm::JournalHost& host) : bar_(bar), host_(host) { clock_.start(); }
    void progress(qint64 position, qint64 maximum) override {
        // Position 750 of 1000 lines gives 7500 of 10000; a maximum of zero or less shows a full
        // bar.
        const int value = maximum > 0 ? int(position * kBarSteps / maximum) : kBarSteps;
        // The value is set only when it changes, so most rows cost no repaint request.
        if (value != bar_.value()) bar_.setValue(value);
    }
    void processEvents() override {
        // At most one event pass per 30 ms, about 33 a second, however many rows arrive.
        if (clock_.elapsed() < 30) return;
        clock_.restart();
        QCoreApplication::processEvents();
    }
    // Reading a file takes the same throttled path as the rows.
    void reading() override { processEvents(); }
    void information(const QString& t) override { bm::messages().information(t); }
    void warning(const QString& t) override { bm::messages().warning(t); }
    void error(const QString& t) override { bm::messages().error(t); }
    bool confirmOkCancel(const QString& t) override { return bm::messages().warningOkCancel(t); }
    std::optional<bool> confirmYesNoCancel(const QString& t) override { return bm::messages().confirmYesNoCancel(t); }
    void finished() override { bm::guard([this] { host_.refreshDayList(); }); }
    void completed(const QString& text, const bm::imp::ImportSummary& s) override {
        // The account is named when the selected id is in the host's list, shown as its number
        // when it is not, and shown as "none" when no account is chosen (id 0 or less).
        const int id = host_.selectedAccountId();
        QString account = id > 0 ? QString::number(id) : QStringLiteral("none");
        for (const bm::AccountItem& a : host_.accountItems())
            if (a.id == id && id > 0) account = a.name;
        bm::messages().information(bm::imp::completionText(text, s, account));
    }

private:
    QProgressBar& bar_;
    bm::JournalHost& host_;
    QElapsedTimer clock_;
};

}  // namespace

TfrImport::TfrImport(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dm_(dm),
      host_(host) {
    setObjectName(QStringLiteral("frImport"));
    setWindowTitle(QStringLiteral("Import trades"));
    setModal(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, kBarSteps);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    editFilePath = new QLineEdit(this);
    editFilePath->setObjectName(QStringLiteral("editFilePath"));
    editFilePath->setReadOnly(true);
    editFilePath->setMinimumWidth(420);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setText(QStringLiteral("Select import file"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(editFilePath, 1);
    fileRow->addWidget(SpeedButton3);

    // Page "Ninjatrader"
    auto* nt = new QWidget;
    cbDateFormat = new QComboBox(nt);
    cbDateFormat->setObjectName(QStringLiteral("cbDateFormat"));
    // The combo can be edited but typed text is not added to the list; its current text is what
    // run passes on and FormClose stores.
    cbDateFormat->setEditable(true);
    cbDateFormat->setInsertPolicy(QComboBox::NoInsert);
    cbDateFormat->addItems(bm::imp::ImportDateFormats());
    cbDateFormat->setMinimumWidth(150);
    SpeedButton2 = new QPushButton(QStringLiteral("Start import from Ninjatrader"), nt);
    auto* ntGrid = new QGridLayout(nt);
    ntGrid->addWidget(new QLabel(QStringLiteral("Dateformat in exported Ninjatrader 8  file"), nt), 0, 0);
    ntGrid->addWidget(cbDateFormat, 1, 0, Qt::AlignTop);
    auto* examples = new QVBoxLayout;
    examples->addWidget(new QLabel(QStringLiteral("Date format examples:"), nt));
    examples->addWidget(new QLabel(QStringLiteral("DD.MM.YYYY : 27.02.2025"), nt));
    examples->addWidget(new QLabel(QStringLiteral("DD-MMM-YY : 27-feb-25"), nt));
    ntGrid->addLayout(examples, 0, 1, 2, 1);
    ntGrid->addWidget(SpeedButton2, 2, 0, 1, 2, Qt::AlignLeft);
    ntGrid->setColumnStretch(1, 1);
    ntGrid->setRowStretch(3, 1);

    // The lambda writes the new button through the reference, so the connections below find it in
    // the member.
    auto onePage = [](QPushButton*& button, const QString& caption) {
        auto* page = new QWidget;
        button = new QPushButton(caption, page);
        auto* lay = new QVBoxLayout(page);
        lay->addWidget(button, 0, Qt::AlignLeft);
        lay->addStretch(1);
        return page;
    };
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(nt, QStringLiteral("Ninjatrader"));
    PageControl1->addTab(onePage(SpeedButton4, QStringLiteral("Start import from Tradovate")),
                         QStringLiteral("Tradovate"));
    PageControl1->addTab(onePage(SpeedButton5, QStringLiteral("Start import from R | Trader")),
                         QStringLiteral("Rithmic"));
    // The history page uses the same database connection that the imports write to.
    pageHistory = new TImportHistoryPage(dm_.conBrindlemark, host_);
    PageControl1->addTab(pageHistory, QStringLiteral("History"));
    // The history is read again each time its tab becomes current, so it shows runs made since the
    // dialog opened.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == pageHistory) bm::guard([this] { pageHistory->Reload(); });
    });

    SpeedButton1 = new QPushButton(QStringLiteral("Close"), this);
    // The button is kept from becoming the default button that Enter would press.
    SpeedButton1->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);
    outer->addWidget(ProgressBar1);
    // The link target "guide" is not followed as an address; linkActivated opens the guide
    // instead.
    lblGuide = redLabel(QStringLiteral("Read the <a href=\"guide\">Brindlemark guide</a> for instructions."), this);
    lblGuide->setTextFormat(Qt::RichText);
    lblGuide->setToolTip(QStringLiteral("Opens the guide in the desktop's viewer"));
    connect(lblGuide, &QLabel::linkActivated, this, [] { bm::guard([] { bm::openGuide(); }); });
    outer->addWidget(lblGuide);
    outer->addWidget(redLabel(QStringLiteral("Import are still in BETA"), this));
    outer->addLayout(fileRow);
    outer->addWidget(PageControl1, 1);
    outer->addLayout(bottom);
    resize(900, 420);

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { bm::guard([this] { SpeedButton3Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton2Click(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton4Click(); }); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton5Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton1Click(); }); });
}

void TfrImport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a show that the application asks for, such as exec, resets the form; a spontaneous show
    // from the window system, such as restoring a minimised window, leaves the entries as they
    // are.
    if (!e->spontaneous()) bm::guard([this] { FormActivate(); });
}

void TfrImport::FormActivate() {
    // Clearing the flag lets reject close the dialog again after it is reopened.
    closing_ = false;
    editFilePath->clear();
    // The file given to execWithFile is shown once and cleared at the same time, so the next
    // opening starts with an empty path unless one is given again.
    editFilePath->setText(std::exchange(pendingFile_, QString()));
    ProgressBar1->setValue(0);
    cbDateFormat->setCurrentText(bm::profileRead(bm::settingsFile(host_.homePath()), QStringLiteral("Import"),
                                                 QStringLiteral("NT8DateFormat"), QStringLiteral("DD.MM.YYYY")));
    // Each opening starts on the NinjaTrader tab, with the date format last saved or DD.MM.YYYY by
    // default.
    PageControl1->setCurrentIndex(0);
    editFilePath->setFocus();
}

void TfrImport::FormClose() {
    // The combo's text is saved as it stands, including a format typed by the user.
    bm::profileWrite(bm::settingsFile(host_.homePath()), QStringLiteral("Import"), QStringLiteral("NT8DateFormat"),
                     cbDateFormat->currentText());
}

void TfrImport::closeEvent(QCloseEvent* e) {
    // A run in progress finishes first; closing now would leave it writing into a closed window.
    if (running_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrImport::reject() {
    // Escape, the title bar and the Close button all come here; during a run nothing happens, and
    // closing_ keeps FormClose from running twice for one closing.
    if (running_ || closing_) return;
    closing_ = true;
    bm::guard([this] { FormClose(); });
    QDialog::reject();
}

void TfrImport::SpeedButton1Click() { reject(); }

void TfrImport::execWithFile(const QString& path) {
    // FormActivate picks the path up when exec shows the dialog.
    pendingFile_ = path;
    exec();
    pendingFile_.clear();
}

void TfrImport::SpeedButton3Click() {
    const auto path = bm::messages().openFileName(QString(), QString(), bm::imp::importFileFilter());
    // A cancelled dialog, or an empty name, keeps the path already shown.
    if (path && !path->isEmpty()) editFilePath->setText(*path);
}

void TfrImport::SpeedButton2Click() { startSequence(QStringLiteral("Ninjatrader"), bm::imp::Platform::NinjaTrader); }
void TfrImport::SpeedButton4Click() { startSequence(QStringLiteral("Tradovate"), bm::imp::Platform::Tradovate); }
void TfrImport::SpeedButton5Click() { startSequence(QStringLiteral("Rithmic"), bm::imp::Platform::Rithmic); }

void TfrImport::startSequence(const QString& platformName, bm::imp::Platform platform) {
    if (running_) return;
    const QString path = editFilePath->text();
    // The empty path is checked before the question, but the file itself only after the user
    // agrees.
    if (path.isEmpty()) {
        bm::messages().information(QStringLiteral("You must select an import file first"));
        return;
    }
    if (!bm::messages().confirmYesNo(platformName + QStringLiteral(": Do you want to start importing the file?")))
        return;
    // A folder of that name is no export either.
    if (!QFileInfo(path).isFile()) {
        bm::messages().warning(QStringLiteral("File does not exists"));
        return;
    }
    // Another grid or another platform's file is named before the importer stumbles on it.
    if (const QString wrong = bm::imp::wrongExportTextForFile(platform, path); !wrong.isEmpty()) {
        bm::messages().warning(wrong);
        return;
    }
    run(platform, path);
}

// These entry points go straight to run, without the path checks and the question of
// startSequence.
void TfrImport::ImportNT8(const QString& path) { run(bm::imp::Platform::NinjaTrader, path); }
void TfrImport::ImportTradovate(const QString& path) { run(bm::imp::Platform::Tradovate, path); }
void TfrImport::ImportRithmic(const QString& path) { run(bm::imp::Platform::Rithmic, path); }

void TfrImport::setRunning(bool on) {
    running_ = on;
    // The close button is disabled with the others, so the only ways out during a run are the ones
    // closeEvent and reject already refuse.
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                                      SpeedButton5, cbDateFormat})
        w->setEnabled(!on);
    // setLocked(false) at the end of the run sets the undo button again from the new state.
    pageHistory->setLocked(on);
    host_.setBusy(on);
}

void TfrImport::run(bm::imp::Platform platform, const QString& path) {
    // Events let through during a run could start a second one; this refuses it.
    if (running_) return;
    bm::imp::ImportSummary summary;
    {
        setRunning(true);
        // Every way out of the run gives the window and the main window their commands back.
        struct Idle {
            TfrImport* w;
            ~Idle() { w->setRunning(false); }
        } idle{this};
        WindowSink sink(*ProgressBar1, host_);
        bm::imp::ImportOptions options;
        options.dateFormat = cbDateFormat->currentText();
        options.account = host_.selectedAccountId();
        // The day list's sort order is taken from the index name of qryDays.
        options.dayListAscending = dm_.qryDays.indexName() == QLatin1String("DateAsc");
        // runImport fills summary through this pointer; run then uses its trade count and date
        // range once the block has ended.
        options.summary = &summary;
        bm::imp::runImport(platform, path, options, dm_.conBrindlemark, sink);
        // This runs before Idle unlocks, so the history is complete by the time the undo button is
        // enabled again.
        bm::guard([this] {
            pageHistory->Reload();
            // Row 0 is the newest run, which is the one runImport has just recorded.
            pageHistory->gridHistory->setCurrentCell(0, 0);  // the run just made
        });
    }
    // The day list goes where the trades went.
    if (summary.trades > 0) bm::guard([&] { host_.showDateRange(summary.first, summary.last); });
}
