#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>

#include "store/dataset.h"

namespace bm {

// Binds one control to one column of a data set's current row: it reloads when the row or the
// column changes, puts the row into edit mode when the user types, and writes its value just
// before the row is posted.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(DataSet& ds, const QString& field, QObject* parent);
    DataSet& dataSet() { return ds_; }
    const QString& field() const { return field_; }
    void reload();
    // The program put a value into the control: store it on post as if the user had typed it.
    void markChanged() { userChanged(); }

protected:
    virtual void load(const QVariant& v) = 0;
    virtual void store() = 0;  // writes the control's value into the row
    void userChanged();        // the user typed: edit mode, remember to store
    bool loading() const { return loading_; }

    DataSet& ds_;
    QString field_;
    bool changed_ = false;
    bool loading_ = false;
};

class EditLink : public FieldLink {
    Q_OBJECT
public:
    EditLink(QLineEdit* edit, DataSet& ds, const QString& field,
             std::function<QString(const QVariant&)> format = {});
    QLineEdit* edit() const { return edit_; }

protected:
    void load(const QVariant& v) override;
    void store() override;

private:
    QLineEdit* edit_;
    std::function<QString(const QVariant&)> format_;
};

class MemoLink : public FieldLink {
    Q_OBJECT
public:
    MemoLink(QPlainTextEdit* memo, DataSet& ds, const QString& field);

protected:
    void load(const QVariant& v) override;
    void store() override;

private:
    QPlainTextEdit* memo_;
};

// A drop-down of one column of a list data set; choosing an entry stores its text and makes
// that row the list's current row.
class LookupComboLink : public FieldLink {
    Q_OBJECT
public:
    LookupComboLink(QComboBox* combo, DataSet& ds, const QString& field, DataSet& list, const QString& listField);
    void refill();
    // Items in alphabetical order (letter case aside) rather than the list's own.
    void setSorted(bool sorted);
    // Shown in the empty box while the list has no rows: where the trader adds them.
    void setEmptyHint(const QString& hint);

protected:
    void load(const QVariant& v) override;
    void store() override;

private:
    void positionList(const QString& text);
    QComboBox* combo_;
    DataSet& list_;
    QString listField_;
    bool sorted_ = false;
    QString emptyHint_;
};

// Two radio buttons for a yes/no column: the first stands for true.
class RadioPairLink : public FieldLink {
    Q_OBJECT
public:
    RadioPairLink(QRadioButton* yes, QRadioButton* no, DataSet& ds, const QString& field);

protected:
    void load(const QVariant& v) override;
    void store() override;

private:
    QRadioButton* yes_;
    QRadioButton* no_;
};

}  // namespace bm
