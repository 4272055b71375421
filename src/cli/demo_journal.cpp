/*
 * Fills a new or empty journal with made-up trading history that depends only on a seed.
 * makeDemoJournal checks the options, refuses a journal that already has days, prepares the
 * folder, reads the tag lists and renders the chart PNGs if asked. Then, in one transaction, it
 * adds the missing markets, setups and accounts and writes a day row for each date and account,
 * with its trades and sometimes a chart. Generator owns the seeded Rng and the per-date state:
 * makePrices must run before the dates are walked, and startDate before that date's trades, tags
 * and note. Every draw advances one stream, so changing the order of calls changes the journal a
 * seed makes.
 */
#include "cli/demo_journal.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "cli/instruments.h"
#include "cli/journal_setup.h"
#include "journal/notes/rtf_writer.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/database.h"
#include "store/trade_calc.h"
#include "tags/tag_string.h"

namespace bm {
namespace {

// SplitMix64: tiny, fast and the same on every platform and library, unlike the standard
// distributions, so a seed names the same journal everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    // Each call moves the state by a fixed increment and mixes it, so one seed always yields the
    // same sequence.
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits are scaled by 2^-53, giving a value from 0 up to but not including 1.
    double real() { return double(next() >> 11) * 0x1.0p-53; }
    // Both ends are included: range(1, 100) takes next() % 100, which is 0 to 99, and adds 1. hi
    // must not be below lo.
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * real(); }
    bool chance(double p) { return real() < p; }
    // Roughly normal with mean 0 and deviation 1 (Irwin–Hall of four).
    double gauss() { return (real() + real() + real() + real() - 2.0) * std::sqrt(3.0); }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        // N is deduced from the array, so any fixed table of phrases can be passed.
        return items[next() % N];
    }

private:
    uint64_t s_;
};

// A standard instrument with what the demo needs to make up its prices and trades.
struct Instrument : InstrumentSpec {
    int underlying;      // micro and full-size contracts move on one price
    double level;        // price near today
    double drift, vol;   // daily log drift and deviation of the price walk
    // The number of places that prices are rounded to and printed with.
    int decimals;
    int stopTicks;       // a typical stop
    // Upper bounds for the contracts of the scalp and runner legs.
    int maxScalp, maxRunner;
};

// After the standard spec come underlying, level, drift, vol, decimals, stopTicks, maxScalp and
// maxRunner. Each micro shares an underlying, and so its price series, with its full-size pair.
// Underlying values must run from 0 to kUnderlyings - 1.
constexpr Instrument kInstruments[] = {
    {standardInstrument("ES"), 0, 5800, 0.0003, 0.010, 2, 8, 2, 1},
    {standardInstrument("MES"), 0, 5800, 0.0003, 0.010, 2, 8, 5, 3},
    {standardInstrument("NQ"), 1, 20500, 0.0004, 0.013, 2, 24, 2, 1},
    {standardInstrument("MNQ"), 1, 20500, 0.0004, 0.013, 2, 24, 5, 3},
    {standardInstrument("CL"), 2, 70, 0.0, 0.020, 2, 15, 2, 1},
    {standardInstrument("GC"), 3, 2600, 0.0002, 0.009, 1, 20, 2, 1},
    {standardInstrument("6E"), 4, 1.08, 0.0, 0.005, 5, 12, 2, 1},
};
constexpr int kInstrumentCount = int(std::size(kInstruments));
// Must be one more than the highest underlying in kInstruments, because prices_ holds one series
// per underlying.
constexpr int kUnderlyings = 5;

// The one or two instruments an account mostly trades, by account number (cycling).
constexpr std::array<int, 2> kFavourites[] = {{1, 3}, {0, 2}, {4, 5}, {2, -1}, {6, 0}};

struct Setup {
    const char* name;
    const char* description;
};
constexpr Setup kSetups[] = {
    {"Opening Range Breakout", "Break of the first 15-minute range on rising volume; stop on the other side."},
    {"VWAP Pullback", "Pullback to VWAP in a trending market with a rejection bar; stop beyond the swing."},
    {"Failed Breakout", "Break of a key level that is back inside within two bars; trade the reversal."},
    {"Trend Continuation", "Flag in an established trend; entry on the break of the flag."},
    {"Double Bottom", "Second test of support holding with a higher low; stop under the lows."},
    {"News Fade", "Fade of the first spike after a release once momentum stalls; small size."},
};
// Index of "News Fade" in kSetups; it must follow the table's order.
constexpr int kNewsFade = 5;

// Market conditions of a date, shared by all accounts.
struct DayType {
    const char* tag;   // the neutral tag that fits, when the list has it
    // Drawn out of 100 in startDate; the five weights add up to exactly 100.
    int weight;
    double edge;       // added to the win probability
    const char* phrases[4];
};
constexpr DayType kDayTypes[] = {
    {"Trend day", 25, 0.04,
     {"strong trend from the open", "trend day, clean pullbacks to VWAP", "steady grind higher all day",
      "sell-off into the close"}},
    {"Range day", 25, 0.0,
     {"tight range, fades worked", "range-bound, stayed patient", "inside day, levels held",
      "balanced day around VWAP"}},
    {"Low volume", 25, -0.05,
     {"choppy open, trend after 10:30", "chop until lunch", "whipsaw around VWAP", "thin volume, slow tape"}},
    {"News", 12, -0.02,
     {"CPI at 8:30, wild first hour", "FOMC day, sat out the release", "NFP morning, waited for the dust to settle",
      "Fed speakers, headline spikes"}},
    {"Gap open", 13, 0.01,
     {"gap up, filled by 11:00", "gap down and go", "overnight gap held all day", "gap fill, then trend"}},
};
// Index of the "News" entry in kDayTypes; it must follow the table's order.
constexpr int kNewsDay = 3;

