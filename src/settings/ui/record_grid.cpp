/*
 * Provides an editable table over a DataSet. RecordModel maps view rows to records: the row being
 * edited or appended shows the dataset's buffer, and the other rows show stored values.
 * RecordDelegate edits cells with plain line edits limited to the column's length. TRecordGrid
 * adds insert, delete, post and cancel buttons and keeps the view's current row in step with the
 * dataset's current record. Every dataset signal runs sync, followDataSet and updateButtons in
 * that order. Required columns are checked before any post, whether it comes from a button, a row
 * change or the dataset's before-post hook.
 */
#include "settings/ui/record_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/error.h"
#include "platform/messages.h"
#include "widgets/guard.h"

namespace bm {
namespace {

// At least `minDecimals`, more where the value has them: a Euro FX tick of 0.00005 must not
// read 0.00, nor 5e-05 in its editor.
QString numberText(double d, int minDecimals, bool grouped) {
    QLocale loc;
    if (!grouped) loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Examples: 12.5 with two decimals gives "12.50000000"; zeros are trimmed down to keep = point
    // + 3, so the result is "12.50". The value 3 with no minimum is trimmed to "3.", and the line
    // after drops the bare point. Values are rounded at 8 decimals.
    QString t = loc.toString(d, 'f', 8);
    const qsizetype point = t.indexOf(loc.decimalPoint());
    const qsizetype keep = point + (minDecimals > 0 ? 1 + minDecimals : 0);
    while (t.size() > keep && t.endsWith(u'0')) t.chop(1);
    if (t.size() == point + 1) t.chop(1);
    return t;
}

// A value is empty when it is invalid, null, or text made only of blanks.
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || DataSet::textOf(v).trimmed().isEmpty(); }

// Plain line edits, limited to the column's width.
class RecordDelegate : public QStyledItemDelegate {
public:
    RecordDelegate(RecordModel* m, QObject* parent) : QStyledItemDelegate(parent), model_(m) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // A maxLength of zero or less leaves the editor unlimited.
        if (const int n = model_->column(index.column()).maxLength; n > 0) e->setMaxLength(n);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    // The comparison uses the edit text, which for numeric columns is the ungrouped number, so
    // opening and leaving an untouched cell never starts an edit.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (text == index.data(Qt::EditRole).toString()) return;  // leaving a cell is not a change
        model->setData(index, text, Qt::EditRole);
    }

private:
    RecordModel* model_;
};

}  // namespace

RecordModel::RecordModel(DataSet& ds, std::vector<RecordColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns)) {
    // shownRows_ records the row count the view last received, so sync() can tell added or removed
    // rows from changed values.
    shownRows_ = rowCount();
}

// While inserting, the new row sits one past the stored records, for example row 3 when three
// records exist; while editing, the buffer row is the current record.
bool RecordModel::isBufferRow(int row) const {
    if (ds_.state() == DataSet::State::Insert) return row == ds_.recordCount();
    return ds_.state() == DataSet::State::Edit && row == ds_.recNo();
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_.isActive()) return 0;
    // A closed dataset has no rows, and an insert in progress adds one row for the buffer.
    return ds_.recordCount() + (ds_.state() == DataSet::State::Insert ? 1 : 0);
}

int RecordModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

int RecordModel::currentRow() const {
    if (!ds_.isActive()) return -1;
    // -1 means no current row; while inserting, the current row is the appended buffer row.
    return ds_.state() == DataSet::State::Insert ? ds_.recordCount() : ds_.recNo();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
        return {};
    const RecordColumn& c = columns_[size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.decimals >= 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    const int f = ds_.fieldIndex(c.field);
    if (f < 0) return {};
    const QVariant v = isBufferRow(index.row()) ? ds_.value(f) : ds_.valueAt(index.row(), f);
    // Only truly empty values show as blank; text made only of blanks falls through and is shown
    // as it is.
    if (isEmptyValue(v) && DataSet::textOf(v).isEmpty()) return QString();
    if (c.decimals >= 0) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Shown with at least the column's decimals; edited as the plain number.
        if (ok) return role == Qt::DisplayRole ? numberText(d, c.decimals, true) : numberText(d, 0, false);
    }
    return DataSet::textOf(v);
}

bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // guard turns an exception from moving, editing or setting the field into a false return, so
    // the view keeps its old value.
    return guard([&] {
        if (index.row() != currentRow()) ds_.moveTo(index.row());
        if (!ds_.isEditing()) ds_.edit();
        QString text = value.toString();
        const RecordColumn& c = columns_[size_t(index.column())];
        // The value is truncated to the same limit as the editor, for text that reaches setData by
        // another path.
        if (c.maxLength > 0) text.truncate(c.maxLength);
        ds_.setAsText(c.field, text);
    });
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
    // Every valid cell is editable; whether a value is accepted is decided in setData.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant RecordModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
        return columns_[size_t(section)].title;
    return QAbstractTableModel::headerData(section, o, role);
}

