/*
 * Connects the charts grid and the "Add a new chart" button to one reusable add/edit dialog and to
 * the image pane, all through the shared data module. qryDays supplies the current day, qryCharts
 * the list of that day's charts, and qryChartImage the single row the dialog edits. Adding appends
 * a row to qryChartImage before the dialog opens; editing first has the pane reload qryChartImage
 * for the clicked chart.
 */
#include "charts/ui/chart_commands.h"

#include <QAbstractButton>
#include <QMenu>

#include "charts/ui/chart_pane.h"
#include "charts/ui/p_newchart.h"
#include "journal/daylist_query.h"
#include "platform/messages.h"
#include "store/p_dbmodule.h"
#include "widgets/dbgrid.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TChartCommands::TChartCommands(TdbModule& dm, bm::JournalHost& host, TChartPane& pane, QObject* parent)
    : QObject(parent), dm_(dm), host_(host), pane_(pane) {
    // One dialog is built here and reused for every add and edit; it lives exactly as long as
    // these commands.
    dialog_ = std::make_unique<TfrAddNewChart>(dm_, host_, host_.dialogParent());
}

TChartCommands::~TChartCommands() = default;

void TChartCommands::attach(QAbstractButton* newChart, bm::DBGrid* grid) {
    newChart->setEnabled(true);
    connect(newChart, &QAbstractButton::clicked, this, [this] { bm::guard([this] { spBtnNewChartClick(); }); });
    connect(grid, &QAbstractItemView::clicked, this, [this] { bm::guard([this] { DBGrid3Click(); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { bm::guard([this] { DBGrid3DblClick(); }); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is a local built at each request, so nothing accumulates between right-clicks.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& p) {
        QMenu m(grid);
        m.addAction(QStringLiteral("Delete chart"), this, [this] { bm::guard([this] { DeleteChartClick(); }); });
        m.exec(grid->viewport()->mapToGlobal(p));
    });
}

void TChartCommands::spBtnNewChartClick() {
    if (bm::currentDayMissing(dm_.qryDays)) {
        bm::messages().information(QStringLiteral("You must select a day before adding a new chart"));
        return;
    }
    const QVariant dayId = dm_.qryDays.value(QStringLiteral("IdNoDays"));
    dialog_->setWindowTitle(QStringLiteral("Add a chart - ") + bm::currentDayDateText(dm_.qryDays));
    bm::DataSet& row = dm_.qryChartImage;
    // If an earlier edit left qryChartImage open on a stored chart, that query is kept and the new
    // row is appended to it.
    if (!row.isActive()) {
        // The new row needs the table's columns only: selecting every stored chart would make
        // SQLite read every image from disk, one of which may be a 40-megapixel screenshot.
        row.setSql(QStringLiteral("SELECT * FROM DayCharts WHERE 0"));
        row.open();
    }
    row.append();
    row.setValue(QStringLiteral("IdNoDays"), dayId);
    dialog_->imgPreview->clear();
    dialog_->exec();
}

void TChartCommands::newChartWithImage(const QString& path) {
    // exec blocks until the dialog closes, so by the next line the file has either been inserted
    // or was never used.
    dialog_->insertOnShow(path);
    spBtnNewChartClick();
    dialog_->insertOnShow(QString());  // no day selected: the dialog did not open
}

void TChartCommands::DBGrid3DblClick() {
    if (bm::currentDayMissing(dm_.qryDays)) {
        bm::messages().information(QStringLiteral("You must select a day before adding a new chart"));
        return;
    }
    dialog_->setWindowTitle(QStringLiteral("Edit a chart - ") + bm::currentDayDateText(dm_.qryDays));
    pane_.LoadImageFromDB();
    const bm::DataSet& charts = dm_.qryCharts;
    const bm::DataSet& row = dm_.qryChartImage;
    // The loaded row must be the grid's current chart and must hold image bytes. LoadImageFromDB
    // returns without reloading when the list is empty, so a qryChartImage left over from another
    // chart cannot be opened for editing.
    const bool found = charts.isActive() && !charts.isEmpty() && charts.hasCurrent() && row.isActive() &&
                       row.hasCurrent() &&
                       row.value(QStringLiteral("IdNoDayChart")) == charts.value(QStringLiteral("IdNoDayChart")) &&
                       !row.asBytes(QStringLiteral("DayChart")).isEmpty();
    if (!found) {
        bm::messages().information(QStringLiteral("No existing chart found."));
        return;
    }
    // The pane's already-decoded image is handed over, so the stored bytes are not decoded a
    // second time.
    dialog_->imgPreview->setImage(pane_.imgDayChart->image());
    dialog_->exec();
}

void TChartCommands::DBGrid3Click() { pane_.LoadImageFromDB(); }

void TChartCommands::DeleteChartClick() {
    // Only the charts list's current row is removed; qryChartImage is not touched here.
    if (bm::messages().confirmYesNo(QStringLiteral("Do you want to delete this chart"))) dm_.qryCharts.remove();
}
