/*
 * Holds the controls that decide which days the day list shows, and passes each choice on to the
 * host's refreshDayList. Every handler first writes any pending day row through writePendingDay.
 * Radio handlers pass a callback that puts the group back to the choice recorded in rangeShown_,
 * sortShown_ or tagsShown_, and they record the new choice only after the write. Changes made by
 * code go through restoreChoice, which blocks signals, so no handler runs twice. SetMonthLabel
 * follows each change of SelectedMonth and SelectedYear.
 */
#include "journal/ui/navigation_panel.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "journal/ui/month_picker.h"
#include "platform/clock.h"
#include "store/p_dbmodule.h"
#include "tags/tag_string.h"
#include "tags/ui/p_tagselection.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/journal_host.h"
#include "widgets/radio_group.h"

namespace {
// With the group's signals blocked, clicked never fires here, so setting a choice from code runs
// no handler and starts no rebuild.
void restoreChoice(bm::RadioGroup* g, int index) {
    const QSignalBlocker block(g);
    g->setItemIndex(index);
}
}  // namespace

TNavigationPanel::TNavigationPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QFrame(parent), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("pnlNavigation"));
    setFrameShape(QFrame::StyledPanel);
    // Row 0 holds the arrows, the labels and Today, and column 7 takes the spare width. Rows 1 to
    // 3 span all eight columns.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(6);
    sbMonthPrior = bm::toolButton(this, QStyle::SP_ArrowLeft, QStringLiteral("Previous month"));
    sbMonthNext = bm::toolButton(this, QStyle::SP_ArrowRight, QStringLiteral("Next month"));
    sbYearPrior = bm::toolButton(this, QStyle::SP_ArrowLeft, QStringLiteral("Previous year"));
    sbYearNext = bm::toolButton(this, QStyle::SP_ArrowRight, QStringLiteral("Next year"));
    sbCurrentDay = bm::toolButton(this, bm::IconKind::Today, QStringLiteral("Current month"), QStringLiteral("Today"));
    lblMonth = new QLabel(this);
    lblYear = new QLabel(this);
    for (QLabel* l : {lblMonth, lblYear}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(96);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 1);
        l->setFont(f);
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(QStringLiteral("Choose a month and year"));
        // The filter turns a left click on either label into the month picker.
        l->installEventFilter(this);
    }
    g->addWidget(sbMonthPrior, 0, 0);
    g->addWidget(lblMonth, 0, 1);
    g->addWidget(sbMonthNext, 0, 2);
    g->addWidget(sbYearPrior, 0, 3);
    g->addWidget(lblYear, 0, 4);
    g->addWidget(sbYearNext, 0, 5);
    g->addWidget(sbCurrentDay, 0, 6);
    g->setColumnStretch(7, 1);

    rbgDisplayRange =
        new bm::RadioGroup(QStringLiteral("Display selected"),
                           {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("All")}, this);
    rbgDisplaySort = new bm::RadioGroup(QStringLiteral("Sort"), {QStringLiteral("Asc"), QStringLiteral("Desc")}, this);
    rbgTags = new bm::RadioGroup(QStringLiteral("Filter tags"), {QStringLiteral("Yes"), QStringLiteral("No")}, this);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbgDisplayRange, 3);
    radios->addWidget(rbgDisplaySort, 2);
    radios->addWidget(rbgTags, 2);
    g->addLayout(radios, 1, 0, 1, 8);
    btnFilterTags = new QPushButton(QStringLiteral("Filter on tags"), this);
    g->addWidget(btnFilterTags, 2, 0, 1, 8);
    lblTagFilter = new QLabel(this);
    lblTagFilter->setObjectName(QStringLiteral("lblTagFilter"));
    lblTagFilter->setWordWrap(true);
    lblTagFilter->setStyleSheet(
        QStringLiteral("QLabel { background: #FFF4CC; color: #5A4500; border: 1px solid #E0C060; padding: 3px 6px; }"));
    lblTagFilter->hide();
    g->addWidget(lblTagFilter, 3, 0, 1, 8);

    // Each button and radio click runs its handler inside bm::guard.
    connect(sbMonthPrior, &QToolButton::clicked, this, [this] { bm::guard([this] { sbMonthPriorClick(); }); });
    connect(sbMonthNext, &QToolButton::clicked, this, [this] { bm::guard([this] { sbMonthNextClick(); }); });
    connect(sbYearPrior, &QToolButton::clicked, this, [this] { bm::guard([this] { sbYearPriorClick(); }); });
    connect(sbYearNext, &QToolButton::clicked, this, [this] { bm::guard([this] { sbYearNextClick(); }); });
    connect(sbCurrentDay, &QToolButton::clicked, this, [this] { bm::guard([this] { sbCurrentDayClick(); }); });
    connect(rbgDisplayRange, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgDisplayRangeClick(); }); });
    connect(rbgDisplaySort, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgDisplaySortClick(); }); });
    connect(rbgTags, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgTagsClick(); }); });
    connect(btnFilterTags, &QPushButton::clicked, this, [this] { bm::guard([this] { btnFilterTagsClick(); }); });
}

