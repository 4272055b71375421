/*
 * Draws the month or year calendar below the day list and turns clicks and hovers on it into moves
 * of the day list, month choices and requests for new days. The paint box only forwards to its
 * parent panel. Its paint event wraps a QPainter in a canvas, and wraps that in a second canvas
 * that maps each fixed colour in the dark theme. Its mouse events go to the panel's clickAt,
 * doubleClickAt and hoverAt. On each paint the panel reads the range and selected month from the
 * host and the rows from the day query. The only state it keeps is the list of rule-break dates,
 * which RepaintCalendar refreshes before it asks for a repaint.
 */
#include "journal/ui/calendar_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "journal/account_rules_store.h"
#include "journal/ui/qpainter_canvas.h"
#include "journal/year_calendar.h"
#include "widgets/guard.h"
#include "widgets/theme_apply.h"

namespace {
// The calendars paint their fixed colours; in the dark theme each is passed through a map.
class ThemedCanvas : public bm::Canvas {
public:
    // Holds a reference to the inner canvas, so that canvas must outlive this one; paintEvent
    // builds both on the stack, inner first. Every call passes straight through, and only colours
    // go through map on the way.
    ThemedCanvas(bm::Canvas& inner, bool dark) : c_(inner), dark_(dark) {}
    void setBrushColor(bm::TColor c) override { c_.setBrushColor(map(c)); }
    void setPenColor(bm::TColor c) override { c_.setPenColor(map(c)); }
    void fillRect(const bm::CanvasRect& r) override { c_.fillRect(r); }
    void rectangle(const bm::CanvasRect& r) override { c_.rectangle(r); }
    void setFontSize(int points) override { c_.setFontSize(points); }
    void setFontBold(bool bold) override { c_.setFontBold(bold); }
    void setFontColor(bm::TColor c) override { c_.setFontColor(map(c)); }
    int textWidth(const QString& text) override { return c_.textWidth(text); }
    void textOut(int x, int y, const QString& text) override { c_.textOut(x, y, text); }

private:
    // In the light theme each colour passes unchanged; in the dark theme darkCalendarColor chooses
    // the replacement.
    bm::TColor map(bm::TColor c) const { return dark_ ? bm::darkCalendarColor(c) : c; }
    bm::Canvas& c_;
    bool dark_;
};
}  // namespace
#include "platform/clock.h"
#include "platform/error.h"

// The paint box paints only as a child of a calendar panel; anywhere else it draws nothing. The
// theme is read on each paint, so a theme switch shows at the next repaint.
void TCalendarPaintBox::paintEvent(QPaintEvent*) {
    auto* panel = qobject_cast<TCalendarPanel*>(parentWidget());
    if (!panel) return;
    QPainter p(this);
    p.setFont(font());
    QPainterCanvas painted(p);
    ThemedCanvas canvas(painted, bm::darkThemeActive());
    panel->PaintBox1Paint(canvas, width(), height());
}

// The base handler runs first. Only a left-button release goes on to the panel, and clickAt runs
// inside bm::guard like the other click handlers.
void TCalendarPaintBox::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    if (auto* panel = qobject_cast<TCalendarPanel*>(parentWidget()))
        bm::guard([&] { panel->clickAt(e->position().toPoint()); });
}

void TCalendarPaintBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    if (auto* panel = qobject_cast<TCalendarPanel*>(parentWidget()))
        bm::guard([&] { panel->doubleClickAt(e->position().toPoint()); });
}

// The constructor switches mouse tracking on, so this runs on every move, not only while a button
// is held, and keeps the cursor and tooltip current.
void TCalendarPaintBox::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    if (auto* panel = qobject_cast<TCalendarPanel*>(parentWidget())) panel->hoverAt(e->position().toPoint());
}

TCalendarPanel::TCalendarPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("pnlCalendar"));
    PaintBox1 = new TCalendarPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    // Segoe UI where installed; else a narrow sans, so that money fits the cells.
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                   QStringLiteral("Arial"), f.defaultFamily()});
    f.setStyleHint(QFont::SansSerif);
    PaintBox1->setFont(f);
    PaintBox1->setMouseTracking(true);
    // Only the height is fixed, and it matches sizeHint's height; the width follows the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(330);
}

void TCalendarPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pnlCalendarResize();
}

// The paint box always covers the whole panel. Hit tests use its width and height, so they meet
// the same geometry the calendar was painted with.
void TCalendarPanel::pnlCalendarResize() {
    PaintBox1->setGeometry(0, 0, width(), height());
    PaintBox1->update();
}

void TCalendarPanel::RepaintCalendar() {
    // "All" has no calendar: the day list takes the room.
    const bm::DisplayRange range = host_.dayListState().displayRange;
    setVisible(range == bm::DisplayRange::Month || range == bm::DisplayRange::Year);
    // Rule breaks are read again only here. Paints in between reuse ruleBreaks_, so a change to
    // the account shows after the next RepaintCalendar.
    readRuleBreaks();
    PaintBox1->update();
}

// Reads by position through valueAt, so the current row of qryDays stays put. A missing field
// leaves that member at CalendarRow's default. For example, a query without MonthNo gives rows
// that keep the default monthNo. An inactive query gives an empty vector.
std::vector<bm::CalendarRow> TCalendarPanel::dayRows() const {
    std::vector<bm::CalendarRow> rows;
    const bm::DataSet& days = dm_.qryDays;
    if (!days.isActive()) return rows;
    const int fDay = days.fieldIndex(QStringLiteral("DayNo"));
    const int fMonth = days.fieldIndex(QStringLiteral("MonthNo"));
    const int fSum = days.fieldIndex(QStringLiteral("SumTrades"));
    rows.reserve(size_t(days.recordCount()));
    for (int pos = 0; pos < days.recordCount(); ++pos) {
        bm::CalendarRow r;
        if (fDay >= 0) r.dayNo = int(days.valueAt(pos, fDay).toLongLong());
        if (fMonth >= 0) r.monthNo = int(days.valueAt(pos, fMonth).toLongLong());
        if (fSum >= 0) r.sumTrades = days.valueAt(pos, fSum).toDouble();  // empty reads as 0
        rows.push_back(r);
    }
    return rows;
}

void TCalendarPanel::PaintBox1Paint(bm::Canvas& c, int width, int height) {
    const bm::DayListState s = host_.dayListState();
    const bm::Settings& st = host_.currentSettings();
    bm::CalendarLook look;
    const bool dark = bm::darkThemeActive();
    // Win and loss come from the settings, shaded for the theme; the panel colour is the palette's
    // window colour, so the area around the cells blends with the widget.
    look.win = bm::fromQColor(bm::resultCellShade(st.colorWin, dark));
    look.loss = bm::fromQColor(bm::resultCellShade(st.colorLoose, dark));
    look.colorCalendar = st.colorCalendar;
    look.panel = bm::fromQColor(palette().color(QPalette::Window));
    if (s.displayRange == bm::DisplayRange::Month) {
        bm::paintMonthCalendar(c, width, height, s.selectedMonth, s.selectedYear, dayRows(), look);
        std::vector<int> broken;
        // ruleBreaks_ may hold dates of any month. A break on the 5th of the shown month becomes
        // day 5; a break in another month or year is skipped. The outline is drawn after the month
        // so it lies over the cells' fill.
        for (const QDate& d : ruleBreaks_)
            if (d.month() == s.selectedMonth && d.year() == s.selectedYear) broken.push_back(d.day());
        // In the red of the loss texts: the loss colour itself would vanish on a losing day's cell.
        if (!broken.empty())
            bm::outlineMonthDays(c, width, height, s.selectedMonth, s.selectedYear, broken, bm::kCalRed);
    } else if (s.displayRange == bm::DisplayRange::Year)
        bm::paintYearCalendar(c, width, height, dayRows(), look);
}

