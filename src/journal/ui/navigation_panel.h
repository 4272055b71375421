#pragma once
#include <QFrame>
#include <QPointer>

#include "journal/daylist_query.h"
#include "journal/ui/month_picker.h"

class QLabel;
class QPushButton;
class QToolButton;
class TdbModule;
class TfrTagSelection;
class QDate;
namespace bm {
class JournalHost;
class RadioGroup;
}  // namespace bm

// The choices above the day list: month and year with their steps and "Today", the range, the
// order, the tag filter switch and its dialog. A choice first stores a day row still being
// written, then has the host rebuild the list.
class TNavigationPanel : public QFrame {
    Q_OBJECT
public:
    TNavigationPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    int SelectedMonth = 1;
    int SelectedYear = 1;
    bm::DisplayRange displayRange() const;
    bool tagFilterOn() const;  // "Filter tags" at "Yes"

    // The choices the window opens with: this month, newest first, no tag filter. Only the order
    // reaches the day list; the caller builds the list once afterwards.
    void selectStartChoices();
    void SetMonthLabel();
    void SetCurrentDate();
    void setNavigationEnabled();
    // While busy, nothing here can start a rebuild of the day list.
    void setBusy(bool busy);
    // Shows under "Filter on tags" the tag filter in force, or nothing when none applies.
    void showTagFilter(const bm::DayListState& s);
    // The tag filter could not be applied: "Filter tags" goes back to "No" without a rebuild.
    void switchTagFilterOff();

    void rbgDisplayRangeClick();
    void rbgDisplaySortClick();
    void rbgTagsClick();
    void sbMonthPriorClick();
    void sbMonthNextClick();
    void sbYearPriorClick();
    void sbYearNextClick();
    void sbCurrentDayClick();
    void btnFilterTagsClick();

    // A click on the month or the year label: the month picker, open until a month is chosen.
    void lblMonthClick();
    TMonthPicker* monthPicker() const { return picker_.data(); }
    // Shows one month (the range becomes Month): the year calendar's click, the picker.
    void showMonthOf(int month, int year);
    // Shows the days from first to last: the month of the last, or "All" when they span more
    // than a year.
    void showDateRange(const QDate& first, const QDate& last);
    // The range and month as the program was left, before the first list is built.
    void restoreChoices(int range, int month, int year, int sort);

    // Made by the main window, which its confirmed choice reaches through applyTagFilter.
    TfrTagSelection* frTagSelection = nullptr;

    QToolButton* sbMonthPrior = nullptr;
    QToolButton* sbMonthNext = nullptr;
    QToolButton* sbYearPrior = nullptr;
    QToolButton* sbYearNext = nullptr;
    QToolButton* sbCurrentDay = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblYear = nullptr;
    bm::RadioGroup* rbgDisplayRange = nullptr;
    bm::RadioGroup* rbgDisplaySort = nullptr;
    bm::RadioGroup* rbgTags = nullptr;
    QPushButton* btnFilterTags = nullptr;
    QLabel* lblTagFilter = nullptr;  // the tag filter in force

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showMonth(int month, int year);
    void selectRange(bm::DisplayRange range);

    TdbModule& dm_;
    bm::JournalHost& host_;
    // The choices the day list was last built for, to put a control back when a change fails.
    int rangeShown_ = 0;
    int sortShown_ = 1;
    int tagsShown_ = 1;
    QPointer<TMonthPicker> picker_;
};
