#pragma once
#include <QDialog>
#include <QPushButton>

#include "tags/ui/tag_list_boxes.h"

class TdbModule;
namespace bm {
class JournalHost;
}

// "Select Tags for Selected Day": the tags of the day list's current day, picked from the three
// tag lists of the data folder.
class TfrSelectTag : public QDialog {
    Q_OBJECT
public:
    TfrSelectTag(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    // Loads the three lists and selects the current day's tags; runs once per opening.
    void FormActivate();
    void SelectItemsFromCommaSeparatedString(const QString& tags);
    // Builds the tag string from the selection and writes it into the current day.
    void GenerateTagString();

    void btnSaveClick();
    void btnClearClick();
    void btnCancelClick();

    TagListBoxes* lists = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TdbModule& dm_;
    bm::JournalHost& host_;
};
