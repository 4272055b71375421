#pragma once
// The page "Tags": the positive, neutral and negative tag lists side by side.
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "tags/tag_lists.h"

namespace bm {

class TTagsPage : public QWidget {
    Q_OBJECT
public:
    explicit TTagsPage(QWidget* parent = nullptr);

    // Fills the three lists from the tag files of the data folder. A file that cannot be read
    // shows "Error loading file: " and the reason, and its list stays as it was.
    void load(const QString& homePath);
    // Writes the three lists in list order; the first file that cannot be written stops the save
    // with its error, the lists after it are not written.
    void save(const QString& homePath);

    void LoadItemsFromFile(int list, const QString& fileName);
    void SaveItemsToFile(int list, const QString& fileName);
    // Asks for a keyword and files it in alphabetical order; blanks only add nothing.
    void AddItemToListBox(int list);
    void removeSelected(int list);
    // Files a keyword at its place, letter case aside.
    void addSorted(int list, const QString& item);
    QStringList items(int list) const;

    static constexpr TagListKind kKinds[3] = {TagListKind::Positive, TagListKind::Neutral, TagListKind::Negative};
    std::array<QListWidget*, 3> lists{};
    std::array<QPushButton*, 3> btnAdd{};
    std::array<QPushButton*, 3> btnRemove{};
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

private:
    std::array<TextEncoding, 3> encodings_{TextEncoding::Ansi, TextEncoding::Ansi, TextEncoding::Ansi};
};

}  // namespace bm