void RecordModel::sync() {
    const int rows = rowCount();
    // A change in row count, for example 5 to 6 after an append, needs a full reset; with the same
    // count, a repaint of every cell is enough.
    if (rows != shownRows_) {
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
    } else if (rows > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

// ------------------------------------------------------------------------------ grid and bar

void RecordTable::commitOpenEditor() {
    // An open cell editor holds the last typed text: hand it to the row first.
    if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData passes the editor's text through the delegate's setModelData.
        commitData(editor);
        // NoHint closes the editor without moving on to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TRecordGrid::TRecordGrid(DataSet& ds, std::vector<RecordColumn> columns, QWidget* parent)
    : QWidget(parent), ds_(ds), model_(new RecordModel(ds, columns, this)) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    btnInsert = button(QStyle::SP_FileDialogNewFolder, QStringLiteral("Add a row"));
    btnDelete = button(QStyle::SP_TrashIcon, QStringLiteral("Delete the row"));
    btnPost = button(QStyle::SP_DialogApplyButton, QStringLiteral("Save"));
    btnCancel = button(QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"));
    bar->addStretch(1);
    v->addLayout(bar);

    grid = new RecordTable(this);
    grid->setModel(model_);
    grid->setItemDelegate(new RecordDelegate(model_, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing in a selected cell opens its editor at once.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The row header is wide enough for four digits plus a margin.
    grid->verticalHeader()->setMinimumWidth(grid->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].width > 0) grid->setColumnWidth(i, columns[size_t(i)].width);
    v->addWidget(grid, 1);

    connect(btnInsert, &QToolButton::clicked, this, [this] { guard([this] { insertClick(); }); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { guard([this] { deleteClick(); }); });
    connect(btnPost, &QToolButton::clicked, this, [this] { guard([this] { postClick(); }); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { guard([this] { cancelClick(); }); });

    // sync runs first so the model has its new rows before followDataSet picks an index in them.
    auto changed = [this] {
        model_->sync();
        followDataSet();
        updateButtons();
    };
    connect(&ds_, &DataSet::dataChanged, this, changed);
    connect(&ds_, &DataSet::rowsReset, this, changed);
    connect(&ds_, &DataSet::stateChanged, this, changed);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                // Changes made by followDataSet itself, changes without a valid index, and changes
                // that stay in the same row are ignored.
                if (syncing_ || !cur.isValid() || cur.row() == model_->currentRow()) return;
                // Leaving a row posts its change; a refused post keeps the row current.
                if (!guard([&] {
                        // A modified row with an empty required column throws here, before moveTo,
                        // so the record stays current.
                        if (ds_.isEditing() && ds_.modified()) checkRequired();
                        ds_.moveTo(cur.row());
                    }))
                    followDataSet();
            });
    // A required column left empty is refused however the row is posted.
    ds_.onBeforePost(this, [this] {
        // Only modified rows are checked, so posting an untouched row is never refused here.
        if (ds_.modified()) checkRequired();
    });
    changed();
}

void TRecordGrid::checkRequired() const {
    // Columns are checked in order, and the first empty required one stops the post with its title
    // in the message.
    for (int i = 0; i < model_->columnCount(); ++i) {
        const RecordColumn& c = model_->column(i);
        if (c.required && isEmptyValue(ds_.value(c.field)))
            throw Error(QStringLiteral("Field '%1' must have a value.").arg(c.title));
    }
}

void TRecordGrid::followDataSet() {
    // syncing_ makes the currentChanged handler ignore the selection change made here.
    syncing_ = true;
    const int r = model_->currentRow();
    if (r >= 0 && r < model_->rowCount()) {
        // The current column is kept; max guards the -1 column that an invalid current index has.
        const QModelIndex idx = model_->index(r, std::max(0, grid->currentIndex().column()));
        grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(idx);
    }
    syncing_ = false;
}

void TRecordGrid::updateButtons() {
    const bool active = ds_.isActive();
    const bool editing = ds_.isEditing();
    // No new row can be added while another is being edited or inserted; Save and Cancel apply
    // only during an edit.
    btnInsert->setEnabled(active && !editing);
    btnDelete->setEnabled(active && (!ds_.isEmpty()));
    btnPost->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void TRecordGrid::insertClick() {
    grid->commitOpenEditor();
    // A refused pending row throws before append, so no new row is added and the old one stays
    // open.
    if (ds_.isEditing() && ds_.modified()) checkRequired();
    ds_.append();
    // The new buffer row is made current, and its first cell opens for typing at once.
    const QModelIndex idx = model_->index(model_->currentRow(), 0);
    grid->setCurrentIndex(idx);
    grid->edit(idx);
}

void TRecordGrid::deleteClick() {
    // An empty dataset returns before the question is asked.
    if (ds_.isEmpty()) return;
    if (!messages().confirmYesNo(QStringLiteral("Delete record?"))) return;
    ds_.remove();
}

void TRecordGrid::postClick() {
    grid->commitOpenEditor();
    if (!ds_.isEditing()) return;
    // Unlike the before-post hook, this check also runs on an unmodified row, so a new row left
    // blank in a required column is refused.
    checkRequired();
    ds_.post();
}

void TRecordGrid::cancelClick() { ds_.cancel(); }

}  // namespace bm
