/*
 * Lists the import runs in a read-only grid, newest first, and undoes the chosen run. Reload fills
 * runs_ and the grid row by row in the same order, so currentRun can turn the grid's current row
 * into a run by index; the two must stay in step. updateButton enables the undo button from the
 * chosen run and locked_, which the import window sets while a run is in progress. The undo click
 * asks first, undoes the run in the database, rebuilds the main window's day list and then reloads
 * the grid.
 */
#include "import/ui/import_history_page.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

namespace {

// Known keys get their display names; any other key is shown as stored.
QString platformName(const QString& key) {
    if (key == QLatin1String("ninjatrader")) return QStringLiteral("NinjaTrader");
    if (key == QLatin1String("tradovate")) return QStringLiteral("Tradovate");
    if (key == QLatin1String("rithmic")) return QStringLiteral("Rithmic");
    return key;
}

// The ISO stamp is shown in the user's short locale format; text that does not parse is shown
// unchanged.
QString startedText(const QString& iso) {
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : iso;
}

// Account 0 means the run had no account; a missing name falls back to the number, so account 7
// without a name shows "#7".
QString accountText(const bm::ImportRunRecord& r) {
    if (r.account == 0) return QStringLiteral("(no account)");
    return r.accountName.isEmpty() ? QStringLiteral("#%1").arg(r.account) : r.accountName;
}

// An undone run shows "Undone" whatever its status; otherwise only the first letter is raised, so
// "stopped" shows "Stopped".
QString statusText(const bm::ImportRunRecord& r) {
    if (!r.undone.isEmpty()) return QStringLiteral("Undone");
    if (r.status.isEmpty()) return r.status;
    return r.status.left(1).toUpper() + r.status.mid(1);
}

}  // namespace

TImportHistoryPage::TImportHistoryPage(bm::Database& db, bm::JournalHost& host, QWidget* parent)
    : QWidget(parent), db_(db), host_(host) {
    // The nine columns must match, in order, the nine cells that Reload builds for each run.
    gridHistory = new QTableWidget(0, 9, this);
    gridHistory->setObjectName(QStringLiteral("gridHistory"));
    gridHistory->setHorizontalHeaderLabels({QStringLiteral("Started"), QStringLiteral("Platform"),
                                            QStringLiteral("File"), QStringLiteral("Account"), QStringLiteral("Trades"),
                                            QStringLiteral("Remaining"), QStringLiteral("Total"),
                                            QStringLiteral("Status"), QStringLiteral("Message")});
    gridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    gridHistory->verticalHeader()->hide();
    gridHistory->horizontalHeader()->setStretchLastSection(true);
    gridHistory->setWordWrap(false);
    btnUndoImport = new QPushButton(QStringLiteral("Undo this import"), this);
    btnUndoImport->setObjectName(QStringLiteral("btnUndoImport"));
    btnUndoImport->setAutoDefault(false);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gridHistory, 1);
    lay->addWidget(btnUndoImport, 0, Qt::AlignLeft);
    // Each change of the current cell sets the button again.
    connect(gridHistory, &QTableWidget::currentCellChanged, this, [this] { updateButton(); });
    connect(btnUndoImport, &QPushButton::clicked, this, [this] { bm::guard([this] { btnUndoImportClick(); }); });
    // The grid starts empty, so the button starts disabled.
    updateButton();
}

void TImportHistoryPage::Reload() {
    // This is read before runs_ is replaced, because the current row indexes the old list.
    const std::optional<bm::ImportRunRecord> chosen = currentRun();
    runs_ = bm::listImportRuns(db_);
    std::reverse(runs_.begin(), runs_.end());
    gridHistory->setRowCount(int(runs_.size()));
    const QLocale locale;
    // The newest run (row 0) is chosen by default; with no runs the current cell is left alone.
    int current = runs_.isEmpty() ? -1 : 0;
    for (int row = 0; row < runs_.size(); ++row) {
        const bm::ImportRunRecord& r = runs_[row];
        // The message's CR LF pairs become spaces so the unwrapped grid keeps each run on one
        // line; the total shows two decimals.
        const QStringList cells{startedText(r.started),
                                platformName(r.platform),
                                r.file,
                                accountText(r),
                                locale.toString(r.stored),
                                locale.toString(r.remaining),
                                locale.toString(r.total, 'f', 2),
                                statusText(r),
                                QString(r.message).replace(QLatin1String("\r\n"), QLatin1String(" "))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Trades, Remaining and Total are numbers and are aligned right.
            if (c >= 4 && c <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gridHistory->setItem(row, c, item);
        }
        // The match is by id, not by row, because a newer run shifts the older ones down.
        if (chosen && chosen->id == r.id) current = row;
    }
    gridHistory->resizeColumnsToContents();
    if (current >= 0) gridHistory->setCurrentCell(current, 0);
    updateButton();
}

std::optional<bm::ImportRunRecord> TImportHistoryPage::currentRun() const {
    const int row = gridHistory->currentRow();
    // This covers having no current row (-1) as well as a row outside runs_.
    if (row < 0 || row >= runs_.size()) return std::nullopt;
    return runs_[row];
}

void TImportHistoryPage::setLocked(bool locked) {
    locked_ = locked;
    updateButton();
}

void TImportHistoryPage::updateButton() {
    const auto run = currentRun();
    // A run whose trades are all gone and that is undone has nothing left to take back.
    btnUndoImport->setEnabled(!locked_ && run && (run->remaining > 0 || run->undone.isEmpty()));
}

void TImportHistoryPage::btnUndoImportClick() {
    const auto run = currentRun();
    // The same conditions as the button are checked again before anything is asked.
    if (locked_ || !run) return;
    const QString question =
        QStringLiteral("Undo the import of \"%1\" (%2, %3)? Its %4 trades still in the journal will be removed.")
            .arg(run->file, platformName(run->platform), startedText(run->started))
            .arg(run->remaining);
    // Declining leaves the database and the grid untouched.
    if (!bm::messages().confirmYesNo(question)) return;
    bm::undoImportRun(db_, run->id);
    // The days and sums changed under the day list: it is built again in every case.
    host_.refreshDayList();
    // The reload shows the run as undone with its new remaining count and sets the button again.
    Reload();
}
