#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "tags/ui/tag_list_boxes.h"

class TdbModule;
namespace bm {
class JournalHost;
}

// "Tag selection": the tags the day list is narrowed to. Keeps the last choice for the next
// opening; "Filter" hands it to the main window.
class TfrTagSelection : public QDialog {
    Q_OBJECT
public:
    TfrTagSelection(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    bool FConfirmed = false;  // closed with "Filter"
    QString FSQLString;       // the last filter string built by "Filter", emptied by "Clear"

    // Loads the three lists and selects the remembered choice; runs once per opening.
    void FormActivate();
    void SelectItemsFromCommaSeparatedString(const QString& tags);
    void GenerateFilterString();

    void btnFilterClick();
    void btnClearClick();
    void btnCancelClick();
    void reject() override;  // the close box and Escape act as "Cancel"
    // Shows under the lists the filter the current picks would apply.
    void showFilterLine();

    TagListBoxes* lists = nullptr;
    QPushButton* btnFilter = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblFilterLine = nullptr;  // "Days carrying all of: ..."

protected:
    void showEvent(QShowEvent* e) override;

private:
    TdbModule& dm_;
    bm::JournalHost& host_;
};
