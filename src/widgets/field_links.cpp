/*
 * Ties editing controls to columns of a DataSet's current row. FieldLink runs the shared cycle:
 * reload() passes the row's value to the subclass's load() with loading_ set, so the control's own
 * change signals are ignored. userChanged() puts the row into edit mode and sets changed_. The
 * before-post hook calls store() only while changed_ is set. The subclasses differ only in how a
 * value is shown and written back: a line edit, a plain-text memo, a combo filled from a second
 * data set, and a yes/no radio pair.
 */
#include "widgets/field_links.h"

#include <algorithm>

#include "platform/boolean_text.h"
#include "widgets/guard.h"

namespace bm {

FieldLink::FieldLink(DataSet& ds, const QString& field, QObject* parent) : QObject(parent), ds_(ds), field_(field) {
    connect(&ds_, &DataSet::dataChanged, this, [this](int f) {
        // A negative field number reloads any link; a change to another column leaves this control
        // as the user left it.
        if (f < 0 || f == ds_.fieldIndex(field_)) reload();
    });
    connect(&ds_, &DataSet::stateChanged, this, [this] {
        // Leaving edit mode, whether by post or cancel, drops the pending change so a later post
        // does not store stale control text.
        if (!ds_.isEditing()) changed_ = false;
    });
    ds_.onBeforePost(this, [this] {
        if (changed_) store();
        // Cleared after storing too, so one change is written only once.
        changed_ = false;
    });
}

void FieldLink::reload() {
    loading_ = true;
    const int f = ds_.fieldIndex(field_);
    // A closed data set, an unknown field or a missing current row gives load() an invalid
    // QVariant.
    load(ds_.isActive() && f >= 0 && ds_.hasCurrent() ? ds_.value(f) : QVariant());
    loading_ = false;
    // A reload discards any unstored change, since the control now holds the row's own value.
    changed_ = false;
}

void FieldLink::userChanged() {
    if (loading_) return;
    guard([this] {
        // If edit() throws, guard reports the error and changed_ stays unset, so nothing is stored
        // on the next post.
        if (!ds_.isEditing()) ds_.edit();
        ds_.markModified();
        changed_ = true;
    });
}

EditLink::EditLink(QLineEdit* edit, DataSet& ds, const QString& field, std::function<QString(const QVariant&)> format)
    : FieldLink(ds, field, edit), edit_(edit), format_(std::move(format)) {
    // textEdited fires only for user input, not for the setText calls in load.
    connect(edit_, &QLineEdit::textEdited, this, [this] { userChanged(); });
    reload();
}

void EditLink::load(const QVariant& v) { edit_->setText(format_ ? format_(v) : DataSet::textOf(v)); }

void EditLink::store() { ds_.setAsText(field_, edit_->text()); }

MemoLink::MemoLink(QPlainTextEdit* memo, DataSet& ds, const QString& field)
    : FieldLink(ds, field, memo), memo_(memo) {
    // textChanged fires on setPlainText in load as well; reload's loading_ flag keeps that from
    // counting as a user change.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { userChanged(); });
    reload();
}

void MemoLink::load(const QVariant& v) { memo_->setPlainText(DataSet::textOf(v)); }

void MemoLink::store() {
    const QString t = memo_->toPlainText();
    // Written as UTF-8 bytes; empty text is stored as null.
    ds_.setValue(field_, t.isEmpty() ? QVariant() : QVariant(t.toUtf8()));
}

LookupComboLink::LookupComboLink(QComboBox* combo, DataSet& ds, const QString& field, DataSet& list,
                                 const QString& listField)
    : FieldLink(ds, field, combo), combo_(combo), list_(list), listField_(listField) {
    combo_->setEditable(false);
    // activated fires only when the user picks an entry, not when load sets the index.
    connect(combo_, &QComboBox::activated, this, [this](int) {
        userChanged();
        guard([this] { positionList(combo_->currentText()); });
    });
    connect(&list_, &DataSet::rowsReset, this, [this] { refill(); });
    refill();
}

void LookupComboLink::refill() {
    // Clearing and filling the combo changes its current index, so loading_ is held on meanwhile.
    // It is then restored to its earlier value rather than cleared.
    const bool was = loading_;
    loading_ = true;
    combo_->clear();
    QStringList items;
    if (list_.isActive()) {
        const int f = list_.fieldIndex(listField_);
        for (int r = 0; r < list_.recordCount(); ++r) items << DataSet::textOf(list_.valueAt(r, f));
    }
    if (sorted_)
        std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    combo_->addItems(items);
    combo_->setPlaceholderText(items.isEmpty() ? emptyHint_ : QString());
    combo_->setToolTip(items.isEmpty() ? emptyHint_ : QString());
    loading_ = was;
    // The entries have changed, so the row's value is matched again against the new list.
    reload();
}

void LookupComboLink::setSorted(bool sorted) {
    sorted_ = sorted;
    refill();
}

void LookupComboLink::setEmptyHint(const QString& hint) {
    emptyHint_ = hint;
    refill();
}

void LookupComboLink::positionList(const QString& text) {
    if (!list_.isActive()) return;
    const int f = list_.fieldIndex(listField_);
    for (int r = 0; r < list_.recordCount(); ++r)
        if (DataSet::textOf(list_.valueAt(r, f)) == text) {
            list_.moveTo(r);
            return;
        }
    // No matching row: the row selected before stays current.
}

void LookupComboLink::load(const QVariant& v) {
    const QString t = DataSet::textOf(v);
    const int i = combo_->findText(t);
    // A value not in the list gives -1, which leaves the combo with nothing selected.
    combo_->setCurrentIndex(i);
    if (i >= 0) positionList(t);
}

void LookupComboLink::store() {
    // With nothing selected the column is set to null.
    const QString t = combo_->currentIndex() >= 0 ? combo_->currentText() : QString();
    ds_.setValue(field_, t.isEmpty() ? QVariant() : QVariant(t));
}

RadioPairLink::RadioPairLink(QRadioButton* yes, QRadioButton* no, DataSet& ds, const QString& field)
    : FieldLink(ds, field, yes), yes_(yes), no_(no) {
    connect(yes_, &QRadioButton::clicked, this, [this] { userChanged(); });
    connect(no_, &QRadioButton::clicked, this, [this] { userChanged(); });
    reload();
}

void RadioPairLink::load(const QVariant& v) {
    const bool isNull = !v.isValid() || v.isNull();
    bool on = false;
    if (!isNull) {
        // Text that readBooleanText cannot read counts as false.
        on = readBooleanText(DataSet::textOf(v)).value_or(false);
    }
    // Auto-exclusive buttons cannot both be unchecked, so exclusivity is switched off while
    // setting them. This lets a null value show neither button checked.
    yes_->setAutoExclusive(false);
    no_->setAutoExclusive(false);
    yes_->setChecked(!isNull && on);
    no_->setChecked(!isNull && !on);
    yes_->setAutoExclusive(true);
    no_->setAutoExclusive(true);
}

void RadioPairLink::store() {
    // With neither button checked the column keeps its value.
    if (yes_->isChecked())
        ds_.setValue(field_, true);
    else if (no_->isChecked())
        ds_.setValue(field_, false);
}

}  // namespace bm
