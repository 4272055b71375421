#include "journal/ui/calendar_panel.h"

#include <QPainter>

#include "journal/account_rules_store.h"
#include "journal/ui/qpainter_canvas.h"
#include "journal/year_calendar.h"
#include "platform/clock.h"
#include "platform/error.h"

void TCalendarPaintBox::paintEvent(QPaintEvent*) {
    auto* panel = qobject_cast<TCalendarPanel*>(parentWidget());
    if (!panel) return;
    QPainter p(this);
    p.setFont(font());
    QPainterCanvas canvas(p);
    panel->PaintBox1Paint(canvas, width(), height());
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(330);
}

void TCalendarPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pnlCalendarResize();
}

void TCalendarPanel::pnlCalendarResize() {
    PaintBox1->setGeometry(0, 0, width(), height());
    PaintBox1->update();
}

void TCalendarPanel::RepaintCalendar() {
    // "All" has no calendar: the day list takes the room.
    const bm::DisplayRange range = host_.dayListState().displayRange;
    setVisible(range == bm::DisplayRange::Month || range == bm::DisplayRange::Year);
    readRuleBreaks();
    PaintBox1->update();
}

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
    look.win = st.colorWin;
    look.loss = st.colorLoose;
    look.colorCalendar = st.colorCalendar;
    look.panel = bm::fromQColor(palette().color(QPalette::Window));
    if (s.displayRange == bm::DisplayRange::Month) {
        bm::paintMonthCalendar(c, width, height, s.selectedMonth, s.selectedYear, dayRows(), look);
        std::vector<int> broken;
        for (const QDate& d : ruleBreaks_)
            if (d.month() == s.selectedMonth && d.year() == s.selectedYear) broken.push_back(d.day());
        // In the red of the loss texts: the loss colour itself would vanish on a losing day's cell.
        if (!broken.empty())
            bm::outlineMonthDays(c, width, height, s.selectedMonth, s.selectedYear, broken, bm::kCalRed);
    } else if (s.displayRange == bm::DisplayRange::Year)
        bm::paintYearCalendar(c, width, height, dayRows(), look);
}

void TCalendarPanel::readRuleBreaks() {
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
