/*
 * Paints a held image scaled into targetRect, keeping one cached copy at that size. setImage and
 * resizeEvent discard the copy, and paintEvent rebuilds it when its size no longer matches.
 */
#include "charts/ui/image_view.h"

#include <QPainter>
#include <QResizeEvent>

namespace bm {

ImageView::ImageView(Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    scaled_ = QImage();
    update();
}

QRect ImageView::targetRect() const {
    if (image_.isNull() || width() <= 0 || height() <= 0) return {};
    QSize s = image_.size();
    // ShrinkCentred keeps the natural size unless a side exceeds the widget. For example, a
    // 2000x1000 image in an 800x600 widget becomes 800x400, drawn at y 100.
    if (fit_ != Fit::ShrinkCentred || s.width() > width() || s.height() > height())
        s = s.scaled(size(), Qt::KeepAspectRatio);
    // Each side is at least one pixel, so an extreme aspect ratio still draws something.
    s = s.expandedTo(QSize(1, 1));
    if (fit_ == Fit::FillTopLeft) return QRect(QPoint(0, 0), s);
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void ImageView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    scaled_ = QImage();
}

void ImageView::paintEvent(QPaintEvent*) {
    const QRect r = targetRect();
    if (r.isEmpty()) return;
    if (scaled_.size() != r.size())
        scaled_ = r.size() == image_.size() ? image_ : image_.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(this);
    p.drawImage(r.topLeft(), scaled_);
}

}  // namespace bm
