#pragma once
// An editable grid over a data set with a record bar (insert, delete, post, cancel), for the
// instrument and setup lists of the settings dialog.
#include <QAbstractTableModel>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "store/dataset.h"

namespace bm {

struct RecordColumn {
    QString field;
    QString title;
    bool required = false;
    int maxLength = 0;  // characters; 0: no limit
    int decimals = -1;  // shown with this many decimals; -1: as stored
    int width = 0;
};

// The data set's rows in their order; a row being inserted shows as the last row.
class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordModel(DataSet& ds, std::vector<RecordColumn> columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    const RecordColumn& column(int i) const { return columns_[size_t(i)]; }
    // The grid row of the data set's current row (the insert row while inserting), -1 for none.
    int currentRow() const;
    void sync();  // the data set changed: tell the views

private:
    bool isBufferRow(int row) const;
    DataSet& ds_;
    std::vector<RecordColumn> columns_;
    int shownRows_ = 0;
};

// The grid itself; an open cell editor can be committed from the record bar.
class RecordTable : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void commitOpenEditor();
};

class TRecordGrid : public QWidget {
    Q_OBJECT
public:
    TRecordGrid(DataSet& ds, std::vector<RecordColumn> columns, QWidget* parent = nullptr);

    RecordTable* grid = nullptr;
    QToolButton* btnInsert = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPost = nullptr;
    QToolButton* btnCancel = nullptr;
    RecordModel* model() const { return model_; }

    void insertClick();
    void deleteClick();  // asks first
    void postClick();    // refuses a row with a required column empty
    void cancelClick();
    // Throws "Field '<title>' must have a value." for the first required column left empty.
    void checkRequired() const;

private:
    void followDataSet();
    void updateButtons();
    DataSet& ds_;
    RecordModel* model_;
    bool syncing_ = false;
};

}  // namespace bm