// Casts the radio index straight to DisplayRange, so the items must be listed in the enum's order.
bm::DisplayRange TNavigationPanel::displayRange() const {
    return static_cast<bm::DisplayRange>(rbgDisplayRange->itemIndex());
}

bool TNavigationPanel::tagFilterOn() const { return rbgTags->itemIndex() == 0; }

// Each choice is set with signals blocked and its handler is then called directly, outside any
// guard, so an exception reaches the caller. The range runs only setNavigationEnabled and the tags
// run nothing, so no rebuild happens. The sort runs its handler, which sets the query's index.
void TNavigationPanel::selectStartChoices() {
    SetCurrentDate();
    // Selecting the choices runs their handlers; here a failing one must end the start-up.
    auto select = [](bm::RadioGroup* g, int index, const std::function<void()>& handler) {
        {
            const QSignalBlocker block(g);
            g->setItemIndex(index);
        }
        handler();
    };
    select(rbgDisplayRange, int(bm::DisplayRange::Month), [this] { setNavigationEnabled(); });
    select(rbgDisplaySort, 1, [this] { rbgDisplaySortClick(); });
    select(rbgTags, 1, [] {});
}

void TNavigationPanel::SetMonthLabel() {
    lblMonth->setText(bm::monthName(SelectedMonth));
    lblYear->setText(QString::number(SelectedYear));
}

void TNavigationPanel::SetCurrentDate() {
    const QDate t = bm::today();
    SelectedMonth = t.month();
    SelectedYear = t.year();
    SetMonthLabel();
}

// Month enables every step. Year enables the year steps and Today and hides the month label. All
// disables every step and hides both labels. lblMonthClick reads sbYearPrior's state as its test.
void TNavigationPanel::setNavigationEnabled() {
    const bm::DisplayRange range = displayRange();
    const bool month = range == bm::DisplayRange::Month;
    const bool year = month || range == bm::DisplayRange::Year;
    sbMonthPrior->setEnabled(month);
    sbMonthNext->setEnabled(month);
    sbYearPrior->setEnabled(year);
    sbYearNext->setEnabled(year);
    sbCurrentDay->setEnabled(year);
    lblMonth->setVisible(month);
    lblYear->setVisible(year);
}

void TNavigationPanel::setBusy(bool busy) {
    // Going busy disables every control. Leaving busy re-enables the steps through
    // setNavigationEnabled, so they match the range instead of all coming back.
    for (QWidget* w : std::initializer_list<QWidget*>{rbgDisplayRange, rbgDisplaySort, rbgTags, btnFilterTags})
        w->setEnabled(!busy);
    if (busy)
        for (QWidget* w :
             std::initializer_list<QWidget*>{sbMonthPrior, sbMonthNext, sbYearPrior, sbYearNext, sbCurrentDay})
            w->setEnabled(false);
    else
        setNavigationEnabled();
}

void TNavigationPanel::showTagFilter(const bm::DayListState& s) {
    // If tagFilterLine returns an empty line, the banner stays hidden even with the filter on. The
    // tooltip carries the full filter text.
    const QString line = s.tagFilterOn ? bm::tagFilterLine(s.tagFilterText) : QString();
    lblTagFilter->setText(line.isEmpty() ? QString() : QStringLiteral("Tag filter on. ") + line);
    lblTagFilter->setToolTip(line.isEmpty() ? QString() : s.tagFilterText);
    lblTagFilter->setVisible(!line.isEmpty());
}

void TNavigationPanel::switchTagFilterOff() {
    restoreChoice(rbgTags, 1);
    // tagsShown_ is updated too, so a later failed write restores "No" and not the stale "Yes".
    tagsShown_ = 1;
}

void TNavigationPanel::rbgDisplayRangeClick() {
    // An index below 0 means no item is chosen, and the click is ignored.
    if (rbgDisplayRange->itemIndex() < 0) return;
    // If the write fails, the callback puts the group back to the range still shown.
    bm::writePendingDay(dm_.qryDays, [this] { restoreChoice(rbgDisplayRange, rangeShown_); });
    // "Month" shows the month of the day the trader is on, not whichever month was last shown.
    if (displayRange() == bm::DisplayRange::Month && rangeShown_ != 0 && !bm::currentDayMissing(dm_.qryDays)) {
        const QDate d = QDate::fromString(dm_.qryDays.asString(QStringLiteral("Date")).left(10), Qt::ISODate);
        if (d.isValid()) {
            SelectedMonth = d.month();
            SelectedYear = d.year();
            SetMonthLabel();
        }
    }
    rangeShown_ = rbgDisplayRange->itemIndex();
    host_.refreshDayList();
    setNavigationEnabled();
}

