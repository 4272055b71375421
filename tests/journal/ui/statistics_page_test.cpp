// The calendar panel and the statistics page inside the main window, on a small journal.
#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/frMain.h"
#include "journal/recording_canvas.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

// Fixes today for the scope of a test and clears the override with an invalid date when the scope
// ends.
struct TodayOverride {
    explicit TodayOverride(const QDate& d) { bm::setTodayOverride(d); }
    ~TodayOverride() { bm::setTodayOverride(QDate()); }
};

// March 2024: two accounts on the 4th, a loss on the 5th; one day in May.
void fill(bmtest::TempDocuments& docs) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    bmtest::addMarket(db, "ES", 12.5, 2.0);
    const int a1 = bmtest::addAccount(db, "Sim"), a2 = bmtest::addAccount(db, "Live");
    int d = bmtest::addDay(db, QDate(2024, 3, 4), "one", 98, a1);
    bmtest::addTrade(db, d, "ES", 98, 2, 1, 8, 0, 0, true, "Breakout");
    d = bmtest::addDay(db, QDate(2024, 3, 4), "two", -27, a2);
    // The setup differs from "Breakout" only by case and a trailing space; the statistics count it
    // as Breakout, with 98 − 27 = 71.
    bmtest::addTrade(db, d, "ES", -27, 2, 1, -2, 0, 0, true, "breakout ");
    d = bmtest::addDay(db, QDate(2024, 3, 5), "three", -52, a1);
    bmtest::addTrade(db, d, "ES", -52, 2, 1, -4, 0, 0, true, "Fade");
    // A trade with zero P&L, counted as break-even.
    bmtest::addTrade(db, d, "ES", 0, 0, 1, 0, 0, 0, true, "Fade");
    d = bmtest::addDay(db, QDate(2024, 5, 2), "four", 48, a2);
    bmtest::addTrade(db, d, "ES", 48, 2, 1, 4, 0, 0, true, "Fade");
}

QString currentDescription(TdbModule& dm) { return dm.qryDays.asString("Description"); }

TEST(CalendarPanel, PaintsTheMonthOrTheYearOfTheListWithoutMovingTheCurrentDay) {
    TodayOverride today(QDate(2024, 3, 20));
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    fill(docs);
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    ASSERT_EQ(dm.qryDays.recordCount(), 3);
    // The current row is moved to the last row, so the test can check that painting leaves it
    // there.
    dm.qryDays.last();
    const QString before = currentDescription(dm);

    bmtest::RecordingCanvas month;
    w.calendar->PaintBox1Paint(month, 800, 390);
    // The month total is 98 − 27 − 52 = 19.
    ASSERT_TRUE(month.text("Monthly P&L: 19.00"));
    ASSERT_TRUE(month.text("71.00"));   // both accounts of the 4th in one cell
    ASSERT_TRUE(month.text("-52.00"));
    EXPECT_EQ(month.textsAt(710).size(), 2u);  // heading and the one week's 19.00
    EXPECT_EQ(currentDescription(dm), before);

    // Switching to the Year range brings in the May day, which makes four rows.
    w.navigation->rbgDisplayRange->setItemIndex(1);
    ASSERT_EQ(dm.qryDays.recordCount(), 4);
    bmtest::RecordingCanvas year;
    w.calendar->PaintBox1Paint(year, 800, 350);
    // The year total is 19 for March plus 48 for May.
    ASSERT_TRUE(year.text("Total Year P&L: 67.00"));
    ASSERT_TRUE(year.text("19.00"));
    ASSERT_TRUE(year.text("48.00"));
    EXPECT_TRUE(w.calendar->isVisibleTo(&w));

    w.navigation->rbgDisplayRange->setItemIndex(2);
    bmtest::RecordingCanvas all;
    w.calendar->PaintBox1Paint(all, 800, 390);
    EXPECT_TRUE(all.texts.empty());
    EXPECT_TRUE(all.rects.empty());
    EXPECT_FALSE(w.calendar->isVisibleTo(&w));  // the day list takes the room
    w.FormClose();
}

