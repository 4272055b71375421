/*
 * Binds a table view to a DataSet. DataSetModel presents the data set's rows and a chosen set of
 * columns as a read-only Qt model; it resolves field names to indexes and resets whenever the data
 * set's rows reset. CellColorDelegate paints one line of text per cell over the cell's own
 * background colour, when it has one. DBGrid keeps the view's current row and the data set's recNo
 * in step in both directions. Its syncing_ flag stops selection changes made by the grid itself
 * from being sent back as moves. Two formatters render money and whole-number cells.
 */
#include "widgets/dbgrid.h"

#include <QHeaderView>
#include <QPainter>

#include "store/trade_calc.h"
#include "widgets/guard.h"

namespace bm {

DataSetModel::DataSetModel(DataSet& ds, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns)) {
    // Field names become indexes here and again on every rows reset, so data() reads cells by
    // number rather than by name.
    resolve();
    connect(&ds_, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(&ds_, &DataSet::dataChanged, this, [this](int field) {
        // A row repaint happens only for a field number of 0 or more, with a current row, outside
        // edit mode. All columns of that row are flagged, because the field number is not mapped
        // to a column here.
        if (field < 0 || ds_.recNo() < 0 || ds_.isEditing()) return;
        const int r = ds_.recNo();
        Q_EMIT QAbstractTableModel::dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
}

void DataSetModel::resolve() {
    fieldIdx_.clear();
    for (const auto& c : columns_) fieldIdx_.push_back(ds_.fieldIndex(c.field));
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // Zero rows while the data set is closed, so the view never asks an inactive set for values.
    return parent.isValid() || !ds_.isActive() ? 0 : ds_.recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn& c = columns_[size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole: {
            const QVariant v = ds_.valueAt(index.row(), fieldIdx_[size_t(index.column())]);
            // A column's own format function takes precedence; without one, DataSet::textOf
            // renders the raw value.
            return c.format ? c.format(v) : DataSet::textOf(v);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.align);
        case Qt::BackgroundRole:
            // Without a cellBackground callback no cell has a colour of its own, and the delegate
            // falls back to the selection highlight.
            if (cellBackground) return cellBackground(c.field, ds_.valueAt(index.row(), fieldIdx_[size_t(index.column())]));
            return {};
        default:
            return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    // Only horizontal headers carry text or alignment; every other request gets an empty QVariant.
    if (o != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return columns_[size_t(section)].title;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[size_t(section)].align);
    return {};
}

void CellColorDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Grid cells hold one line of text: painting it directly lays the text out once, where the
    // style's generic item painting lays it out several times per cell.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QVariant bg = index.data(Qt::BackgroundRole);
    const bool selected = opt.state & QStyle::State_Selected;
    // Active, Inactive or Disabled, so the highlight and text colours follow the window's focus
    // and enabled state the way the style would.
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled)
                                           ? ((opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive)
                                           : QPalette::Disabled;
    QColor textColor = opt.palette.color(group, QPalette::Text);
    if (bg.isValid()) {
        // The cell's own colour replaces the selection fill, and the text keeps the normal text
        // colour on it.
        p->fillRect(opt.rect, bg.value<QColor>());
        if (selected) {
            // Keep the result colour readable in the selected row: a frame marks the selection.
            p->save();
            p->setPen(opt.palette.color(group, QPalette::Highlight));
            p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    } else if (selected) {
        p->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        textColor = opt.palette.color(group, QPalette::HighlightedText);
    }
    // An empty cell still gets its background or highlight above; only the text step is skipped.
    if (opt.text.isEmpty()) return;
    // The inset is the style's focus frame margin plus one pixel, or 3 pixels when the option has
    // no widget.
    const int margin = opt.widget ? opt.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1 : 3;
    const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
    // Elides only when the text is wider than the inset rectangle. For example, 120 pixels of text
    // in a 100-pixel inner width is cut to fit within 100 pixels, ending in an ellipsis.
    const QString text = opt.fontMetrics.horizontalAdvance(opt.text) <= r.width()
                             ? opt.text
                             : opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, r.width());
    p->save();
    p->setFont(opt.font);
    p->setPen(textColor);
    p->drawText(r, int(opt.displayAlignment) | Qt::TextSingleLine, text);
    p->restore();
}

DBGrid::DBGrid(DataSet& ds, std::vector<GridColumn> columns, QWidget* parent)
    : QTableView(parent), ds_(ds), model_(new DataSetModel(ds, columns, this)) {
    setModel(model_);
    setItemDelegate(new CellColorDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // Each row is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].width > 0) setColumnWidth(i, columns[size_t(i)].width);

    connect(&ds_, &DataSet::dataChanged, this, [this](int field) {
        // Only notifications with a negative field number re-sync the selection; a change to a
        // single field leaves the selection as it is.
        if (field < 0) followDataSet();
    });
    connect(&ds_, &DataSet::rowsReset, this, [this] { followDataSet(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                // syncing_ is set while followDataSet moves the selection itself, so that change
                // is not sent back to the data set. A row that is already current is not moved to
                // again.
                if (syncing_ || !cur.isValid() || cur.row() == ds_.recNo()) return;
                // A refused move (the row left could not be written) puts the selection back.
                if (!guard([this, row = cur.row()] { ds_.moveTo(row); })) followDataSet();
            });
    followDataSet();
}

void DBGrid::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    // The hint is painted only when it is set and the model has no rows, which also covers a
    // closed data set because rowCount is 0 then.
    if (emptyText_.isEmpty() || model_->rowCount() > 0) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               emptyText_);
}

void DBGrid::followDataSet() {
    syncing_ = true;
    const int r = ds_.isActive() ? ds_.recNo() : -1;
    if (r >= 0 && r < model_->rowCount()) {
        // Keeps the column the cursor was in; with no current index column() is -1, so column 0 is
        // used.
        const QModelIndex idx = model_->index(r, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        // A closed data set or an out-of-range recNo leaves nothing selected.
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

QString formatMoneyCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return DataSet::textOf(v);
    // Cents as the trade dialogs round them; a day sum a hair below zero is 0.00, not -0.00.
    return QLocale().toString(roundMoney(d), 'f', 2).remove(QLocale().groupSeparator());
}

QString formatIntCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Rounds to the nearest whole number, for example 2.5 to 3. A value that does not convert to a
    // number falls back to textOf.
    return ok ? QString::number(qRound64(d)) : DataSet::textOf(v);
}

}  // namespace bm