void TNavigationPanel::rbgDisplaySortClick() {
    // The sort needs no rebuild: it only switches the query's index between DateAsc and DateDesc.
    if (rbgDisplaySort->itemIndex() < 0) return;
    bm::writePendingDay(dm_.qryDays, [this] { restoreChoice(rbgDisplaySort, sortShown_); });
    sortShown_ = rbgDisplaySort->itemIndex();
    dm_.qryDays.setIndexName(sortShown_ == 0 ? QStringLiteral("DateAsc") : QStringLiteral("DateDesc"));
}

void TNavigationPanel::rbgTagsClick() {
    if (rbgTags->itemIndex() < 0) return;
    // On a failed write the switch goes back to tagsShown_. After that, refreshDayList reads the
    // new choice through tagFilterOn.
    bm::writePendingDay(dm_.qryDays, [this] { restoreChoice(rbgTags, tagsShown_); });
    tagsShown_ = rbgTags->itemIndex();
    host_.refreshDayList();
}

void TNavigationPanel::showMonth(int month, int year) {
    // Written before the month or year changes: a failed write leaves label and list together.
    bm::writePendingDay(dm_.qryDays);
    SelectedMonth = month;
    SelectedYear = year;
    SetMonthLabel();
    host_.refreshDayList();
}

void TNavigationPanel::sbMonthNextClick() {
    int month = SelectedMonth, year = SelectedYear;
    // stepMonth takes month and year by reference, so it can change the year as well.
    bm::stepMonth(month, year, 1);
    showMonth(month, year);
}

void TNavigationPanel::sbMonthPriorClick() {
    int month = SelectedMonth, year = SelectedYear;
    bm::stepMonth(month, year, -1);
    showMonth(month, year);
}

// The month stays the same; only the year moves.
void TNavigationPanel::sbYearNextClick() { showMonth(SelectedMonth, bm::stepYear(SelectedYear, 1)); }

void TNavigationPanel::sbYearPriorClick() { showMonth(SelectedMonth, bm::stepYear(SelectedYear, -1)); }

void TNavigationPanel::sbCurrentDayClick() {
    const QDate t = bm::today();
    showMonth(t.month(), t.year());
}

// A left release on either label opens the picker, and the event is consumed. Every other event
// goes to the base filter.
bool TNavigationPanel::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == lblMonth || watched == lblYear) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        bm::guard([this] { lblMonthClick(); });
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

// One picker at a time: picker_ is a QPointer, so it reads null once a closed picker has deleted
// itself. The picker hangs below the visible label; in the Year range that is the year label. A
// chosen month does not change the range.
void TNavigationPanel::lblMonthClick() {
    if (!sbYearPrior->isEnabled()) return;  // busy, or the range "All"
    if (picker_) picker_->close();
    picker_ = new TMonthPicker(
        SelectedMonth, SelectedYear, [this](int m, int y) { showMonth(m, y); }, this);
    QWidget* anchor = lblMonth->isVisible() ? lblMonth : lblYear;
    picker_->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    picker_->show();
}

// Writes first and sets the radio without signals. The caller rebuilds the list.
void TNavigationPanel::selectRange(bm::DisplayRange range) {
    bm::writePendingDay(dm_.qryDays);
    restoreChoice(rbgDisplayRange, int(range));
    rangeShown_ = int(range);
    setNavigationEnabled();
}

// selectRange writes the pending row and switches the range; showMonth then rebuilds the list once
// for the new month.
void TNavigationPanel::showMonthOf(int month, int year) {
    selectRange(bm::DisplayRange::Month);
    showMonth(month, year);
}

void TNavigationPanel::showDateRange(const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid()) return;
    // Counts as more than a year only when first plus one year falls before last. Dates exactly
    // one year apart still show the month of last.
    if (first.addYears(1) < last) {
        selectRange(bm::DisplayRange::All);
        host_.refreshDayList();
    } else {
        showMonthOf(last.month(), last.year());
    }
}

void TNavigationPanel::restoreChoices(int range, int month, int year, int sort) {
    // Values out of range leave their control as it is. The range and month only set the controls;
    // the caller builds the list. The sort runs its handler, which also writes any pending row.
    if (range >= 0 && range <= 2) {
        restoreChoice(rbgDisplayRange, range);
        rangeShown_ = range;
    }
    if (month >= 1 && month <= 12 && year >= 1) {
        SelectedMonth = month;
        SelectedYear = year;
        SetMonthLabel();
    }
    if (sort == 0 || sort == 1) {
        restoreChoice(rbgDisplaySort, sort);
        rbgDisplaySortClick();
    }
    setNavigationEnabled();
}

// The dialog hands a confirmed choice to the host's applyTagFilter, which rebuilds the list.
void TNavigationPanel::btnFilterTagsClick() {
    // Does nothing until the main window has set frTagSelection.
    if (frTagSelection) frTagSelection->exec();
}
