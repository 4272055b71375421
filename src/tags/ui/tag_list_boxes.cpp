/*
 * Builds the three tag list boxes side by side under their captions and fills them from the tag
 * list files of a data folder. It also offers the selection helpers and the shared layout that
 * both tag dialogs use. Every loop goes through kKinds, so selected tags come out positive first,
 * then neutral, then negative, each in list order.
 */
#include "tags/ui/tag_list_boxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>

#include "platform/error.h"
#include "platform/messages.h"

namespace {
constexpr bm::TagListKind kKinds[] = {bm::TagListKind::Positive, bm::TagListKind::Neutral, bm::TagListKind::Negative};
}

TagListBoxes::TagListBoxes(QWidget* parent) : QWidget(parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    const QString captions[] = {QStringLiteral("Positive"), QStringLiteral("Neutral"), QStringLiteral("Negative")};
    const QString names[] = {QStringLiteral("listBoxPos"), QStringLiteral("ListBoxNeu"), QStringLiteral("ListBoxNeg")};
    QListWidget** boxes[] = {&listBoxPos, &ListBoxNeu, &ListBoxNeg};
    // Row 0 holds the captions, row 1 the boxes, and row 2 the hint across all three columns.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QListWidget(this);
        box->setObjectName(names[i]);
        // Extended selection gives the Ctrl and Shift multi-select that the hint below the lists
        // describes.
        box->setSelectionMode(QAbstractItemView::ExtendedSelection);
        box->setMinimumSize(170, 240);
        auto* label = new QLabel(captions[i], this);
        label->setBuddy(box);
        g->addWidget(label, 0, i);
        g->addWidget(box, 1, i);
        *boxes[i] = box;
    }
    auto* hint = new QLabel(QStringLiteral("Hold Ctrl key pressed to select multiple tags"), this);
    g->addWidget(hint, 2, 0, 1, 3);
}

QListWidget* TagListBoxes::box(bm::TagListKind kind) const {
    switch (kind) {
        case bm::TagListKind::Positive: return listBoxPos;
        case bm::TagListKind::Neutral: return ListBoxNeu;
        case bm::TagListKind::Negative: return ListBoxNeg;
    }
    return nullptr;
}

bool TagListBoxes::LoadItemsFromFile(QListWidget* box, const QString& fileName) {
    bm::TagList list;
    try {
        list = bm::readTagList(fileName);
    } catch (const bm::Error& e) {
        // A file that cannot be read is reported, and its box keeps what it held. loadAll ignores
        // the result, so the other two lists still load.
        bm::messages().plain(QStringLiteral("Error loading file: ") + e.text());
        return false;
    }
    box->clear();
    box->addItems(list.lines);
    return true;
}

void TagListBoxes::loadAll(const QString& homePath) {
    for (bm::TagListKind kind : kKinds) LoadItemsFromFile(box(kind), bm::tagListPath(homePath, kind));
}

void TagListBoxes::deselectAll() {
    for (bm::TagListKind kind : kKinds) box(kind)->clearSelection();
}

QStringList TagListBoxes::selectedTags() const {
    QStringList out;
    for (bm::TagListKind kind : kKinds) {
        const QListWidget* b = box(kind);
        for (int row = 0; row < b->count(); ++row)
            if (b->item(row)->isSelected()) out << b->item(row)->text();
    }
    return out;
}

// The match ignores case, so a day tag "fomo" selects the list entry "FOMO". The first matching
// row wins, and -1 means no row matched.
int TagListBoxes::findEntry(const QListWidget* box, const QString& item) {
    for (int row = 0; row < box->count(); ++row)
        if (box->item(row)->text().compare(item, Qt::CaseInsensitive) == 0) return row;
    return -1;
}

void layOutTagDialog(QDialog* dialog, TagListBoxes* lists, QPushButton* primary, QPushButton* clear,
                     QPushButton* cancel, QWidget* below) {
    // Only the primary button reacts to Enter, even while Clear or Cancel has focus.
    primary->setDefault(true);
    clear->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {primary, clear, cancel}) buttons->addWidget(b);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);
    // The lists take all extra height; the optional widget sits between them and the right-aligned
    // buttons.
    outer->addWidget(lists, 1);
    if (below) outer->addWidget(below);
    outer->addLayout(buttons);
}
