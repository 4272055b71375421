#include "tags/ui/p_tagselection.h"

#include <QShowEvent>
#include <QSignalBlocker>

#include "tags/tag_string.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrTagSelection::TfrTagSelection(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("frTagSelection"));
    setWindowTitle(QStringLiteral("Tag selection"));
    setModal(true);

    lists = new TagListBoxes(this);
    btnFilter = new QPushButton(QStringLiteral("Filter"), this);
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    lblFilterLine = new QLabel(this);
    lblFilterLine->setObjectName(QStringLiteral("lblFilterLine"));
    lblFilterLine->setWordWrap(true);
    QFont bold = lblFilterLine->font();
    bold.setBold(true);
    lblFilterLine->setFont(bold);
    layOutTagDialog(this, lists, btnFilter, btnClear, btnCancel, lblFilterLine);
    // Picks in two lists join with AND: the line says so as they are made.
    for (QListWidget* box : {lists->listBoxPos, lists->ListBoxNeu, lists->ListBoxNeg})
        connect(box, &QListWidget::itemSelectionChanged, this, [this] { showFilterLine(); });

    connect(btnFilter, &QPushButton::clicked, this, [this] { bm::guard([this] { btnFilterClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { bm::guard([this] { btnClearClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { bm::guard([this] { btnCancelClick(); }); });
}

void TfrTagSelection::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Once per opening: coming back from another window keeps the user's unsaved picks.
    if (!e->spontaneous()) bm::guard([this] { FormActivate(); });
}

void TfrTagSelection::FormActivate() {
    FConfirmed = false;
    lists->loadAll(host_.homePath());
    SelectItemsFromCommaSeparatedString(FSQLString);
}

void TfrTagSelection::SelectItemsFromCommaSeparatedString(const QString& tags) {
    const QStringList items = bm::readTagString(tags, true);
    {
        // One line for the whole choice, not one for every tag selected.
        const QSignalBlocker pos(lists->listBoxPos), neu(lists->ListBoxNeu), neg(lists->ListBoxNeg);
        lists->deselectAll();
        // A remembered tag that no list holds any more stays in force, but cannot be shown.
        for (const QString& item : items) {
            const QString tag = bm::trimControlCodes(item);
            for (QListWidget* box : {lists->listBoxPos, lists->ListBoxNeu, lists->ListBoxNeg}) {
                const int row = TagListBoxes::findEntry(box, tag);
                if (row >= 0) box->item(row)->setSelected(true);
            }
        }
    }
    showFilterLine();
}

void TfrTagSelection::showFilterLine() {
    const QString line = bm::tagFilterLine(bm::writeTagString(lists->selectedTags()));
    lblFilterLine->setText(line.isEmpty() ? QStringLiteral("No tags chosen: the list shows every day.") : line);
}

void TfrTagSelection::GenerateFilterString() {
    // The writer's trim of the whole string never changes what it joined (an item with a code
    // below 33 at either end is quoted), so the filter string is the same join untrimmed.
    FSQLString = bm::writeTagString(lists->selectedTags());
}

void TfrTagSelection::btnFilterClick() {
    FConfirmed = true;
    GenerateFilterString();
    QDialog::accept();
    // After the dialog has closed: the main window switches "Filter tags" to "Yes" and rebuilds.
    host_.applyTagFilter(FSQLString);
}

void TfrTagSelection::btnClearClick() {
    FSQLString.clear();
    lists->deselectAll();
}

void TfrTagSelection::btnCancelClick() { reject(); }

void TfrTagSelection::reject() {
    FConfirmed = false;
    QDialog::reject();
}
