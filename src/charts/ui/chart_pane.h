#pragma once
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "charts/ui/image_view.h"

class TdbModule;
class TfrChart;

// The image pane of the "Trades and charts" page: the chart clicked in the charts grid, with
// "Maximize" (the chart window) and "Open" (the desktop's image viewer) over it.
class TChartPane : public QWidget {
    Q_OBJECT
public:
    explicit TChartPane(TdbModule& dm, QWidget* parent = nullptr);
    ~TChartPane() override;

    // Loads the chart of the charts list's current row into the chart-image data set and the
    // pane; does nothing when the list has no rows. Throws Error when the stored bytes are not
    // an image (the pane is then empty).
    void LoadImageFromDB();
    void BitBtn1Click();  // "Maximize"
    void BitBtn2Click();  // "Open"

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    bm::ImageView* imgDayChart = nullptr;
    TfrChart* frChart() { return frChart_.get(); }

private:
    TdbModule& dm_;
    std::unique_ptr<TfrChart> frChart_;
};
