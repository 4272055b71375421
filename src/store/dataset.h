#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

#include "store/database.h"

namespace bm {

enum class FieldType { Unknown, Integer, Float, Date, String, Boolean, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;          // declared width of a VARCHAR(n), else 0
    bool inTable = false;  // a column of the update table: written on post
    bool lazy = false;     // a blob read on demand, one row at a time
};

// A statement's rows held in memory with a current row, in the spirit of a desktop database
// layer: named parameters, client-side sort indexes, immediate writes of one row at a time,
// master-detail following and notifications as signals.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    struct SortKey {
        QString field;
        bool descending = false;
    };
    using Bookmark = int;

    DataSet(Database& db, const QString& name, QObject* parent = nullptr);
    ~DataSet() override;

    const QString& name() const { return name_; }

    // --- statement -------------------------------------------------------------------
    void setSql(const QString& sql);  // closes the data set
    const QString& sql() const { return sql_; }
    void setParam(const QString& name, const QVariant& value);  // "MonthNo" or ":MonthNo"
    QVariant param(const QString& name) const;
    void clearParams() { params_.clear(); }
    // The table that posts and deletes write, and its key; an empty key locates a row by all of
    // its original values (for a table without a key column).
    void setUpdateTable(const QString& table, const QString& keyField = {});

    void open();
    void close();
    void refresh();  // posts a pending edit, re-runs the statement, keeps the current row
    void execSql();  // runs the statement for its effect
    bool isActive() const { return active_; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // --- navigation ------------------------------------------------------------------
    int recordCount() const { return int(order_.size()); }
    bool isEmpty() const { return order_.empty() && state_ != State::Insert; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return pos_; }  // position in the active order, -1 with no row
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int pos);
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);

    // --- fields ----------------------------------------------------------------------
    int fieldCount() const { return int(fields_.size()); }
    const FieldDef& field(int i) const { return fields_[size_t(i)]; }
    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
    int fieldIndexOrThrow(const QString& name) const;

    bool hasCurrent() const { return pos_ >= 0 || state_ == State::Insert; }
    QVariant value(const QString& name) const;
    QVariant value(int field) const;
    QVariant valueAt(int pos, int field) const;  // a row by position, for grids
    bool isNull(const QString& name) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    bool asBoolean(const QString& name) const;
    QDate asDate(const QString& name) const;
    QByteArray asBytes(const QString& name) const;

    void setValue(const QString& name, const QVariant& v);
    void setValue(int field, const QVariant& v);
    // Converts text to the column's type; an empty text assigns the empty value.
    void setAsText(const QString& name, const QString& text);

    // --- changes ---------------------------------------------------------------------
    void edit();
    void append();
    void post();
    void cancel();
    // Writes a pending change (after the bound controls stored theirs), else drops the untouched
    // row: what a move does before it leaves the row.
    void postPending() { checkBrowse(); }
    void remove();
    bool modified() const { return modified_; }
    // A bound control holds a change not yet stored in the row: a move posts instead of cancelling.
    void markModified() {
        if (isEditing()) modified_ = true;
    }

    // --- sorts -----------------------------------------------------------------------
    void addIndex(const QString& name, std::vector<SortKey> keys);
    void setIndexName(const QString& name);  // empty: the statement's order
    const QString& indexName() const { return indexName_; }

    // --- master-detail ---------------------------------------------------------------
    // The parameter and column `field` follow the master's current row; an appended row takes
    // the master's value.
    void setMaster(DataSet* master, const QString& field);

    // --- display updates -------------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // Text of a value for display and for reading as text.
    static QString textOf(const QVariant& v);

    // Runs before a row is written (bound controls store their text, defaults are filled in).
    // A direct call rather than a signal, so a handler's Error reaches the caller of post().
    // It also runs when a move leaves a row in edit or insert mode, before the data set decides
    // between posting and cancelling: a control that only stores its text here still counts as
    // a change. A handler that fills in defaults should therefore act only when modified().
    // The handler is dropped when `context` is destroyed.
    void onBeforePost(QObject* context, std::function<void()> handler);

Q_SIGNALS:
    void dataChanged(int field);  // -1: the current row moved or the rows were re-fetched
    void stateChanged();
    void afterPost();
    void rowsReset();           // the rows or their order changed wholesale

private:
    struct Row {
        std::vector<QVariant> values;
        std::vector<bool> loaded;  // for lazy blobs
        bool deleted = false;
    };

    void fetch();
    void applySort();
    void placeCurrent(int rowIndex);
    bool lessRow(int a, int b) const;
    int compareValues(const QVariant& a, const QVariant& b) const;
    void checkBrowse();   // posts a pending change before a move, else cancels
    void updateRecord();  // runs the onBeforePost handlers
    void postRecord();
    void moveToRow(int rowIndex);
    void requireEditing() const;
    void notifyMoved(bool forceDetails = false);
    void notifyField(int field);
    void notifyState();
    void notifyReset();
    const Row* currentRow() const;
    // Reads a lazy blob; a failed read returns empty without caching it, or throws with mustRead.
    QVariant loadBlob(int rowIndex, int field, bool mustRead = false) const;
    QVariant keyValue(const Row& r) const;
    void writeInsert();
    void writeUpdate();
    QString whereRow(const Row& original, QVariantList& args) const;
    void masterMoved(bool force);
    void notifyDetails(bool force);
    int currentIndex() const { return pos_ >= 0 ? order_[size_t(pos_)] : -1; }

    Database& db_;
    QString name_;
    QString sql_;
    QHash<QString, QVariant> params_;  // lower-case name without ':'
    QString updateTable_;
    QString keyField_;
    int keyIndex_ = -1;

    bool active_ = false;
    State state_ = State::Inactive;
    std::vector<FieldDef> fields_;
    QHash<QString, int> fieldByName_;  // lower-case
    mutable std::vector<Row> rows_;
    std::vector<int> order_;  // position -> row index
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    Row buffer_;               // the row being edited or inserted
    std::vector<bool> dirty_;  // fields assigned since edit/append
    bool modified_ = false;

    QHash<QString, std::vector<SortKey>> indexes_;
    QString indexName_;
    std::vector<SortKey> activeKeys_;
    std::vector<int> activeKeyFields_;

    DataSet* master_ = nullptr;
    QString masterField_;
    QVariant lastMasterKey_;
    bool masterKeyFetched_ = false;
    std::vector<DataSet*> details_;
    int disabled_ = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> beforePost_;
};

// Holds back the display updates of several data sets for a scope and resumes them in the given
// order, so that a rebuild shows its result once instead of at every step.
// Resuming re-fetches details, which can fail: resume() reports that failure after every set has
// resumed; the destructor (reached when the rebuild itself failed) resumes all and keeps quiet,
// as nothing may leave a destructor.
class ControlsDisabled {
public:
    ControlsDisabled(std::initializer_list<DataSet*> sets) : sets_(sets) {
        for (DataSet* d : sets_) d->disableControls();
    }
    ~ControlsDisabled() {
        try {
            resume();
        } catch (...) {
        }
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

    void resume() {
        std::exception_ptr first;
        for (DataSet* d : sets_) {
            try {
                d->enableControls();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        sets_.clear();
        if (first) std::rethrow_exception(first);
    }

private:
    std::vector<DataSet*> sets_;
};

}  // namespace bm
