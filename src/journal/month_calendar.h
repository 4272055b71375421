#pragma once
// The month and year calendars of profit and loss, painted on a Canvas from the day list's rows.
#include <vector>

#include "journal/canvas.h"

namespace bm {

// What a calendar reads of one day-list row.
struct CalendarRow {
    int dayNo = 0;
    int monthNo = 0;
    double sumTrades = 0;  // an empty value reads as 0
};

struct CalendarLook {
    TColor win = 0;
    TColor loss = 0;
    TColor panel = kCalWhite;
    bool colorCalendar = true;  // the month's cells coloured by result (the year's always are)
};

struct MonthGeometry {
    int daysInMonth = 0;
    int firstDow = 1;  // 1 Monday .. 7 Sunday
    int colW = 0;
    int rows = 0;
    int rowH = 0;
    int weekX = 0;
    static constexpr int gridTop = 75;
};
MonthGeometry monthGeometry(int width, int height, int month, int year);
// The day of the month whose cell holds the point, or 0 (outside the grid, the weekly totals).
int monthDayAt(const MonthGeometry& g, int x, int y);

void paintMonthCalendar(Canvas& c, int width, int height, int month, int year, const std::vector<CalendarRow>& rows,
                        const CalendarLook& look);

// Drawn over a painted month: a frame two pixels wide just inside the grey border of each of
// these days (days of the month), leaving the cells' colours, texts and geometry as painted.
void outlineMonthDays(Canvas& c, int width, int height, int month, int year, const std::vector<int>& days,
                      TColor colour);

}  // namespace bm
