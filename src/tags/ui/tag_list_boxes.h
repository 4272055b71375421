#pragma once
// The three tag lists side by side, as both tag dialogs show them: "Positive", "Neutral",
// "Negative", each a list box in which Ctrl picks several entries.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "tags/tag_lists.h"

class TagListBoxes : public QWidget {
    Q_OBJECT
public:
    explicit TagListBoxes(QWidget* parent = nullptr);

    QListWidget* listBoxPos = nullptr;
    QListWidget* ListBoxNeu = nullptr;
    QListWidget* ListBoxNeg = nullptr;

    QListWidget* box(bm::TagListKind kind) const;

    // Replaces the entries of a box with the lines of a tag list file. A file that cannot be read
    // is reported ("Error loading file: " and the reason) and leaves the box as it was.
    static bool LoadItemsFromFile(QListWidget* box, const QString& fileName);
    // The three lists of a data folder, positive, neutral, negative.
    void loadAll(const QString& homePath);

    void deselectAll();
    // The selected entries: positive, then neutral, then negative, each in list order.
    QStringList selectedTags() const;
    // Row of the first entry equal to `item` regardless of letter case; -1 when there is none.
    static int findEntry(const QListWidget* box, const QString& item);
};

// Lays out a tag dialog: the three lists, `below` them (when given) a line of the dialog's own,
// then a row of its command buttons, the first of them the default one.
void layOutTagDialog(QDialog* dialog, TagListBoxes* lists, QPushButton* primary, QPushButton* clear,
                     QPushButton* cancel, QWidget* below = nullptr);
