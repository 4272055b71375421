/*
 * Checks the month and year calendar painters by drawing onto a RecordingCanvas and comparing the
 * recorded rectangles and texts with hand-worked positions, colours and sizes. Each test builds
 * CalendarRow values (day, month, amount) and paints through paintMonthCalendar or
 * paintYearCalendar with a CalendarLook from look(). It then reads the canvas back: rects in
 * drawing order, outlined() for the rectangles drawn with an outline, text() to find a drawn
 * string and textsAt() for the texts at one x position. The last test paints twice and then calls
 * outlineMonthDays on one canvas, so it relies on frames being appended after everything the month
 * painter drew.
 */
#include <gtest/gtest.h>

#include "journal/month_calendar.h"
#include "journal/recording_canvas.h"
#include "journal/year_calendar.h"

namespace {

using bm::CalendarRow;
using bmtest::RecordingCanvas;

// Three distinct colours handed to the painters; the tests only compare them by identity, which
// keeps win and loss cells apart from the painters' own kCal colours.
constexpr bm::TColor kWin = 0x00E1FDE2, kLoss = 0x00E6E1FD, kPanel = 0x00F0F0F0;

// Packs the colours in the order win, loss, panel, then the switch for colouring day cells; tests
// pass false to check that cells stay plain.
bm::CalendarLook look(bool colorCalendar = true) { return {kWin, kLoss, kPanel, colorCalendar}; }

TEST(MonthCalendar, GeometryFollowsTheSizeAndTheMonth) {
    // Every row fits colW = w/8 rounded down (seven day columns and the weekly one), weekX =
    // 7*colW + 10 and rowH = (h - 95)/rows rounded down: (390 - 95)/5 = 59, /4 = 73, /6 = 49, and
    // for 430x330 colW 53, weekX 381, rowH 47.
    const struct {
        int w, h, month, year;
        // firstDow counts Monday as 1: March and February 2021 open on a Monday, May on a Saturday
        // (6), September on a Wednesday (3); rows is the number of weeks the days span, e.g. 5
        // leading blanks plus 31 days in May need six rows.
        int firstDow, days, colW, rows, rowH, weekX;
    } cases[] = {
        {800, 390, 3, 2021, 1, 31, 100, 5, 59, 710},  // 31 days from a Monday
        {800, 390, 2, 2021, 1, 28, 100, 4, 73, 710},  // 28 days from a Monday: exactly four weeks
        {800, 390, 5, 2021, 6, 31, 100, 6, 49, 710},  // 31 days from a Saturday
        {430, 330, 9, 2021, 3, 30, 53, 5, 47, 381},
    };
    for (const auto& c : cases) {
        const bm::MonthGeometry g = bm::monthGeometry(c.w, c.h, c.month, c.year);
        EXPECT_EQ(g.firstDow, c.firstDow) << c.month;
        EXPECT_EQ(g.daysInMonth, c.days) << c.month;
        EXPECT_EQ(g.colW, c.colW) << c.month;
        EXPECT_EQ(g.rows, c.rows) << c.month;
        EXPECT_EQ(g.rowH, c.rowH) << c.month;
        EXPECT_EQ(g.weekX, c.weekX) << c.month;
    }
    // The first outlined rect is day 1 in column 0 of the first row, which starts at y 75 and is
    // rowH 59 high; its number sits 4 px right of and 2 px below the cell's corner.
    RecordingCanvas canvas;
    bm::paintMonthCalendar(canvas, 800, 390, 3, 2021, {}, look());
    ASSERT_EQ(canvas.outlined().size(), 31u);
    EXPECT_EQ(canvas.outlined().front().r, (bm::CanvasRect{0, 75, 100, 134}));
    const bmtest::DrawnText* one = canvas.text("1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->x, 4);
    EXPECT_EQ(one->y, 77);
    // May 2021: the 31st, a Monday, opens a sixth row.
    RecordingCanvas may;
    bm::paintMonthCalendar(may, 800, 390, 5, 2021, {}, look());
    // The 31st lands in row 5 (counted from 0), so with May's shorter rows its cell spans 75 +
    // 5*49 to 75 + 6*49.
    EXPECT_EQ(may.outlined().back().r, (bm::CanvasRect{0, 75 + 5 * 49, 100, 75 + 6 * 49}));
}

// September 2021 begins on a Wednesday: a partial first week, a zero day, a partial last week.
std::vector<CalendarRow> september() {
    // Day, month, amount: the two rows for the 1st sum to 70, and the month nets 100 - 30 - 20 + 0
    // + 40 = 90.
    return {{1, 9, 100}, {1, 9, -30}, {3, 9, -20}, {6, 9, 0}, {30, 9, 40}};
}

TEST(MonthCalendar, DaysAndWeeksAreSummedAndColouredByResult) {
    RecordingCanvas c;
    bm::paintMonthCalendar(c, 800, 390, 9, 2021, september(), look());

    // The first rect drawn is the background over the whole 800x390 area, in the look's panel
    // colour.
    ASSERT_FALSE(c.rects.empty());
    EXPECT_EQ(c.rects.front().r, (bm::CanvasRect{0, 0, 800, 390}));
    EXPECT_EQ(c.rects.front().brush, kPanel);

    const bmtest::DrawnText* title = c.text("Monthly P&L: 90.00");
    ASSERT_TRUE(title);
    // The title is centred on x 400, half the width, for a measured text width of 108.
    EXPECT_EQ(title->x, 400 - 108 / 2);
    EXPECT_EQ(title->y, 5);
    EXPECT_EQ(title->size, 11);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->color, bm::kCalGreen);

    const char* heads[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        const bmtest::DrawnText* h = c.text(heads[i]);
        ASSERT_TRUE(h) << heads[i];
        // Each heading starts 25 px into its 100 px column, at y 35.
        EXPECT_EQ(h->x, i * 100 + 25);
        EXPECT_EQ(h->y, 35);
        EXPECT_FALSE(h->bold);
        EXPECT_EQ(h->size, 8);
    }

    // Cells: day 1 in column 2 of row 0, day 6 (Monday) in column 0 of row 1.
    const auto cells = c.outlined();
    // The checks index this vector by day - 1, so it must hold exactly one outlined cell per day,
    // in day order.
    ASSERT_EQ(cells.size(), 30u);
    const struct {
        int day;
        bm::CanvasRect r;
        bm::TColor brush;
    } cellCases[] = {
        {1, {200, 75, 300, 134}, kWin},             // two accounts: +100 - 30
        {3, {400, 75, 500, 134}, kLoss},
        {4, {500, 75, 600, 134}, bm::kCalSilver},   // Saturday without result
        {6, {0, 134, 100, 193}, bm::kCalWhite},     // a day with result 0 keeps its plain colour
        {12, {600, 134, 700, 193}, bm::kCalSilver},
        {30, {300, 311, 400, 370}, kWin},
    };
    // In this month a day's column is (day + 1) % 7 and its row (day + 1)/7, e.g. day 30 gives
    // column 3, row 4, so its top is 75 + 4*59 = 311.
    for (const auto& cc : cellCases) {
        EXPECT_EQ(cells[size_t(cc.day - 1)].r, cc.r) << cc.day;
        EXPECT_EQ(cells[size_t(cc.day - 1)].brush, cc.brush) << cc.day;
        EXPECT_EQ(cells[size_t(cc.day - 1)].pen, bm::kCalGrey) << cc.day;
    }

    // Values are drawn bold at 9 pt, 25 px into the cell and rowH/2 = 29 px below its top (75 + 29
    // = 104); the zero day keeps a plain cell but its value text is green.
    const struct {
        const char* text;
        int x, y;
        bm::TColor color;
    } values[] = {{"70.00", 225, 104, bm::kCalGreen},
                  {"-20.00", 425, 104, bm::kCalRed},
                  {"0.00", 25, 163, bm::kCalGreen},
                  {"40.00", 325, 340, bm::kCalGreen}};
    for (const auto& v : values) {
        const bmtest::DrawnText* t = c.text(v.text);
        ASSERT_TRUE(t) << v.text;
        EXPECT_EQ(t->x, v.x) << v.text;
        EXPECT_EQ(t->y, v.y) << v.text;
        EXPECT_EQ(t->color, v.color) << v.text;
        EXPECT_TRUE(t->bold) << v.text;
        EXPECT_EQ(t->size, 9) << v.text;
    }

    // Weekly totals in the row of their week: the partial first week (1st to the 5th) and the
    // partial last week; the week of the zero day shows none.
    const auto weekly = c.textsAt(710);
    // Three texts sit at the weekly column: its heading and two totals, the first week's being 70
    // - 20 = 50; totals are placed a third of a row below the row top, 75 + 59/3 = 94.
    ASSERT_EQ(weekly.size(), 3u);
    EXPECT_EQ(weekly[0].text, "Weekly P&L");
    EXPECT_EQ(weekly[0].y, 35);
    EXPECT_TRUE(weekly[0].bold);
    EXPECT_EQ(weekly[1].text, "50.00");
    EXPECT_EQ(weekly[1].y, 75 + 59 / 3);
    EXPECT_EQ(weekly[1].color, bm::kCalGreen);
    EXPECT_EQ(weekly[2].text, "40.00");
    EXPECT_EQ(weekly[2].y, 311 + 59 / 3);

    // Day numbers: 8 pt up to the first day with a result, 9 pt after it.
    EXPECT_EQ(c.text("1")->size, 8);
    EXPECT_EQ(c.text("2")->size, 9);
    EXPECT_EQ(c.text("2")->color, bm::kCalBlack);
    EXPECT_FALSE(c.text("2")->bold);
}

TEST(MonthCalendar, NegativeWeekAndTitleAreRed) {
    RecordingCanvas c;
    // -15.5 + 5 = -10.5 makes the only weekly total and the whole month negative, so both are
    // drawn in the painters' red.
    bm::paintMonthCalendar(c, 800, 390, 9, 2021, {{6, 9, -15.5}, {7, 9, 5}}, look());
    const auto weekly = c.textsAt(710);
    ASSERT_EQ(weekly.size(), 2u);
    EXPECT_EQ(weekly[1].text, "-10.50");
    EXPECT_EQ(weekly[1].color, bm::kCalRed);
    ASSERT_TRUE(c.text("Monthly P&L: -10.50"));
    EXPECT_EQ(c.text("Monthly P&L: -10.50")->color, bm::kCalRed);
}

TEST(Calendars, SumsThatCancelOutToTheCentAreZero) {
    // Three accounts on the 6th: +0.30, -0.10, -0.20 add up to 5.6e-17 in binary.
    const std::vector<CalendarRow> rows{{6, 9, 0.3}, {6, 9, -0.1}, {6, 9, -0.2}};
    RecordingCanvas month;
    bm::paintMonthCalendar(month, 800, 390, 9, 2021, rows, look());
    // Index 5 is the 6th; its near-zero sum is treated as zero, so the cell stays plain, no weekly
    // total appears and the title is black rather than green.
    EXPECT_EQ(month.outlined()[5].brush, bm::kCalWhite);
    ASSERT_TRUE(month.text("0.00"));
    EXPECT_EQ(month.textsAt(710).size(), 1u);  // no weekly total
    ASSERT_TRUE(month.text("Monthly P&L: 0.00"));
    EXPECT_EQ(month.text("Monthly P&L: 0.00")->color, bm::kCalBlack);

    RecordingCanvas year;
    // Spread over three days of September, the same amounts make month box 8 sum to zero, and no
    // text may show a negative zero.
    bm::paintYearCalendar(year, 800, 350, {{1, 9, 0.3}, {2, 9, -0.1}, {3, 9, -0.2}}, look());
    EXPECT_EQ(year.outlined()[8].brush, bm::kCalWhite);
    ASSERT_TRUE(year.text("Total Year P&L: 0.00"));
    EXPECT_EQ(year.text("Total Year P&L: 0.00")->color, bm::kCalBlack);
    for (const auto& t : year.texts) EXPECT_NE(t.text, "-0.00");
}

TEST(MonthCalendar, WithoutColourCalendarCellsStayPlainButValuesKeepTheirColour) {
    RecordingCanvas c;
    bm::paintMonthCalendar(c, 800, 390, 9, 2021, september(), look(false));
    const auto cells = c.outlined();
    ASSERT_EQ(cells.size(), 30u);
    for (int d = 1; d <= 30; ++d) {
        // Column of day d when the 1st falls in column 2; columns 5 and 6 are Saturday and Sunday,
        // silver while the switch is off, every other cell white.
        const int col = (d + 3 - 2) % 7;
        EXPECT_EQ(cells[size_t(d - 1)].brush, col >= 5 ? bm::kCalSilver : bm::kCalWhite) << d;
    }
    // Value texts are still coloured by their sign whatever the switch says.
    EXPECT_EQ(c.text("-20.00")->color, bm::kCalRed);
    EXPECT_EQ(c.text("70.00")->color, bm::kCalGreen);
}

TEST(MonthCalendar, AnEmptyListDrawsThePlainMonthWithABlackZeroTitle) {
    RecordingCanvas c;
    // February 2021 is exactly four weeks from a Monday, hence 28 cells and no blank ones.
    bm::paintMonthCalendar(c, 800, 390, 2, 2021, {}, look());
    ASSERT_TRUE(c.text("Monthly P&L: 0.00"));
    EXPECT_EQ(c.text("Monthly P&L: 0.00")->color, bm::kCalBlack);
    EXPECT_EQ(c.textsAt(710).size(), 1u);  // the heading only
    EXPECT_EQ(c.outlined().size(), 28u);
    // Without rows every cell is either plain white or the weekend silver.
    for (const auto& r : c.outlined()) EXPECT_TRUE(r.brush == bm::kCalWhite || r.brush == bm::kCalSilver);
}

TEST(YearCalendar, MonthsAreSummedIntoTwelveBoxes) {
    // March +120; June +50 and -80; rows of no real month are ignored.
    const std::vector<CalendarRow> rows{{3, 3, 120}, {1, 6, 50}, {2, 6, -80}, {1, 13, 999}, {1, 0, 5}};
    RecordingCanvas c;
    bm::paintYearCalendar(c, 800, 350, rows, look(false));  // the colour switch does not matter here

    // The title sums 120 - 30 = 90 once the rows of months 13 and 0 are dropped; it is centred on
    // x 400 for a measured width of 126, at y 10.
    const bmtest::DrawnText* title = c.text("Total Year P&L: 90.00");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x, 400 - 126 / 2);
    EXPECT_EQ(title->y, 10);
    EXPECT_EQ(title->size, 11);
    EXPECT_EQ(title->color, bm::kCalGreen);

