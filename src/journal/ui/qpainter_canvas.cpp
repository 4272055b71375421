/*
 * Draws the calendars on a QPainter for the bm::Canvas interface, keeping fill, outline and text
 * colours and a font whose size and weight callers set. Font setters change only font_; the
 * painter receives it at the next textOut and metrics are rebuilt only when measured, so repeated
 * identical settings cost nothing.
 */
#include "journal/ui/qpainter_canvas.h"

#include <QFontMetrics>

QPainterCanvas::QPainterCanvas(QPainter& p) : p_(p), font_(p.font()), brush_(Qt::white), pen_(Qt::black), text_(Qt::black) {}

void QPainterCanvas::setBrushColor(bm::TColor c) { brush_ = bm::toQColor(c); }
void QPainterCanvas::setPenColor(bm::TColor c) { pen_ = bm::toQColor(c); }

void QPainterCanvas::fillRect(const bm::CanvasRect& r) {
    // QRect built from two points includes both, so right - 1 and bottom - 1 keep the right and
    // bottom edges exclusive: left 0, right 10 fills 10 pixels.
    p_.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), brush_);
}

void QPainterCanvas::rectangle(const bm::CanvasRect& r) {
    // The outline runs along the inside of the area, as a desktop canvas draws it.
    p_.setPen(QPen(pen_, 1));
    p_.setBrush(brush_);
    p_.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 2, r.bottom - 2)));
}

// A paint sets the font some hundred times, mostly to what it already is.
void QPainterCanvas::setFontSize(int points) {
    points = points > 0 ? points : 1;
    if (font_.pointSize() == points) return;
    font_.setPointSize(points);
    metrics_.reset();
    fontSet_ = false;
}

void QPainterCanvas::setFontBold(bool bold) {
    if (font_.bold() == bold) return;
    font_.setBold(bold);
    metrics_.reset();
    fontSet_ = false;
}

const QFontMetrics& QPainterCanvas::metrics() {
    if (!metrics_) metrics_.emplace(font_, p_.device());
    return *metrics_;
}
void QPainterCanvas::setFontColor(bm::TColor c) { text_ = bm::toQColor(c); }

int QPainterCanvas::textWidth(const QString& text) { return metrics().horizontalAdvance(text); }

void QPainterCanvas::textOut(int x, int y, const QString& text) {
    if (!fontSet_) {
        p_.setFont(font_);
        fontSet_ = true;
    }
    p_.setPen(text_);
    // Callers give the text's top; drawText takes the baseline, hence the ascent.
    p_.drawText(QPoint(x, y + metrics().ascent()), text);
}
