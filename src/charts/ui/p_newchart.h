#pragma once
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "charts/ui/image_view.h"

class TdbModule;
namespace bm {
class JournalHost;
}

// Adds a chart to the current day or changes an existing one, over the row the caller prepared
// in the chart-image data set. Every inserted image is written at once, as PNG.
class TfrAddNewChart : public QDialog {
    Q_OBJECT
public:
    TfrAddNewChart(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    void spBtnClipBoardClick();
    void spBtnFileClick();
    // The image of a file, as "Insert from file" takes it after its dialog; dropped files come here.
    void insertFromFile(const QString& path);
    // A file whose image is inserted as soon as the dialog shows (empty: none).
    void insertOnShow(const QString& path) { pendingFile_ = path; }
    void spBrtnSaveClick();
    void spBtnCancelClick();

    QLineEdit* dbeditChartName = nullptr;
    QPushButton* spBtnClipBoard = nullptr;
    QPushButton* spBtnFile = nullptr;
    bm::ImageView* imgPreview = nullptr;
    QPushButton* spBrtnSave = nullptr;
    QPushButton* spBtnCancel = nullptr;

    // However the dialog closes, the charts list of the current day is read again.
    void done(int result) override;
    // The close box and Escape act as "Cancel": nothing the dialog left unwritten stays pending.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void storeImage(const QImage& image);

    TdbModule& dm_;
    bm::JournalHost& host_;
    QString pendingFile_;
};
