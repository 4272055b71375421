#pragma once
#include "journal/month_calendar.h"

namespace bm {

// Twelve month boxes in three rows of four under the year's total; the boxes are coloured by
// result whatever look.colorCalendar says. Rows with a month outside 1-12 are ignored.
void paintYearCalendar(Canvas& c, int width, int height, const std::vector<CalendarRow>& rows,
                       const CalendarLook& look);

// The month (1-12) whose box holds the point, or 0.
int yearMonthAt(int width, int height, int x, int y);

}  // namespace bm
