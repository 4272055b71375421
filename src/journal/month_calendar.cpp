/*
 * Lays out and paints a month calendar of daily results on a Canvas. monthGeometry fixes the grid
 * from the panel size and the month, and painting, hit-testing and outlining all place days
 * through that same layout, so a click or a frame lands on the cell painted. Painting sums the
 * rows per day, rounds to cents, then draws the title, headings, cells and weekly totals in that
 * order.
 */
#include "journal/month_calendar.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <cmath>

#include "store/trade_calc.h"

namespace bm {

double calendarCents(double v) { return roundMoney(v) + 0.0; }  // + 0.0: no negative zero

QString calendarMoney(double v) {
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(v, 'f', 2);
}

MonthGeometry monthGeometry(int width, int height, int month, int year) {
    MonthGeometry g;
    const QDate first(year, month, 1);
    g.daysInMonth = first.isValid() ? first.daysInMonth() : 0;
    g.firstDow = first.isValid() ? first.dayOfWeek() : 1;
    // Eight equal columns: seven for the days and the eighth for the weekly totals at weekX.
    g.colW = width / 8;
    // Counts cells from the Monday before the 1st; e.g. a 31-day month starting on a Saturday
    // (firstDow 6) needs ceil(36/7) = 6 rows.
    g.rows = int(std::ceil(double(g.daysInMonth + g.firstDow - 1) / 7.0));
    // Leaves 20 pixels below the grid; an invalid month has 0 days, so 0 rows and a row height of
    // 0.
    g.rowH = g.rows > 0 ? (height - MonthGeometry::gridTop - 20) / g.rows : 0;
    g.weekX = 7 * g.colW + 10;
    return g;
}

int monthDayAt(const MonthGeometry& g, int x, int y) {
    if (g.colW <= 0 || g.rowH <= 0 || x < 0 || y < MonthGeometry::gridTop) return 0;
    const int col = x / g.colW, row = (y - MonthGeometry::gridTop) / g.rowH;
    if (col > 6 || row >= g.rows) return 0;
    // Inverts the painter's cell index k = d + firstDow - 2; e.g. with firstDow 3, column 0 of row
    // 0 gives day -1 and so 0, while column 2 gives day 1.
    const int d = row * 7 + col - g.firstDow + 2;
    return d >= 1 && d <= g.daysInMonth ? d : 0;
}

namespace {

TColor signColor(double v) { return v >= 0 ? kCalGreen : kCalRed; }

}  // namespace

void paintMonthCalendar(Canvas& c, int width, int height, int month, int year, const std::vector<CalendarRow>& rows,
                        const CalendarLook& look) {
    const MonthGeometry g = monthGeometry(width, height, month, year);
    c.setBrushColor(look.panel);
    c.fillRect({0, 0, width, height});

    // Several rows of one day (one per account) make one cell.
    QHash<int, double> byDay;
    double total = 0;
    for (const CalendarRow& r : rows) {
        byDay[r.dayNo] += r.sumTrades;
        total += r.sumTrades;
    }
    // Sums of stored cents carry binary noise (0.3 - 0.1 - 0.2 is not 0): judge and show cents.
    for (double& v : byDay) v = calendarCents(v);
    total = calendarCents(total);

    const QString title = QStringLiteral("Monthly P&L: ") + calendarMoney(total);
    c.setFontSize(11);
    c.setFontBold(true);
    c.setFontColor(total > 0 ? kCalGreen : total < 0 ? kCalRed : kCalBlack);
    c.textOut(width / 2 - c.textWidth(title) / 2, 5, title);

    static const char* const headings[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    c.setFontSize(8);
    c.setFontBold(false);
    c.setFontColor(kCalBlack);
    for (int i = 0; i < 7; ++i) c.textOut(i * g.colW + g.colW / 4, 35, QString::fromLatin1(headings[i]));
    c.setFontBold(true);
    c.textOut(g.weekX, 35, QStringLiteral("Weekly P&L"));
    c.setFontBold(false);

    c.setPenColor(kCalGrey);
    double week = 0;
    int weekTop = MonthGeometry::gridTop;
    for (int d = 1; d <= g.daysInMonth; ++d) {
        // k counts cells from the grid's top-left, so day 1 sits in column firstDow - 1.
        const int k = d + g.firstDow - 2;
        const int col = k % 7, row = k / 7;
        const int x = col * g.colW, y = MonthGeometry::gridTop + row * g.rowH;
        if (col == 0) {
            week = 0;
            weekTop = y;
        }
        const auto entry = byDay.constFind(d);
        const bool has = entry != byDay.cend();
        // Saturday and Sunday (columns 5 and 6) start silver; a result colour replaces the default
        // only with colorCalendar on and a sum that is nonzero in cents.
        TColor cell = col >= 5 ? kCalSilver : kCalWhite;
        if (look.colorCalendar && has && *entry > 0) cell = look.win;
        if (look.colorCalendar && has && *entry < 0) cell = look.loss;
        c.setBrushColor(cell);
        c.rectangle({x, y, x + g.colW, y + g.rowH});

        // The size is left as last set: day numbers grow to 9 pt after the first day with a result.
        c.setFontBold(false);
        c.setFontColor(kCalBlack);
        c.textOut(x + 4, y + 2, QString::number(d));
        if (has) {
            c.setFontBold(true);
            c.setFontSize(9);
            c.setFontColor(signColor(*entry));
            c.textOut(x + g.colW / 4, y + g.rowH / 2, calendarMoney(*entry));
            // Rounded after each add, so the zero test and the colour below see cents rather than
            // accumulated noise.
            week = calendarCents(week + *entry);
        }
        // Written at the end of each calendar row and at the month's last day; a week whose total
        // is exactly 0, or that has no results, gets no figure.
        if ((col == 6 || d == g.daysInMonth) && week != 0) {
            c.setFontBold(true);
            c.setFontColor(signColor(week));
            c.textOut(g.weekX, weekTop + g.rowH / 3, calendarMoney(week));
        }
    }
}

void outlineMonthDays(Canvas& c, int width, int height, int month, int year, const std::vector<int>& days,
                      TColor colour) {
    const MonthGeometry g = monthGeometry(width, height, month, year);
    c.setBrushColor(colour);
    for (int d : days) {
        if (d < 1 || d > g.daysInMonth) continue;
        const int k = d + g.firstDow - 2;
        const int x = (k % 7) * g.colW, y = MonthGeometry::gridTop + (k / 7) * g.rowH;
        // Starting one pixel inside the cell keeps the cell's one-pixel grey outline visible
        // around the frame.
        const int l = x + 1, t = y + 1, r = x + g.colW - 1, b = y + g.rowH - 1;
        c.fillRect({l, t, r, t + 2});
        c.fillRect({l, b - 2, r, b});
        c.fillRect({l, t, l + 2, b});
        c.fillRect({r - 2, t, r, b});
    }
}

}  // namespace bm