constexpr const char* kWinRemarks[] = {
    "Clean break, held the retest", "Textbook entry at VWAP",  "Scaled out into strength",
    "Runner hit the second target", "Patient entry paid off",  "Good read of the tape",
    "Stop to break-even in time",   "Caught the trend leg",    "Waited for the close above",
};
constexpr const char* kLossRemarks[] = {
    "Stopped at the low of day",    "Entered too early",          "Chased the move",
    "Fakeout, wrong side",          "Stop too tight",             "Against the trend, should pass",
    "News spike took me out",       "Hesitated, late entry",      "Sized up after a loser",
};
constexpr const char* kWinNotes[] = {
    "Waited for the second push and got a clean fill. Took the scalp at the first target and trailed the "
    "runner under the swing lows.",
    "Level held on the first test, volume came in on the break. Exactly the plan.",
    "Entry on the pullback after the first hour. Market went straight to the target; could have held the "
    "runner longer.",
    "Good patience: passed on two weaker signals before this one.",
};
constexpr const char* kLossNotes[] = {
    "Entry came before confirmation. The level broke on the next bar and the stop was hit at once. Wait for "
    "the close next time.",
    "Took it out of boredom during lunch. Not an A setup.",
    "Right idea, wrong timing: the move came twenty minutes after I was stopped out.",
    "Moved the stop once, which made the loss bigger. Stick to the first stop.",
};
constexpr const char* kWinLessons[] = {
    "Patience paid off: only A setups today.",
    "Keep the size the same on green days; no need to press.",
    "Letting the runner work made the day.",
    "The plan from the morning held all day. Same routine tomorrow.",
};
constexpr const char* kLossLessons[] = {
    "Stop trading after two losers in a row.",
    "Do not fight the trend before 10:30.",
    "Respect the daily max loss; walk away when it is hit.",
    "Fewer trades: the first two were fine, the rest was noise.",
};

// A chart screenshot: which instrument it shows and its timeframe.
struct Shot {
    int instrument;
    const char* timeframe;
};
// Twelve shots, each naming an index into kInstruments; every instrument appears at least once.
constexpr Shot kShots[] = {{0, "5 min"},  {1, "1 min"}, {2, "1 min"},  {3, "5 min"}, {0, "15 min"}, {1, "5 min"},
                           {2, "5 min"},  {3, "2 min"}, {4, "5 min"},  {5, "15 min"}, {6, "5 min"}, {0, "1 min"}};

