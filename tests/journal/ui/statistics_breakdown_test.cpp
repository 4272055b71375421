// The statistics page's breakdown, drawdown curve, what-if and export, and the faults of its
// signs and setup labels, on small journals.
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>

#include "journal/ui/breakdown_panel.h"
#include "journal/ui/statistics_page.h"
#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

// The page over all days of a journal that `fill` writes.
struct Page {
    // The fixture's connection lives in an inner scope and is closed before the page's own query
    // opens.
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    bmtest::FakeHost host;
    std::unique_ptr<TStatisticsPage> page;

    template <class Fill>
    explicit Page(Fill fill) {
        {
            bm::Database db;
            db.setPath(bmtest::makeJournal(docs));
            // The 12.5 is the tick value used in the leg figures below.
            bmtest::addMarket(db, "ES", 12.5, 2.0);
            fill(db);
        }
        host.home = docs.home();
        // The All range lists every day of the journal, so the page sees every day that fill
        // wrote.
        host.state.displayRange = bm::DisplayRange::All;
        const bm::DayListQuery q = bm::buildDayListQuery(host.state);
        dm.qryDays.setSql(q.sql);
        dm.qryDays.open();
        page = std::make_unique<TStatisticsPage>(dm, host);
        // The page is given a size so its charts and table lay out as on screen.
        page->resize(1100, 800);
    }
};

// Returns the first category axis of the setup chart, or null when the chart has none.
QBarCategoryAxis* setupAxis(TStatisticsPage& p) {
    for (QAbstractAxis* a : p.ChartSetups->chart()->axes())
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) return c;
    return nullptr;
}

QString figure(TStatisticsPage& p, const QString& name, QColor* color = nullptr) {
    for (int i = 0; i < p.KeyFigures->rowCount(); ++i)
        if (p.KeyFigures->item(i, 0)->text() == name) {
            if (color) *color = p.KeyFigures->item(i, 1)->foreground().color();
            return p.KeyFigures->item(i, 1)->text();
        }
    return QStringLiteral("<none>");
}

TEST(StatisticsPageFaults, SignsAreJudgedOnCents) {
    // -0.10, -0.20 and +0.30 sum to -5.6e-17.
    Page p([](bm::Database& db) {
        const int d = bmtest::addDay(db, QDate(2024, 3, 4), "tiny", 0);
        bmtest::addTrade(db, d, "ES", -0.1, 0, 1, -1, 0, 0, true, "Scalp");
        bmtest::addTrade(db, d, "ES", -0.2, 0, 1, -1, 0, 0, true, "Scalp");
        bmtest::addTrade(db, d, "ES", 0.3, 0, 1, 1, 0, 0, true, "Scalp");
    });
    p.page->GenerateStats();
    // The raw double sum is negative, so the displayed "0.00" below shows that rounding to cents
    // happens before the sign is judged.
    ASSERT_LT(p.page->result().netPnl, 0);  // the fixture shows the fault
    QColor net;
    EXPECT_EQ(figure(*p.page, "Net P&L", &net), "0.00");
    // 200,0,0 is the loss colour that a negative figure would get.
    EXPECT_NE(net, QColor(200, 0, 0));
    auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(p.page->ChartSetups->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->barSets().size(), 2);
    // Bar set 1 holds losses and set 0 gains.
    EXPECT_EQ(bars->barSets()[1]->at(0), 0.0);  // nothing in the loss colour
    // Each of the two negative trades still counts as a loss on its own.
    EXPECT_EQ(figure(*p.page, "Losing trades"), "2");
}

