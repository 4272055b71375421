/*
 * Tests the day list's SQL building and the small month and year helpers beside it.
 * buildDayListQuery turns a DayListState into statement text plus named parameters,
 * tagFilterCondition builds the tag part alone, and reopenDayList runs the result on a DataSet.
 * Two tests use a real SQLite journal made by the fixture. One checks that unusual tag texts and
 * long selections still pick the right days. The other reads EXPLAIN QUERY PLAN after
 * initializeIndexes to check that a month or a year is read through an index without a temporary
 * sort.
 */
#include <gtest/gtest.h>

#include "journal/daylist_query.h"
#include "platform/clock.h"
#include "store/dataset.h"
#include "store/maintenance.h"
#include "support/journal_fixture.h"

using bm::buildDayListQuery;
using bm::DayListState;

namespace {


// Every statement opens with a condition that always holds, so each filter can be appended as its
// own " AND ..." line; it ends with the newest-first order.
const char* const kHead = "SELECT * FROM DAYS WHERE 1=1\n";
const char* const kTail = " ORDER BY YEARNO DESC, MONTHNO DESC";

// 4 ranges times 3 accounts times 4 tag modes give 48 statements; the range cast from -1 is no
// known value and, like All, adds no condition and no parameter.
TEST(DayListQuery, EveryCombinationOfRangeAccountAndTags) {
    const QString month = " AND MONTHNO = :MonthNo AND YEARNO = :YearNo\n";
    const QString year = " AND YEARNO = :YearNo\n";
    const QString acc = " AND IdNoAccount = :IdNoAccount\n";
    const QString tag = " AND (INSTR(Tags, :Tag1) > 0 AND INSTR(Tags, :Tag2) > 0)\n";
    const QVariantMap pm{{"MonthNo", 3}, {"YearNo", 2025}};
    const QVariantMap py{{"YearNo", 2025}};
    struct Row {
        bm::DisplayRange range;
        QString rangeSql;
        QVariantMap rangeParams;
    };
    const Row ranges[] = {{bm::DisplayRange::Month, month, pm},
                         {bm::DisplayRange::Year, year, py},
                         {bm::DisplayRange::All, "", {}},
                         {static_cast<bm::DisplayRange>(-1), "", {}}};
    for (const Row& r : ranges)
        for (int account : {0, -3, 7})
            for (int tagMode = 0; tagMode < 4; ++tagMode) {
                DayListState s;
                s.selectedMonth = 3;
                s.selectedYear = 2025;
                s.displayRange = r.range;
                s.selectedAccountId = account;
                // 0: no text, 1: text with filter off, 2: text with filter on, 3: only blanks, filter on
                s.tagFilterText = tagMode == 0 ? "" : (tagMode == 3 ? "   " : "Breakout,News");
                s.tagFilterOn = tagMode >= 2;
                const auto q = buildDayListQuery(s);
                // Conditions come in a fixed order: range, account, tags. Only a positive account
                // id filters, so 0 and -3 add nothing, and tags count only when the filter is on
                // and the text holds a tag.
                QString expected = QString(kHead) + r.rangeSql + (account > 0 ? acc : "") + (tagMode == 2 ? tag : "") + kTail;
                QVariantMap params = r.rangeParams;
                if (account > 0) params.insert("IdNoAccount", account);
                // Splitting on the comma yields two tags, bound as Tag1 and Tag2.
                if (tagMode == 2) params.insert({{"Tag1", "Breakout"}, {"Tag2", "News"}});
                SCOPED_TRACE(QString("range %1 account %2 tags %3").arg(int(r.range)).arg(account).arg(tagMode).toStdString());
                EXPECT_EQ(q.sql.toStdString(), expected.toStdString());
                EXPECT_EQ(q.params, params);
            }
}

// Quotes keep blanks and commas inside one tag, blanks outside quotes split like commas, a doubled
// quote stays doubled in the bound text, and a repeated tag keeps only its first place.
TEST(DayListQuery, TagConditionsBindEachTagSplitLikeTheNonStrictReader) {
    struct Case {
        const char* text;
        QStringList tags;  // bound as Tag1, Tag2 ... in this order
    } cases[] = {
        {"Breakout,News", {"Breakout", "News"}},
        {"Trader's edge", {"Trader's", "edge"}},
        {"\"Trader's edge\"", {"Trader's edge"}},
        {"\"Good entry\",FOMO", {"Good entry", "FOMO"}},
        // A double quote is looked for as the day's Tags hold it: doubled.
        {"\"say \"\"no\"\"\"", {"say \"\"no\"\""}},
        {"'; DROP TABLE days; --", {"';", "DROP", "TABLE", "days;", "--"}},
        {"FOMO,Late,FOMO", {"FOMO", "Late"}},  // a tag named twice is one condition
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const bm::SqlCondition cond = bm::tagFilterCondition(QString::fromUtf8(c.text));
        QStringList terms;
        QVariantMap params;
        for (int i = 1; i <= c.tags.size(); ++i) {
            terms << QString("INSTR(Tags, :Tag%1) > 0").arg(i);
            params.insert(QString("Tag%1").arg(i), c.tags[i - 1]);
        }
        // No tags gives an empty condition, not an empty pair of brackets.
        EXPECT_EQ(cond.sql, terms.isEmpty() ? QString() : " AND (" + terms.join(" AND ") + ")");
        EXPECT_EQ(cond.params, params);
        EXPECT_FALSE(cond.sql.contains('\''));  // no tag text reaches the statement itself
    }
}

// The days a tag filter lets through, read from a real journal, for tags that once broke the
// statement: a NUL (which ended the statement's text early), quotes, and a selection of 1,200
// tags (deeper than SQLite lets an expression nest).
TEST(DayListQuery, UnusualTagsAndLongSelectionsFilterTheDays) {
    // The tag texts go through real SQLite here, so binding is checked as well as the statement
    // text.
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    QStringList many;
    // Zero-padded names T0001x to T1200x; "most of many" lacks T0001x, so only "all of many" holds
    // every tag.
    for (int i = 1; i <= 1200; ++i) many << QString("T%1x").arg(i, 4, 10, QChar('0'));
    // A tag holding a NUL; the day tagged just "a" must not match it.
    const QString nul = QString("a") + QChar(0) + "b";
    bmtest::addDay(db, QDate(2025, 3, 3), "nul", 0, 0, nul);
    bmtest::addDay(db, QDate(2025, 3, 4), "a only", 0, 0, "a");
    bmtest::addDay(db, QDate(2025, 3, 5), "quotes", 0, 0, "\"O'Brien \"\"says\"\"\",News");
    bmtest::addDay(db, QDate(2025, 3, 6), "all of many", 0, 0, many.join(','));
    bmtest::addDay(db, QDate(2025, 3, 7), "most of many", 0, 0, many.mid(1).join(','));
    const struct {
        const char* name;
        QString filter;
        QStringList days;
    } cases[] = {
        {"NUL inside a tag", nul, {"nul"}},
        {"quotes", "\"O'Brien \"\"says\"\"\"", {"quotes"}},
        {"quotes and a second tag", "News,\"O'Brien \"\"says\"\"\"", {"quotes"}},
        {"1,200 tags", many.join(','), {"all of many"}},
        {"1,200 tags, one of them missing everywhere", many.join(',') + ",Nowhere", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DayListState s;
        s.displayRange = bm::DisplayRange::All;
        s.tagFilterText = c.filter;
        s.tagFilterOn = true;
        bm::DataSet days(db, QStringLiteral("qryDays"));
        // Opening must not throw, even for 1,200 conditions or the NUL.
        ASSERT_NO_THROW(bm::reopenDayList(days, s));
        QStringList shown;
        for (days.first(); !days.eof(); days.next()) shown << days.asString(QStringLiteral("Description"));
        EXPECT_EQ(shown, c.days);
    }
}

// Months wrap into the next or previous year; the year never drops below 1, so January of year 1
// steps back to December of year 1, while 9999 steps on to 10000.
TEST(DayListQuery, MonthAndYearStepping) {
    struct Case {
        int month, year, delta, wantMonth, wantYear;
    } cases[] = {
        {12, 2024, +1, 1, 2025}, {1, 2025, -1, 12, 2024}, {6, 2025, +1, 7, 2025},
        {6, 2025, -1, 5, 2025},  {1, 1, -1, 12, 1},       {12, 9999, +1, 1, 10000},
    };
    for (const auto& c : cases) {
        int m = c.month, y = c.year;
        bm::stepMonth(m, y, c.delta);
        EXPECT_EQ(m, c.wantMonth) << c.month << "/" << c.year;
        EXPECT_EQ(y, c.wantYear) << c.month << "/" << c.year;
    }
    // stepYear stops at 1 in the same way.
    EXPECT_EQ(bm::stepYear(1, -1), 1);
    EXPECT_EQ(bm::stepYear(2, -1), 1);
    EXPECT_EQ(bm::stepYear(2025, +1), 2026);
}

TEST(DayListQuery, MonthNamesAndShortDates) {
    EXPECT_EQ(bm::monthName(1), "January");
    EXPECT_EQ(bm::monthName(12), "December");
    // Numbers outside 1..12 give an empty name.
    EXPECT_EQ(bm::monthName(0), "");
    EXPECT_EQ(bm::monthName(13), "");
    // Month/day/year, without leading zeros.
    EXPECT_EQ(bm::shortDateText(QDate(2024, 3, 5)), "3/5/2024");
}

// A month or a year costs what it shows, not what the journal holds: with the start-up's indexes
// in place the database seeks the rows of the period instead of reading the whole days table.
TEST(DayListQuery, AMonthOrAYearIsSoughtThroughAnIndex) {
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    bm::DataSet qryTemp(db, QStringLiteral("qryTemp"));
    // The indexes are built first, as the start-up does.
    bm::initializeIndexes(qryTemp);
    const struct {
        const char* name;
        int range;
        int account;
        bool tagFilter;
    } cases[] = {
        {"month", 0, 0, false},
        {"month of one account", 0, 2, false},
        {"month with tags", 0, 0, true},
        {"year", 1, 0, false},
        {"year of one account", 1, 2, false},
        {"year of one account with tags", 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DayListState s;
        s.selectedMonth = 6;
        s.selectedYear = 2021;
        // 0 and 1 are the month and year ranges, as the case names say; the All range is not
        // checked.
        s.displayRange = bm::DisplayRange(c.range);
        s.selectedAccountId = c.account;
        s.tagFilterText = QStringLiteral("Breakout");
        s.tagFilterOn = c.tagFilter;
        const bm::DayListQuery q = buildDayListQuery(s);
        bm::DataSet plan(db, QStringLiteral("plan"));
        // EXPLAIN QUERY PLAN yields one row per step with its text in "detail"; every named
        // parameter is still bound before it is opened.
        plan.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql);
        for (auto it = q.params.begin(); it != q.params.end(); ++it) plan.setParam(it.key(), it.value());
        plan.open();
        QStringList steps;
        for (plan.first(); !plan.eof(); plan.next()) steps << plan.asString(QStringLiteral("detail"));
        ASSERT_FALSE(steps.isEmpty());
        // The first step must seek DAYS through an index, and no step may build a temporary
        // B-tree, which SQLite uses when ORDER BY cannot be served from an index.
        EXPECT_TRUE(steps.first().startsWith(QLatin1String("SEARCH DAYS USING INDEX"))) << steps.join(" | ").toStdString();
        EXPECT_FALSE(steps.join(' ').contains(QLatin1String("TEMP B-TREE"))) << steps.join(" | ").toStdString();
    }
}

}  // namespace
