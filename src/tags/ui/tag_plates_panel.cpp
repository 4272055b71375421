/*
 * Shows the current day's tags as rounded plates on a canvas that scrolls vertically. The
 * constructor connects four data-set signals to dayChanged. dayChanged reads the "Tags" column and
 * rebuilds only when that text differs from shown_. PopulateShapesWithLabels deletes the old
 * widgets and creates one PlateShape and one QLabel per tag, both children of canvas_. placePlates
 * then measures each label's text and sets both widgets from the geometry layoutTagPlates returns,
 * and resizeEvent reruns it so the rows wrap to the new width.
 */
#include "tags/ui/tag_plates_panel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "store/dataset.h"
#include "tags/tag_plates.h"
#include "tags/tag_string.h"

namespace {

const QColor kPlateFill(61, 80, 130);  // $82503D

// A rounded plate without an outline.
class PlateShape : public QWidget {
public:
    // Clicks pass through the plate to the panel beneath, and each label is made transparent the
    // same way, so no plate widget takes mouse events.
    explicit PlateShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kPlateFill);
        // Fills the whole rectangle placePlates gave the widget, with corners of radius 6 in both
        // directions.
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

}  // namespace

TagPlatesPanel::TagPlatesPanel(bm::DataSet& days, QWidget* parent) : QScrollArea(parent), days_(days) {
    setObjectName(QStringLiteral("tagPlates"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas keeps the size placePlates gives it instead of following the viewport, so the
    // height of the plate rows decides how far the area scrolls.
    setWidgetResizable(false);
    // Three rows of plates at the panel's usual height; the rest scroll.
    setFixedHeight(91);
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("pnlTagsCanvas"));
    setWidget(canvas_);

    connect(&days_, &bm::DataSet::dataChanged, this, [this] { dayChanged(); });
    connect(&days_, &bm::DataSet::rowsReset, this, [this] { dayChanged(); });
    connect(&days_, &bm::DataSet::stateChanged, this, [this] { dayChanged(); });
    connect(&days_, &bm::DataSet::afterPost, this, [this] { dayChanged(); });
    // built_ is still false here, so this first call always builds, even for an empty tag string.
    dayChanged();  // the list may already stand on a day
}

QString TagPlatesPanel::currentTags() const {
    // A closed data set or one with no current row reads as no tags, which clears the plates.
    if (!days_.isActive() || !days_.hasCurrent()) return {};
    return days_.asString(QStringLiteral("Tags"));
}

void TagPlatesPanel::dayChanged() {
    const QString tags = currentTags();
    // Every keystroke in the day's note notifies too; only a change of the tags rebuilds.
    if (built_ && tags == shown_) return;
    PopulateShapesWithLabels(tags);
}

void TagPlatesPanel::ClearPreviousShapesAndLabels() {
    // Each label is deleted before its shape, and plates_ is emptied afterwards so it keeps no
    // dangling pointers.
    for (qsizetype i = plates_.size() - 1; i >= 0; --i) {
        delete plates_[i].label;
        delete plates_[i].shape;
    }
    plates_.clear();
}

void TagPlatesPanel::PopulateShapesWithLabels(const QString& tags) {
    ClearPreviousShapesAndLabels();
    // Recording the text here lets dayChanged skip later notifications that carry the same tags,
    // even when this method was called directly.
    shown_ = tags;
    built_ = true;
    for (const QString& tag : bm::readTagString(tags, false)) {
        Plate p;
        p.shape = new PlateShape(canvas_);
        p.label = new QLabel(canvas_);
        // A tag is text, never markup.
        p.label->setTextFormat(Qt::PlainText);
        p.label->setText(tag);
        p.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // White whatever the style's palette says.
        QPalette pal = p.label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        p.label->setPalette(pal);
        p.label->setAutoFillBackground(false);
        p.shape->show();
        p.label->show();
        // Keeps the label above its plate in stacking order, so the text is never hidden by the
        // fill.
        p.label->raise();
        plates_.append(p);
    }
    placePlates();
}

void TagPlatesPanel::placePlates() {
    QList<QSize> sizes;
    sizes.reserve(plates_.size());
    for (const Plate& p : plates_) {
        const QFontMetrics fm(p.label->font());
        // Only the bare text size goes in; layoutTagPlates returns one plate rectangle and one
        // label rectangle per entry, in the same order as plates_.
        sizes.append(QSize(fm.horizontalAdvance(p.label->text()), fm.height()));
    }
    // The width the plates wrap in leaves room for the scroll bar when the rows need one.
    int width = viewport()->width();
    QList<bm::TagPlateGeometry> layout = bm::layoutTagPlates(sizes, width);
    // Example: a 300-pixel viewport whose rows come out taller than the fixed 91 while the bar is
    // still hidden. The bar will appear and narrow the viewport, so the layout is redone at 300
    // minus the bar's width to keep plates out from under it.
    if (bm::tagPlatesHeight(layout) > height() && !verticalScrollBar()->isVisible()) {
        width -= verticalScrollBar()->sizeHint().width();
        layout = bm::layoutTagPlates(sizes, width);
    }
    for (qsizetype i = 0; i < plates_.size(); ++i) {
        plates_[i].shape->setGeometry(layout[i].plate);
        plates_[i].label->setGeometry(layout[i].label);
    }
    // At least 1 by 1, so an empty tag list still leaves the canvas a valid size.
    canvas_->resize(std::max(width, 1), std::max(bm::tagPlatesHeight(layout), 1));
}

void TagPlatesPanel::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    placePlates();
}
