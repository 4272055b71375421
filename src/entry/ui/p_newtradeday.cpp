/*
 * Edits the date, description and account of the current row of dm_.qryDays. openForNewDay appends
 * a row and openForCurrentDay first posts what is pending; both then run the dialog modally. Each
 * non-spontaneous show centres the dialog and has FormActivate fill the controls from the row.
 * Save writes the three fields back, posts the row and has the host show the saved day. Cancel,
 * the close box and Escape discard the row's unposted changes, and every path closes through
 * finish.
 */
#include "entry/ui/p_newtradeday.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "journal/day_writer.h"
#include "entry/ui/trade_dialog.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrNewTradeDay::TfrNewTradeDay(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent, bm::entry_ui::fixedDialogFlags()), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("frNewTradeDay"));
    setWindowTitle(QStringLiteral("New trading day"));
    setModal(true);

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(bm::shortDateFormat());
    editDescription = new QLineEdit(this);
    editDescription->setObjectName(QStringLiteral("editDescription"));
    editDescription->setMaxLength(100);
    editDescription->setMinimumWidth(420);
    cbAccount = new QComboBox(this);
    cbAccount->setObjectName(QStringLiteral("cbAccount"));
    cbAccount->setEditable(true);
    cbAccount->setInsertPolicy(QComboBox::NoInsert);  // typed text never becomes an account

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Date"), dtpDate);
    form->addRow(QStringLiteral("Description"), editDescription);
    form->addRow(QStringLiteral("Account"), cbAccount);

    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setAutoDefault(false);
    // Save is the default button, so Enter in any field saves; Cancel is kept from taking that
    // role when it has focus.
    btnSave->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(12);
    outer->addLayout(form);
    outer->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSave, &QPushButton::clicked, this, [this] { bm::guard([this] { btnSaveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { bm::guard([this] { btnCancelClick(); }); });
}

// Without a valid date the appended row keeps its own date, and FormActivate offers today when
// that is not valid either.
void TfrNewTradeDay::openForNewDay(const QDate& date) {
    dm_.qryDays.append();
    if (date.isValid()) bm::setDayDate(dm_.qryDays, date);
    // A template that cannot be read is reported; the day can still be written without it.
    if (host_.currentSettings().addTemplate && loadTemplate) bm::guard([this] { loadTemplate(); });
    // Blocks until finish ends the dialog; FormActivate has filled the controls from the new row
    // before it is seen.
    exec();
}

void TfrNewTradeDay::openForCurrentDay() {
    // A note typed before the dialog opened is not the dialog's change: "Cancel" must not drop it.
    dm_.qryDays.postPending();
    exec();
}

void TfrNewTradeDay::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window restored from minimised is not refilled, so what was typed stays.
    if (e->spontaneous()) return;
    bm::entry_ui::centreOn(this, host_.dialogParent());
    FormActivate();
}

void TfrNewTradeDay::FormActivate() {
    bm::guard([this] {
        bm::DataSet& days = dm_.qryDays;
        // With no active row the fields show today and an empty description.
        const bool row = days.isActive() && days.hasCurrent();
        QDate date = row ? days.asDate(QStringLiteral("Date")) : QDate();
        if (!date.isValid()) date = bm::today();
        dtpDate->setDate(date);
        editDescription->setText(row ? days.asString(QStringLiteral("Description")) : QString());
        // A long description shows from its start, not from its end.
        editDescription->setCursorPosition(0);

        cbAccount->clear();
        for (const bm::AccountItem& a : host_.accountItems()) cbAccount->addItem(a.name, a.id);
        // Filling selects the first entry by itself; a day of an account that is not offered
        // must show no entry rather than silently move to "All".
        cbAccount->setCurrentIndex(-1);
        // A row without the IdNoAccount column, or with 0 in it, starts on the first entry;
        // SelectAccount then looks for the stored id.
        const bool noAccount = !row || days.fieldIndex(QStringLiteral("IdNoAccount")) < 0 ||
                               days.asInteger(QStringLiteral("IdNoAccount")) == 0;
        if (noAccount && cbAccount->count() > 0) cbAccount->setCurrentIndex(0);
        SelectAccount();
        // A new day belongs to the account the main window shows, so that it is listed there.
        if (row && days.state() == bm::DataSet::State::Insert && noAccount) {
            const int shown = cbAccount->findData(host_.selectedAccountId());
            if (shown >= 0) cbAccount->setCurrentIndex(shown);
        }
    });
    dtpDate->setFocus(Qt::OtherFocusReason);
}

// The first entry whose id matches is chosen; with no match, no row or no IdNoAccount column the
// selection is left as it was.
void TfrNewTradeDay::SelectAccount() {
    bm::DataSet& days = dm_.qryDays;
    if (!days.isActive() || !days.hasCurrent() || days.fieldIndex(QStringLiteral("IdNoAccount")) < 0) return;
    const int id = days.asInteger(QStringLiteral("IdNoAccount"));
    for (int i = 0; i < cbAccount->count(); ++i)
        if (cbAccount->itemData(i).toInt() == id) {
            cbAccount->setCurrentIndex(i);
            return;
        }
}

// The box is editable, so its index can stay on an entry while its text no longer matches; typing
// "Mai" over "Main" gives no exact match and -1.
int TfrNewTradeDay::selectedEntry() const {
    const QString text = cbAccount->currentText();
    const int i = cbAccount->currentIndex();
    if (i >= 0 && cbAccount->itemText(i) == text) return i;
    // Typing the name of an entry in full chooses it as well.
    return cbAccount->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Nothing is written to the row until an entry is chosen.
void TfrNewTradeDay::btnSaveClick() {
    const int entry = selectedEntry();
    if (entry < 0) {
        bm::messages().information(QStringLiteral("Please choose an account from the list."));
        return;
    }
    bm::DataSet& days = dm_.qryDays;
    const QDate d = dtpDate->date();
    int dayId = 0;
    const bool saved = bm::guard([&] {
        days.edit();
        bm::setDayDate(days, d);
        days.setAsText(QStringLiteral("Description"), editDescription->text());
        days.setValue(QStringLiteral("IdNoAccount"), cbAccount->itemData(entry).toInt());
        days.post();
        // Read after the post, so it is the id of the row as stored.
        dayId = days.asInteger(QStringLiteral("IdNoDays"));
    });
    if (!saved) return;  // the message is shown; the day stays unsaved and the dialog open
    // A failure while showing the day does not keep the dialog open: the day is already stored.
    bm::guard([&] { host_.showSavedDay(dayId, d); });
    finish(QDialog::Accepted);
}

// Since openForCurrentDay posted earlier changes, only the dialog's own changes are discarded; the
// dialog closes even when the cancel fails.
void TfrNewTradeDay::btnCancelClick() {
    bm::guard([this] { dm_.qryDays.cancel(); });
    finish(QDialog::Rejected);
}

void TfrNewTradeDay::reject() { btnCancelClick(); }

// Calls QDialog::done directly: reject() would come back into btnCancelClick.
void TfrNewTradeDay::finish(int result) { QDialog::done(result); }
