// The navigation above the day list against a stand-in for the main window: each choice asks the
// host to rebuild the list, and knows nothing else of the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "journal/daylist_query.h"
#include "journal/ui/navigation_panel.h"
#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"
#include "widgets/radio_group.h"

namespace {

// Builds a navigation panel over an open day query and a fake host that records each call made to
// it.
class NavigationPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        bmtest::makeJournal(docs);
        dm = std::make_unique<TdbModule>();
        // The day query is opened from the host's state before the panel exists, because the panel
        // works on an already open list.
        bm::reopenDayList(dm->qryDays, host.state);
        panel = std::make_unique<TNavigationPanel>(*dm, host);
        panel->selectStartChoices();
        // Calls made while setting the start choices are dropped, so the tests count only what
        // their own steps cause.
        host.calls.clear();
    }
    void TearDown() override {
        panel.reset();
        dm.reset();
    }
    // The label pair as the user reads it, such as "March 2025".
    QString shown() const { return panel->lblMonth->text() + " " + panel->lblYear->text(); }

    // Fixes today at 12 March 2025, so the panel starts on March 2025 and "today" returns there.
    bmtest::ScopedToday today{QDate(2025, 3, 12)};
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bmtest::FakeHost host;
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TNavigationPanel> panel;
};

TEST_F(NavigationPanelTest, EachChoiceButTheOrderAsksTheHostForOneRebuild) {
    // One refreshDayList per step and nothing else.
    const QStringList rebuild{"refreshDayList"};
    const struct {
        const char* name;
        std::function<void()> act;
        QString shown;
        QStringList calls;
    } steps[] = {
        {"start", [] {}, "March 2025", {}},
        {"next month", [&] { panel->sbMonthNext->click(); }, "April 2025", rebuild},
        {"next year", [&] { panel->sbYearNext->click(); }, "April 2026", rebuild},
        {"previous month", [&] { panel->sbMonthPrior->click(); }, "March 2026", rebuild},
        {"today", [&] { panel->sbCurrentDay->click(); }, "March 2025", rebuild},
        {"previous year", [&] { panel->sbYearPrior->click(); }, "March 2024", rebuild},
        {"range Year", [&] { panel->rbgDisplayRange->setItemIndex(1); }, "March 2024", rebuild},
        {"tag filter Yes", [&] { panel->rbgTags->setItemIndex(0); }, "March 2024", rebuild},
        {"sort Asc", [&] { panel->rbgDisplaySort->setItemIndex(0); }, "March 2024", {}},
    };
    // The calls are cleared before each step, so every step must cause exactly its own calls.
    // Month and year steps move only the labelled month or year, as April 2026 to March 2026
    // shows. Changes of range and tag filter keep the label.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        host.calls.clear();
        s.act();
        EXPECT_EQ(host.calls, s.calls);
        EXPECT_EQ(shown(), s.shown);
    }
    // The choices made above stay in force: Year range, tag filter on, and the ascending sort.
    EXPECT_EQ(panel->displayRange(), bm::DisplayRange::Year);
    EXPECT_TRUE(panel->tagFilterOn());
    // Sorting changes only the index of the open day query, which is why it asked the host for no
    // rebuild.
    EXPECT_EQ(dm->qryDays.indexName(), "DateAsc");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// While a long run goes on no choice can start a second one; afterwards the steps follow the range.
TEST_F(NavigationPanelTest, BusyTurnsEveryChoiceOffAndIdleLetsTheStepsFollowTheRange) {
    // The radio index equals the enum value, so setItemIndex(int(range)) picks Month as 0, Year as
    // 1 and All as 2.
    const struct {
        bm::DisplayRange range;
        bool monthSteps, yearSteps;
    } cases[] = {
        {bm::DisplayRange::Month, true, true},
        {bm::DisplayRange::Year, false, true},
        {bm::DisplayRange::All, false, false},
    };
    const std::vector<QWidget*> choices{panel->rbgDisplayRange, panel->rbgDisplaySort, panel->rbgTags,
                                        panel->btnFilterTags};
    const std::vector<QWidget*> monthSteps{panel->sbMonthPrior, panel->sbMonthNext};
    // "Today" counts among the year steps: it is on in the Month and Year ranges and off in All.
    const std::vector<QWidget*> yearSteps{panel->sbYearPrior, panel->sbYearNext, panel->sbCurrentDay};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.range));
        panel->rbgDisplayRange->setItemIndex(int(c.range));
        panel->setBusy(true);
        for (auto* group : {&choices, &monthSteps, &yearSteps})
            for (QWidget* w : *group) EXPECT_FALSE(w->isEnabled()) << w->toolTip().toStdString();
        panel->setBusy(false);
        // Once idle, the choices always come back, but the steps come back only as the range
        // allows.
        for (QWidget* w : choices) EXPECT_TRUE(w->isEnabled());
        for (QWidget* w : monthSteps) EXPECT_EQ(w->isEnabled(), c.monthSteps) << w->toolTip().toStdString();
        for (QWidget* w : yearSteps) EXPECT_EQ(w->isEnabled(), c.yearSteps) << w->toolTip().toStdString();
    }
}

}  // namespace
