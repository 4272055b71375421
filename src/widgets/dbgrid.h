#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

#include "store/dataset.h"

namespace bm {

struct GridColumn {
    QString field;
    QString title;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const QVariant&)> format;  // display text; default: the value as text
    int width = 0;                                    // 0: stretch or default
};

// A read-only table over a data set's rows in their active order.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(DataSet& ds, std::vector<GridColumn> columns, QObject* parent = nullptr);

    // Background of one cell, by column field name and the cell's value; invalid: grid colours.
    std::function<QVariant(const QString& field, const QVariant& value)> cellBackground;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    const GridColumn& column(int i) const { return columns_[size_t(i)]; }
    DataSet& dataSet() { return ds_; }

private:
    void resolve();
    DataSet& ds_;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIdx_;
};

// Paints a cell's own background even in the selected row, so result colours stay visible.
class CellColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A grid bound to a data set: the selected row is the data set's current row and back.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    DBGrid(DataSet& ds, std::vector<GridColumn> columns, QWidget* parent = nullptr);
    DataSetModel* dataModel() const { return model_; }
    DataSet& dataSet() { return ds_; }
    // A hint shown in the empty grid.
    void setEmptyText(const QString& text) {
        if (text == emptyText_) return;
        emptyText_ = text;
        viewport()->update();
    }
    QString emptyText() const { return emptyText_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void followDataSet();
    DataSet& ds_;
    DataSetModel* model_;
    bool syncing_ = false;
    QString emptyText_;
};

// Formats for grid columns.
QString formatMoneyCell(const QVariant& v);  // "0.00" with the user's decimal separator
QString formatIntCell(const QVariant& v);    // "0"

}  // namespace bm