TEST(StatisticsPageFaults, EverySetupHasALabelOfItsOwn) {
    Page p([](bm::Database& db) {
        const int d = bmtest::addDay(db, QDate(2024, 3, 4), "setups", 0);
        // The four setups are a literal "(none)", no setup at all, a lone non-breaking space, and
        // an ordinary name.
        bmtest::addTrade(db, d, "ES", 10, 0, 1, 1, 0, 0, true, "(none)");
        bmtest::addTrade(db, d, "ES", -5, 0, 1, -1, 0, 0, true, {});
        bmtest::addTrade(db, d, "ES", 7, 0, 1, 1, 0, 0, true, QString(QChar(0x00a0)));
        bmtest::addTrade(db, d, "ES", 3, 0, 1, 1, 0, 0, true, "Fade");
    });
    p.page->GenerateStats();
    QBarCategoryAxis* axis = setupAxis(*p.page);
    ASSERT_TRUE(axis);
    // A literal "(none)" is put in quotes so it cannot be mistaken for the empty setup, and a
    // whitespace-only setup shows as "(blank)". Each one keeps its own bar.
    EXPECT_EQ(axis->categories(), (QStringList{"\u201c(none)\u201d", "(none)", "(blank)", "Fade"}));
    auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(p.page->ChartSetups->chart()->series().value(0));
    ASSERT_TRUE(bars);
    // Values per category in the axis order above; gains go to set 0 and losses to set 1.
    const double up[] = {10, 0, 7, 3}, down[] = {0, -5, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bars->barSets()[0]->at(i), up[i]) << i;
        EXPECT_EQ(bars->barSets()[1]->at(i), down[i]) << i;
    }
}

// 4 March: +60 (FOMO) and -100 on two accounts; 5 March: +60 (Trend).
void twoAccounts(bm::Database& db) {
    const int a = bmtest::addAccount(db, "Sim"), b = bmtest::addAccount(db, "Live");
    int d = bmtest::addDay(db, QDate(2024, 3, 4), "one", 60, a, "FOMO");
    bmtest::addTrade(db, d, "ES", 60, 4, 1, 5, 0, 0, true, "Breakout");
    d = bmtest::addDay(db, QDate(2024, 3, 4), "two", -100, b);
    bmtest::addTrade(db, d, "ES", -100, 4, 1, -8, 0, 0, true, "Fade");
    d = bmtest::addDay(db, QDate(2024, 3, 5), "three", 60, a, "Trend");
    // The false makes this trade export as Short, as the export test below shows.
    bmtest::addTrade(db, d, "ES", 60, 4, 1, 5, 0, 0, false, "Breakout");
}

// Texts of column c, from top to bottom.
QStringList column(QTableWidget* t, int c) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, c)->text();
    return out;
}