// Uses the same monthGeometry the painter uses, so a hit matches the drawn cells. A non-positive
// day from monthDayAt means no cell, and the result is an invalid date.
QDate TCalendarPanel::dayAt(const QPoint& p) const {
    const bm::DayListState s = host_.dayListState();
    if (s.displayRange != bm::DisplayRange::Month) return {};
    const bm::MonthGeometry g =
        bm::monthGeometry(PaintBox1->width(), PaintBox1->height(), s.selectedMonth, s.selectedYear);
    const int d = bm::monthDayAt(g, p.x(), p.y());
    return d > 0 ? QDate(s.selectedYear, s.selectedMonth, d) : QDate();
}

// Returns 0 outside the Year range; callers take 0 to mean no month box.
int TCalendarPanel::monthAt(const QPoint& p) const {
    if (host_.dayListState().displayRange != bm::DisplayRange::Year) return 0;
    return bm::yearMonthAt(PaintBox1->width(), PaintBox1->height(), p.x(), p.y());
}

// Compares the first ten characters of the Date text with ISO yyyy-MM-dd, so a stored value with a
// time part still matches. The scan runs from the top, so when several rows share a date, the
// first in the list's current order wins.
int TCalendarPanel::firstRowOf(const QDate& date) const {
    const bm::DataSet& days = dm_.qryDays;
    if (!days.isActive() || !date.isValid()) return -1;
    const int fDate = days.fieldIndex(QStringLiteral("Date"));
    if (fDate < 0) return -1;
    const QString iso = date.toString(Qt::ISODate);
    for (int pos = 0; pos < days.recordCount(); ++pos)
        if (bm::DataSet::textOf(days.valueAt(pos, fDate)).left(10) == iso) return pos;
    return -1;
}

void TCalendarPanel::clickAt(const QPoint& p) {
    // At most one branch can act. monthAt is 0 outside the Year range, and dayAt is invalid
    // outside the Month range.
    if (const int m = monthAt(p)) {
        Q_EMIT monthChosen(m, host_.dayListState().selectedYear);
        return;
    }
    const int row = firstRowOf(dayAt(p));
    // A day without a row does nothing on a single click; a double-click on it asks for a new day
    // instead.
    if (row < 0) return;
    // A note typed on the day before is written as the list moves, as with a click in the list.
    bm::writePendingDay(dm_.qryDays);
    dm_.qryDays.moveTo(row);
}

// Acts only for a date with no row. On a day that has rows, the release of the double-click has
// already selected the row through clickAt.
void TCalendarPanel::doubleClickAt(const QPoint& p) {
    const QDate d = dayAt(p);
    if (d.isValid() && firstRowOf(d) < 0) Q_EMIT newDayRequested(d);
}

void TCalendarPanel::hoverAt(const QPoint& p) {
    QString tip;
    if (monthAt(p) > 0) {
        tip = QStringLiteral("Click to show this month");
    } else if (const QDate d = dayAt(p); d.isValid()) {
        tip = firstRowOf(d) >= 0 ? QStringLiteral("Click to select this day in the list")
                                 : QStringLiteral("Double-click to add a trading day on this date");
    }
    // An empty tip means the point is over nothing clickable, so the cursor goes back to the
    // arrow.
    PaintBox1->setCursor(tip.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    PaintBox1->setToolTip(tip);
}

void TCalendarPanel::readRuleBreaks() {
    // The list is cleared first, so with no account (id 0), a closed connection or a failed
    // evaluation the month shows no outlines. Each step whose breaks is not None adds its date, so
    // one date may appear more than once; that only draws the same outline again.
    ruleBreaks_.clear();
    const int account = host_.selectedAccountId();
    if (account == 0 || !dm_.conBrindlemark.isOpen()) return;
    try {
        if (const auto e = bm::evaluateAccount(dm_.conBrindlemark, account, bm::today()))
            for (const bm::RuleStep& step : e->status.steps)
                if (step.breaks != bm::BrokenRule::None) ruleBreaks_.push_back(step.date);
    } catch (const bm::Error&) {
        // The status line above shows why the rules cannot be read; the calendar shows the days.
    }
}
