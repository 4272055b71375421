#pragma once
#include <QDate>
#include <QWidget>

#include "journal/month_calendar.h"
#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

// The paint box of the calendar panel: asks its panel to paint.
class TCalendarPaintBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

// The calendar below the day list: the month for the range "Month", the year for "Year", nothing
// for "All". Reads the day list afresh on every paint and keeps nothing between paints.
class TCalendarPanel : public QWidget {
    Q_OBJECT
public:
    TCalendarPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    TCalendarPaintBox* PaintBox1 = nullptr;

    void RepaintCalendar();
    // Paints onto any canvas; the paint box's handler.
    void PaintBox1Paint(bm::Canvas& c, int width, int height);
    // The rows of the day list as the calendars read them; the current row does not move.
    std::vector<bm::CalendarRow> dayRows() const;

    // The date of the month calendar's cell at a point of the paint box (invalid outside), and
    // the month of the year calendar's box (0 outside). Only for the range shown.
    QDate dayAt(const QPoint& p) const;
    int monthAt(const QPoint& p) const;
    // A click on a day selects its first row in the day list; on a month shows that month. A
    // double-click on a day without a row asks for a new trading day on it.
    void clickAt(const QPoint& p);
    void doubleClickAt(const QPoint& p);
    // The cursor and the tooltip say what a click does there.
    void hoverAt(const QPoint& p);

Q_SIGNALS:
    void monthChosen(int month, int year);
    void newDayRequested(const QDate& date);

public:
    // Wide enough for eight columns of money at the calendar's point sizes.
    QSize sizeHint() const override { return {600, 330}; }
    QSize minimumSizeHint() const override { return {580, 300}; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void pnlCalendarResize();
    int firstRowOf(const QDate& date) const;  // in the list's order; -1 when none
    // The dates on which the selected account broke one of its rules, outlined in the month.
    void readRuleBreaks();
    std::vector<QDate> ruleBreaks_;

    TdbModule& dm_;
    bm::JournalHost& host_;
};
