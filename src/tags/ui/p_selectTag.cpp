#include "tags/ui/p_selectTag.h"

#include <QShowEvent>

#include "store/p_dbmodule.h"
#include "tags/tag_string.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrSelectTag::TfrSelectTag(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("frSelectTag"));
    setWindowTitle(QStringLiteral("Select Tags for Selected Day"));
    setModal(true);

    lists = new TagListBoxes(this);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    layOutTagDialog(this, lists, btnSave, btnClear, btnCancel);

    connect(btnSave, &QPushButton::clicked, this, [this] { bm::guard([this] { btnSaveClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { bm::guard([this] { btnClearClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { bm::guard([this] { btnCancelClick(); }); });
}

void TfrSelectTag::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Once per opening: coming back from another window keeps the user's unsaved picks.
    if (!e->spontaneous()) bm::guard([this] { FormActivate(); });
}

void TfrSelectTag::FormActivate() {
    const bm::DataSet& days = dm_.qryDays;
    const bool haveDay = days.isActive() && days.hasCurrent();
    // A day row cannot be written without its date and account: nothing to save into.
    btnSave->setEnabled(haveDay);
    lists->loadAll(host_.homePath());
    SelectItemsFromCommaSeparatedString(haveDay ? days.asString(QStringLiteral("Tags")) : QString());
}

void TfrSelectTag::SelectItemsFromCommaSeparatedString(const QString& tags) {
    const QStringList items = bm::readTagString(tags, true);
    lists->deselectAll();
    for (const QString& item : items) {
        const QString tag = bm::trimControlCodes(item);
        bool found = false;
        for (QListWidget* box : {lists->listBoxPos, lists->ListBoxNeg, lists->ListBoxNeu}) {
            const int row = TagListBoxes::findEntry(box, tag);
            if (row < 0) continue;
            box->item(row)->setSelected(true);
            found = true;
        }
        // A tag no list holds still belongs to the day; it is shown, and kept on saving. Trimmed
        // as it was looked up: a blank after the comma is no part of the tag and must not end
        // up quoted into it.
        if (!found) {
            lists->ListBoxNeu->addItem(tag);
            lists->ListBoxNeu->item(lists->ListBoxNeu->count() - 1)->setSelected(true);
        }
    }
}

void TfrSelectTag::GenerateTagString() {
    bm::DataSet& days = dm_.qryDays;
    if (!days.isActive() || !days.hasCurrent()) return;
    // The column is declared 100 characters wide; SQLite keeps longer text, and cutting it
    // would lose tags, so the string is stored whole.
    const QString tags = bm::writeTagString(lists->selectedTags());
    const bool wasEditing = days.isEditing();
    const QVariant before = days.value(QStringLiteral("Tags"));
    days.edit();
    days.setValue(QStringLiteral("Tags"), tags);
    try {
        days.post();
    } catch (...) {
        // Leave the day as it was, a note typed into it included.
        if (wasEditing)
            days.setValue(QStringLiteral("Tags"), before);
        else
            days.cancel();
        throw;
    }
}

void TfrSelectTag::btnSaveClick() {
    GenerateTagString();
    accept();
    host_.dayTagsChanged();
}

void TfrSelectTag::btnClearClick() { lists->deselectAll(); }

void TfrSelectTag::btnCancelClick() { reject(); }
