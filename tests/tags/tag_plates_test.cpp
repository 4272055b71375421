#include "tags/tag_plates.h"

#include <gtest/gtest.h>

namespace {

struct PlatesCase {
    const char* name;
    QList<QSize> texts;
    int panelWidth;
    QList<QRect> plates, labels;
};

TEST(TagPlates, RowsWrapWhenThePanelIsFull) {
    const PlatesCase cases[] = {
        {"nothing", {}, 200, {}, {}},
        {"three of 60 on 200 pixels",
         {{60, 14}, {60, 14}, {60, 14}},
         200,
         {{5, 10, 80, 20}, {90, 10, 80, 20}, {5, 35, 80, 20}},
         {{15, 13, 60, 14}, {100, 13, 60, 14}, {15, 38, 60, 14}}},
        // Exactly filling the row: 5 + 190 + 5 = 200 still fits.
        {"exact fit", {{170, 16}}, 200, {{5, 10, 190, 20}}, {{15, 12, 170, 16}}},
        // Wider than the panel: a new row, even for the first plate.
        {"too wide, first", {{171, 16}, {10, 16}}, 200, {{5, 35, 191, 20}, {5, 60, 30, 20}}, {{15, 37, 171, 16}, {15, 62, 10, 16}}},
        // Odd differences truncate; a label taller than its plate moves up (toward zero: -1, not -2).
        {"odd and tall", {{61, 15}, {10, 23}}, 300, {{5, 10, 81, 20}, {91, 10, 30, 20}}, {{15, 12, 61, 15}, {101, 9, 10, 23}}},
        {"fourth row", {{150, 14}, {150, 14}, {150, 14}, {150, 14}}, 200,
         {{5, 10, 170, 20}, {5, 35, 170, 20}, {5, 60, 170, 20}, {5, 85, 170, 20}},
         {{15, 13, 150, 14}, {15, 38, 150, 14}, {15, 63, 150, 14}, {15, 88, 150, 14}}},
    };
    for (const PlatesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<bm::TagPlateGeometry> got = bm::layoutTagPlates(c.texts, c.panelWidth);
        QList<QRect> plates, labels;
        for (const auto& g : got) {
            plates << g.plate;
            labels << g.label;
        }
        EXPECT_EQ(plates, c.plates);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(TagPlates, HeightReachesBelowTheLowestRow) {
    EXPECT_EQ(bm::tagPlatesHeight({}), 0);
    // Three rows fit the 91-pixel panel; a fourth needs scrolling.
    EXPECT_EQ(bm::tagPlatesHeight(bm::layoutTagPlates({{150, 14}, {150, 14}, {150, 14}}, 200)), 90);
    EXPECT_EQ(bm::tagPlatesHeight(bm::layoutTagPlates({{150, 14}, {150, 14}, {150, 14}, {150, 14}}, 200)), 115);
}

}  // namespace
