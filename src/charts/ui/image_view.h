#pragma once
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

namespace bm {

// Shows one image scaled with its proportions kept. The image is held as given (implicitly
// shared, so handing it from the pane to a dialog costs no copy); only a copy at the widget's
// size is kept for painting, so a huge screenshot is not rescaled at every paint.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class Fit {
        FillTopLeft,     // enlarges or shrinks to fill, anchored at the top left
        FitCentred,      // enlarges or shrinks to fit, centred
        ShrinkCentred,   // shrinks when larger than the widget, never enlarges; centred
    };
    explicit ImageView(Fit fit, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }
    const QImage& image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    // Where the image is drawn inside the widget, for the widget's current size.
    QRect targetRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Fit fit_;
    QImage image_;
    QImage scaled_;  // image_ at targetRect().size(), made on demand
};

// The wait cursor while a large screenshot is decoded or encoded (seconds for 40 megapixels).
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace bm
