/*
 * Paints a year view onto a Canvas: a centred title with the year's total, then twelve month boxes
 * in a four-by-three grid below a 50-pixel band, each filled by the sign of its month's sum.
 * yearMonthAt maps a point back onto that same grid, deriving column width and row height exactly
 * as the painter does, so a layout change in one must be repeated in the other.
 */
#include "journal/year_calendar.h"

#include <array>

#include "journal/daylist_query.h"

namespace bm {

void paintYearCalendar(Canvas& c, int width, int height, const std::vector<CalendarRow>& rows,
                       const CalendarLook& look) {
    c.setBrushColor(look.panel);
    c.fillRect({0, 0, width, height});
    // Integer division: for 400 x 350, colW = 100 and rowH = (350 - 50) / 3 = 100.
    const int colW = width / 4, rowH = (height - 50) / 3;

    std::array<double, 12> months{};
    double total = 0;
    for (const CalendarRow& r : rows) {
        if (r.monthNo < 1 || r.monthNo > 12) continue;
        months[size_t(r.monthNo - 1)] += r.sumTrades;
        total += r.sumTrades;
    }
    // calendarCents is applied to each month and to the raw total only after all rows are added,
    // so the total is not built from the twelve processed month sums.
    for (double& m : months) m = calendarCents(m);
    total = calendarCents(total);

    const QString title = QStringLiteral("Total Year P&L: ") + calendarMoney(total);
    c.setFontSize(11);
    c.setFontBold(true);
    c.setFontColor(total > 0 ? kCalGreen : total < 0 ? kCalRed : kCalBlack);
    c.textOut(width / 2 - c.textWidth(title) / 2, 10, title);

    c.setFontSize(10);
    c.setPenColor(kCalGrey);
    for (int m = 1; m <= 12; ++m) {
        const int k = m - 1;
        // For July, k = 6: column 6 % 4 = 2 and row 6 / 4 = 1, so x = 2 * colW and y = 50 + rowH.
        const int x = (k % 4) * colW, y = 50 + (k / 4) * rowH;
        const double sum = months[size_t(k)];
        c.setBrushColor(sum > 0 ? look.win : sum < 0 ? look.loss : kCalWhite);
        c.rectangle({x + 5, y + 5, x + colW - 5, y + rowH - 5});
        const QString name = monthName(m);
        c.setFontColor(kCalBlack);
        c.textOut(x + colW / 2 - c.textWidth(name) / 2, y + 10, name);
        const QString value = calendarMoney(sum);
        // A zero month has a white box but green text.
        c.setFontColor(sum >= 0 ? kCalGreen : kCalRed);
        c.textOut(x + colW / 2 - c.textWidth(value) / 2, y + rowH / 2, value);
    }
}

}  // namespace bm

namespace bm {

int yearMonthAt(int width, int height, int x, int y) {
    const int colW = width / 4, rowH = (height - 50) / 3;
    // A zero width or height would otherwise divide by zero below.
    if (colW <= 0 || rowH <= 0 || x < 0 || y < 50) return 0;
    const int col = x / colW, row = (y - 50) / rowH;
    // The remainder of the integer division leaves a strip right of and below the grid that
    // belongs to no month.
    if (col > 3 || row > 2) return 0;
    // The gaps between the boxes belong to no month.
    const int bx = x - col * colW, by = y - 50 - row * rowH;
    // With 400 x 350, the point (250, 170) gives col 2, row 1, bx 50, by 20, so month 7.
    if (bx < 5 || bx >= colW - 5 || by < 5 || by >= rowH - 5) return 0;
    return row * 4 + col + 1;
}

}  // namespace bm
