#include <gtest/gtest.h>

#include "journal/month_calendar.h"
#include "journal/year_calendar.h"

// 800 x 390, March 2021 begins on a Monday: colW 100, rows 5, rowH 59, the grid from y = 75.
TEST(CalendarHit, APointFindsTheDayOfItsCell) {
    const bm::MonthGeometry g = bm::monthGeometry(800, 390, 3, 2021);
    const struct {
        int x, y, day;
    } cases[] = {
        {0, 75, 1},     {99, 133, 1},   {100, 75, 2},   {650, 75, 7},  {0, 134, 8},
        {250, 250, 17}, {250, 310, 24}, {250, 320, 31}, {350, 320, 0},  // after the last day
        {720, 100, 0},                                                  // the weekly totals
        {50, 74, 0},                                                    // the headings
        {50, 370, 0},                                                   // below the grid
        {-1, 100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::monthDayAt(g, c.x, c.y), c.day) << c.x << "," << c.y;
    // A month beginning on a Wednesday leaves Monday and Tuesday of its first row empty.
    const bm::MonthGeometry w = bm::monthGeometry(800, 390, 1, 2025);
    EXPECT_EQ(bm::monthDayAt(w, 150, 80), 0);
    EXPECT_EQ(bm::monthDayAt(w, 250, 80), 1);
    EXPECT_EQ(bm::monthDayAt(w, 50, 140), 6);
}

// 800 x 350: colW 200, rowH 100; June is the box (205, 155)-(395, 245).
TEST(CalendarHit, APointFindsTheMonthOfItsBox) {
    const struct {
        int x, y, month;
    } cases[] = {{205, 155, 6}, {394, 244, 6},  {204, 155, 0}, {395, 200, 0},
                 {10, 60, 1},   {790, 340, 12}, {400, 20, 0},  {810, 100, 0}};
    for (const auto& c : cases) EXPECT_EQ(bm::yearMonthAt(800, 350, c.x, c.y), c.month) << c.x << "," << c.y;
}