TEST(StatisticsPage, GenerateWalksTheListInDateOrderAndKeepsItsSort) {
    TodayOverride today(QDate(2024, 3, 20));
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    fill(docs);
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    w.navigation->rbgDisplayRange->setItemIndex(1);
    // With newest first, the list's first row is the May day.
    w.navigation->rbgDisplaySort->setItemIndex(1);  // newest first
    ASSERT_EQ(dm.qryDays.indexName(), "DateDesc");
    dm.qryDays.first();
    ASSERT_EQ(currentDescription(dm), "four");
    // The current row is moved off the first row, so the end position below comes from the run
    // itself.
    dm.qryDays.next();

    ASSERT_TRUE(w.PageControl1->isTabEnabled(2));
    w.statistics->SpeedButton1->click();
    ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();

    const bm::StatisticsResult& r = w.statistics->result();
    ASSERT_EQ(r.line.size(), 5u);
    // The first point is the start at 0; 98 − 27 = 71, 71 − 52 = 19, and 19 + 48 = 67.
    const double line[] = {0, 98, 71, 19, 67};  // 4 March Sim, 4 March Live, 5 March, 2 May
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(r.line[i].value, line[i]) << i;
    // Wins are 98 and 48, losses −27 and −52, and the zero trade is break-even.
    EXPECT_EQ(r.wins, 2);
    EXPECT_EQ(r.losses, 2);
    EXPECT_EQ(r.breakEvens, 1);
    ASSERT_EQ(r.setups.size(), 2u);
    EXPECT_EQ(r.setups[0].name, "Breakout");
    EXPECT_DOUBLE_EQ(r.setups[0].sum, 71);

    // The list keeps its order and stands on the last day in date order.
    EXPECT_EQ(dm.qryDays.indexName(), "DateDesc");
    EXPECT_EQ(currentDescription(dm), "four");
    // The May day has a single trade.
    EXPECT_EQ(dm.qryTrades.recordCount(), 1);  // the trades follow the current day
    EXPECT_TRUE(w.statistics->SpeedButton1->isEnabled());
    EXPECT_TRUE(w.DBGrid1->isEnabled());
    // The progress bar ends full.
    EXPECT_EQ(w.statistics->ProgressBar1->value(), w.statistics->ProgressBar1->maximum());

    // What the charts and the table show.
    auto* line1 = qobject_cast<QLineSeries*>(w.statistics->ChartTotalSum->chart()->series().value(0));
    ASSERT_TRUE(line1);
    ASSERT_EQ(line1->count(), 5);
    EXPECT_DOUBLE_EQ(line1->at(4).y(), 67);
    auto* pie = qobject_cast<QPieSeries*>(w.statistics->ChartWinRate->chart()->series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices()[0]->label(), "Win 40.00 %");
    EXPECT_EQ(pie->slices()[1]->label(), "Loss 40.00 %");
    EXPECT_EQ(pie->slices()[2]->label(), "Be 20.00 %");
    EXPECT_EQ(pie->slices()[0]->color(), QColor(51, 179, 255));
    QHash<QString, QString> figures;
    for (int i = 0; i < w.statistics->KeyFigures->rowCount(); ++i)
        figures.insert(w.statistics->KeyFigures->item(i, 0)->text(), w.statistics->KeyFigures->item(i, 1)->text());
    EXPECT_EQ(figures.value("Net P&L"), "67.00");
    // By date: the 4th nets 71 over both accounts, the 5th falls to 19. Row by row it would be
    // 98 down to 19, a fall no date ever saw.
    EXPECT_EQ(figures.value("Maximum drawdown"), "52.00");
    // The profit factor is gains over losses: (98 + 48) / (27 + 52) = 146/79.
    EXPECT_EQ(figures.value("Profit factor"), QString::number(146.0 / 79.0, 'f', 2));
    EXPECT_EQ(figures.value("Market ES"), "67.00");
    w.FormClose();
}

