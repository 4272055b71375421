/*
 * A modal window that, each time the program shows it, takes the pane's current picture into its
 * own shrink-to-fit view.
 */
#include "charts/ui/p_DisplayChart.h"

#include <QShowEvent>
#include <QVBoxLayout>

TfrChart::TfrChart(const bm::ImageView& source, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      source_(source) {
    setObjectName(QStringLiteral("frChart"));
    setWindowTitle(QStringLiteral("frChart"));
    setModal(true);
    Image1 = new bm::ImageView(bm::ImageView::Fit::ShrinkCentred, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Image1);
    resize(1024, 700);
}

void TfrChart::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows, such as the window coming back from minimised, skip the reload, so only a
    // show made by the program pulls in a new picture.
    if (!e->spontaneous()) FormActivate();
}

void TfrChart::FormActivate() {
    // Shared, not copied: the window and the pane hold one decoded image between them.
    if (source_.hasImage()) Image1->setImage(source_.image());
}
