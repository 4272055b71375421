#pragma once
// Where the tag plates of a day go on the tag panel: rows of rounded plates, each as wide as its
// text plus 20 pixels, wrapping when the panel is full.
#include <QList>
#include <QRect>
#include <QSize>

namespace bm {

struct TagPlateGeometry {
    QRect plate;  // the rounded rectangle
    QRect label;  // the text, centred on the plate
};

inline constexpr int kTagPlateHeight = 20;
inline constexpr int kTagPlateLeft = 5;     // left margin, also where a new row starts
inline constexpr int kTagPlateRight = 5;    // right margin
inline constexpr int kTagPlateTop = 10;     // top of the first row
inline constexpr int kTagPlateGap = 5;      // between plates and between rows
inline constexpr int kTagPlatePadding = 20; // plate width beyond its text

// One entry per tag, in order, from the size of each tag's text and the panel's width.
QList<TagPlateGeometry> layoutTagPlates(const QList<QSize>& textSizes, int panelWidth);
// The height that shows every row of a layout: the lowest plate plus the top margin below it.
int tagPlatesHeight(const QList<TagPlateGeometry>& plates);

}  // namespace bm
