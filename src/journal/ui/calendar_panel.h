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

    // Wide enough for eight columns of money at the calendar's point sizes.
    QSize sizeHint() const override { return {600, 330}; }
    QSize minimumSizeHint() const override { return {580, 300}; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void pnlCalendarResize();
    // The dates on which the selected account broke one of its rules, outlined in the month.
    void readRuleBreaks();
    std::vector<QDate> ruleBreaks_;

    TdbModule& dm_;
    bm::JournalHost& host_;
};
