/*
 * Renders trading statistics into a multi-page A4 PDF. writeReportPdf draws into a side file and
 * moves it over the target only once painting has finished. Writer wraps one QPainter on the
 * QPdfWriter and tracks a vertical cursor and a page count. It starts a new page with a numbered
 * footer when content would reach the 30-unit bottom reserve. The section functions run in a fixed
 * order: key figures, line chart, pie and setup bars, breakdown tables, then month calendars. Each
 * one reserves space through Writer, draws at the shared cursor and then advances it.
 */
#include "journal/report_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "journal/ui/qpainter_canvas.h"
#include "platform/error.h"
#include "store/trade_calc.h"
#include "tags/tag_string.h"

namespace bm {

namespace {

const QColor kInk(30, 30, 30);
const QColor kMuted(110, 110, 110);
const QColor kRule(200, 200, 200);
const QColor kGreen(0, 128, 0);
const QColor kRed(200, 0, 0);
const QColor kWinBlue(51, 179, 255);
const QColor kLossRed(255, 90, 51);
const QColor kBeYellow(255, 216, 51);
const QColor kLine(0, 128, 255);

// Formats with the C locale, so the report's numbers do not follow the user's locale settings.
QString money(double v) { return formatMoney(v, QLocale::c()); }
QString pct(double v) { return QString::number(v, 'f', 1) + QStringLiteral(" %"); }
// A missing profit factor prints as an en dash instead of a number.
QString factor(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("\u2013"); }
// Whether a value counts as zero comes from centsSign, so a sub-cent amount can take the neutral
// ink colour.
QColor signColor(double v) { return centsSign(v) > 0 ? kGreen : centsSign(v) < 0 ? kRed : kInk; }

// Round steps for a money axis: 1, 2 or 5 times a power of ten.
double niceStep(double range, int ticks) {
    // Clamps ticks to at least 1 and raw to at least 0.01, so log10 never sees zero. Example:
    // range 1234 and 5 ticks give raw 246.8 and mag 100; 1 and 2 times 100 are too small, so the
    // step is 500.
    const double raw = std::max(range / std::max(1, ticks), 0.01);
    const double mag = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

// Holds the painter and the layout cursor shared by every section. Coordinates are device units of
// the PDF writer.
class Writer {
public:
    // Reads the page size when constructed, so the writer's resolution and margins must already be
    // set by then. The painter begins on the writer here.
    Writer(QPdfWriter& w) : w_(w), p_(&w) {
        width_ = w.width();
        height_ = w.height();
        base_ = p_.font();
        base_.setFamily(QStringLiteral("DejaVu Sans"));
        p_.setRenderHint(QPainter::Antialiasing);
    }
    // False when the painter could not begin on the PDF device, for example when the file cannot
    // be opened.
    bool ok() const { return p_.isActive(); }
    int pages() const { return pages_; }
    void finish() { p_.end(); }

    void font(double points, bool bold = false, const QColor& c = kInk) {
        QFont f = base_;
        f.setPointSizeF(points);
        f.setBold(bold);
        p_.setFont(f);
        p_.setPen(c);
    }
    // Measures against the PDF device, so heights match its resolution rather than the screen's.
    int lineHeight() const { return QFontMetrics(p_.font(), &w_).height(); }

    // Resets the cursor to the top and draws the new page's footer using the incremented number.
    void newPage() {
        w_.newPage();
        ++pages_;
        y_ = 0;
        footer();
    }
    void need(int h) {
        // Keeps 30 units clear at the bottom for the footer band, which sits in the last 16 units.
        if (y_ + h > height_ - 30) newPage();
    }
    void footer() {
        // font() also sets the pen, so save and restore keep the footer's small grey text from
        // leaking into the caller's drawing.
        p_.save();
        font(7, false, kMuted);
        p_.drawText(QRect(0, height_ - 16, width_, 16), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Brindlemark \u00b7 page %1").arg(pages_));
        p_.restore();
    }

    void heading(const QString& text) {
        // A heading never stands alone at the foot of a page.
        font(12, true);
        // Reserves room for the heading plus a few lines, so some content always follows it on the
        // same page.
        need(lineHeight() * 6);
        y_ += 8;
        p_.drawText(QRect(0, y_, width_, lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += lineHeight() + 2;
        p_.setPen(QPen(kRule, 1));
        p_.drawLine(0, y_, width_, y_);
        y_ += 6;
    }

    // A table with its first column left and the others right-aligned; `signs` colours cells.
    void table(const QStringList& heads, const QList<QStringList>& rows, const QList<QList<double>>& signs,
               const QList<int>& widths) {
        font(7.5, true);
        // The row height comes from the bold header font and is also used for the body rows.
        const int rh = lineHeight() + 4;
        auto headRow = [&] {
            font(7.5, true);
            int x = 0;
            p_.fillRect(QRect(0, y_, width_, rh), QColor(235, 240, 246));
            for (int c = 0; c < heads.size(); ++c) {
                p_.drawText(QRect(x + 3, y_, widths[c] - 6, rh),
                            (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, heads[c]);
                x += widths[c];
            }
            y_ += rh;
        };
        // The header and two rows must fit, otherwise the table starts on a new page.
        need(rh * 3);
        headRow();
        for (int r = 0; r < rows.size(); ++r) {
            // A row that would cross the bottom reserve moves to a new page, and the header is
            // repeated there.
            if (y_ + rh > height_ - 30) {
                newPage();
                headRow();
            }
            font(7.5);
            // Shades every second row.
            if (r % 2) p_.fillRect(QRect(0, y_, width_, rh), QColor(248, 248, 248));
            int x = 0;
            // Cells beyond the given widths are dropped, and short rows leave their right columns
            // blank.
            for (int c = 0; c < rows[r].size() && c < widths.size(); ++c) {
                // A missing sign entry reads as 0 through value(), so that cell is drawn in ink.
                const double s = signs.value(r).value(c, 0);
                p_.setPen(s > 0 ? kGreen : s < 0 ? kRed : kInk);
                p_.drawText(QRect(x + 3, y_, widths[c] - 6, rh),
                            (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                            QFontMetrics(p_.font(), &w_).elidedText(rows[r][c], Qt::ElideRight, widths[c] - 6));
                x += widths[c];
            }
            y_ += rh;
        }
        y_ += 6;
    }

    QPainter& painter() { return p_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Returned by reference so section functions can move the cursor directly.
    int& y() { return y_; }

private:
    QPdfWriter& w_;
    QPainter p_;
    QFont base_;
    // pages_ starts at 1 because the writer already has its first page.
    int width_ = 0, height_ = 0, y_ = 0, pages_ = 1;
};

// Lays the figures out in two columns. For example, 18 items give half 9: items 0 to 8 go on the
// left and 9 to 17 on the right. With an odd count, the left column takes the extra item.
void keyFigures(Writer& w, const ReportInput& in) {
    const StatisticsResult& r = in.result;
    QList<std::pair<QString, QString>> items;
    QList<double> signs;
    auto add = [&](const QString& n, const QString& v, double s = 0) {
        items << std::pair{n, v};
        signs << s;
    };
    add(QStringLiteral("Net P&L"), money(r.netPnl), centsSign(r.netPnl));
    add(QStringLiteral("Days"), QString::number(r.days));
    add(QStringLiteral("Trades"), QString::number(r.trades));
    add(QStringLiteral("Winning / losing trades"), QStringLiteral("%1 / %2").arg(r.netWinners).arg(r.netLosers));
    add(QStringLiteral("Win / loss / break-even (ticks)"),
        QStringLiteral("%1 / %2 / %3").arg(pct(r.winPct), pct(r.lossPct), pct(r.bePct)));
    add(QStringLiteral("Profit factor"), factor(r.profitFactor));
    add(QStringLiteral("Expectancy"), money(r.expectancy), centsSign(r.expectancy));
    add(QStringLiteral("Average win / loss"), money(r.averageWin) + QStringLiteral(" / ") + money(r.averageLoss));
    add(QStringLiteral("Largest win / loss"), money(r.largestWin) + QStringLiteral(" / ") + money(r.largestLoss));
    // Any positive drawdown is coloured as a loss.
    add(QStringLiteral("Maximum drawdown"), money(r.maxDrawdown), r.maxDrawdown > 0 ? -1 : 0);
    add(QStringLiteral("Best day"),
        r.bestDay ? r.bestDay->date.toString(Qt::ISODate) + QStringLiteral("  ") + money(r.bestDay->net)
                  : QStringLiteral("\u2013"),
        r.bestDay ? centsSign(r.bestDay->net) : 0);
    add(QStringLiteral("Worst day"),
        r.worstDay ? r.worstDay->date.toString(Qt::ISODate) + QStringLiteral("  ") + money(r.worstDay->net)
                   : QStringLiteral("\u2013"),
        r.worstDay ? centsSign(r.worstDay->net) : 0);
    const Streaks& s = r.breakdowns.streaks;
    add(QStringLiteral("Longest winning streak"), QStringLiteral("%1 days, %2 trades").arg(s.winDays).arg(s.winTrades));
    add(QStringLiteral("Longest losing streak"),
        QStringLiteral("%1 days, %2 trades").arg(s.lossDays).arg(s.lossTrades));
    // The streak value doubles as its sign, so a positive current streak shows green and a
    // negative one red.
    add(QStringLiteral("Current streak"), s.current == 0 ? QStringLiteral("\u2013") : currentStreakText(s), s.current);
    add(QStringLiteral("Scalp / runner legs, gross"),
        money(r.scalpGross) + QStringLiteral(" / ") + money(r.runnerGross));
    if (const auto& e = r.breakdowns.excursion) {
        add(QStringLiteral("Avg MAE winners / losers"),
            money(e->averageMaeWinners) + QStringLiteral(" / ") + money(e->averageMaeLosers));
        add(QStringLiteral("Avg MFE winners / losers"),
            money(e->averageMfeWinners) + QStringLiteral(" / ") + money(e->averageMfeLosers));
    }

    QPainter& p = w.painter();
    w.font(8);
    const int rh = w.lineHeight() + 3;
    const int half = (items.size() + 1) / 2;
    const int colW = w.width() / 2;
    // Only the taller left column is reserved, because the block is drawn without page breaks.
    w.need(rh * half);
    for (int i = 0; i < items.size(); ++i) {
        const int x = i < half ? 0 : colW + 10;
        const int y = w.y() + (i % half) * rh;
        w.font(8, false, kMuted);
        p.drawText(QRect(x, y, colW - 20, rh), Qt::AlignLeft | Qt::AlignVCenter, items[i].first);
        w.font(8, true, signs[i] > 0 ? kGreen : signs[i] < 0 ? kRed : kInk);
        p.drawText(QRect(x, y, colW - 20, rh), Qt::AlignRight | Qt::AlignVCenter, items[i].second);
    }
    // Moves the cursor past the left column, which is never shorter than the right.
    w.y() += half * rh + 4;
}

// The plot box leaves 50 units on the left for axis values and 20 at the bottom for dates.
void lineChart(Writer& w, const StatisticsResult& r, int h) {
    w.need(h + 10);
    QPainter& p = w.painter();
    const QRect box(50, w.y(), w.width() - 60, h - 20);
    // Both bounds start at 0, so the zero line is always inside the plotted range.
    double lo = 0, hi = 0;
    for (const LinePoint& pt : r.line) lo = std::min(lo, pt.value), hi = std::max(hi, pt.value);
    for (double d : r.drawdownLine) lo = std::min(lo, d);
    // A flat or empty series gets a range of 1, so Y never divides by zero.
    if (hi - lo < 1) hi = lo + 1;
    const double step = niceStep(hi - lo, 5);
    // Snaps the bounds outward to whole steps. Example: lo -340 and hi 1200 give step 500, so the
    // axis runs from -500 to 1500.
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    const int n = int(r.line.size());
    // With a single point, everything sits at the left edge.
    auto X = [&](int i) { return box.left() + (n > 1 ? double(i) * box.width() / (n - 1) : 0.0); };
    auto Y = [&](double v) { return box.bottom() - (v - lo) / (hi - lo) * box.height(); };

    w.font(7, false, kMuted);
    // Running to half a step past hi absorbs floating-point drift, so the top gridline is still
    // drawn.
    for (double v = lo; v <= hi + step / 2; v += step) {
        // The gridline within half a step of zero is drawn darker as the baseline.
        p.setPen(QPen(std::abs(v) < step / 2 ? QColor(150, 150, 150) : kRule, 0.6));
        p.drawLine(QPointF(box.left(), Y(v)), QPointF(box.right(), Y(v)));
        p.setPen(kMuted);
        p.drawText(QRectF(0, Y(v) - 8, 46, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    }
    if (n > 1) {
        QPainterPath area;
        // The drawdown area starts and ends on the zero line and follows the drawdown values in
        // between.
        area.moveTo(X(0), Y(0));
        for (int i = 0; i < int(r.drawdownLine.size()); ++i) area.lineTo(X(i), Y(r.drawdownLine[size_t(i)]));
        area.lineTo(X(n - 1), Y(0));
        area.closeSubpath();
        p.fillPath(area, QColor(255, 90, 51, 90));
        QPolygonF line;
        for (int i = 0; i < n; ++i) line << QPointF(X(i), Y(r.line[size_t(i)].value));
        p.setPen(QPen(kLine, 1.4));
        p.drawPolyline(line);
        // A few dates under the axis, evenly spread.
        w.font(7, false, kMuted);
        // At most 5 intervals, so at most 6 date labels.
        const int labels = std::min(n - 1, 5);
        for (int k = 0; k <= labels; ++k) {
            // The first label goes on index 1, never 0. Example: n 11 and labels 5 give indices 1,
            // 2, 4, 6, 8 and 10.
            const int i = std::max(1, int(qint64(n - 1) * k / std::max(1, labels)));
            p.drawText(QRectF(X(i) - 40, box.bottom() + 2, 80, 14), Qt::AlignCenter, r.line[size_t(i)].label);
        }
    }
    w.font(7, false, kLine);
    // The legend sits inside the plot's top-left corner.
    p.drawText(QRectF(box.left() + 4, box.top(), 200, 14), Qt::AlignLeft, QStringLiteral("\u2014 P & L"));
    w.font(7, false, QColor(200, 60, 30));
    p.drawText(QRectF(box.left() + 4, box.top() + 12, 200, 14), Qt::AlignLeft,
               QStringLiteral("\u25a0 Drawdown from the peak"));
    w.y() += h;
}

void pieAndSetups(Writer& w, const StatisticsResult& r, int h) {
    w.need(h);
    QPainter& p = w.painter();
    const int top = w.y();
    // The pie on the left.
    const int d = std::min(h - 40, 150);
    const QRect pie(10, top + 10, d, d);
    const int total = r.wins + r.losses + r.breakEvens;
    const struct {
        QString label;
        double share;
        QColor color;
    } slices[] = {{QStringLiteral("Win"), r.winPct, kWinBlue},
                  {QStringLiteral("Loss"), r.lossPct, kLossRed},
                  {QStringLiteral("Be"), r.bePct, kBeYellow}};
    // Qt angles are in sixteenths of a degree: slices start at 12 o'clock, and negative spans run
    // clockwise. Example: a win share of 60 gives a span of -3456.
    int start = 90 * 16;
    int ly = top + 20;
    for (const auto& s : slices) {
        const int span = int(std::lround(-s.share / 100 * 360 * 16));
        // Slices are skipped when there are no trades or a slice's share is 0. The legend entry is
        // still drawn and the start angle still advances.
        if (total > 0 && span != 0) {
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(s.color);
            p.drawPie(pie, start, span);
        }
        start += span;
        p.fillRect(QRect(pie.right() + 14, ly + 3, 9, 9), s.color);
        w.font(8);
        p.drawText(QRect(pie.right() + 28, ly, 120, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 %2").arg(s.label, pct(s.share)));
        ly += 18;
    }
    p.setBrush(Qt::NoBrush);

    // The setups as lying bars on the right.
    const int left = pie.right() + 150;
    const int right = w.width();
    QStringList keys;
    double lo = 0, hi = 0;
    // lo and hi start at 0, so the bar scale always contains zero.
    for (const SetupSum& s : r.setups) {
        keys << trimControlCodes(s.name);
        lo = std::min(lo, s.sum);
        hi = std::max(hi, s.sum);
    }
    const QStringList labels = uniqueSetupLabels(keys);
    // At most 12 setups are drawn, taken in the order of r.setups.
    const int shown = std::min<int>(int(labels.size()), 12);
    w.font(9, true);
    p.drawText(QRect(left, top, right - left, 16), Qt::AlignLeft, QStringLiteral("Setups"));
    if (shown == 0) {
        w.y() += h;
        return;
    }
    const int labelW = 100;
    const int barL = left + labelW, barR = right - 60;
    // A span of at least 1 keeps the scale finite when every sum is zero.
    const double span = std::max(1.0, hi - lo);
    // Example: lo -200 and hi 600 put zero a quarter of the way along the bar area.
    const double zeroX = barL + (0 - lo) / span * (barR - barL);
    // Rows are at most 18 units high and shrink to fit. Example: h 200 with 12 rows gives 170 /
    // 12, which is 14.
    const int rh = std::min(18, (h - 30) / shown);
    for (int i = 0; i < shown; ++i) {
        const double v = r.setups[size_t(i)].sum;
        const int y = top + 22 + i * rh;
        w.font(7.5);
        p.drawText(QRect(left, y, labelW - 6, rh), Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetrics(p.font(), p.device()).elidedText(labels[i], Qt::ElideRight, labelW - 6));
        const double x1 = barL + (v - lo) / span * (barR - barL);
        // Each bar runs from the zero line toward its value, so losses extend left and gains
        // right.
        p.fillRect(QRectF(std::min(zeroX, x1), y + 2, std::abs(x1 - zeroX), rh - 4),
                   centsSign(v) < 0 ? kLossRed : kWinBlue);
        w.font(7, false, signColor(v));
        p.drawText(QRect(barR + 4, y, 60, rh), Qt::AlignLeft | Qt::AlignVCenter, money(v));
    }
    p.setPen(QPen(kMuted, 0.6));
    p.drawLine(QPointF(zeroX, top + 20), QPointF(zeroX, top + 22 + shown * rh));
    w.y() += h;
}

// Labels are read by row index, so there must be at least as many labels as rows. An empty group
// draws nothing, not even its heading.
void groupTable(Writer& w, const QString& title, const QString& keyHead, const std::vector<GroupRow>& rows,
                const QStringList& labels) {
    if (rows.empty()) return;
    w.heading(title);
    const QStringList heads = {keyHead,
                               QStringLiteral("Trades"),
                               QStringLiteral("Win"),
                               QStringLiteral("Loss"),
                               QStringLiteral("BE"),
                               QStringLiteral("Win %"),
                               QStringLiteral("Net"),
                               QStringLiteral("Avg winner"),
                               QStringLiteral("Avg loser"),
                               QStringLiteral("PF"),
                               QStringLiteral("Expectancy")};
    QList<QStringList> cells;
    QList<QList<double>> signs;
    for (size_t i = 0; i < rows.size(); ++i) {
        const GroupRow& g = rows[i];
        cells << QStringList{labels[qsizetype(i)],
                             QString::number(g.trades),
                             QString::number(g.wins),
                             QString::number(g.losses),
                             QString::number(g.breakEvens),
                             pct(g.winPct()),
                             money(g.net),
                             money(g.averageWin()),
                             money(g.averageLoss()),
                             factor(g.profitFactor()),
                             money(g.expectancy())};
        // Only the Net and Expectancy cells carry a colour.
        signs << QList<double>{0, 0, 0, 0, 0, 0, double(centsSign(g.net)), 0, 0, 0, double(centsSign(g.expectancy()))};
    }
    // Counts narrow, money wide; the key takes what is left.
    QList<int> widths{0, 46, 40, 40, 36, 52, 82, 72, 72, 40, 68};
    int used = 0;
    for (int x : widths) used += x;
    // The fixed columns take 548 units, and the key column gets the rest but never less than 90.
    // Example: a 700-unit page gives the key 152.
    widths[0] = std::max(90, w.width() - used);
    w.table(heads, cells, signs, widths);
}

void breakdownTables(Writer& w, const StatisticsResult& r) {
    const Breakdowns& b = r.breakdowns;
    auto keysOf = [](const std::vector<GroupRow>& rows) {
        QStringList k;
        // Rows flagged noKey are labelled "no time" whatever their key holds.
        for (const GroupRow& g : rows) k << (g.noKey ? QStringLiteral("no time") : g.key);
        return k;
    };
    QStringList setupKeys;
    for (const GroupRow& g : b.setup) setupKeys << g.key;
    groupTable(w, QStringLiteral("By setup"), QStringLiteral("Setup"), b.setup, uniqueSetupLabels(setupKeys));
    QStringList markets = keysOf(b.market);
    for (QString& m : markets)
        if (m.isEmpty()) m = QStringLiteral("(none)");
    groupTable(w, QStringLiteral("By market"), QStringLiteral("Market"), b.market, markets);
    QStringList sides = keysOf(b.side);
    // Any side key other than "long" is labelled Short.
    for (QString& s : sides) s = s == QLatin1String("long") ? QStringLiteral("Long") : QStringLiteral("Short");
    groupTable(w, QStringLiteral("By side"), QStringLiteral("Side"), b.side, sides);
    groupTable(w, QStringLiteral("By weekday"), QStringLiteral("Weekday"), b.weekday, keysOf(b.weekday));
    groupTable(w, QStringLiteral("By month"), QStringLiteral("Month"), b.month, keysOf(b.month));
    QStringList hours = keysOf(b.hour);
    for (size_t i = 0; i < b.hour.size(); ++i)
        if (!b.hour[i].noKey) hours[qsizetype(i)] += QStringLiteral(":00");
    groupTable(w, QStringLiteral("By hour of entry"), QStringLiteral("Hour"), b.hour, hours);
    groupTable(w, QStringLiteral("By hold time"), QStringLiteral("Held"), b.holdTime, keysOf(b.holdTime));

    // The tag table and its heading appear only when there are tag rows.
    if (!b.tag.empty()) {
        w.heading(QStringLiteral("By tag (days)"));
        QList<QStringList> cells;
        QList<QList<double>> signs;
        for (const TagRow& t : b.tag) {
            cells << QStringList{
                t.key,        QString::number(t.days),  QString::number(t.winDays), QString::number(t.lossDays),
                money(t.net), QString::number(t.trades)};
            signs << QList<double>{0, 0, 0, 0, double(centsSign(t.net)), 0};
        }
        // The tag column takes 200 units, and the other five share what is left equally.
        const int rest = (w.width() - 200) / 5;
        w.table({QStringLiteral("Tag"), QStringLiteral("Days"), QStringLiteral("Winning days"),
                 QStringLiteral("Losing days"), QStringLiteral("Net"), QStringLiteral("Trades")},
                cells, signs, {200, rest, rest, rest, rest, rest});
    }

    w.heading(QStringLiteral("By leg"));
    QList<QStringList> cells;
    QList<QList<double>> signs;
    auto share = [](const LegRow& l) {
        const auto s = l.runnerShare();
        return s ? pct(*s) : QStringLiteral("\u2013");
    };
    // A totals row built from the overall scalp and runner sums always heads the leg table.
    const LegRow all{QStringLiteral("All setups"), r.scalpGross, r.runnerGross};
    cells << QStringList{all.key, money(all.scalpGross), money(all.runnerGross), share(all)};
    signs << QList<double>{0, double(centsSign(all.scalpGross)), double(centsSign(all.runnerGross)), 0};
    QStringList legKeys;
    for (const LegRow& l : b.legBySetup) legKeys << l.key;
    const QStringList legLabels = uniqueSetupLabels(legKeys);
    for (size_t i = 0; i < b.legBySetup.size(); ++i) {
        const LegRow& l = b.legBySetup[i];
        cells << QStringList{legLabels[qsizetype(i)], money(l.scalpGross), money(l.runnerGross), share(l)};
        signs << QList<double>{0, double(centsSign(l.scalpGross)), double(centsSign(l.runnerGross)), 0};
    }
    const int rest = (w.width() - 200) / 3;
    w.table({QStringLiteral("Setup"), QStringLiteral("Scalp gross"), QStringLiteral("Runner gross"),
             QStringLiteral("Runner's share")},
            cells, signs, {200, rest, rest, rest});
}

// Treats the front and back of in.days as the first and last dates and draws one calendar per
// month between them, both ends included.
void calendars(Writer& w, const ReportInput& in) {
    if (in.days.empty()) return;
    QDate first = in.days.front().first, last = in.days.back().first;
    if (!first.isValid() || !last.isValid()) return;
    w.newPage();
    w.heading(QStringLiteral("Month calendars"));
    // Sized so three calendars fit on a page.
    const int h = (w.height() - 80) / 3;
    for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
        std::vector<CalendarRow> rows;
        for (const auto& [date, sum] : in.days)
            if (date.year() == m.year() && date.month() == m.month()) rows.push_back({date.day(), date.month(), sum});
        // A month that would reach the bottom reserve moves to a new page.
        if (w.y() + h > w.height() - 30) w.newPage();
        QPainter& p = w.painter();
        w.font(10, true);
        p.drawText(QRect(0, w.y(), w.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QLocale::c().monthName(m.month()) + QStringLiteral(" ") + QString::number(m.year()));
        p.save();
        // Shifts the origin so paintMonthCalendar draws from 0,0, 12 units below the month title;
        // restore undoes the shift.
        p.translate(0, w.y() + 12);
        w.font(8);
        QPainterCanvas canvas(p);
        paintMonthCalendar(canvas, w.width(), h - 22, m.month(), m.year(), rows, in.look);
        p.restore();
        w.y() += h;
    }
}

}  // namespace

int writeReportPdf(const ReportInput& in, const QString& file) {
    // Drawing goes to this side file, and the target is replaced only after painting has ended.
    const QString tmp = file + QStringLiteral(".part");
    int pages = 0;
    {
        QPdfWriter pdf(tmp);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(14, 14, 14, 12), QPageLayout::Millimeter);
        // 96 units per inch, so every layout number in this file is in 96-dpi pixels. This must be
        // set before Writer reads the page size.
        pdf.setResolution(96);
        pdf.setTitle(QStringLiteral("Brindlemark trading report"));
        pdf.setCreator(QStringLiteral("Brindlemark"));
        Writer w(pdf);
        if (!w.ok()) {
            QFile::remove(tmp);
            throw Error(QStringLiteral("Unable to write to %1").arg(file));
        }
        // newPage draws footers only for later pages, so the first page needs its own.
        w.footer();
        const StatisticsResult& r = in.result;
        QString period = QStringLiteral("No days");
        if (!in.days.empty())
            period = in.days.front().first.toString(Qt::ISODate) + QStringLiteral(" \u2013 ") +
                     in.days.back().first.toString(Qt::ISODate);
        w.font(16, true);
        QPainter& p = w.painter();
        p.drawText(QRect(0, 0, w.width(), 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Trading report"));
        w.font(10, false, kMuted);
        p.drawText(QRect(0, 28, w.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, period);
        p.drawText(QRect(0, 46, w.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, in.filterText);
        w.y() = 66;
        // The what-if line is drawn only when trades were left out and the unfiltered result is
        // present.
        if (!in.leftOut.isEmpty() && in.withAll) {
            w.font(9, true, kInk);
            p.drawText(QRect(0, w.y(), w.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                       whatIfText(in.leftOut, r, *in.withAll, QLocale::c()));
            w.y() += 20;
        }
        w.heading(QStringLiteral("Key figures"));
        keyFigures(w, in);
        w.heading(QStringLiteral("P & L and drawdown"));
        lineChart(w, r, 250);
        w.heading(QStringLiteral("Win rate and setups"));
        pieAndSetups(w, r, 200);
        // The breakdown tables always start on a fresh page.
        w.newPage();
        breakdownTables(w, r);
        calendars(w, in);
        // Read before finish(), which ends the painter.
        pages = w.pages();
        w.finish();
    }
    // QFile::rename does not overwrite an existing file, so the old report is removed first.
    QFile::remove(file);
    if (!QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        throw Error(QStringLiteral("Unable to write to %1").arg(file));
    }
    return pages;
}

}  // namespace bm