    // Boxes form four 200 px columns and three 100 px rows below y 50, each inset 5 px: June,
    // index 5, is column 1 of row 1, so 205..395 by 155..245.
    const auto boxes = c.outlined();
    ASSERT_EQ(boxes.size(), 12u);
    EXPECT_EQ(boxes[5].r, (bm::CanvasRect{205, 155, 395, 245}));  // June
    EXPECT_EQ(boxes[5].brush, kLoss);
    EXPECT_EQ(boxes[2].r, (bm::CanvasRect{405, 55, 595, 145}));  // March
    EXPECT_EQ(boxes[2].brush, kWin);
    EXPECT_EQ(boxes[11].r, (bm::CanvasRect{605, 255, 795, 345}));  // December
    for (int m : {0, 1, 3, 4, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(boxes[size_t(m)].brush, bm::kCalWhite) << m + 1;

    // Month names are centred on the box centre x 300, 5 px under the box top; the value below is
    // centred at y 200, the box's middle.
    const bmtest::DrawnText* june = c.text("June");
    ASSERT_TRUE(june);
    EXPECT_EQ(june->x, 300 - 24 / 2);
    EXPECT_EQ(june->y, 160);
    EXPECT_EQ(june->color, bm::kCalBlack);
    EXPECT_EQ(june->size, 10);
    EXPECT_TRUE(june->bold);
    const bmtest::DrawnText* juneValue = c.text("-30.00");
    ASSERT_TRUE(juneValue);
    EXPECT_EQ(juneValue->x, 300 - 36 / 2);
    EXPECT_EQ(juneValue->y, 200);
    EXPECT_EQ(juneValue->color, bm::kCalRed);
    ASSERT_TRUE(c.text("120.00"));
    EXPECT_EQ(c.text("120.00")->color, bm::kCalGreen);
    // The ten months without rows each draw 0.00 in green, whereas a zero title is black.
    int zeros = 0;
    for (const auto& t : c.texts)
        if (t.text == "0.00") {
            ++zeros;
            EXPECT_EQ(t.color, bm::kCalGreen);
        }
    EXPECT_EQ(zeros, 10);
}

TEST(YearCalendar, AnEmptyYearHasABlackZeroTitle) {
    RecordingCanvas c;
    bm::paintYearCalendar(c, 800, 350, {}, look());
    ASSERT_TRUE(c.text("Total Year P&L: 0.00"));
    EXPECT_EQ(c.text("Total Year P&L: 0.00")->color, bm::kCalBlack);
    // An empty year colours no box.
    for (const auto& b : c.outlined()) EXPECT_EQ(b.brush, bm::kCalWhite);
}

}  // namespace

namespace {

// Days that broke an account's rule get a frame inside their cell; the month itself is painted
// exactly as without it.
TEST(MonthCalendar, OutlinedDaysAreFramedInsideTheirCells) {
    // plain is the reference: everything the month painter drew on framed must stay unchanged and
    // in front of the frames, compared rect by rect.
    RecordingCanvas plain, framed;
    bm::paintMonthCalendar(plain, 800, 390, 3, 2021, {{3, 3, -500}}, look());
    bm::paintMonthCalendar(framed, 800, 390, 3, 2021, {{3, 3, -500}}, look());
    const size_t painted = framed.rects.size();
    // Each valid day adds four filled bars, appended in the order of the day list.
    bm::outlineMonthDays(framed, 800, 390, 3, 2021, {3, 31, 0, 32}, bm::kCalRed);
    ASSERT_EQ(framed.rects.size(), painted + 8);  // days 0 and 32 are not in March
    for (size_t i = 0; i < painted; ++i) EXPECT_EQ(framed.rects[i].r, plain.rects[i].r);
    // 3 March 2021, a Wednesday: the cell (200, 75)-(300, 134). 31 March: (200, 311)-(300, 370).
    const bm::CanvasRect expected[] = {{201, 76, 299, 78},   {201, 131, 299, 133}, {201, 76, 203, 133},
                                       {297, 76, 299, 133},  {201, 312, 299, 314}, {201, 367, 299, 369},
                                       {201, 312, 203, 369}, {297, 312, 299, 369}};
    // Per day the bars are top, bottom, left, right, 2 px thick and inset 1 px from the cell, e.g.
    // top 201..299 by 76..78 for the cell 200..300 by 75..134; they are filled in the given
    // colour, not outlined.
    for (size_t i = 0; i < 8; ++i) {
        const bmtest::DrawnRect& r = framed.rects[painted + i];
        EXPECT_EQ(r.r, expected[i]) << i;
        EXPECT_EQ(r.brush, bm::kCalRed);
        EXPECT_FALSE(r.outlined);
    }
}

}  // namespace
