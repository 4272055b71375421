/*
 * Shows one breakdown of a statistics result as a sortable table, the kind chosen in a combo box:
 * per-group trade counts and money for setups, markets, sides, weekdays, months, entry hours and
 * hold times, per-tag day counts, or scalp and runner gross per setup. fill rebuilds the whole
 * table from result_ on every change of kind or result. Each row's last column holds its net over
 * the table's largest absolute net, which the bar delegate draws out from the middle. Items sort
 * by a hidden key rather than their text, and a double-click on a tag row emits that tag.
 */
#include "journal/ui/breakdown_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "store/trade_calc.h"
#include "widgets/guard.h"

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(200, 0, 0);
constexpr int kSortRole = Qt::UserRole;
constexpr int kBarRole = Qt::UserRole + 1;  // the net over the largest net of the table, -1 .. 1

// Sorts by the number behind the text, so that 1,200.00 follows 900.00.
class Item : public QTableWidgetItem {
public:
    // The text is what the cell shows; the key, kept under kSortRole, is what operator< compares.
    Item(const QString& text, const QVariant& sortKey) : QTableWidgetItem(text) { setData(kSortRole, sortKey); }
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(kSortRole), b = other.data(kSortRole);
        // When either key is text, both are compared as text in the locale's order; otherwise both
        // are compared as numbers.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        return a.toDouble() < b.toDouble();
    }
};

// The small bar of the net: to the right of the middle in the win colour, to the left in red.
class BarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, opt, index);
        const double share = index.data(kBarRole).toDouble();
        // The full length of a bar, for a share of 1 or -1, is half the inset cell. Example: a
        // 100-px cell gives a 94-px rect, so the middle is 47 px in, and a share of -0.5 draws
        // lround(23.5) = 24 px to its left.
        const QRect r = opt.rect.adjusted(3, 3, -3, -3);
        const int mid = r.left() + r.width() / 2;
        const int len = int(std::lround(std::abs(share) * (r.width() / 2)));
        p->save();
        p->setPen(QColor(160, 160, 160));
        p->drawLine(mid, r.top(), mid, r.bottom());
        // A share that rounds to no pixels draws only the middle line.
        if (len > 0) {
            const QRect bar = share > 0 ? QRect(mid, r.top() + 1, len, r.height() - 1)
                                        : QRect(mid - len, r.top() + 1, len, r.height() - 1);
            p->fillRect(bar, share > 0 ? QColor(51, 179, 255) : QColor(255, 90, 51));
        }
        p->restore();
    }
};

QString money(double v) { return bm::formatMoney(v); }
// One decimal in the current locale, followed by " %".
QString pct(double v) { return QLocale().toString(v, 'f', 1) + QStringLiteral(" %"); }

}  // namespace

TBreakdownPanel::TBreakdownPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlBreakdown"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Breakdown"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(11);
    title->setFont(tf);
    cbBreakdown = new QComboBox(this);
    cbBreakdown->setObjectName(QStringLiteral("cbBreakdown"));
    cbBreakdown->addItems({QStringLiteral("Setup"), QStringLiteral("Tag"), QStringLiteral("Market"),
                           QStringLiteral("Side"), QStringLiteral("Weekday"), QStringLiteral("Month"),
                           QStringLiteral("Hour of entry"), QStringLiteral("Hold time"), QStringLiteral("Leg")});
    top->addWidget(title);
    top->addWidget(cbBreakdown);
    top->addStretch(1);
    v->addLayout(top);

    BreakdownTable = new QTableWidget(this);
    BreakdownTable->setObjectName(QStringLiteral("BreakdownTable"));
    BreakdownTable->verticalHeader()->hide();
    QFont f = BreakdownTable->font();
    f.setPointSize(8);
    BreakdownTable->setFont(f);
    BreakdownTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    BreakdownTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BreakdownTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    BreakdownTable->setSelectionMode(QAbstractItemView::SingleSelection);
    BreakdownTable->setSortingEnabled(true);
    BreakdownTable->setAlternatingRowColors(true);
    BreakdownTable->horizontalHeader()->setFont(f);
    BreakdownTable->setToolTip(QStringLiteral("Double-click a tag to list only the days carrying it"));
    v->addWidget(BreakdownTable, 1);

    // Any change of kind, whether by the trader or by showKind, refills the table.
    connect(cbBreakdown, &QComboBox::currentIndexChanged, this, [this] { bm::guard([this] { fill(); }); });
    connect(BreakdownTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        bm::guard([&] {
            // The day list filters on tags only; setups and markets have no filter there.
            if (kind() != Tag) return;
            const QTableWidgetItem* it = BreakdownTable->item(row, 0);
            // The tag comes from the first column's sort key, which holds the raw key rather than
            // a display label.
            if (it) Q_EMIT tagChosen(it->data(kSortRole).toString());
        });
    });
    // Filled once from the default result so the table has its headings before any result arrives.
    fill();
}