TEST(StatisticsPageBreakdown, TableDrawdownWhatIfAndFilterOnATag) {
    Page p(twoAccounts);
    TStatisticsPage& page = *p.page;
    // SpeedButton1 is the page's Generate button.
    page.SpeedButton1->click();
    ASSERT_TRUE(p.msgs.shown.empty()) << p.msgs.all().join("\n").toStdString();

    // The drawdown under the line: the 4th nets -40 over both accounts, the 5th climbs to +20.
    QAreaSeries* dd = nullptr;
    for (QAbstractSeries* s : page.ChartTotalSum->chart()->series())
        if (auto* a = qobject_cast<QAreaSeries*>(s)) dd = a;
    ASSERT_TRUE(dd);
    const QList<QPointF> pts = dd->upperSeries()->points();
    ASSERT_EQ(pts.size(), 4);
    // The drawdown is measured on the day total over both accounts: 60 − 100 = −40. The +60 of the
    // 5th reaches a new high of +20, which brings the drawdown back to 0.
    EXPECT_EQ(pts[1].y(), -40);
    EXPECT_EQ(pts[2].y(), -40);
    EXPECT_EQ(pts[3].y(), 0);
    EXPECT_EQ(figure(page, "Maximum drawdown"), "40.00");

    TBreakdownPanel* b = page.breakdown;
    QTableWidget* t = b->BreakdownTable;
    // Rows group trades by setup. Column 1 counts trades, and column 6 holds the net: 60 + 60 =
    // 120 for Breakout.
    EXPECT_EQ(column(t, 0), (QStringList{"Breakout", "Fade"}));
    EXPECT_EQ(column(t, 1), (QStringList{"2", "1"}));
    EXPECT_EQ(column(t, 6), (QStringList{"120.00", "-100.00"}));
    // Fade has no winning trade, so its profit factor is 0 over 100.
    EXPECT_EQ(t->item(1, 9)->text(), "0.00");  // profit factor of Fade
    EXPECT_EQ(t->item(0, 9)->text(), "–");     // Breakout has no loser
    // Sorting by net puts the loser first.
    t->sortByColumn(6, Qt::AscendingOrder);
    EXPECT_EQ(column(t, 0), (QStringList{"Fade", "Breakout"}));

    // Side splits the trades by direction: two long trades and one short.
    b->showKind(TBreakdownPanel::Side);
    EXPECT_EQ(column(t, 0), (QStringList{"Long", "Short"}));
    b->showKind(TBreakdownPanel::Hour);
    // No trade has a time, so every trade falls into the single "no time" row.
    EXPECT_EQ(column(t, 0), (QStringList{"no time"}));
    b->showKind(TBreakdownPanel::Leg);
    EXPECT_EQ(column(t, 0), (QStringList{"All setups", "Breakout", "Fade"}));
    EXPECT_EQ(t->item(1, 1)->text(), "125.00");  // 2 x 5 ticks x 12.50

    b->showKind(TBreakdownPanel::Tag);
    // The "two" day has no tag, so only FOMO and Trend are listed.
    EXPECT_EQ(column(t, 0), (QStringList{"FOMO", "Trend"}));
    Q_EMIT t->cellDoubleClicked(0, 2);
    // Double-clicking a tag row asks the host to filter the day list on that tag.
    EXPECT_EQ(p.host.calls.filter("applyTagFilter"), (QStringList{"applyTagFilter:FOMO"}));
    b->showKind(TBreakdownPanel::Setup);
    Q_EMIT t->cellDoubleClicked(0, 0);  // the day list has no setup filter: nothing happens
    EXPECT_EQ(p.host.calls.filter("applyTagFilter").size(), 1);

    // Leave out FOMO: every figure without the 4th's +60, and the difference named.
    page.editLeaveOut->setText("FOMO");
    page.SpeedButton1->click();
    EXPECT_EQ(page.result().days, 2);
    EXPECT_EQ(figure(page, "Net P&L"), "-40.00");
    EXPECT_EQ(figure(page, "Net P&L with all days"), "20.00");
    EXPECT_FALSE(page.lblWhatIf->isHidden());
    EXPECT_EQ(page.lblWhatIf->text(), "without FOMO: net -40.00 instead of +20.00, profit factor 0.60 instead of 1.20");
    b->showKind(TBreakdownPanel::Tag);
    EXPECT_EQ(column(t, 0), (QStringList{"Trend"}));
}

TEST(StatisticsPageBreakdown, ExportWritesTheListedDays) {
    Page p(twoAccounts);
    const QString file = p.docs.file("days");
    // The scripted save dialog returns this path; the export adds ".csv" to it.
    p.msgs.texts.push_back(file);
    p.page->btnExport->click();
    EXPECT_EQ(p.msgs.texts_of("savefile"), (QStringList{"Export the listed days"}));
    ASSERT_EQ(p.msgs.texts_of("information"), (QStringList{"3 days with 3 trades written to " + file + ".csv"}));
    QFile f(file + ".csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The last element is empty because the file ends with a newline.
    ASSERT_EQ(lines.size(), 5);  // header, three trades, the end
    // Fields in order: date, account, description, tags, market, setup and side, then the numbers.
    EXPECT_TRUE(lines[1].startsWith("2024-03-04,Sim,one,FOMO,ES,Breakout,Long,1,5,"));
    EXPECT_TRUE(lines[3].startsWith("2024-03-05,Sim,three,Trend,ES,Breakout,Short,"));

    // Cancelled: nothing written, nothing said.
    p.msgs.texts.push_back(std::nullopt);
    p.page->btnExport->click();
    EXPECT_EQ(p.msgs.texts_of("information").size(), 1);
}

}  // namespace