const QLocale& english() {
    // A fixed English locale keeps dates and money the same whatever the system's locale.
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

// For example, roundTo(1.0849999, 4) gives 1.085.
double roundTo(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// The price goes to the nearest tick, then to the instrument's decimals to drop floating-point
// residue. With a tick of 0.25, 5801.37 is 23205.48 ticks, which rounds to 23205 ticks, or
// 5801.25.
double snap(double price, const Instrument& in) {
    return roundTo(std::round(price / in.tickSize) * in.tickSize, in.decimals);
}

QString priceText(double price, const Instrument& in) { return QString::number(price, 'f', in.decimals); }

QString counted(qsizetype n, const char* noun) {
    // Adds "s" for every count but 1: "1 trade", "0 trades", "3 trades".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun), n == 1 ? QString() : QStringLiteral("s"));
}

QString signedMoney(double v) {
    // The sign comes before the dollar: -12.5 becomes "-$" followed by 12.5 formatted, and zero
    // counts as "+$".
    return (v < 0 ? QStringLiteral("-$") : QStringLiteral("+$")) + formatMoney(std::fabs(v), english());
}

// ---------------------------------------------------------------------------------------------
// Chart screenshots

QImage renderChart(const Instrument& in, const QString& title, bool dark, Rng& rng) {
    constexpr int W = 1600, H = 900, kBars = 130;
    const QColor bg = dark ? QColor(19, 23, 34) : QColor(252, 252, 250);
    const QColor grid = dark ? QColor(42, 46, 57) : QColor(230, 233, 240);
    const QColor text = dark ? QColor(178, 181, 190) : QColor(60, 64, 72);
    const QColor up(38, 166, 154), down(239, 83, 80);

    // Bars: a walk with short regimes of drift, on the instrument's ticks.
    struct Bar {
        double o, h, l, c, v;
    };
    std::vector<Bar> bars;
    // The per-bar deviation is a share of the daily one; for ES it is 5800 × 0.010 × 0.08 = 4.64
    // in price.
    const double sigma = in.level * in.vol * 0.08;
    // The chart starts within 3% either side of the instrument's level, on a tick.
    double price = snap(in.level * rng.uniform(0.97, 1.03), in);
    double drift = 0;
    for (int i = 0; i < kBars; ++i) {
        // A new drift every 20 bars gives regimes of 20 bars that trend or drift sideways.
        if (i % 20 == 0) drift = rng.gauss() * sigma * 0.35;
        const double o = price;
        const double c = snap(o + drift + rng.gauss() * sigma, in);
        // High and low reach beyond the body by half-normal amounts, so high ≥ max(o, c) and low ≤
        // min(o, c) always hold.
        const double h = snap(std::max(o, c) + std::fabs(rng.gauss()) * sigma * 0.5, in);
        const double l = snap(std::min(o, c) - std::fabs(rng.gauss()) * sigma * 0.5, in);
        // Volume grows with the size of the bar relative to sigma and is doubled for the first 12
        // bars.
        const double v = (0.4 + rng.real()) * (1.0 + std::fabs(c - o) / sigma) * (i < 12 ? 2.0 : 1.0);
        bars.push_back({o, h, l, c, v});
        price = c;
    }
    double lo = bars[0].l, hi = bars[0].h, vmax = 0;
    for (const Bar& b : bars) {
        lo = std::min(lo, b.l);
        hi = std::max(hi, b.h);
        vmax = std::max(vmax, b.v);
    }
    // 6% of the range is added above and below, so low 100 and high 150 become 97 to 153 and no
    // wick touches the frame.
    const double pad = (hi - lo) * 0.06;
    lo -= pad;
    hi += pad;

    QImage img(W, H, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The price and volume panes share their x range, with 100 px kept free on the right for the
    // price labels.
    const QRectF plot(8, 44, W - 100, 640), volume(8, 700, W - 100, 170);
    // Maps lo to the plot's bottom edge and hi to its top edge.
    const auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const double step = plot.width() / kBars;

    p.setPen(QPen(grid, 1));
    for (double x = plot.left(); x < plot.right(); x += 80) p.drawLine(QPointF(x, plot.top()), QPointF(x, volume.bottom()));
    QFont f;
    f.setPixelSize(13);
    p.setFont(f);
    // Nine horizontal lines, k = 0 to 8, labelled from hi down to lo, each label snapped to a
    // tick.
    for (int k = 0; k <= 8; ++k) {
        const double yy = plot.top() + plot.height() * k / 8;
        p.setPen(QPen(grid, 1));
        p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        p.setPen(text);
        p.drawText(QPointF(plot.right() + 10, yy + 5), priceText(snap(hi - (hi - lo) * k / 8, in), in));
    }
    p.setPen(QPen(grid, 1));
    p.drawLine(QPointF(plot.left(), volume.top()), QPointF(plot.right(), volume.top()));

    // The EMA starts at the first close, so its line begins on the price.
    double cumPv = 0, cumV = 0, ema = bars[0].c;
    QPainterPath vwap, emaPath;
    for (int i = 0; i < kBars; ++i) {
        const Bar& b = bars[size_t(i)];
        const QColor col = b.c >= b.o ? up : down;
        const double cx = plot.left() + step * (i + 0.5);
        p.setPen(QPen(col, 1.2));
        p.drawLine(QPointF(cx, y(b.h)), QPointF(cx, y(b.l)));
        const double top = y(std::max(b.o, b.c)), bottom = y(std::min(b.o, b.c));
        // A body is at least 1 px tall, so a bar whose open equals its close stays visible.
        p.fillRect(QRectF(cx - step * 0.35, top, step * 0.7, std::max(1.0, bottom - top)), col);
        QColor vc = col;
        vc.setAlpha(dark ? 110 : 90);
        // Volume bars are scaled to the tallest bar, with 10 px left free at the top of the pane.
        const double vh = b.v / vmax * (volume.height() - 10);
        p.fillRect(QRectF(cx - step * 0.4, volume.bottom() - vh, step * 0.8, vh), vc);

        // The VWAP is the running sum of typical price × volume divided by the running volume.
        cumPv += (b.h + b.l + b.c) / 3 * b.v;
        cumV += b.v;
        // A weight of 2/21 is the usual 2 / (N + 1) weight for a 20-bar EMA.
        ema += (b.c - ema) * (2.0 / 21);
        const QPointF pv(cx, y(cumPv / cumV)), pe(cx, y(ema));
        // The first bar starts both paths; each later bar extends them.
        if (i == 0) {
            vwap.moveTo(pv);
            emaPath.moveTo(pe);
        } else {
            vwap.lineTo(pv);
            emaPath.lineTo(pe);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 152, 0), 2));
    p.drawPath(vwap);
    p.setPen(QPen(QColor(41, 98, 255), 1.5));
    p.drawPath(emaPath);

    // Last price on the axis.
    const Bar& last = bars.back();
    const QColor lastCol = last.c >= last.o ? up : down;
    p.setPen(QPen(lastCol, 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y(last.c)), QPointF(plot.right(), y(last.c)));
    p.fillRect(QRectF(plot.right() + 2, y(last.c) - 10, 90, 20), lastCol);
    p.setPen(Qt::white);
    p.drawText(QPointF(plot.right() + 10, y(last.c) + 5), priceText(last.c, in));

    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(text);
    p.drawText(QPointF(14, 28), title);
    f.setBold(false);
    f.setPixelSize(14);
    p.setFont(f);
    // The OHLC text is placed after an estimated title width of 0.62 × 16 px per character: a
    // 30-character title puts it at about x = 336.
    p.drawText(QPointF(14 + 16 * title.size() * 0.62 + 24, 28),
               QStringLiteral("O %1  H %2  L %3  C %4   VWAP   EMA 20")
                   .arg(priceText(last.o, in), priceText(last.h, in), priceText(last.l, in), priceText(last.c, in)));
    p.end();

    // A screenshot of a real screen is never this clean; a light grain brings the file to the
    // size of one.
    for (int row = 0; row < H; ++row) {
        // About one pixel in 40 (r % 40 == 0) is moved by ±1 in all channels, clamped to 0–255.
        // Bit 32 of the same draw picks the sign.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int x = 0; x < W; ++x) {
            const uint64_t r = rng.next();
            if (r % 40 != 0) continue;
            const int d = (r >> 32) & 1 ? 1 : -1;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return img;
}

struct ChartImage {
    int instrument;
    QString description;
    QByteArray png;
};

// Each shot gets its own Rng, built from the seed and its index, so each image depends only on
// those two. Shots with i % 3 == 2 are light and the others dark: 8 dark and 4 light.
std::vector<ChartImage> renderChartImages(uint64_t seed) {
    std::vector<ChartImage> out;
    for (size_t i = 0; i < std::size(kShots); ++i) {
        const Instrument& in = kInstruments[kShots[i].instrument];
        Rng rng(seed * 31 + 0xC0FFEE + i);
        const QString description = QStringLiteral("%1 %2").arg(QLatin1String(in.id), QLatin1String(kShots[i].timeframe));
        // The title adds a middle dot and the instrument's name to the stored description.
        const QImage img = renderChart(in, description + QStringLiteral(" \u00b7 ") + QLatin1String(in.name), i % 3 != 2, rng);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // A failed encoding stops the whole demo with an Error.
        if (!img.save(&buf, "PNG")) throw Error(QStringLiteral("Unable to encode a chart image"));
        out.push_back({kShots[i].instrument, description, png});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Day notes

struct Span {
    QString text;
    // An invalid colour keeps the body colour, and an empty href means plain text.
    QColor color = QColor();
    QString href = QString();
};
using Line = QList<Span>;

class NoteWriter {
public:
    // The formats are set once and reused by every write().
    NoteWriter() {
        doc_.setDefaultFont(QFont(QStringLiteral("Segoe UI"), 10));
        heading_.setFontWeight(QFont::Bold);
        heading_.setFontPointSize(12);
        body_.setFontWeight(QFont::Normal);
        body_.setFontPointSize(10);
    }

    QByteArray write(const QList<Line>& plan, const QList<Line>& execution, const QList<Line>& lessons) {
        // Cleared for each note, so one writer serves every day.
        doc_.clear();
        QTextCursor c(&doc_);
        section(c, QStringLiteral("Plan"), plan, true, true);
        section(c, QStringLiteral("Execution"), execution, true, false);
        section(c, QStringLiteral("Lessons"), lessons, false, false);
        return writeRtf(doc_);
    }

private:
    // The first section formats the document's existing empty block instead of adding one, so a
    // note never starts with an empty paragraph.
    void section(QTextCursor& c, const QString& title, const QList<Line>& lines, bool bullets, bool first) {
        QTextBlockFormat hf;
        hf.setTopMargin(first ? 0 : 12);
        hf.setBottomMargin(4);
        if (first)
            c.setBlockFormat(hf);
        else
            c.insertBlock(hf);
        c.insertText(title, heading_);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A fresh block format leaves the list; the blocks after the first item inherit it.
            if (i == 0 || !bullets) {
                QTextBlockFormat bf;
                bf.setBottomMargin(4);
                c.insertBlock(bf, body_);
                if (bullets) c.createList(QTextListFormat::ListDisc);
            } else {
                c.insertBlock();
            }
            for (const Span& s : lines[i]) {
                QTextCharFormat f = body_;
                if (s.color.isValid()) f.setForeground(s.color);
                // A link is marked as an anchor, underlined and coloured a fixed blue, which
                // replaces any span colour.
                if (!s.href.isEmpty()) {
                    f.setAnchor(true);
                    f.setAnchorHref(s.href);
                    f.setFontUnderline(true);
                    f.setForeground(QColor(0, 102, 204));
                }
                c.insertText(s.text, f);
            }
        }
    }

    QTextDocument doc_;
    QTextCharFormat heading_, body_;
};

// ---------------------------------------------------------------------------------------------
// Journal content

struct TagLists {
    QStringList pos, neu, neg;
};

// A missing file gives an empty list. A UTF-8 byte-order mark is stripped, any line ending splits
// the text, and blank lines are dropped while the other lines are kept untrimmed.
QStringList readTagList(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList out;
    for (const QString& line : QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty()) out << line;
    return out;
}

struct Trade {
    int instrument;
    TradeLegs legs;
    double fees, total;
    bool isLong;
    int setup;
    QString remark;
    QByteArray note;
    // The exit price is the entry moved by the scalp ticks only, in the trade's direction.
    double entry, exit;
};

struct MarketValues {
    double tickValue, cost;
};

class Generator {
public:
    // Only references are kept, so the options, tag lists and market values must outlive the
    // Generator.
    Generator(const DemoOptions& o, const TagLists& tags, const std::array<MarketValues, kInstrumentCount>& markets)
        : o_(o), rng_(o.seed), tags_(tags), markets_(markets) {}

    // Weekdays after the same date N years ago, up to the last weekday not after today.
    QList<QDate> tradingDates() const {
        // A Saturday or Sunday steps back to Friday. The list then runs from the day after the
        // same date N years back to that end, weekdays only.
        QDate end = today();
        while (end.dayOfWeek() > 5) end = end.addDays(-1);
        QList<QDate> dates;
        for (QDate d = end.addYears(-o_.years).addDays(1); d <= end; d = d.addDays(1))
            if (d.dayOfWeek() <= 5) dates << d;
        return dates;
    }

    // Prices swing around a trend that ends near today's level, so the newest days look current
    // and ten years back stays plausible (a plain random walk would wander off to any price).
    void makePrices(qsizetype count) {
        // A separate Rng keeps the price draws out of rng_'s stream, so the trades do not depend
        // on how many prices are made.
        Rng walk(o_.seed ^ 0x5EED5EEDull);
        for (int u = 0; u < kUnderlyings; ++u) {
            const Instrument* in = nullptr;
            // The first instrument with this underlying supplies level, vol and drift.
            for (const Instrument& i : kInstruments)
                if (i.underlying == u && !in) in = &i;
            std::vector<double>& series = prices_[size_t(u)];
            series.resize(size_t(count));
            double swing = 0;
            for (qsizetype k = 0; k < count; ++k) {
                // swing keeps 99.5% of itself each day plus a shock sized by vol, so it stays
                // bounded. The newest value is level × exp(swing). A day k back is scaled by
                // exp(-drift × k): for ES, 1000 days back gives exp(-0.3) ≈ 0.74.
                swing = 0.995 * swing + in->vol * walk.gauss();
                series[size_t(k)] = in->level * std::exp(swing - in->drift * double(count - 1 - k));
            }
        }
    }

    void startDate(qsizetype index, qsizetype count) {
        dateIndex_ = index;
        // progress_ goes from 0 on the oldest date to 1 on the newest; a single date counts as 1.
        progress_ = count > 1 ? double(index) / double(count - 1) : 1.0;
        // The weights are subtracted until w reaches 0. w = 60 leaves 35, then 10, then stops at
        // index 2, "Low volume". w = 100 reaches exactly 0 at index 4, "Gap open".
        int w = rng_.range(1, 100);
        dayType_ = 0;
        for (const DayType& t : kDayTypes) {
            if ((w -= t.weight) <= 0) break;
            ++dayType_;
        }
        // Keeps the index in the table if the weights ever add up to less than 100.
        dayType_ = std::min(dayType_, int(std::size(kDayTypes)) - 1);
        // The phrase is drawn once per date and shared by every account.
        phrase_ = QLatin1String(rng_.pick(kDayTypes[dayType_].phrases));
    }

    std::vector<Trade> trades(int account) {
        std::vector<Trade> out;
        int n = 0;
        // With tradesPerDay 6 the spread is 2: 2% of days have no trades, about 12% have 1 to 3,
        // and the rest have 4 to 8. With 0 no count is drawn at all.
        if (o_.tradesPerDay > 0) {
            const int base = o_.tradesPerDay, spread = std::max(1, base / 3);
            if (rng_.chance(0.02))
                n = 0;  // sat on the hands
            else if (rng_.chance(0.12))
                n = rng_.range(1, std::max(1, base / 2));
            else
                n = rng_.range(std::max(1, base - spread), base + spread);
        }
        // A trader who gets better over the years, on a market that is kinder on some days.
        const double skill = -0.015 + 0.06 * progress_ + kDayTypes[dayType_].edge + edge(account);
        const std::array<int, 2>& fav = kFavourites[account % std::size(kFavourites)];
        for (int k = 0; k < n; ++k) {
            Trade t;
            // 85% of trades go to a favourite, 40% of those to the second one when it exists; the
            // rest go to any instrument.
            if (rng_.chance(0.85))
                t.instrument = fav[1] >= 0 && rng_.chance(0.4) ? fav[1] : fav[0];
            else
                t.instrument = rng_.range(0, kInstrumentCount - 1);
            const Instrument& in = kInstruments[t.instrument];
            t.isLong = rng_.chance(0.55);
            // On news days 40% are News Fade. Otherwise any setup is drawn, News Fade included.
            t.setup = dayType_ == kNewsDay && rng_.chance(0.4) ? kNewsFade : rng_.range(0, int(std::size(kSetups)) - 1);
            // Costs weigh more on small contracts: the odds make up for them, so that each
            // instrument earns a little on the whole rather than micros bleeding and minis soaring.
            const MarketValues& mv = markets_[size_t(t.instrument)];
            // Costs as a share of a typical stop in money. A tick value of 1.25, cost 1.0 and 8
            // stop ticks give 0.1, which adds 0.071 to the win chance; the cap of 0.3 limits that
            // to 0.214. A zero tick value adds nothing.
            const double costR = mv.tickValue > 0 ? mv.cost / (mv.tickValue * in.stopTicks) : 0;
            const bool win = rng_.chance(0.5 + std::min(costR, 0.3) / 1.4 + skill);
            // For a stopTicks of 8 the range is 4.8 to 11.2, rounding to 5–11 ticks, and never
            // below 2.
            const int stop = std::max(2, int(std::lround(in.stopTicks * rng_.uniform(0.6, 1.4))));
            TradeLegs& l = t.legs;
            l.contScalp = rng_.range(1, in.maxScalp);
            // 35% of trades have no runner contracts.
            l.contRunner = rng_.chance(0.35) ? 0 : rng_.range(1, in.maxRunner);
            if (win) {
                // A winner's scalp takes 0.6 to 1.2 stops, at least 1 tick. Its runner gains
                // nothing when there are no runner contracts or in 35% of cases, and otherwise 1
                // to 2 times the scalp ticks.
                l.ticksScalp = std::max(1, int(std::lround(stop * rng_.uniform(0.6, 1.2))));
                l.ticksRunner = l.contRunner == 0 || rng_.chance(0.35)
                                    ? 0
                                    : int(std::lround(l.ticksScalp * rng_.uniform(1.0, 2.0)));
            } else {
                // Losers get negative ticks. The runner loses the same ticks as the scalp, except
                // when there are no runner contracts or in 15% of cases, where it is flat.
                l.ticksScalp = -std::max(1, int(std::lround(stop * rng_.uniform(0.7, 1.1))));
                l.ticksRunner = l.contRunner == 0 || rng_.chance(0.15) ? 0 : l.ticksScalp;
            }
            // The trade is calculated with the journal's tick value and cost, and rounded to cents
            // as stored.
            const TradeResult r = calcTrade(l, mv.tickValue, mv.cost);
            t.fees = roundMoney(r.fees);
            t.total = roundMoney(r.total);

            // The entry scatters around that date's price of the underlying by 0.35 × vol.
            const double open = prices_[size_t(in.underlying)][size_t(dateIndex_)];
            t.entry = snap(open * (1 + 0.35 * in.vol * rng_.gauss()), in);
            t.exit = snap(t.entry + (t.isLong ? 1 : -1) * l.ticksScalp * in.tickSize, in);
            // The texts follow the total, so a trade whose fees bring its total to zero or below
            // gets loss wording.
            if (rng_.chance(0.35))
                t.remark = QLatin1String(t.total > 0 ? rng_.pick(kWinRemarks) : rng_.pick(kLossRemarks));
            if (rng_.chance(0.12))
                t.note = QByteArray(kSetups[t.setup].name) + " on " + in.id + ". " +
                         (t.total > 0 ? rng_.pick(kWinNotes) : rng_.pick(kLossNotes));
            out.push_back(std::move(t));
        }
        return out;
    }

    QString description(const QDate& date, bool traded) const {
        // The date is written in English long form, then an en dash and the day's phrase, or the
        // flat text when no trade was made.
        return english().toString(date, QStringLiteral("dddd, MMMM d, yyyy")) + QStringLiteral(" \u2013 ") +
               (traded ? phrase_ : QStringLiteral("no clean setups, stayed flat"));
    }

    // Most days carry one to three tags that fit the result and the market.
    QString tags(double result) {
        // One day in five carries no tags.
        if (!rng_.chance(0.8)) return {};
        QList<int> pos, neu, neg;
        // Repeated indices are dropped, so a pick can yield fewer tags than count; an empty list
        // yields none.
        const auto add = [this](QList<int>& picks, const QStringList& list, int count) {
            for (int i = 0; i < count && !list.isEmpty(); ++i) {
                const int k = rng_.range(0, int(list.size()) - 1);
                if (!picks.contains(k)) picks << k;
            }
        };
        const bool green = result > 0;
        // A green day takes 1–2 positive tags and a negative one 15% of the time. Other days take
        // 1–2 negative tags and a positive one 20% of the time.
        add(pos, tags_.pos, green ? rng_.range(1, 2) : (rng_.chance(0.2) ? 1 : 0));
        add(neg, tags_.neg, green ? (rng_.chance(0.15) ? 1 : 0) : rng_.range(1, 2));
        if (rng_.chance(0.5)) {
            // Half the days get a neutral tag: the day type's tag when the list has it, otherwise
            // a random one.
            const qsizetype k = tags_.neu.indexOf(QLatin1String(kDayTypes[dayType_].tag), 0);
            if (k >= 0)
                neu << int(k);
            else
                add(neu, tags_.neu, 1);
        }
        QStringList items;
        // Tags are written positive, then neutral, then negative, each group in list order.
        for (auto [picks, list] : {std::pair{&pos, &tags_.pos}, std::pair{&neu, &tags_.neu}, std::pair{&neg, &tags_.neg}}) {
            std::sort(picks->begin(), picks->end());
            for (int k : *picks) items << list->at(k);
        }
        // The column is 100 characters wide.
        QString s = writeTagString(items);
        // Removing from the end drops negative tags first, then neutral ones, until the string
        // fits in 100 characters.
        while (s.size() > 100 && !items.isEmpty()) {
            items.removeLast();
            s = writeTagString(items);
        }
        return s;
    }

    bool wantsNote() { return rng_.chance(0.85); }

    QByteArray note(NoteWriter& writer, int account, const std::vector<Trade>& trades, double result) {
        const std::array<int, 2>& fav = kFavourites[account % std::size(kFavourites)];
        // The plan is drawn on the account's first favourite, at that date's price.
        const Instrument& main = kInstruments[fav[0]];
        const double open = prices_[size_t(main.underlying)][size_t(dateIndex_)];
        // Resistance and support lie 0.3 to 0.8 vol above and below that price.
        const double r1 = snap(open * (1 + main.vol * rng_.uniform(0.3, 0.8)), main);
        const double s1 = snap(open * (1 - main.vol * rng_.uniform(0.3, 0.8)), main);
        const bool bullish = rng_.chance(0.55);
        // The max loss is 500 for account 0, 1000 for account 1 and 750 for every other account.
        const int maxLoss = account == 0 ? 500 : account == 1 ? 1000 : 750;

        QList<Line> plan;
        plan << Line{{bullish ? QStringLiteral("Bias on %1: bullish above %2, first target %3")
                                    .arg(QLatin1String(main.id), priceText(s1, main), priceText(r1, main))
                              : QStringLiteral("Bias on %1: neutral between %2 and %3")
                                    .arg(QLatin1String(main.id), priceText(s1, main), priceText(r1, main))}};
        // b is 1 to 3 places after a, modulo 6, so the two setups always differ.
        const int a = rng_.range(0, int(std::size(kSetups)) - 1), b = (a + rng_.range(1, 3)) % int(std::size(kSetups));
        plan << Line{{QStringLiteral("Setups to watch: %1, %2").arg(QLatin1String(kSetups[a].name), QLatin1String(kSetups[b].name))}};
        plan << Line{{QStringLiteral("Max loss $%1, at most %2 trades").arg(maxLoss).arg(o_.tradesPerDay + 2)}};
        if (dayType_ == kNewsDay || rng_.chance(0.08))
            plan << Line{{QStringLiteral("Check the ")},
                         {QStringLiteral("economic calendar"), QColor(), QStringLiteral("https://www.forexfactory.com/calendar")},
                         {QStringLiteral(" before the open")}};

        QList<Line> execution;
        const auto winners = std::count_if(trades.begin(), trades.end(), [](const Trade& t) { return t.total > 0; });
        if (trades.empty()) {
            execution << Line{{QStringLiteral("No trades: nothing met the rules")}};
        } else {
            execution << Line{{QStringLiteral("%1, %2, %3")
                                   .arg(counted(qsizetype(trades.size()), "trade"), counted(winners, "winner"),
                                        counted(qsizetype(trades.size()) - winners, "loser"))}};
            // Half the time the result is coloured green or red by its sign; otherwise it keeps
            // the default colour.
            const QColor col = rng_.chance(0.5) ? (result >= 0 ? QColor(0, 128, 0) : QColor(192, 0, 0)) : QColor();
            execution << Line{{QStringLiteral("Day result: ")}, {signedMoney(result), col}};
            // The trade with the highest total wins, the first one on ties. When that total is not
            // above zero, the note says there was no winner.
            const auto best = std::max_element(trades.begin(), trades.end(),
                                               [](const Trade& x, const Trade& y) { return x.total < y.total; });
            if (best->total > 0)
                execution << Line{{QStringLiteral("Best trade: %1 on %2, %3")
                                       .arg(QLatin1String(kSetups[best->setup].name),
                                            QLatin1String(kInstruments[best->instrument].id), signedMoney(best->total))}};
            else
                execution << Line{{QStringLiteral("Not one winner today")}};
            if (result < 0 && rng_.chance(0.5))
                execution << Line{{QStringLiteral("Broke a rule: traded after the second loser")}};
        }

        QList<Line> lessons;
        // The lesson follows the day's sign. 30% of notes add a second lesson from the win list,
        // which may repeat the first.
        lessons << Line{{QLatin1String(result >= 0 ? rng_.pick(kWinLessons) : rng_.pick(kLossLessons))}};
        if (rng_.chance(0.3)) lessons << Line{{QLatin1String(rng_.pick(kWinLessons))}};
        return writer.write(plan, execution, lessons);
    }

private:
    // Each account trades a little better or worse than the others.
    double edge(int account) const { return ((account * 7) % 5 - 2) * 0.005; }

    const DemoOptions& o_;
    Rng rng_;
    const TagLists& tags_;
    const std::array<MarketValues, kInstrumentCount>& markets_;
    // One price per date index for each underlying, filled by makePrices.
    std::array<std::vector<double>, kUnderlyings> prices_;
    qsizetype dateIndex_ = 0;
    double progress_ = 0;
    int dayType_ = 0;
    QString phrase_;
};

// ---------------------------------------------------------------------------------------------
// Writing

std::optional<qint64> scalar(Database& db, const QString& sql, const QVariantList& args = {}) {
    Statement st(db, sql);
    st.bind(args);
    if (!st.step()) return std::nullopt;
    return sqlite3_column_int64(st.handle(), 0);
}

void bindText(sqlite3_stmt* st, int i, const QString& s) {
    // Empty text is stored as NULL. SQLITE_TRANSIENT makes SQLite copy the bytes, because u is a
    // temporary that is gone once this returns.
    if (s.isEmpty()) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// The same rule for blobs: an empty note is stored as NULL and other data is copied.
void bindBlob(sqlite3_stmt* st, int i, const QByteArray& b) {
    if (b.isEmpty())
        sqlite3_bind_null(st, i);
    else
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Adds the instruments, setups and accounts a journal lacks (an empty journal may already have
// some of its own) and returns the values the trades are calculated with.
std::array<MarketValues, kInstrumentCount> ensureMarkets(Database& db) {
    std::array<MarketValues, kInstrumentCount> values{};
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Instrument& in = kInstruments[i];
        const QString id = QLatin1String(in.id);
        {
            Statement st(db, QStringLiteral("SELECT TickValue, Cost FROM markets WHERE TickId = ? LIMIT 1"));
            st.bind(QVariantList{id});
            // A market the journal already has keeps its own tick value and cost, so the demo's
            // totals match what the journal would compute.
            if (st.step()) {
                values[size_t(i)] = {sqlite3_column_double(st.handle(), 0), sqlite3_column_double(st.handle(), 1)};
                continue;
            }
        }
        db.exec(QStringLiteral("INSERT INTO markets (MarketName, TickValue, TickSize, TickId, Cost) VALUES (?, ?, ?, ?, ?)"),
                {QLatin1String(in.name), in.tickValue, in.tickSize, id, in.cost});
        // New markets take the standard spec's values.
        values[size_t(i)] = {in.tickValue, in.cost};
    }
    return values;
}

void ensureSetups(Database& db) {
    for (const Setup& s : kSetups) {
        // A setup with the same name is left as it is.
        if (scalar(db, QStringLiteral("SELECT 1 FROM Setups WHERE SetupName = ?"), {QLatin1String(s.name)})) continue;
        db.exec(QStringLiteral("INSERT INTO Setups (SetupName, Description) VALUES (?, ?)"),
                {QLatin1String(s.name), QLatin1String(s.description)});
    }
}

QString accountName(int i) {
    // The first two accounts have fixed names. The others are numbered from 1, so i = 2 gives
    // "Account 3".
    if (i == 0) return QStringLiteral("Apex 50K Eval");
    if (i == 1) return QStringLiteral("Topstep 100K");
    return QStringLiteral("Account %1").arg(i + 1);
}

QList<int> ensureAccounts(Database& db, int count) {
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
        const QString name = accountName(i);
        // Accounts are matched by description, so a second run reuses them. ids follow the order
        // of i either way.
        if (auto id = scalar(db, QStringLiteral("SELECT IdNoAccount FROM Accounts WHERE Description = ? LIMIT 1"), {name})) {
            ids << int(*id);
            continue;
        }
        db.exec(QStringLiteral("INSERT INTO Accounts (Description, AcType, isActive) VALUES (?, ?, 1)"),
                {name, i < 2 ? QStringLiteral("Evaluation") : QStringLiteral("Funded")});
        ids << int(db.lastInsertRowId());
    }
    return ids;
}

// Throws the message of the first check that fails.
void checkOptions(const DemoOptions& o) {
    const auto check = [](bool ok, const char* what) {
        if (!ok) throw Error(QString::fromLatin1(what));
    };
    check(o.years >= 1 && o.years <= kDemoMaxYears, "--years must be a whole number from 1 to 50");
    check(o.accounts >= 1 && o.accounts <= kDemoMaxAccounts, "--accounts must be a whole number from 1 to 20");
    check(o.tradesPerDay >= 0 && o.tradesPerDay <= kDemoMaxTradesPerDay,
          "--trades-per-day must be a whole number from 0 to 100");
    check(o.chartsEvery >= 0, "--charts-every must be 0 or a positive whole number");
}

}  // namespace

DemoSummary makeDemoJournal(const QString& dataDir, const DemoOptions& options) {
    QElapsedTimer clock;
    clock.start();
    checkOptions(options);

    const QString dbPath = joinPath(dataDir, QStringLiteral("SQBrindlemark.db"));
    // The journal is probed before initDataFolder touches the folder. A file whose days cannot be
    // counted is refused with the reason, a file with days is refused, and a missing file goes
    // ahead.
    if (QFileInfo::exists(dbPath)) {
        Database probe;
        probe.setPath(dbPath);
        qint64 days = 0;
        try {
            days = scalar(probe, QStringLiteral("SELECT COUNT(*) FROM days")).value_or(0);
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1 is not a journal the demo can fill: %2").arg(dbPath, e.text()));
        }
        if (days > 0)
            throw Error(QStringLiteral("%1 already holds trading days; the demo journal is only made in a new "
                                       "or empty journal")
                            .arg(dbPath));
    }
    // initDataFolder is the init step, so the tag lists read next come from what the folder holds
    // after it.
    initDataFolder(dataDir);

    TagLists tagLists{readTagList(joinPath(dataDir, QStringLiteral("pos.tag"))),
                      readTagList(joinPath(dataDir, QStringLiteral("neu.tag"))),
                      readTagList(joinPath(dataDir, QStringLiteral("neg.tag")))};
    std::vector<ChartImage> images;
    // Charts are rendered before the transaction opens, and only when chartsEvery is above 0.
    if (options.chartsEvery > 0) images = renderChartImages(options.seed);

    Database db;
    db.setPath(dbPath);
    db.open();
    // Every write below goes into this one transaction, committed after the last row.
    Database::Transaction tx(db);
    // The market values must exist before the Generator, which calculates every trade with them.
    const auto markets = ensureMarkets(db);
    ensureSetups(db);
    const QList<int> accountIds = ensureAccounts(db, options.accounts);

    Generator gen(options, tagLists, markets);
    const QList<QDate> dates = gen.tradingDates();
    // One price per date, indexed like dates, so startDate's index selects that date's price.
    gen.makePrices(dates.size());
    NoteWriter notes;

    // Prepared once; no other statement is prepared while they are in use, so the cache keeps them.
    sqlite3_stmt* insDay = db.prepare(QStringLiteral(
        "INSERT INTO days (DayNo, MonthNo, YearNo, Date, Tags, Description, Notes, SumTrades, IdNoAccount) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sqlite3_stmt* insTrade = db.prepare(QStringLiteral(
        "INSERT INTO trades (IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner, SumFees, SumTotal, "
        "LongOrShort, Description, TradeNote, PriceEntry, PriceTargetScalp, Market, TradeSetup) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sqlite3_stmt* insChart =
        db.prepare(QStringLiteral("INSERT INTO DayCharts (IdNoDays, Description, DayChart) VALUES (?, ?, ?)"));

    DemoSummary sum;
    // Rows are counted over dates × accounts, in the order they are written.
    const qint64 totalRows = qint64(dates.size()) * options.accounts;
    // A rotation counter per instrument, so repeated charts of one market cycle through its shots.
    std::array<int, kInstrumentCount> nextShot{};
    int nextAnyShot = 0;
    qint64 row = 0;
    for (qsizetype di = 0; di < dates.size(); ++di) {
        const QDate date = dates[di];
        // Called once per date before any account, so every account shares the day type and
        // phrase.
        gen.startDate(di, dates.size());
        for (int a = 0; a < options.accounts; ++a, ++row) {
            const std::vector<Trade> trades = gen.trades(a);
            // The plain sum of the stored results, in trade order, as the journal itself adds them.
            double result = 0;
            for (const Trade& t : trades) result += t.total;

            // Tags and note are drawn after the trades because both depend on the day's result.
            const QString tags = gen.tags(result);
            const QByteArray note = gen.wantsNote() ? gen.note(notes, a, trades, result) : QByteArray();
            sqlite3_bind_int(insDay, 1, date.day());
            sqlite3_bind_int(insDay, 2, date.month());
            sqlite3_bind_int(insDay, 3, date.year());
            bindText(insDay, 4, date.toString(QStringLiteral("yyyy-MM-dd")));
            bindText(insDay, 5, tags);
            bindText(insDay, 6, gen.description(date, !trades.empty()));
            bindBlob(insDay, 7, note);
            sqlite3_bind_double(insDay, 8, result);
            sqlite3_bind_int(insDay, 9, accountIds[a]);
            db.run(insDay);
            // This id links the day's trades and chart to the row just written.
            const qint64 dayId = db.lastInsertRowId();
            ++sum.days;

            // Counts per instrument for this day and account, used to choose the chart.
            std::array<int, kInstrumentCount> used{};
            for (const Trade& t : trades) {
                const Instrument& in = kInstruments[t.instrument];
                ++used[size_t(t.instrument)];
                sqlite3_bind_int64(insTrade, 1, dayId);
                sqlite3_bind_int(insTrade, 2, t.legs.contScalp);
                sqlite3_bind_int(insTrade, 3, t.legs.contRunner);
                sqlite3_bind_int(insTrade, 4, t.legs.ticksScalp);
                sqlite3_bind_int(insTrade, 5, t.legs.ticksRunner);
                sqlite3_bind_double(insTrade, 6, t.fees);
                sqlite3_bind_double(insTrade, 7, t.total);
                sqlite3_bind_int(insTrade, 8, t.isLong ? 1 : 0);
                bindText(insTrade, 9, t.remark);
                bindBlob(insTrade, 10, t.note);
                sqlite3_bind_double(insTrade, 11, t.entry);
                sqlite3_bind_double(insTrade, 12, t.exit);
                bindText(insTrade, 13, QLatin1String(in.id));
                bindText(insTrade, 14, QLatin1String(kSetups[t.setup].name));
                db.run(insTrade);
                ++sum.trades;
            }

            // Counted from the newest day, so the day the program opens on has its chart.
            if (!images.empty() && (totalRows - 1 - row) % options.chartsEvery == 0) {
                // The most traded instrument wins, the lowest index on ties. A day without trades
                // uses the account's first favourite.
                int market = int(std::max_element(used.begin(), used.end()) - used.begin());
                if (trades.empty()) market = kFavourites[a % std::size(kFavourites)][0];
                QList<int> candidates;
                for (size_t i = 0; i < images.size(); ++i)
                    if (images[i].instrument == market) candidates << int(i);
                // Shots of the market are taken in turn per market; when there are none, any shot
                // is taken in turn.
                const ChartImage& img = candidates.isEmpty()
                                            ? images[size_t(nextAnyShot++ % int(images.size()))]
                                            : images[size_t(candidates[nextShot[size_t(market)]++ % candidates.size()])];
                sqlite3_bind_int64(insChart, 1, dayId);
                bindText(insChart, 2, img.description);
                // SQLITE_STATIC lets SQLite use the PNG bytes without copying them; images
                // outlives every run() here.
                sqlite3_bind_blob(insChart, 3, img.png.constData(), int(img.png.size()), SQLITE_STATIC);
                db.run(insChart);
                ++sum.charts;
            }
        }
    }
    tx.commit();
    db.close();
    // The summary reports the elapsed time in seconds, measured from the start of the call, option
    // checks included.
    sum.seconds = double(clock.nsecsElapsed()) / 1e9;
    return sum;
}

}  // namespace bm
