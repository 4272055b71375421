/*
 * Builds a pop-up grid of year rows with twelve month buttons in each row; a click on a button
 * closes the pop-up and hands its month and year to the callback. The constructor sets the first
 * row's year and connects the arrows. The arrows move that year by one page of kYears and rebuild
 * the grid through fill. fill is the only place buttons are made and checked, so the marked month
 * always follows month_ and year_ as set at construction.
 */
#include "journal/ui/month_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "journal/daylist_query.h"
#include "platform/clock.h"
#include "widgets/guard.h"

TMonthPicker::TMonthPicker(int month, int year, std::function<void(int, int)> chosen, QWidget* parent)
    : QFrame(parent, Qt::Popup), month_(month), year_(year), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("MonthPicker"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    // The chosen year and today's year both in view: the latest row is the later of the two.
    const int top = std::max(year, bm::today().year());
    // With top year Y the rows run from Y − kYears + 1 up to Y, and never start below year 1.
    firstYear_ = std::max(1, top - kYears + 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    auto* arrows = new QHBoxLayout;
    btnEarlier = new QToolButton(this);
    btnEarlier->setArrowType(Qt::UpArrow);
    btnEarlier->setToolTip(QStringLiteral("Earlier years"));
    btnLater = new QToolButton(this);
    btnLater->setArrowType(Qt::DownArrow);
    btnLater->setToolTip(QStringLiteral("Later years"));
    arrows->addWidget(btnEarlier);
    arrows->addStretch(1);
    arrows->addWidget(btnLater);
    v->addLayout(arrows);
    grid_ = new QWidget(this);
    new QGridLayout(grid_);
    v->addWidget(grid_);
    connect(btnEarlier, &QToolButton::clicked, this, [this] {
        // Paging back stops at year 1, and btnEarlier is disabled there; paging forward has no
        // limit.
        firstYear_ = std::max(1, firstYear_ - kYears);
        fill();
    });
    connect(btnLater, &QToolButton::clicked, this, [this] {
        firstYear_ += kYears;
        fill();
    });
    fill();
}

void TMonthPicker::fill() {
    auto* g = static_cast<QGridLayout*>(grid_->layout());
    // Removes the previous page's label and buttons, deleting each widget together with its layout
    // item, before the new page is built.
    while (QLayoutItem* item = g->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    g->setSpacing(2);
    for (int r = 0; r < kYears; ++r) {
        const int y = firstYear_ + r;
        auto* label = new QLabel(QString::number(y), grid_);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        g->addWidget(label, r, 0);
        for (int m = 1; m <= 12; ++m) {
            auto* b = new QToolButton(grid_);
            b->setObjectName(QStringLiteral("month_%1_%2").arg(y).arg(m));
            b->setText(bm::monthName(m).left(3));
            b->setToolTip(bm::monthName(m) + QLatin1Char(' ') + QString::number(y));
            b->setAutoRaise(true);
            b->setCheckable(true);
            b->setChecked(m == month_ && y == year_);
            b->setMinimumWidth(34);
            connect(b, &QToolButton::clicked, this, [this, m, y] {
                // close() with WA_DeleteOnClose only schedules the deletion, so the frame and
                // chosen_ still exist while the callback runs.
                close();
                bm::guard([&] { chosen_(m, y); });
            });
            g->addWidget(b, r, m);
        }
    }
    btnEarlier->setEnabled(firstYear_ > 1);
    // Resizes the pop-up to fit the rebuilt grid, whose label widths change with the years shown.
    adjustSize();
}

// Finds a button by the object name fill gave it, so only months on the current page are found;
// any other month gives null.
QToolButton* TMonthPicker::monthButton(int month, int year) const {
    return grid_->findChild<QToolButton*>(QStringLiteral("month_%1_%2").arg(year).arg(month));
}
