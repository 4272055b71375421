#pragma once
#include <QFont>
#include <QFontMetrics>
#include <optional>
#include <QPainter>

#include "journal/canvas.h"

// The calendars' canvas on a QPainter; the font's family is the painter's, only size, weight
// and colour change.
class QPainterCanvas : public bm::Canvas {
public:
    explicit QPainterCanvas(QPainter& p);
    void setBrushColor(bm::TColor c) override;
    void setPenColor(bm::TColor c) override;
    void fillRect(const bm::CanvasRect& r) override;
    void rectangle(const bm::CanvasRect& r) override;
    void setFontSize(int points) override;
    void setFontBold(bool bold) override;
    void setFontColor(bm::TColor c) override;
    int textWidth(const QString& text) override;
    void textOut(int x, int y, const QString& text) override;

private:
    const QFontMetrics& metrics();

    QPainter& p_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;  // of font_, made when first needed after a change
    bool fontSet_ = false;                 // font_ is the painter's font
    QColor brush_, pen_, text_;
};
