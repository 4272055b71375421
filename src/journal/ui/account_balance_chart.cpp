/*
 * Draws an account's end-of-day balance, its floor as a step line and the days that broke a rule,
 * in a chart view that stays hidden until showAccount finds rules for the account. The constructor
 * sets up the chart's title, legend and margins once. Each showAccount call strips the previous
 * series and axes, evaluates the account as of today and builds three fresh series and two fresh
 * axes over the chosen dates. The pointers the accessors return are replaced on each call and are
 * null after a call that hides the chart.
 */
#include "journal/ui/account_balance_chart.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

#include "journal/account_rules_store.h"
#include "platform/clock.h"

namespace {

// The x value of a date: milliseconds since the epoch at the start of that day, the unit
// QDateTimeAxis works in.
qreal at(const QDate& d) { return qreal(d.startOfDay().toMSecsSinceEpoch()); }

}  // namespace

TAccountBalanceChart::TAccountBalanceChart(TdbModule& dm, QWidget* parent) : QChartView(parent), dm_(dm) {
    setObjectName(QStringLiteral("ChartBalance"));
    auto* c = new QChart;
    c->setTitle(QStringLiteral("Balance and floor"));
    QFont f = c->titleFont();
    f.setBold(true);
    f.setPointSize(11);
    c->setTitleFont(f);
    c->setMargins(QMargins(2, 2, 2, 2));
    c->setBackgroundRoundness(0);
    c->legend()->setAlignment(Qt::AlignTop);
    QFont lf = c->legend()->font();
    lf.setPointSize(8);
    c->legend()->setFont(lf);
    // The view made a chart of its own, which setChart() hands back rather than deletes.
    QChart* made = chart();
    setChart(c);
    delete made;
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 160);
    // Stays hidden until showAccount has an account with rules to draw.
    setVisible(false);
}

void TAccountBalanceChart::showAccount(int accountId, const QDate& from, const QDate& to) {
    QChart* c = chart();
    c->removeAllSeries();
    // removeAllSeries has already deleted the old series, but removeAxis only detaches an axis, so
    // each one is deleted here; the member pointers are reset next because they pointed at the
    // deleted series.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    balance_ = floor_ = nullptr;
    breaks_ = nullptr;
    // Account 0 skips the evaluation altogether; an empty result, an account without rules, hides
    // the chart too.
    const auto e = accountId ? bm::evaluateAccount(dm_.conBrindlemark, accountId, bm::today()) : std::nullopt;
    if (!e) {
        setVisible(false);
        return;
    }
    // The balance and floor at the close before the first shown date start the lines.
    double before = e->rules.start;
    // With no step before `from`, the lines open at the rules' starting balance and at the floor
    // the rules give with no days at their own start date.
    std::optional<double> floorBefore = bm::evaluateRules(e->rules, {}, e->rules.from).floor;
    std::vector<bm::RuleStep> shown;
    // Steps before `from` only carry the balance and floor forward, so the last of them wins; an
    // invalid date leaves that end open. Example: from 5 Mar, steps on 1, 4 and 6 Mar: the 4 Mar
    // values open the lines and only 6 Mar is drawn.
    for (const bm::RuleStep& s : e->status.steps) {
        if (from.isValid() && s.date < from) {
            before = s.balance;
            floorBefore = s.floor;
        } else if (!to.isValid() || s.date <= to) {
            shown.push_back(s);
        }
    }
    balance_ = new QLineSeries;
    balance_->setName(QStringLiteral("Balance"));
    balance_->setColor(QColor(0, 128, 255));
    floor_ = new QLineSeries;
    floor_->setName(QStringLiteral("Floor"));
    QPen fp(QColor(200, 30, 30));
    fp.setWidth(2);
    fp.setStyle(Qt::DashLine);
    floor_->setPen(fp);
    breaks_ = new QScatterSeries;
    breaks_->setName(QStringLiteral("Rule broken"));
    breaks_->setColor(QColor(200, 30, 30));
    breaks_->setBorderColor(Qt::white);
    breaks_->setMarkerSize(11);

    // The range starts at the opening balance so it stays in view even when every shown step lies
    // above or below it.
    double lo = before, hi = before;
    if (!shown.empty()) {
        // The lines start one day before the first shown step, so the first day's change is drawn
        // as a segment.
        const QDate start = shown.front().date.addDays(-1);
        balance_->append(at(start), before);
        std::optional<double> inForce = floorBefore;
        QDate since = start;
        for (const bm::RuleStep& s : shown) {
            balance_->append(at(s.date), s.balance);
            // A step line: the floor holds until the close that moves it.
            if (inForce) {
                // The floor in force since the previous close is drawn up to this close; then this
                // step's floor takes over. A step without a floor leaves a gap. Example: opening
                // floor 9,500, first step's floor 9,600: 9,500 runs to the first date, 9,600 from
                // there to the second.
                floor_->append(at(since), *inForce);
                floor_->append(at(s.date), *inForce);
            }
            if (s.breaks != bm::BrokenRule::None) breaks_->append(at(s.date), s.balance);
            inForce = s.floor;
            since = s.date;
            lo = std::min(lo, s.balance);
            hi = std::max(hi, s.balance);
        }
        // The last close's floor ends the line as a single point, a vertical jump at the last
        // date.
        if (inForce) floor_->append(at(since), *inForce);
        // Floors widen the range too, so a floor far below the balance stays visible.
        for (const QPointF& p : floor_->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    }
    c->addSeries(balance_);
    c->addSeries(floor_);
    c->addSeries(breaks_);
    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("d MMM yy"));
    x->setTickCount(std::clamp(width() / 110, 2, 7));
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Padding is 8% of the spread but at least 1, so a flat line still gets a range; e.g. 9,800 to
    // 10,200 is padded by 32 on each side.
    const double pad = std::max(1.0, (hi - lo) * 0.08);
    y->setRange(lo - pad, hi + pad);
    y->applyNiceNumbers();
    QFont lf = x->labelsFont();
    lf.setPointSize(8);
    x->setLabelsFont(lf);
    y->setLabelsFont(lf);
    // With no shown steps the x axis keeps its default range.
    if (!shown.empty()) x->setRange(shown.front().date.addDays(-1).startOfDay(), shown.back().date.startOfDay());
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(balance_), static_cast<QAbstractSeries*>(floor_),
                               static_cast<QAbstractSeries*>(breaks_)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    setVisible(true);
}
