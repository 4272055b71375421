/*
 * Builds three tag columns side by side, each a list with Add and Remove buttons, and moves them
 * to and from the tag files of a data folder. The index 0 to 2 ties together a list, its buttons,
 * its remembered text encoding and its kind in kKinds. Loading remembers each file's encoding, so
 * saving writes the list back the same way; a list that was never loaded is saved as Ansi. Every
 * entry goes through addSorted, so each list stays in case-insensitive order, whatever order the
 * file held.
 */
#include "settings/ui/tags_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/error.h"
#include "platform/messages.h"
#include "widgets/guard.h"

namespace bm {

TTagsPage::TTagsPage(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* heads[3] = {"Positive", "Neutral", "Negative"};
    for (int i = 0; i < 3; ++i) {
        auto* head = new QLabel(QString::fromLatin1(heads[i]), this);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        grid->addWidget(head, 0, i);
        lists[size_t(i)] = new QListWidget(this);
        grid->addWidget(lists[size_t(i)], 1, i);
        auto* buttons = new QHBoxLayout;
        btnAdd[size_t(i)] = new QPushButton(QStringLiteral("Add"), this);
        btnRemove[size_t(i)] = new QPushButton(QStringLiteral("Remove"), this);
        buttons->addWidget(btnAdd[size_t(i)]);
        buttons->addWidget(btnRemove[size_t(i)]);
        grid->addLayout(buttons, 2, i);
        // i is captured by value, so each button acts on its own column; both handlers run through
        // guard.
        connect(btnAdd[size_t(i)], &QPushButton::clicked, this, [this, i] { guard([this, i] { AddItemToListBox(i); }); });
        connect(btnRemove[size_t(i)], &QPushButton::clicked, this, [this, i] { guard([this, i] { removeSelected(i); }); });
    }
    grid->setRowStretch(1, 1);
    v->addLayout(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    v->addLayout(bottom);
}

void TTagsPage::load(const QString& homePath) {
    // Each list loads on its own, so one unreadable file does not stop the others from loading.
    for (int i = 0; i < 3; ++i) LoadItemsFromFile(i, tagListPath(homePath, kKinds[i]));
}

void TTagsPage::save(const QString& homePath) {
    for (int i = 0; i < 3; ++i) SaveItemsToFile(i, tagListPath(homePath, kKinds[i]));
}

void TTagsPage::LoadItemsFromFile(int list, const QString& fileName) {
    TagList read;
    try {
        read = readTagList(fileName);
    } catch (const Error& e) {
        messages().error(QStringLiteral("Error loading file: ") + e.text());
        // Returning here leaves both the list and its remembered encoding untouched.
        return;
    }
    encodings_[size_t(list)] = read.encoding;
    lists[size_t(list)]->clear();
    for (const QString& line : read.lines)
        if (!line.trimmed().isEmpty()) addSorted(list, line);  // blank lines are no tags
}

void TTagsPage::SaveItemsToFile(int list, const QString& fileName) {
    writeTagList(fileName, TagList{items(list), encodings_[size_t(list)]});
}

void TTagsPage::AddItemToListBox(int list) {
    const std::optional<QString> answer =
        messages().inputText(QStringLiteral("Add Tag"), QStringLiteral("Enter the keyword to add:"), QString());
    if (!answer || answer->trimmed().isEmpty()) return;
    addSorted(list, *answer);
}

void TTagsPage::removeSelected(int list) {
    QListWidget* w = lists[size_t(list)];
    const QList<QListWidgetItem*> sel = w->selectedItems();
    if (sel.isEmpty()) return;
    // Only the first selected item is removed. takeItem hands over ownership, so the item is
    // deleted here.
    delete w->takeItem(w->row(sel.first()));
}

void TTagsPage::addSorted(int list, const QString& item) {
    QListWidget* w = lists[size_t(list)];
    int at = w->count();
    // The new item goes before the first item that sorts after it, ignoring case, so an existing
    // equal item stays ahead and duplicates are kept. Example: in apple, Cherry, adding banana
    // stops at Cherry and lands at row 1.
    for (int r = 0; r < w->count(); ++r)
        if (QString::compare(item, w->item(r)->text(), Qt::CaseInsensitive) < 0) {
            at = r;
            break;
        }
    w->insertItem(at, item);
}

QStringList TTagsPage::items(int list) const {
    QStringList out;
    const QListWidget* w = lists[size_t(list)];
    for (int r = 0; r < w->count(); ++r) out << w->item(r)->text();
    return out;
}

}  // namespace bm