TEST(StatisticsPage, ARunWithoutTradesLeavesThePieEmptyAndNoSecondRunStartsInsideIt) {
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    {
        bm::Database db;
        db.setPath(bmtest::makeJournal(docs));
        // A single day with no trades.
        bmtest::addDay(db, QDate(2024, 3, 4), "quiet", 0);
    }
    TdbModule dm;
    bmtest::FakeHost host;
    host.state.displayRange = bm::DisplayRange::All;
    const bm::DayListQuery q = bm::buildDayListQuery(host.state);
    dm.qryDays.setSql(q.sql);
    dm.qryDays.open();
    TStatisticsPage page(dm, host);
    page.GenerateStats();
    // The run marks the host busy once and idle once.
    EXPECT_EQ(host.calls, QStringList({"busy", "idle"}));
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(page.result().days, 1);
    auto* pie = qobject_cast<QPieSeries*>(page.ChartWinRate->chart()->series().value(0));
    ASSERT_TRUE(pie);
    // With no wins, losses or break-evens there is no slice to draw.
    EXPECT_EQ(pie->count(), 0);
    EXPECT_TRUE(msgs.shown.empty());

    // While the run lets the window process events, "Generate" is disabled and a second run
    // cannot start inside the first.
    host.calls.clear();
    bool sawBusy = false, buttonOff = false;
    // Fires inside the run's event processing and tries both the button and a direct call to start
    // a second run.
    QTimer::singleShot(0, &page, [&] {
        sawBusy = host.busy;
        buttonOff = !page.SpeedButton1->isEnabled();
        page.SpeedButton1->click();
        page.GenerateStats();
    });
    page.GenerateStats();
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(buttonOff);
    // Still only one busy/idle pair, so neither nested attempt ran.
    EXPECT_EQ(host.calls, QStringList({"busy", "idle"}));
    EXPECT_TRUE(page.SpeedButton1->isEnabled());

    dm.qryDays.close();  // an empty, closed list: nothing to walk, nothing fails
    page.GenerateStats();
    EXPECT_EQ(page.result().days, 0);
    // A walk of nothing keeps only the starting point of the line.
    EXPECT_EQ(page.result().line.size(), 1u);
}

// Figures of other days are never shown beside the list: any change of the day list takes them
// down and says so until "Generate" runs again on the days listed.
TEST(StatisticsPage, AnyChangeOfTheDayListTakesTheFiguresDownUntilGenerate) {
    TodayOverride today(QDate(2024, 3, 20));
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    fill(docs);
    {
        bm::Database db;
        db.setPath(docs.file("SQBrindlemark.db"));
        // Tags "one" and "three", both Sim days, with Trend before the window opens.
        db.exec("UPDATE days SET Tags = 'Trend' WHERE Description IN ('one', 'three')");
    }
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    TStatisticsPage& page = *w.statistics;
    w.PageControl1->setCurrentWidget(w.tsStatistics);
    // Checks that the stale flag and its label are up, that the result and the table are empty,
    // and that the charts have no points and no axes.
    const auto staleShown = [&] {
        auto* line = qobject_cast<QLineSeries*>(page.ChartTotalSum->chart()->series().value(0));
        auto* pie = qobject_cast<QPieSeries*>(page.ChartWinRate->chart()->series().value(0));
        return page.stale() && page.lblStale->isVisibleTo(&page) && page.result().days == 0 &&
               page.KeyFigures->rowCount() == 0 && (!line || line->count() == 0) && (!pie || pie->count() == 0) &&
               page.ChartTotalSum->chart()->axes().isEmpty() && page.ChartSetups->chart()->axes().isEmpty();
    };
    EXPECT_EQ(page.lblStale->text(), "Press Generate for the days listed");
    EXPECT_TRUE(staleShown());  // nothing generated yet

    const int sim = w.cbAccount->findText("Sim");
    // Index 0 is all accounts, so Sim must come after it.
    ASSERT_GT(sim, 0);
    const struct {
        const char* change;
        std::function<void()> act;
        int days;  // what "Generate" then counts
    } steps[] = {
        {"account",
         [&] {
             w.cbAccount->setCurrentIndex(sim);
             w.cbAccountChange();
         },
         2},
        {"range", [&] { w.navigation->rbgDisplayRange->button(1)->click(); }, 2},
        {"tag filter", [&] { w.applyTagFilter("Trend"); }, 2},
        {"tag filter off", [&] { w.navigation->rbgTags->button(1)->click(); }, 2},
        {"month",
         [&] {
             w.navigation->rbgDisplayRange->button(0)->click();
             // April 2024 has no days, so Generate counts 0.
             w.navigation->sbMonthNext->click();
         },
         0},
        {"a day's trades", [&] { w.daySumChanged(); }, 0},
        {"all accounts",
         [&] {
             w.cbAccount->setCurrentIndex(0);
             w.cbAccountChange();
             // All accounts in March lists both days of the 4th and the 5th, which makes 3.
             w.navigation->sbMonthPrior->click();
         },
         3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        // Each step starts from fresh figures, so the staleness that follows comes from the change
        // alone.
        page.SpeedButton1->click();
        ASSERT_FALSE(page.stale());
        EXPECT_FALSE(page.lblStale->isVisibleTo(&page));
        s.act();
        EXPECT_TRUE(staleShown());
        page.SpeedButton1->click();
        EXPECT_FALSE(page.stale());
        EXPECT_EQ(page.result().days, s.days);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    w.FormClose();
}

}  // namespace
