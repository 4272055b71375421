#pragma once
#include <QDialog>

#include "charts/ui/image_view.h"

// The chart image on its own, maximised: centred, shrunk to fit when larger than the window,
// never enlarged. Keeps its last image between showings.
class TfrChart : public QDialog {
    Q_OBJECT
public:
    // `source` is the image pane whose picture each showing takes over.
    explicit TfrChart(const bm::ImageView& source, QWidget* parent = nullptr);

    void FormActivate();
    bm::ImageView* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const bm::ImageView& source_;
};
