#pragma once
// A canvas that records what is drawn, with a fixed text width of 6 pixels a character.
#include <QString>
#include <vector>

#include "journal/canvas.h"

namespace bmtest {

struct DrawnText {
    int x, y;
    QString text;
    int size;
    bool bold;
    bm::TColor color;
};

struct DrawnRect {
    bm::CanvasRect r;
    bm::TColor brush, pen;
    bool outlined;  // rectangle() rather than fillRect()
};

class RecordingCanvas : public bm::Canvas {
public:
    std::vector<DrawnText> texts;
    std::vector<DrawnRect> rects;

    void setBrushColor(bm::TColor c) override { brush_ = c; }
    void setPenColor(bm::TColor c) override { pen_ = c; }
    void fillRect(const bm::CanvasRect& r) override { rects.push_back({r, brush_, pen_, false}); }
    void rectangle(const bm::CanvasRect& r) override { rects.push_back({r, brush_, pen_, true}); }
    void setFontSize(int points) override { size_ = points; }
    void setFontBold(bool bold) override { bold_ = bold; }
    void setFontColor(bm::TColor c) override { color_ = c; }
    int textWidth(const QString& text) override { return 6 * int(text.size()); }
    void textOut(int x, int y, const QString& text) override { texts.push_back({x, y, text, size_, bold_, color_}); }

    const DrawnText* text(const QString& t) const {
        for (const DrawnText& d : texts)
            if (d.text == t) return &d;
        return nullptr;
    }
    // Texts drawn with their left edge at x, in drawing order.
    std::vector<DrawnText> textsAt(int x) const {
        std::vector<DrawnText> out;
        for (const DrawnText& d : texts)
            if (d.x == x) out.push_back(d);
        return out;
    }
    // Outlined rectangles (cells, boxes), in drawing order.
    std::vector<DrawnRect> outlined() const {
        std::vector<DrawnRect> out;
        for (const DrawnRect& r : rects)
            if (r.outlined) out.push_back(r);
        return out;
    }

private:
    bm::TColor brush_ = 0, pen_ = 0, color_ = 0;
    int size_ = 0;
    bool bold_ = false;
};

}  // namespace bmtest
