#include "tags/tag_plates.h"

#include <algorithm>

namespace bm {

QList<TagPlateGeometry> layoutTagPlates(const QList<QSize>& textSizes, int panelWidth) {
    QList<TagPlateGeometry> out;
    out.reserve(textSizes.size());
    int x = kTagPlateLeft;
    int y = kTagPlateTop;
    for (const QSize& text : textSizes) {
        const int w = text.width() + kTagPlatePadding;
        // Also for the first plate: one too wide for the panel starts on the second row.
        if (x + w + kTagPlateRight > panelWidth) {
            x = kTagPlateLeft;
            y += kTagPlateHeight + kTagPlateGap;
        }
        TagPlateGeometry g;
        g.plate = QRect(x, y, w, kTagPlateHeight);
        // Integer division truncates toward zero, as the label offsets are meant to.
        g.label = QRect(x + (w - text.width()) / 2, y + (kTagPlateHeight - text.height()) / 2, text.width(),
                        text.height());
        out.append(g);
        x += w + kTagPlateGap;
    }
    return out;
}

int tagPlatesHeight(const QList<TagPlateGeometry>& plates) {
    int bottom = 0;
    for (const TagPlateGeometry& g : plates) bottom = std::max(bottom, g.plate.bottom() + 1);
    return bottom == 0 ? 0 : bottom + kTagPlateTop;
}

}  // namespace bm