// The combo box reports -1 when it has no current item; that is read as the first kind. The
// combo's items must stay in the order of Kind.
TBreakdownPanel::Kind TBreakdownPanel::kind() const { return Kind(std::max(0, cbBreakdown->currentIndex())); }

// The table is refilled through the currentIndexChanged connection, and only when the index
// actually changes.
void TBreakdownPanel::showKind(Kind k) { cbBreakdown->setCurrentIndex(int(k)); }

void TBreakdownPanel::setResult(const bm::StatisticsResult& r) {
    result_ = r;
    fill();
}

void TBreakdownPanel::fill() {
    const bm::Breakdowns& b = result_.breakdowns;
    QTableWidget* t = BreakdownTable;
    // Sorting is off while rows are filled, because with it on each setItem could re-sort the
    // table and the following items would land in the wrong rows.
    t->setSortingEnabled(false);
    t->clearContents();
    t->setRowCount(0);

    struct Cell {
        QString text;
        QVariant sort;
        int sign = 0;  // colours money
    };
    QList<QList<Cell>> rows;
    QList<double> nets;
    QStringList heads;
    // Money sorts on its rounded amount and is coloured by the sign bm::centsSign gives.
    auto moneyCell = [](double v) { return Cell{money(v), bm::roundMoney(v), bm::centsSign(v)}; };
    auto countCell = [](int n) { return Cell{QString::number(n), n, 0}; };

    const Kind k = kind();
    if (k == Tag) {
        heads = {QStringLiteral("Tag"),         QStringLiteral("Days"), QStringLiteral("Winning days"),
                 QStringLiteral("Losing days"), QStringLiteral("Net"),  QStringLiteral("Trades")};
        for (const bm::TagRow& r : b.tag) {
            rows << QList<Cell>{{r.key, r.key, 0},     countCell(r.days), countCell(r.winDays),
                                countCell(r.lossDays), moneyCell(r.net),  countCell(r.trades)};
            nets << r.net;
        }
    } else if (k == Leg) {
        heads = {QStringLiteral("Setup"), QStringLiteral("Scalp gross"), QStringLiteral("Runner gross"),
                 QStringLiteral("Runner's share")};
        auto share = [](const std::optional<double>& s) {
            // With no share to show, the cell shows a dash and sorts below every percentage.
            return s ? Cell{pct(*s), *s, 0} : Cell{QStringLiteral("–"), -1e300, 0};
        };
        // The first row totals both legs over all setups; its sort key is empty text, so ascending
        // by name puts it first.
        bm::LegRow all{QStringLiteral("All setups"), result_.scalpGross, result_.runnerGross};
        rows << QList<Cell>{
            {all.key, QString(), 0}, moneyCell(all.scalpGross), moneyCell(all.runnerGross), share(all.runnerShare())};
        nets << all.scalpGross + all.runnerGross;
        QStringList keys;
        for (const bm::LegRow& r : b.legBySetup) keys << r.key;
        // The labels are taken by position, so one label per key and in the same order is needed.
        const QStringList labels = bm::uniqueSetupLabels(keys);
        for (size_t i = 0; i < b.legBySetup.size(); ++i) {
            const bm::LegRow& r = b.legBySetup[i];
            rows << QList<Cell>{{labels[qsizetype(i)], labels[qsizetype(i)], 0},
                                moneyCell(r.scalpGross),
                                moneyCell(r.runnerGross),
                                share(r.runnerShare())};
            nets << r.scalpGross + r.runnerGross;
        }
    } else {
        // Indexed by Kind. Tag and Leg are handled above, so the empty heading and the null group
        // of Tag's slot are never used, and no index reaches Leg's.
        static const char* const keyHeads[] = {"Setup",   "",      "Market",        "Side",
                                               "Weekday", "Month", "Hour of entry", "Hold time"};
        heads = {QString::fromLatin1(keyHeads[k]),
                 QStringLiteral("Trades"),
                 QStringLiteral("Wins"),
                 QStringLiteral("Losses"),
                 QStringLiteral("B/E"),
                 QStringLiteral("Win %"),
                 QStringLiteral("Net"),
                 QStringLiteral("Avg win"),
                 QStringLiteral("Avg loss"),
                 QStringLiteral("PF"),
                 QStringLiteral("Expect.")};
        const std::vector<bm::GroupRow>* groups[] = {&b.setup,   nullptr,  &b.market, &b.side,
                                                     &b.weekday, &b.month, &b.hour,   &b.holdTime};
        const std::vector<bm::GroupRow>& g = *groups[k];
        QStringList labels;
        for (const bm::GroupRow& r : g) labels << r.key;
        if (k == Setup) labels = bm::uniqueSetupLabels(labels);
        for (size_t i = 0; i < g.size(); ++i) {
            const bm::GroupRow& r = g[i];
            QString label = labels[qsizetype(i)];
            // Rows without a key show "no time"; sides, hours and empty markets get readable
            // labels in place of their raw keys.
            if (r.noKey)
                label = QStringLiteral("no time");
            else if (k == Side)
                label = r.key == QLatin1String("long") ? QStringLiteral("Long") : QStringLiteral("Short");
            else if (k == Hour)
                label = r.key + QStringLiteral(":00");
            else if (k == Market && label.isEmpty())
                label = QStringLiteral("(none)");
            // Natural order for weekdays and buckets; "no time" sorts last.
            const QVariant sortKey = (k == Weekday || k == HoldTime) ? QVariant(r.order)
                                     : r.noKey                       ? QVariant(QStringLiteral("\U0010FFFF"))
                                                                     : QVariant(label);
            // With no profit factor, the cell shows a dash and sorts above every value.
            const auto pf = r.profitFactor();
            rows << QList<Cell>{
                {label, sortKey, 0},
                countCell(r.trades),
                countCell(r.wins),
                countCell(r.losses),
                countCell(r.breakEvens),
                {pct(r.winPct()), r.winPct(), 0},
                moneyCell(r.net),
                moneyCell(r.averageWin()),
                moneyCell(r.averageLoss()),
                pf ? Cell{QLocale().toString(*pf, 'f', 2), *pf, 0} : Cell{QStringLiteral("–"), 1e300, 0},
                moneyCell(r.expectancy())};
            nets << r.net;
        }
    }
    // The extra empty heading is the column of the bar.
    heads << QString();  // the bar
    double largest = 0;
    // The largest absolute net scales the bars; e.g. nets of 300 and -600 give shares of 0.5 and
    // -1.
    for (double n : nets) largest = std::max(largest, std::abs(n));

    // Old delegates are cleared on every column first, so the bar delegate does not stay on a
    // column that now holds numbers after the column count changes.
    for (int c = 0; c < t->columnCount(); ++c) t->setItemDelegateForColumn(c, nullptr);
    t->setColumnCount(int(heads.size()));
    t->setHorizontalHeaderLabels(heads);
    static const QHash<QString, QString> tips = {
        {QStringLiteral("Wins"), QStringLiteral("Winners: result above 0.00")},
        {QStringLiteral("Losses"), QStringLiteral("Losers: result below 0.00")},
        {QStringLiteral("B/E"), QStringLiteral("Break-evens: result 0.00")},
        {QStringLiteral("Avg win"), QStringLiteral("Average winner")},
        {QStringLiteral("Avg loss"), QStringLiteral("Average loser")},
        {QStringLiteral("PF"), QStringLiteral("Profit factor: winners' sum / losers' sum")},
        {QStringLiteral("Expect."), QStringLiteral("Expectancy: net / trades")}};
    // Tips are matched by heading text, so only the tables of groups get them.
    for (int c = 0; c < heads.size(); ++c)
        if (tips.contains(heads[c])) t->horizontalHeaderItem(c)->setToolTip(tips.value(heads[c]));
    // By name: the view's own default delegate is a QStyledItemDelegate too.
    auto* bars = t->findChild<QStyledItemDelegate*>(QStringLiteral("barDelegate"), Qt::FindDirectChildrenOnly);
    // The bar delegate is made once and reused on each fill.
    if (!bars) {
        bars = new BarDelegate(t);
        bars->setObjectName(QStringLiteral("barDelegate"));
    }
    t->setItemDelegateForColumn(int(heads.size()) - 1, bars);
    t->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < rows[i].size(); ++c) {
            const Cell& cell = rows[i][c];
            auto* it = new Item(cell.text, cell.sort);
            // Only the first column, the label, stays left-aligned.
            if (c > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cell.sign > 0) it->setForeground(kGreen);
            if (cell.sign < 0) it->setForeground(kRed);
            t->setItem(i, c, it);
        }
        // When every net is zero, largest stays 0 and each share is 0, so no bars are drawn.
        const double share = largest > 0 ? nets[i] / largest : 0;
        // The bar column sorts by the net itself.
        auto* bar = new Item(QString(), nets[i]);
        bar->setData(kBarRole, share);
        t->setItem(i, int(heads.size()) - 1, bar);
    }
    // Every column as wide as its content; the bar takes the room left.
    QHeaderView* h = t->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c = 0; c < t->columnCount(); ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(int(heads.size()) - 1, QHeaderView::Stretch);
    h->setMinimumSectionSize(40);
    // The rows as computed until the trader sorts.
    t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    t->setSortingEnabled(true);
}
