// An account with rules in the main window: the status line under the top bar, the outlined
// day in the month calendar and the balance chart of the statistics page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTimer>

#include "app/frMain.h"
#include "journal/account_rules_store.h"
#include "journal/recording_canvas.h"
#include "journal/ui/account_balance_chart.h"
#include "journal/ui/account_status_panel.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "store/account_rules_schema.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

struct TodayOverride {
    explicit TodayOverride(const QDate& d) { bm::setTodayOverride(d); }
    ~TodayOverride() { bm::setTodayOverride(QDate()); }
};

using Tone = TAccountStatusPanel::Tone;

// "Eval": start 50,000 from 2 March 2026, daily loss limit 1,000, static maximum loss 2,000
// (floor 48,000), five trading days. It loses 800 on the 2nd and 1,120 on the 12th. "Live" has
// days and no rules.
struct RulesJournal {
    bmtest::TempDocuments docs;
    int eval = 0, live = 0;
    RulesJournal() {
        bm::Database db;
        db.setPath(bmtest::makeJournal(docs));
        eval = bmtest::addAccount(db, "Eval");
        live = bmtest::addAccount(db, "Live");
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 2), "a", -800, eval), "ES", -800);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 12), "b", -1120, eval), "ES", -1120);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 12), "c", -3000, live), "ES", -3000);
        bm::AccountRules r;
        r.accountId = eval;
        r.start = 50000;
        r.from = QDate(2026, 3, 2);
        r.dailyLossLimit = 1000;
        r.maxLoss = 2000;
        r.minTradingDays = 5;
        bm::saveAccountRules(db, r);
    }
};

void selectAccount(TFormMain& w, int id) {
    w.cbAccount->setCurrentIndex(w.cbAccount->findData(id));
    w.cbAccountChange();
}

TEST(AccountStatusLine, AmberNearALimitRedOnceBrokenHiddenWithoutRules) {
    TodayOverride today(QDate(2026, 3, 2));
    RulesJournal j;
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(w.accountStatus->tone(), Tone::Hidden);  // "All"

    selectAccount(w, j.eval);
    EXPECT_EQ(w.accountStatus->tone(), Tone::Amber);  // 200 of the daily 1,000 left
    EXPECT_TRUE(w.accountStatus->isVisibleTo(&w));
    EXPECT_EQ(
        w.accountStatus->text(),
        "Balance 49,200.00  ·  Today's loss left 200.00  ·  Floor 48,000.00 (1,200.00 away)  ·  Trading days 1/5");

    bm::setTodayOverride(QDate(2026, 3, 5));  // a new day: the whole limit again
    w.RepaintCalendar();
    EXPECT_EQ(w.accountStatus->tone(), Tone::Plain);

    bm::setTodayOverride(QDate(2026, 3, 12));
    w.RepaintCalendar();
    EXPECT_EQ(w.accountStatus->tone(), Tone::Red);
    EXPECT_TRUE(w.accountStatus->text().startsWith("Daily loss limit broken on 12 Mar 2026: \u22121,120.00  ·  "))
        << w.accountStatus->text().toStdString();

    selectAccount(w, j.live);
    EXPECT_EQ(w.accountStatus->tone(), Tone::Hidden);
    EXPECT_FALSE(w.accountStatus->isVisibleTo(&w));
    selectAccount(w, 0);
    EXPECT_EQ(w.accountStatus->tone(), Tone::Hidden);
}

// Left open overnight, the line turns to the new day by itself.
TEST(AccountStatusLine, TheLineTurnsToTheNewDayAtMidnight) {
    TodayOverride today(QDate(2026, 3, 2));
    RulesJournal j;
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    selectAccount(w, j.eval);
    ASSERT_EQ(w.accountStatus->tone(), Tone::Amber);
    ASSERT_TRUE(w.accountStatus->midnight->isActive());
    EXPECT_LE(w.accountStatus->midnight->remainingTime(), 24 * 3600 * 1000 + 1000);

    bm::setTodayOverride(QDate(2026, 3, 3));  // the clock passes midnight; nothing else happens
    w.accountStatus->midnight->start(0);
    for (int i = 0; i < 100 && w.accountStatus->tone() != Tone::Plain; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.accountStatus->tone(), Tone::Plain);
    EXPECT_GT(w.accountStatus->midnight->remainingTime(), 0);
    EXPECT_TRUE(w.accountStatus->midnight->isActive());  // and waits for the next one
}

TEST(AccountStatusLine, TheCalendarOutlinesTheDayThatBrokeARuleOnly) {
    TodayOverride today(QDate(2026, 3, 20));
    RulesJournal j;
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    const auto redFills = [&] {
        bmtest::RecordingCanvas c;
        w.calendar->PaintBox1Paint(c, 800, 390);
        std::vector<bm::CanvasRect> out;
        for (const bmtest::DrawnRect& r : c.rects)
            if (!r.outlined && r.brush == bm::kCalRed) out.push_back(r.r);
        return out;
    };
    EXPECT_TRUE(redFills().empty());  // "All": the rules of no account
    selectAccount(w, j.eval);
    // March 2026 begins on a Sunday: the 12th, a Thursday, is the cell (300, 75 + 2 * 49).
    const std::vector<bm::CanvasRect> fills = redFills();
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills.front(), (bm::CanvasRect{301, 174, 399, 176}));
    selectAccount(w, j.live);  // the same date lost 3,000 there, but Live has no rules
    EXPECT_TRUE(redFills().empty());
}

TEST(AccountStatusLine, StatisticsDrawTheBalanceTheFloorAndTheBreak) {
    TodayOverride today(QDate(2026, 3, 20));
    RulesJournal j;
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    w.statistics->GenerateStats();
    EXPECT_FALSE(w.statistics->ChartBalance->isVisibleTo(&w));  // "All"

    selectAccount(w, j.eval);
    w.statistics->GenerateStats();
    TAccountBalanceChart* chart = w.statistics->ChartBalance;
    EXPECT_TRUE(chart->isVisibleTo(w.statistics));
    const auto ys = [](const QList<QPointF>& pts) {
        QList<double> out;
        for (const QPointF& p : pts) out << p.y();
        return out;
    };
    const auto day = [](int d) { return qreal(QDate(2026, 3, d).startOfDay().toMSecsSinceEpoch()); };
    EXPECT_EQ(ys(chart->balance()->points()), QList<double>({50000, 49200, 48080}));
    EXPECT_EQ(chart->balance()->points().front().x(), day(1));
    // A static floor: one level, drawn as steps from the day before the first to the last.
    EXPECT_EQ(ys(chart->floor()->points()), QList<double>({48000, 48000, 48000, 48000, 48000}));
    ASSERT_EQ(chart->breaks()->count(), 1);
    EXPECT_EQ(chart->breaks()->at(0), QPointF(day(12), 48080));

    selectAccount(w, j.live);
    w.statistics->GenerateStats();
    EXPECT_FALSE(chart->isVisibleTo(w.statistics));
}

TEST(AccountStatusLine, TheStartUpAddsTheRulesTableToAJournalWithoutOne) {
    bmtest::TempDocuments docs;
    const QString path = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        bmtest::addAccount(db, "Eval");
        ASSERT_FALSE(bm::hasAccountRulesTable(db));
    }
    bmtest::ScriptedMessages msgs;
    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_TRUE(bm::hasAccountRulesTable(dm.conBrindlemark));
    // The journal's own tables are as they were.
    EXPECT_EQ(dm.conBrindlemark.tableColumns("Accounts").size(), 5);
}

}  // namespace
