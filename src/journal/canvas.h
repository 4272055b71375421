#pragma once
// The drawing surface the calendars paint on: exactly the operations they need, so that the
// window paints with QPainter and the tests record every call.
#include <QString>

#include "settings/settings_values.h"

namespace bm {

// A rectangle from (left, top) to (right, bottom); right and bottom lie just outside.
struct CanvasRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CanvasRect&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setBrushColor(TColor c) = 0;
    // Outline colour of rectangle(); the outline is one pixel wide.
    virtual void setPenColor(TColor c) = 0;
    // Fills with the brush colour, no outline.
    virtual void fillRect(const CanvasRect& r) = 0;
    // Fills with the brush and outlines with the pen.
    virtual void rectangle(const CanvasRect& r) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontColor(TColor c) = 0;
    virtual int textWidth(const QString& text) = 0;
    // Text with its top-left corner at (x, y), on a transparent background.
    virtual void textOut(int x, int y, const QString& text) = 0;
};

// Colours of the calendars, as stored ($00BBGGRR).
inline constexpr TColor kCalGreen = 0x008000;
inline constexpr TColor kCalRed = 0x0000FF;
inline constexpr TColor kCalBlack = 0x000000;
inline constexpr TColor kCalSilver = 0xC0C0C0;
inline constexpr TColor kCalWhite = 0xFFFFFF;
inline constexpr TColor kCalGrey = 0x808080;

// Money as the calendars write it: two decimals, the user's decimal separator, no grouping.
QString calendarMoney(double v);
// A sum rounded to cents, as the calendars judge its sign.
double calendarCents(double v);

}  // namespace bm
