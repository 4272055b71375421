#pragma once
// The tags of the current day as rounded plates with white text, wrapping onto further rows; a
// scroll bar reaches the rows below the visible ones.
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QString>

namespace bm {
class DataSet;
}

class TagPlatesPanel : public QScrollArea {
    Q_OBJECT
public:
    // Follows the current row of `days` (its "Tags" column).
    explicit TagPlatesPanel(bm::DataSet& days, QWidget* parent = nullptr);

    // Removes the old plates and builds one per tag of the string (blanks separate tags too).
    void PopulateShapesWithLabels(const QString& tags);
    void ClearPreviousShapesAndLabels();
    // Reads the current day's tags again and rebuilds when they differ from the plates shown.
    void dayChanged();

    struct Plate {
        QWidget* shape = nullptr;
        QLabel* label = nullptr;
    };
    const QList<Plate>& plates() const { return plates_; }
    QWidget* canvas() const { return canvas_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void placePlates();
    QString currentTags() const;

    bm::DataSet& days_;
    QWidget* canvas_ = nullptr;
    QList<Plate> plates_;
    QString shown_;
    bool built_ = false;
};
