// The data set over real SQLite files: navigation, typed fields, immediate writes, sorts,
// master-detail and notifications.
#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "store/dataset.h"
#include "store/p_dbmodule.h"
#include "store_test_util.h"
#include "support/scoped_overrides.h"
#include "support/journal_fixture.h"

using bm::DataSet;
using bm::FieldType;
using bmtest::addAccount;
using bmtest::addChart;
using bmtest::addDay;
using bmtest::addMarket;
using bmtest::addSetup;
using bmtest::addTrade;
using bmtest::column;
using bmtest::countRows;
using bmtest::errorOf;

namespace {

// A journal in a temporary data folder, our connection on it and a second one that sees only
// what reached the file.
class DataSetTest : public ::testing::Test {
protected:
    // Both connections open the same file. The fixture's rows are added through db, and checks go
    // through other, which sees only what was actually written to the file.
    void SetUp() override {
        db.setPath(path);
        other.setPath(path);
    }

    // A data set over the days table that writes back, in the statement's order.
    std::unique_ptr<DataSet> days(const QString& sql = QStringLiteral("SELECT * FROM days ORDER BY IdNoDays")) {
        // Every set written through this helper uses IdNoDays as its key; the default statement
        // keeps the rows in insert order.
        auto q = std::make_unique<DataSet>(db, QStringLiteral("qry"));
        q->setUpdateTable(QStringLiteral("days"), QStringLiteral("IdNoDays"));
        q->setSql(sql);
        q->open();
        return q;
    }

    bmtest::TempDocuments docs;
    QString path = bmtest::makeJournal(docs);
    bm::Database db;
    bm::Database other;
};

// Dates are compared as QDate values; kMar5 is the date most tests share.
const QDate kMar5(2024, 3, 5);

// ---------------------------------------------------------------------------- parameters

TEST_F(DataSetTest, NamedParametersBindWhateverTheirCaseOrColon) {
    // Two of the four days fall in March 2024, so each spelling must give two rows.
    addDay(db, kMar5);
    addDay(db, QDate(2024, 3, 20));
    addDay(db, QDate(2024, 4, 1));
    addDay(db, QDate(2023, 3, 1));
    // Every spelling must bind to :MonthNo, so the leading colon is optional and case is ignored;
    // param() reads back the value the same way.
    for (const char* name : {"MonthNo", ":MonthNo", "monthno", ":MONTHNO"}) {
        SCOPED_TRACE(name);
        DataSet q(db, QStringLiteral("qry"));
        q.setSql(QStringLiteral("SELECT * FROM days WHERE MonthNo = :MonthNo AND YearNo = :YearNo"));
        q.setParam(QString::fromLatin1(name), 3);
        q.setParam(QStringLiteral("yearno"), 2024);
        q.open();
        EXPECT_EQ(q.recordCount(), 2);
        EXPECT_EQ(q.param(QStringLiteral(":monthNO")).toInt(), 3);
    }
}

TEST_F(DataSetTest, DateAndAccountParametersMatchAsTheImportsPassThem) {
    // The day is stored under account 3. Each parameter is bound as text, so a date matches only
    // as the stored ISO text "2024-03-05"; "05.03.2024" and the unpadded "2024-3-5" find nothing,
    // while the text "3" still matches the integer account.
    addDay(db, kMar5, {}, 0, 3);
    struct Case {
        QString date;
        QString account;
        int rows;
    } cases[] = {{"2024-03-05", "3", 1}, {"05.03.2024", "3", 0}, {"2024-03-05", "4", 0}, {"2024-3-5", "3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.date + " " + c.account).toStdString());
        DataSet q(db, QStringLiteral("qry"));
        q.setSql(QStringLiteral("SELECT * FROM days WHERE date = :DateValue AND IdNoAccount = :IdNoAccount"));
        q.setParam(QStringLiteral("DateValue"), c.date);
        q.setParam(QStringLiteral("IdNoAccount"), c.account);
        q.open();
        EXPECT_EQ(q.recordCount(), c.rows);
    }
}

// ---------------------------------------------------------------------------- navigation

TEST_F(DataSetTest, EmptySetHasNoCurrentRowAndIsAtItsEndAtOnce) {
    // Every move on an empty set must leave it with no current row: eof and bof both true, recNo
    // -1 and an invalid value.
    auto q = days();
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"open", [] {}},
        {"first", [&] { q->first(); }},
        {"next", [&] { q->next(); }},
        {"prior", [&] { q->prior(); }},
        {"last", [&] { q->last(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        move();
        EXPECT_TRUE(q->eof());
        EXPECT_TRUE(q->bof());
        EXPECT_TRUE(q->isEmpty());
        EXPECT_FALSE(q->hasCurrent());
        EXPECT_EQ(q->recNo(), -1);
        EXPECT_FALSE(q->value(QStringLiteral("Date")).isValid());
    }
}

// Right after open, the first row is current with recNo 0 and bof already true.
TEST_F(DataSetTest, WalksRowsWithFirstNextPriorLast) {
    const int a = addDay(db, QDate(2024, 3, 1)), b = addDay(db, QDate(2024, 3, 2)), c = addDay(db, QDate(2024, 3, 3));
    auto q = days();
    EXPECT_EQ(q->recNo(), 0);
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());

    std::vector<int> seen;
    for (q->first(); !q->eof(); q->next()) seen.push_back(q->asInteger(QStringLiteral("IdNoDays")));
    EXPECT_EQ(seen, (std::vector<int>{a, b, c}));
    // A next beyond the last row reports the end and stays on the last row.
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), c);

    q->prior();
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), b);
    EXPECT_FALSE(q->eof());
    EXPECT_FALSE(q->bof());
    q->prior();
    q->prior();  // before the first row: the start is reported, the row stays
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), a);

    q->last();
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), c);
    EXPECT_FALSE(q->bof());
}

// moveTo takes a zero-based position. A bookmark returns to its row after other moves, and
// returning to the last row after walking to the end clears eof. Once the row is deleted,
// gotoBookmark fails.
TEST_F(DataSetTest, RemembersAndReturnsToARow) {
    addDay(db, QDate(2024, 3, 1));
    const int b = addDay(db, QDate(2024, 3, 2));
    const int c = addDay(db, QDate(2024, 3, 3));
    auto q = days();
    q->moveTo(1);
    const DataSet::Bookmark mark = q->bookmark();
    q->first();
    ASSERT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), b);

    // Returning to the last row after a walk to the end leaves the end behind.
    q->last();
    const DataSet::Bookmark lastMark = q->bookmark();
    for (q->first(); !q->eof(); q->next()) {
    }
    ASSERT_TRUE(q->gotoBookmark(lastMark));
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), c);
    EXPECT_FALSE(q->eof());

    // A deleted row cannot be returned to.
    q->remove();
    EXPECT_FALSE(q->gotoBookmark(lastMark));
}

// ---------------------------------------------------------------------------- fields

TEST_F(DataSetTest, FieldsCarryTheirDeclaredTypes) {
    // The types and sizes come from the declared column types; a string reports its declared
    // length (100 for Tags), and every other type reports 0. Field names are matched without
    // regard to case.
    struct Case {
        const char* table;
        const char* field;
        FieldType type;
        int size;
    } cases[] = {
        {"days", "IdNoDays", FieldType::Integer, 0},     {"days", "SumTrades", FieldType::Float, 0},
        {"days", "Date", FieldType::Date, 0},            {"days", "Tags", FieldType::String, 100},
        {"days", "Notes", FieldType::Blob, 0},           {"trades", "LongOrShort", FieldType::Boolean, 0},
        {"trades", "Market", FieldType::String, 20},     {"trades", "TicksScalp", FieldType::Integer, 0},
        {"DayCharts", "DayChart", FieldType::Blob, 0},   {"Setups", "SetupName", FieldType::String, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DataSet q(db, QStringLiteral("qry"));
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.table)));
        q.open();
        const int f = q.fieldIndex(QString::fromLatin1(c.field));
        ASSERT_GE(f, 0);
        EXPECT_EQ(q.fieldIndex(QString::fromLatin1(c.field).toUpper()), f);
        EXPECT_EQ(q.fieldIndex(QString::fromLatin1(c.field).toLower()), f);
        EXPECT_EQ(q.field(f).type, c.type);
        EXPECT_EQ(q.field(f).size, c.size);
    }
}

// The row's DayNo, MonthNo and YearNo read as 5, 3 and 2024 for 2024-03-05. Floats come back as
// Double and the key as LongLong; Notes comes back with its bytes unchanged. An unknown name
// throws rather than giving an invalid value.
TEST_F(DataSetTest, ReadsValuesByNameInTheirTypes) {
    const int day = addDay(db, kMar5, QStringLiteral("Tuesday"), -12.5, 0, QStringLiteral("\"a b\",c"),
                           QByteArray("{\\rtf1 note}"));
    addTrade(db, day, QStringLiteral("ES"), 50, 4.5, 2, 3, 1, -2, true);
    addTrade(db, day, QStringLiteral("NQ"), -20, 4.5, 1, -4, 0, 0, false);

    auto q = days();
    EXPECT_EQ(q->asDate(QStringLiteral("date")), kMar5);
    EXPECT_EQ(q->asString(QStringLiteral("DATE")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(q->asInteger(QStringLiteral("dayno")), 5);
    EXPECT_EQ(q->asInteger(QStringLiteral("MonthNo")), 3);
    EXPECT_EQ(q->asInteger(QStringLiteral("YEARNO")), 2024);
    EXPECT_EQ(q->value(QStringLiteral("SumTrades")).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(q->asFloat(QStringLiteral("sumtrades")), -12.5);
    EXPECT_EQ(q->value(QStringLiteral("IdNoDays")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(q->asString(QStringLiteral("Tags")), QStringLiteral("\"a b\",c"));
    EXPECT_EQ(q->asBytes(QStringLiteral("Notes")), QByteArray("{\\rtf1 note}"));
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoAccount")), 0);
    EXPECT_EQ(errorOf([&] { q->value(QStringLiteral("Nope")); }), QStringLiteral("Field 'Nope' not found"));

    // The trades are read in id order: the first is long with TicksRunner -2, and the second is
    // short with TicksScalp -4.
    DataSet t(db, QStringLiteral("qryT"));
    t.setSql(QStringLiteral("SELECT * FROM trades ORDER BY IdNoTrade"));
    t.open();
    EXPECT_TRUE(t.asBoolean(QStringLiteral("longorshort")));
    EXPECT_EQ(t.asInteger(QStringLiteral("TicksRunner")), -2);
    t.next();
    EXPECT_FALSE(t.asBoolean(QStringLiteral("LongOrShort")));
    EXPECT_EQ(t.asInteger(QStringLiteral("TicksScalp")), -4);
}

// A QDate is written as ISO text (typeof 'text') and is read back as the same QDate.
TEST_F(DataSetTest, DatesAreStoredAsIsoText) {
    auto q = days();
    q->append();
    q->setValue(QStringLiteral("Date"), kMar5);
    q->setValue(QStringLiteral("DayNo"), 5);
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("Date = '2024-03-05' AND typeof(Date) = 'text'")),
              1);
    EXPECT_EQ(q->asDate(QStringLiteral("Date")), kMar5);
}

// Today is fixed at 2026-06-01, so two-digit years resolve within fifty years of it: "80" becomes
// 1980, not 2080. Each case opens a new set on the first row and never posts, so every case starts
// from the row addDay wrote. Empty text stores NULL in every type. Integers accept "$" hexadecimal
// but reject fractions and values beyond 32 bits; floats accept group separators and surrounding
// spaces. Booleans accept the words in any case with spaces, and numbers where nonzero is true
// ("-1" gives 1, "0.0" gives 0), but not "nan".
TEST_F(DataSetTest, SetAsTextConvertsToTheColumnTypeOrFailsWithItsMessage) {
    bmtest::ScopedToday today(QDate(2026, 6, 1));
    const int day = addDay(db, kMar5, QStringLiteral("text"), 7, 0, QStringLiteral("tag"));
    addTrade(db, day, QStringLiteral("ES"), 1);
    struct Case {
        const char* table;
        const char* field;
        QString text;
        QString stored;  // as text; null for NULL
        QString error;
    } cases[] = {
        {"days", "SumTrades", "1,234.50", "1234.5", {}},
        {"days", "SumTrades", " -0.25 ", "-0.25", {}},
        {"days", "SumTrades", "12abc", {}, "'12abc' is not a valid floating point value for field 'SumTrades'"},
        {"days", "SumTrades", "", {}, {}},
        {"days", "DayNo", "17", "17", {}},
        {"days", "DayNo", "$1F", "31", {}},
        {"days", "DayNo", "$xyz", {}, "'$xyz' is not a valid integer value"},
        {"days", "DayNo", "1.5", {}, "'1.5' is not a valid integer value"},
        {"days", "DayNo", "4294967296", {}, "'4294967296' is not a valid integer value"},
        {"days", "DayNo", "", {}, {}},
        {"days", "Date", "2024-03-06", "2024-03-06", {}},
        {"days", "Date", "2024-02-30", {}, "'2024-02-30' is not a valid date"},
        {"days", "Date", "3/5/2024", "2024-03-05", {}},  // the user's short format, here M/d/yy
        {"days", "Date", "3/5/24", "2024-03-05", {}},
        {"days", "Date", "12/31/80", "1980-12-31", {}},  // fifty years around 2026
        {"days", "Date", "5.3.2024", {}, "'5.3.2024' is not a valid date"},
        {"days", "Tags", "x, \"y z\"", "x, \"y z\"", {}},
        {"days", "Tags", "", {}, {}},
        {"trades", "LongOrShort", "False", "0", {}},
        {"trades", "LongOrShort", "maybe", {}, "'maybe' is not a valid boolean value for field 'LongOrShort'"},
        {"trades", "LongOrShort", " TRUE ", "1", {}},  // the same reader as settings.ini's switches
        {"trades", "LongOrShort", "-1", "1", {}},
        {"trades", "LongOrShort", "0.0", "0", {}},
        {"trades", "LongOrShort", "nan", {}, "'nan' is not a valid boolean value for field 'LongOrShort'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 <- '%2'").arg(QLatin1String(c.field), c.text).toStdString());
        DataSet q(db, QStringLiteral("qry"));
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.table)));
        q.open();
        const QString field = QString::fromLatin1(c.field);
        // The value before the edit lets a failing case check that setAsText changed nothing.
        const QVariant before = q.value(field);
        q.edit();
        // A rejected text must leave the value unchanged and the row unmodified.
        const QString error = errorOf([&] { q.setAsText(field, c.text); });
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(q.value(field), before);
            EXPECT_FALSE(q.modified());
        } else {
            EXPECT_EQ(error, QStringLiteral("<no error>"));
            EXPECT_EQ(q.isNull(field), c.stored.isNull());
            EXPECT_EQ(q.asString(field), c.stored);
        }
    }
}

// Grouped text must reach the file as the number 1234.5, and a null QString as SQL NULL rather
// than empty text.
TEST_F(DataSetTest, GroupedFloatTextAndEmptyTextReachTheFile) {
    addDay(db, kMar5, QStringLiteral("was here"));
    auto q = days();
    q->edit();
    q->setAsText(QStringLiteral("SumTrades"), QStringLiteral("1,234.50"));
    q->setAsText(QStringLiteral("Description"), QString());
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("SumTrades = 1234.5 AND Description IS NULL")),
              1);
}

// ---------------------------------------------------------------------------- writes

TEST_F(DataSetTest, AppendPostWritesAtOnceAndReadsBackIdAndDefaults) {
    // append() enters Insert mode, and post() writes at once and returns to Browse. The key
    // assigned by the engine (greater than the existing one) and the column default (IdNoAccount
    // 0) are read back into the row, so neither is null.
    const int existing = addDay(db, QDate(2024, 3, 1));
    auto q = days();
    q->append();
    EXPECT_EQ(q->state(), DataSet::State::Insert);
    q->setValue(QStringLiteral("Date"), kMar5);
    q->setValue(QStringLiteral("Description"), QStringLiteral("new"));
    q->post();
    EXPECT_EQ(q->state(), DataSet::State::Browse);
    const int id = q->asInteger(QStringLiteral("IdNoDays"));
    EXPECT_GT(id, existing);
    EXPECT_FALSE(q->isNull(QStringLiteral("IdNoAccount")));
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoAccount")), 0);
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(countRows(other, QStringLiteral("days"),
                        QStringLiteral("IdNoDays = %1 AND Description = 'new' AND IdNoAccount = 0").arg(id)),
              1);
}

// Only SumTrades may appear in the UPDATE; writing the whole row would put back "mine" over the
// other connection's change.
TEST_F(DataSetTest, EditPostWritesOnlyTheChangedColumns) {
    const int id = addDay(db, kMar5, QStringLiteral("mine"));
    auto q = days();
    // Someone else's change to a column this row does not touch must survive the post.
    other.exec(QStringLiteral("UPDATE days SET Description = 'elsewhere'"));
    q->edit();
    q->setValue(QStringLiteral("SumTrades"), 42.0);
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"),
                        QStringLiteral("IdNoDays = %1 AND SumTrades = 42 AND Description = 'elsewhere'").arg(id)),
              1);
}

// cancel() restores the edited values, and an appended row that was never posted is removed, so
// the original row is current again and the file is untouched.
TEST_F(DataSetTest, CancelDropsChangesAndAnUnpostedRow) {
    const int id = addDay(db, kMar5, QStringLiteral("kept"));
    auto q = days();
    q->edit();
    q->setValue(QStringLiteral("Description"), QStringLiteral("dropped"));
    q->cancel();
    EXPECT_EQ(q->asString(QStringLiteral("Description")), QStringLiteral("kept"));

    q->append();
    q->setValue(QStringLiteral("Date"), kMar5);
    q->cancel();
    EXPECT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), id);
    EXPECT_EQ(countRows(other, QStringLiteral("days")), 1);
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("Description = 'kept'")), 1);
}

// Deleting a row makes the next row current, or the new last row when the last was deleted:
// position 0 gives ids[1], 1 gives ids[2] and 2 gives ids[1]. Each case empties the table first,
// so the ids are new each time.
TEST_F(DataSetTest, DeleteWritesAtOnceAndMakesTheNextRowCurrent) {
    struct Case {
        int at;
        int expectIndex;  // of the three ids, the row current afterwards
    } cases[] = {{0, 1}, {1, 2}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        db.exec(QStringLiteral("DELETE FROM days"));
        const int ids[] = {addDay(db, QDate(2024, 3, 1)), addDay(db, QDate(2024, 3, 2)), addDay(db, QDate(2024, 3, 3))};
        auto q = days();
        q->moveTo(c.at);
        q->remove();
        EXPECT_EQ(q->recordCount(), 2);
        EXPECT_EQ(q->asInteger(QStringLiteral("IdNoDays")), ids[c.expectIndex]);
        EXPECT_FALSE(q->eof());
        EXPECT_EQ(countRows(other, QStringLiteral("days")), 2);
        EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("IdNoDays = %1").arg(ids[c.at])), 0);
    }
}

// Both removes act on the first row; once the set is empty, a further remove throws.
TEST_F(DataSetTest, DeleteUntilEmptyThenFails) {
    addDay(db, QDate(2024, 3, 1));
    addDay(db, QDate(2024, 3, 2));
    auto q = days();
    q->remove();
    q->remove();
    EXPECT_TRUE(q->eof());
    EXPECT_FALSE(q->hasCurrent());
    EXPECT_EQ(countRows(other, QStringLiteral("days")), 0);
    EXPECT_EQ(errorOf([&] { q->remove(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
}

// Each case edits row 1 and stores the move's name, and the move must post that edit before doing
// anything else. ByDate sorts by ascending date, which here matches id order, so row 1 is still
// ids[1] whether or not the sort is on; the sort case toggles the index each time.
TEST_F(DataSetTest, MovingOffAModifiedRowPostsIt) {
    const int ids[] = {addDay(db, QDate(2024, 3, 1)), addDay(db, QDate(2024, 3, 2)), addDay(db, QDate(2024, 3, 3))};
    auto q = days();
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"next", [&] { q->next(); }},   {"prior", [&] { q->prior(); }},     {"first", [&] { q->first(); }},
        {"last", [&] { q->last(); }},   {"moveTo", [&] { q->moveTo(0); }}, {"refresh", [&] { q->refresh(); }},
        {"append", [&] { q->append(); q->cancel(); }},
        {"sort", [&] { q->setIndexName(q->indexName() == QLatin1String("ByDate") ? QString() : QStringLiteral("ByDate")); }},
    };
    q->addIndex(QStringLiteral("ByDate"), {{QStringLiteral("Date"), true}});
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        q->moveTo(1);
        q->edit();
        q->setValue(QStringLiteral("Description"), QString::fromLatin1(name));
        move();
        EXPECT_EQ(q->state(), DataSet::State::Browse);
        EXPECT_EQ(countRows(other, QStringLiteral("days"),
                            QStringLiteral("IdNoDays = %1 AND Description = '%2'").arg(ids[1]).arg(QLatin1String(name))),
                  1);
    }
}

// Without an update table the set is read-only: remove throws and the row stays both in the set
// and in the file.
TEST_F(DataSetTest, DeleteNeedsATableToWriteTo) {
    addDay(db, kMar5);
    DataSet q(db, QStringLiteral("listOnly"));
    q.setSql(QStringLiteral("SELECT * FROM days"));
    q.open();
    EXPECT_EQ(errorOf([&] { q.remove(); }), QStringLiteral("Data set listOnly cannot be written"));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(countRows(other, QStringLiteral("days")), 1);
}

// An edit with no changes is cancelled, not posted, when the set moves; an untouched appended row
// is dropped by first(), so nothing reaches the file.
TEST_F(DataSetTest, MovingOffAnUntouchedRowCancelsIt) {
    addDay(db, QDate(2024, 3, 1));
    addDay(db, QDate(2024, 3, 2));
    auto q = days();
    q->edit();
    q->next();
    EXPECT_EQ(q->state(), DataSet::State::Browse);
    EXPECT_EQ(q->recNo(), 1);

    q->append();
    q->first();
    EXPECT_EQ(q->state(), DataSet::State::Browse);
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(countRows(other, QStringLiteral("days")), 2);
}

// close() posts nothing: both the pending edit and the unposted insert are lost.
TEST_F(DataSetTest, CloseDropsUnsavedChanges) {
    addDay(db, kMar5, QStringLiteral("kept"));
    auto q = days();
    q->edit();
    q->setValue(QStringLiteral("Description"), QStringLiteral("dropped"));
    q->close();
    q->open();
    q->append();
    q->setValue(QStringLiteral("Date"), kMar5);
    q->close();
    EXPECT_EQ(countRows(other, QStringLiteral("days")), 1);
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("Description = 'kept'")), 1);
}

// A bound control only stores its text just before a post; a move must still write it.
TEST_F(DataSetTest, ControlTextStoredBeforePostIsWrittenByAMove) {
    const int a = addDay(db, QDate(2024, 3, 1));
    addDay(db, QDate(2024, 3, 2));
    auto q = days();
    QObject control;
    bool pending = false;
    int calls = 0;
    // The handler's life is tied to the control object. The edit changes no value itself, yet the
    // row is written, so a move must run the before-post handlers before it decides whether the
    // row was touched; otherwise the row would be cancelled as in
    // MovingOffAnUntouchedRowCancelsIt.
    q->onBeforePost(&control, [&] {
        ++calls;
        if (pending) q->setValue(QStringLiteral("Notes"), QByteArray("typed"));
        pending = false;
    });
    q->edit();  // the user types: edit mode, the text stays in the control
    pending = true;
    q->next();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("IdNoDays = %1 AND CAST(Notes AS TEXT) = 'typed'").arg(a)), 1);
    EXPECT_GE(calls, 1);

    // Once the control is gone its handler is not called any more.
    {
        // This handler's object is destroyed at the end of the block, so the later post must not
        // call it; if it did, it would throw.
        QObject gone;
        q->onBeforePost(&gone, [&] { throw bm::Error(QStringLiteral("called after its control died")); });
    }
    q->edit();
    q->setValue(QStringLiteral("SumTrades"), 1.0);
    EXPECT_EQ(errorOf([&] { q->post(); }), QStringLiteral("<no error>"));
}

// A before-post handler that throws aborts the post, and so does an engine constraint failure; in
// both cases the row stays in Insert mode with its values, and once Date is set the same row
// posts.
TEST_F(DataSetTest, FailedPostKeepsTheRowForCorrection) {
    auto q = days();
    QObject ctx;
    bool refuse = true;
    q->onBeforePost(&ctx, [&] {
        if (refuse) throw bm::Error(QStringLiteral("refused"));
    });
    q->append();
    q->setValue(QStringLiteral("Description"), QStringLiteral("no date"));
    EXPECT_EQ(errorOf([&] { q->post(); }), QStringLiteral("refused"));
    EXPECT_EQ(q->state(), DataSet::State::Insert);

    refuse = false;
    EXPECT_EQ(errorOf([&] { q->post(); }), QStringLiteral("NOT NULL constraint failed: days.Date"));
    EXPECT_EQ(q->state(), DataSet::State::Insert);
    EXPECT_EQ(q->asString(QStringLiteral("Description")), QStringLiteral("no date"));

    q->setValue(QStringLiteral("Date"), kMar5);
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("Description = 'no date'")), 1);
}

// ---------------------------------------------------------------------------- lazy blobs

TEST_F(DataSetTest, BlobsAreReadOnDemandAndOnlyWrittenWhenChanged) {
    // Notes is loaded lazily: it is not fetched at open but read from the file on first access,
    // which is why the change the other connection made after the open is seen. A post writes
    // Notes only when it was set, so the other connection's "newest" survives an edit of
    // SumTrades, and the bytes set later, including a NUL, are stored exactly.
    const int id = addDay(db, kMar5, {}, 0, 0, {}, QByteArray("old"));
    auto q = days();
    const int notes = q->fieldIndex(QStringLiteral("Notes"));
    EXPECT_TRUE(q->field(notes).lazy);
    // Not read at open: a change made after the open is what the first read sees.
    other.exec(QStringLiteral("UPDATE days SET Notes = CAST('newer' AS BLOB)"));
    EXPECT_EQ(q->asBytes(QStringLiteral("Notes")), QByteArray("newer"));

    // Editing another column does not write the note back.
    q->edit();
    other.exec(QStringLiteral("UPDATE days SET Notes = CAST('newest' AS BLOB)"));
    q->setValue(QStringLiteral("SumTrades"), 3.0);
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("CAST(Notes AS TEXT) = 'newest'")), 1);

    q->edit();
    q->setValue(QStringLiteral("Notes"), QByteArray("\x00\x01rtf", 5));
    q->post();
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("IdNoDays = %1 AND Notes = X'0001727466'").arg(id)),
              1);
    EXPECT_EQ(q->asBytes(QStringLiteral("Notes")), QByteArray("\x00\x01rtf", 5));
}

// While the table is renamed the note cannot be read, so isNull reports true. Entering edit mode
// needs the note, so edit() throws the engine error and stays in Browse, and a post cannot write
// an empty note over the stored one. The failed read is not kept, so the stored note appears once
// the table is back.
TEST_F(DataSetTest, ANoteThatCannotBeReadIsNeitherShownAsEmptyForGoodNorOverwritten) {
    addDay(db, kMar5, {}, 0, 0, {}, QByteArray("kept"));
    auto q = days();
    // The table is out of reach when the note is first wanted.
    other.exec(QStringLiteral("ALTER TABLE days RENAME TO days_away"));
    EXPECT_TRUE(q->isNull(QStringLiteral("Notes")));
    EXPECT_EQ(errorOf([&] { q->edit(); }), QStringLiteral("no such table: days"));
    EXPECT_FALSE(q->isEditing());
    // Once it can be read again, the stored note is there.
    other.exec(QStringLiteral("ALTER TABLE days_away RENAME TO days"));
    EXPECT_EQ(q->asBytes(QStringLiteral("Notes")), QByteArray("kept"));
}

// ---------------------------------------------------------------------------- Setups (no key)

TEST_F(DataSetTest, RowsWithoutAKeyAreChangedByTheirOriginalValues) {
    // Setups has no key, so each row is found by its original values. The two "Fade" rows with a
    // NULL Description are identical, so a change must match NULL with IS NULL and affect just one
    // row. A row just inserted must be found by the values it was posted with.
    addSetup(db, QStringLiteral("Breakout"), QStringLiteral("first"));
    addSetup(db, QStringLiteral("Breakout"), QStringLiteral("second"));
    addSetup(db, QStringLiteral("Fade"));
    addSetup(db, QStringLiteral("Fade"));
    DataSet q(db, QStringLiteral("qrySetups"));
    q.setUpdateTable(QStringLiteral("Setups"));
    q.setSql(QStringLiteral("SELECT * FROM Setups ORDER BY SetupName, Description"));
    q.open();

    // With this ORDER BY the rows are Breakout/first, Breakout/second, then the two Fade rows with
    // a NULL Description.
    q.moveTo(1);  // Breakout / second
    q.edit();
    q.setValue(QStringLiteral("Description"), QStringLiteral("changed"));
    q.post();
    EXPECT_EQ(countRows(other, QStringLiteral("Setups"), QStringLiteral("Description = 'first'")), 1);
    EXPECT_EQ(countRows(other, QStringLiteral("Setups"), QStringLiteral("Description = 'changed'")), 1);

    q.moveTo(2);  // the first of two identical rows with a NULL column
    q.edit();
    q.setValue(QStringLiteral("Description"), QStringLiteral("one"));
    q.post();
    EXPECT_EQ(countRows(other, QStringLiteral("Setups"), QStringLiteral("SetupName = 'Fade' AND Description IS NULL")),
              1);

    q.moveTo(3);
    EXPECT_TRUE(q.isNull(QStringLiteral("Description")));
    q.remove();
    EXPECT_EQ(countRows(other, QStringLiteral("Setups"), QStringLiteral("SetupName = 'Fade'")), 1);

    q.append();
    q.setValue(QStringLiteral("SetupName"), QStringLiteral("Pullback"));
    q.post();
    q.edit();
    q.setValue(QStringLiteral("Description"), QStringLiteral("after insert"));
    q.post();
    EXPECT_EQ(countRows(other, QStringLiteral("Setups"),
                        QStringLiteral("SetupName = 'Pullback' AND Description = 'after insert'")),
              1);
    EXPECT_EQ(countRows(other, QStringLiteral("Setups")), 4);
}

// ---------------------------------------------------------------------------- sorts

class DataSetModuleTest : public DataSetTest {
protected:
    // The module's predefined data sets, with their sorts and master-detail links, read the rows
    // the fixture's connection adds.
    TdbModule m;
};

// qryDays opens sorted by DateDesc whatever the statement's ORDER BY says. Ties on the date fall
// back to account, then tags, both descending: on 2024-03-05 that gives a (account 2, "b"), b
// (account 2, "a"), then c (account 1). DateAsc reverses every key, giving d, c, b, a, e.
TEST_F(DataSetModuleTest, DayListSortsTiesByAccountThenTagsInTheSameDirection) {
    const int a = addDay(db, kMar5, {}, 0, 2, QStringLiteral("b"));
    const int b = addDay(db, kMar5, {}, 0, 2, QStringLiteral("a"));
    const int c = addDay(db, kMar5, {}, 0, 1, QStringLiteral("z"));
    const int d = addDay(db, QDate(2024, 3, 4), {}, 0, 9);
    const int e = addDay(db, QDate(2024, 3, 6));
    // The statement's own order is overridden by the sort.
    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1\nORDER BY IdNoDays"));
    m.qryDays.open();
    EXPECT_EQ(m.qryDays.indexName(), QStringLiteral("DateDesc"));
    EXPECT_EQ(column(m.qryDays, QStringLiteral("IdNoDays")), (std::vector<int>{e, a, b, c, d}));

    m.qryDays.moveTo(2);  // b
    // Changing the sort re-sorts the rows already loaded without reading the file again, so the
    // day the other connection inserts does not appear. b stays current, and since it is the
    // middle row its position stays 2.
    other.exec(QStringLiteral("INSERT INTO days (Date) VALUES ('2024-01-01')"));
    m.qryDays.setIndexName(QStringLiteral("DateAsc"));
    EXPECT_EQ(column(m.qryDays, QStringLiteral("IdNoDays")), (std::vector<int>{d, c, b, a, e}));
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), b);  // the current row stays
    EXPECT_EQ(m.qryDays.recNo(), 2);
}

// Instruments sort by name descending, ignoring case (zb, NQ, es, Crude). Accounts sort by name
// ascending, ignoring case, and the two "Apex" accounts keep their id order.
TEST_F(DataSetModuleTest, InstrumentsSortZToAAndAccountsAToZ) {
    addMarket(db, QStringLiteral("CL"), 10, 4, QStringLiteral("Crude"));
    addMarket(db, QStringLiteral("ES"), 12.5, 4, QStringLiteral("es"));
    addMarket(db, QStringLiteral("NQ"), 5, 4, QStringLiteral("NQ"));
    addMarket(db, QStringLiteral("ZB"), 31.25, 4, QStringLiteral("zb"));
    m.qryMarket.open();
    std::vector<QString> names;
    for (m.qryMarket.first(); !m.qryMarket.eof(); m.qryMarket.next())
        names.push_back(m.qryMarket.asString(QStringLiteral("MarketName")));
    EXPECT_EQ(names, (std::vector<QString>{"zb", "NQ", "es", "Crude"}));

    const int beta = addAccount(db, QStringLiteral("beta"));
    const int apex1 = addAccount(db, QStringLiteral("Apex"));
    const int alpha = addAccount(db, QStringLiteral("alpha"));
    const int apex2 = addAccount(db, QStringLiteral("Apex"));
    m.qryAccounts.open();
    EXPECT_EQ(column(m.qryAccounts, QStringLiteral("IdNoAccount")), (std::vector<int>{alpha, apex1, apex2, beta}));
}

// A posted row moves to its place under DateDesc, and the current position follows it: 2024-03-04
// lands at 1, and the last day changed to 2024-03-09 jumps to 0.
TEST_F(DataSetModuleTest, PostedRowLandsAtItsSortedPosition) {
    const int mar5 = addDay(db, kMar5);
    const int mar3 = addDay(db, QDate(2024, 3, 3));
    const int mar1 = addDay(db, QDate(2024, 3, 1));
    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1"));
    m.qryDays.open();

    m.qryDays.append();
    m.qryDays.setValue(QStringLiteral("Date"), QDate(2024, 3, 4));
    m.qryDays.post();
    const int mar4 = m.qryDays.asInteger(QStringLiteral("IdNoDays"));
    EXPECT_EQ(m.qryDays.recNo(), 1);
    EXPECT_EQ(column(m.qryDays, QStringLiteral("IdNoDays")), (std::vector<int>{mar5, mar4, mar3, mar1}));

    m.qryDays.last();
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Date"), QDate(2024, 3, 9));
    m.qryDays.post();
    EXPECT_EQ(m.qryDays.recNo(), 0);
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), mar1);
    EXPECT_EQ(column(m.qryDays, QStringLiteral("IdNoDays")), (std::vector<int>{mar1, mar5, mar4, mar3}));
}

// A grid click names a row as shown; posting the edited row may re-sort before the move.
TEST_F(DataSetModuleTest, MoveToAShownRowLandsOnItWhenThePendingPostReSorts) {
    // The days are shown as 03-05, 03-03, 03-01. Posting 03-01 changed to 03-09 re-sorts them to
    // mar1, mar5, mar3, yet moveTo(1) lands on mar3, the row that was shown there, now at 2. Next,
    // mar3 is changed to 03-10 while mar5 is shown at 1; after the re-sort moveTo lands on mar5,
    // and the bookmark still finds mar3 at the top.
    const int mar5 = addDay(db, kMar5);
    const int mar3 = addDay(db, QDate(2024, 3, 3));
    addDay(db, QDate(2024, 3, 1));
    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1"));
    m.qryDays.open();
    m.qryDays.moveTo(2);
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Date"), QDate(2024, 3, 9));
    m.qryDays.moveTo(1);  // the row showing 2024-03-03
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), mar3);
    EXPECT_EQ(m.qryDays.recNo(), 2);

    const DataSet::Bookmark mark = m.qryDays.bookmark();
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Date"), QDate(2024, 3, 10));
    m.qryDays.moveTo(1);  // now mar5's place; the edited row jumps to the top
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), mar5);
    ASSERT_TRUE(m.qryDays.gotoBookmark(mark));
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), mar3);
}

// qrySetups has no sort index, so a posted edit keeps its row at 0 and the order stays A, B, C.
// valueAt reads any row without moving the current one.
TEST_F(DataSetModuleTest, EditedRowKeepsItsPlaceWithoutASortIndex) {
    addSetup(db, QStringLiteral("A"));
    addSetup(db, QStringLiteral("B"));
    addSetup(db, QStringLiteral("C"));
    m.qrySetups.open();
    m.qrySetups.edit();
    m.qrySetups.setValue(QStringLiteral("Description"), QStringLiteral("note"));
    m.qrySetups.post();
    EXPECT_EQ(m.qrySetups.recNo(), 0);
    std::vector<QString> names;
    for (int p = 0; p < m.qrySetups.recordCount(); ++p)
        names.push_back(DataSet::textOf(m.qrySetups.valueAt(p, m.qrySetups.fieldIndex(QStringLiteral("SetupName")))));
    EXPECT_EQ(names, (std::vector<QString>{"A", "B", "C"}));
}

// The three trades tie under the trades sort, so the edited first trade must stay at 0 rather than
// move behind the other two.
TEST_F(DataSetModuleTest, EditedTradeKeepsItsPlaceAmongTiesOfTheSortIndex) {
    const int day = addDay(db, kMar5);
    addTrade(db, day, QStringLiteral("ES"), 10);
    addTrade(db, day, QStringLiteral("NQ"), 20);
    addTrade(db, day, QStringLiteral("CL"), 30);
    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1"));
    m.qryDays.open();
    m.qryTrades.open();
    auto markets = [&] {
        std::vector<QString> out;
        for (int p = 0; p < m.qryTrades.recordCount(); ++p)
            out.push_back(DataSet::textOf(m.qryTrades.valueAt(p, m.qryTrades.fieldIndex(QStringLiteral("Market")))));
        return out;
    };
    m.qryTrades.moveTo(0);
    m.qryTrades.edit();
    m.qryTrades.setValue(QStringLiteral("SumTotal"), 11.0);
    m.qryTrades.post();
    EXPECT_EQ(m.qryTrades.recNo(), 0);
    EXPECT_EQ(markets(), (std::vector<QString>{"ES", "NQ", "CL"}));
}

// ---------------------------------------------------------------------------- master-detail

class DataSetMasterDetailTest : public DataSetModuleTest {
protected:
    // By DateDesc, d1 (03-05) is the first day shown. t1 and t2 belong to d1, t3 to d2, and the
    // chart c1 to d1, while d3 has no trades or charts. The details are opened after the days so
    // they start on d1.
    void SetUp() override {
        DataSetModuleTest::SetUp();
        d1 = addDay(db, kMar5);
        d2 = addDay(db, QDate(2024, 3, 4));
        d3 = addDay(db, QDate(2024, 3, 3));
        t1 = addTrade(db, d1, QStringLiteral("ES"), 10);
        t2 = addTrade(db, d1, QStringLiteral("NQ"), 20);
        t3 = addTrade(db, d2, QStringLiteral("ES"), 30);
        c1 = addChart(db, d1, QStringLiteral("open"), QByteArray("png"));
        m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1"));
        m.qryDays.open();
        m.qryCharts.open();
        m.qryTrades.open();
    }
    int d1 = 0, d2 = 0, d3 = 0, t1 = 0, t2 = 0, t3 = 0, c1 = 0;
};

// The chart list has no DayChart column, so images are never loaded with the list. Each move of
// the day re-reads both details; deleting the current day makes d2 current and the details follow
// it, and a day list with no rows leaves both details empty.
TEST_F(DataSetMasterDetailTest, TradesAndChartsFollowTheCurrentDay) {
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t1, t2}));
    EXPECT_EQ(column(m.qryCharts, QStringLiteral("IdNoDayChart")), (std::vector<int>{c1}));
    EXPECT_EQ(m.qryCharts.fieldIndex(QStringLiteral("DayChart")), -1);  // the list never reads images

    m.qryDays.next();
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t3}));
    EXPECT_TRUE(m.qryCharts.isEmpty());
    m.qryDays.next();
    EXPECT_TRUE(m.qryTrades.isEmpty());
    EXPECT_FALSE(m.qryTrades.hasCurrent());

    // Deleting the current day moves the details to the day that becomes current.
    m.qryDays.first();
    m.qryDays.remove();
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t3}));

    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=0"));
    m.qryDays.open();
    EXPECT_TRUE(m.qryTrades.isEmpty());
    EXPECT_TRUE(m.qryCharts.isEmpty());
    EXPECT_TRUE(m.qryTrades.eof());
}

// An appended trade takes the current day's key before any value is set, and once posted it joins
// that day's list.
TEST_F(DataSetMasterDetailTest, AppendedTradeTakesTheCurrentDay) {
    m.qryDays.next();  // d2
    m.qryTrades.append();
    EXPECT_EQ(m.qryTrades.asInteger(QStringLiteral("IdNoDays")), d2);
    m.qryTrades.setValue(QStringLiteral("Market"), QStringLiteral("CL"));
    m.qryTrades.setValue(QStringLiteral("LongOrShort"), true);
    m.qryTrades.post();
    EXPECT_EQ(countRows(other, QStringLiteral("trades"),
                        QStringLiteral("IdNoDays = %1 AND Market = 'CL' AND LongOrShort = 1").arg(d2)),
              1);
    EXPECT_EQ(m.qryTrades.recordCount(), 2);

    m.qryCharts.append();
    EXPECT_EQ(m.qryCharts.asInteger(QStringLiteral("IdNoDays")), d2);
}

// Moving the day posts the modified trade before the details switch to the new day; a new trade
// that was never touched is dropped instead, so the file still holds 3 trades.
TEST_F(DataSetMasterDetailTest, ChangedTradeIsWrittenWhenTheDayMoves) {
    m.qryTrades.edit();
    m.qryTrades.setValue(QStringLiteral("SumTotal"), 99.0);
    m.qryDays.next();
    EXPECT_EQ(countRows(other, QStringLiteral("trades"), QStringLiteral("IdNoTrade = %1 AND SumTotal = 99").arg(t1)), 1);
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t3}));

    // An untouched new trade is dropped by the move.
    m.qryTrades.append();
    m.qryDays.first();
    EXPECT_EQ(countRows(other, QStringLiteral("trades")), 3);
}

// A detail whose rows cannot be read (a damaged or swapped file) must not strand the others on
// the former day, nor stay behind once it can be read again.
TEST_F(DataSetMasterDetailTest, DetailThatCannotBeReadLeavesTheOthersFollowing) {
    // Reading trades fails, but the day still moves to d2 and the error is thrown afterwards. The
    // charts are re-read for d2, so c1 from d1 does not remain. A post on the day, with no move,
    // then re-reads the details.
    other.exec(QStringLiteral("ALTER TABLE trades RENAME TO trades_gone"));
    EXPECT_EQ(errorOf([&] { m.qryDays.next(); }), QStringLiteral("no such table: Trades"));
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), d2);
    EXPECT_TRUE(m.qryCharts.isEmpty());  // d2 has no chart; d1's must not stay

    other.exec(QStringLiteral("ALTER TABLE trades_gone RENAME TO trades"));
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Description"), QStringLiteral("seen"));
    m.qryDays.post();
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t3}));

    // Held-back updates: the failure is reported once every set has resumed.
    other.exec(QStringLiteral("ALTER TABLE trades RENAME TO trades_gone"));
    // ControlsDisabled holds back updates for the three sets. resume() re-enables every set before
    // it throws the detail failure, and the charts then follow the day back to d1.
    bm::ControlsDisabled quiet({&m.qryDays, &m.qryTrades, &m.qryCharts});
    m.qryDays.first();
    EXPECT_EQ(errorOf([&] { quiet.resume(); }), QStringLiteral("no such table: Trades"));
    for (const DataSet* d : {&m.qryDays, &m.qryTrades, &m.qryCharts}) EXPECT_FALSE(d->controlsDisabled());
    EXPECT_EQ(column(m.qryCharts, QStringLiteral("IdNoDayChart")), (std::vector<int>{c1}));
}

// A detail left holding the former day's rows would let "Delete all trades" or the day sum act on
// them under the new day.
TEST_F(DataSetMasterDetailTest, DetailWhoseReadFailsHoldsNoRowsOfTheFormerDay) {
    // After the failed read, trades holds no rows and has no current row, so a delete throws
    // instead of reaching d1's trades, and the file keeps all three.
    ASSERT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t1, t2}));
    other.exec(QStringLiteral("ALTER TABLE trades RENAME TO trades_gone"));
    EXPECT_EQ(errorOf([&] { m.qryDays.next(); }), QStringLiteral("no such table: Trades"));
    EXPECT_EQ(m.qryDays.asInteger(QStringLiteral("IdNoDays")), d2);
    EXPECT_EQ(m.qryTrades.recordCount(), 0);
    EXPECT_FALSE(m.qryTrades.hasCurrent());
    EXPECT_EQ(errorOf([&] { m.qryTrades.remove(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
    other.exec(QStringLiteral("ALTER TABLE trades_gone RENAME TO trades"));
    EXPECT_EQ(countRows(other, QStringLiteral("trades")), 3);
}

// ---------------------------------------------------------------------------- notifications

struct Recorder {
    // dataChanged carries a field index, or -1 when the whole current row changed, as on a move.
    // ctx owns the connections and the handler, so they end with the recorder.
    explicit Recorder(DataSet& ds) {
        QObject::connect(&ds, &DataSet::dataChanged, &ctx, [this](int f) { data.push_back(f); });
        QObject::connect(&ds, &DataSet::stateChanged, &ctx, [this] { ++states; });
        ds.onBeforePost(&ctx, [this] { ++beforePosts; });
    }
    void clear() {
        data.clear();
        states = beforePosts = 0;
    }
    // A -1 among the recorded indexes means the current row changed.
    bool moved() const { return std::find(data.begin(), data.end(), -1) != data.end(); }
    QObject ctx;
    std::vector<int> data;
    int states = 0;
    int beforePosts = 0;
};

// Open reports a move and at least one state change. next reports exactly one -1, and edit exactly
// one state change. setValue reports the field's index, with its name matched without regard to
// case. post runs the handler once and gives the second state change. refresh re-reads, reports a
// move and keeps position 1.
TEST_F(DataSetTest, NotifiesMovesFieldChangesStatesAndPosts) {
    addDay(db, QDate(2024, 3, 1));
    addDay(db, QDate(2024, 3, 2));
    DataSet q(db, QStringLiteral("qry"));
    q.setUpdateTable(QStringLiteral("days"), QStringLiteral("IdNoDays"));
    q.setSql(QStringLiteral("SELECT * FROM days"));
    Recorder rec(q);

    q.open();
    EXPECT_TRUE(rec.moved());
    EXPECT_GE(rec.states, 1);

    rec.clear();
    q.next();
    EXPECT_EQ(rec.data, std::vector<int>{-1});

    rec.clear();
    q.edit();
    EXPECT_EQ(rec.states, 1);
    q.setValue(QStringLiteral("description"), QStringLiteral("x"));
    EXPECT_EQ(rec.data, std::vector<int>{q.fieldIndex(QStringLiteral("Description"))});
    q.post();
    EXPECT_EQ(rec.beforePosts, 1);
    EXPECT_EQ(rec.states, 2);

    rec.clear();
    q.refresh();
    EXPECT_TRUE(rec.moved());
    EXPECT_EQ(q.recNo(), 1);  // refresh keeps the current row
}

TEST_F(DataSetMasterDetailTest, SuspendedDisplayUpdatesResumeWithTheCurrentRow) {
    Recorder rec(m.qryDays);
    // The calls nest: two disables need two enables. While disabled no notifications are sent and
    // the details are not re-read, but the before-post handlers still run and the row is written.
    m.qryDays.disableControls();
    m.qryDays.disableControls();
    m.qryDays.next();
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Description"), QStringLiteral("quiet"));
    m.qryDays.post();
    EXPECT_TRUE(rec.data.empty());
    EXPECT_EQ(rec.states, 0);
    EXPECT_EQ(rec.beforePosts, 1);  // the row is still written as usual
    EXPECT_EQ(countRows(other, QStringLiteral("days"), QStringLiteral("Description = 'quiet'")), 1);
    // The details wait too.
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t1, t2}));

    m.qryDays.enableControls();
    EXPECT_TRUE(rec.data.empty());  // still suspended once
    m.qryDays.enableControls();
    // The last enable sends one move and one state change for everything held back, and the trades
    // follow to d2.
    EXPECT_EQ(rec.data, std::vector<int>{-1});
    EXPECT_EQ(rec.states, 1);
    EXPECT_EQ(column(m.qryTrades, QStringLiteral("IdNoTrade")), (std::vector<int>{t3}));
}

// ---------------------------------------------------------------------------- errors

// A statement half run holds its table: one left by a failed step or by the caller's exception
// must be reset, or the next change of that table fails with "database table is locked".
TEST_F(DataSetTest, AStatementLeftEarlyIsResetOnEveryPath) {
    // abs() of the lowest 64-bit integer overflows on the second row, after the first step
    // returned a row. The second statement is abandoned by the caller's exception after one row.
    // DROP TABLE succeeds only if both statements were reset when they were destroyed.
    for (int d = 1; d <= 3; ++d) addDay(db, QDate(2024, 3, d));
    const QString overflowOnSecond =
        QStringLiteral("SELECT CASE WHEN IdNoDays = 2 THEN abs(-9223372036854775807 - 1) ELSE 1 END FROM days");
    EXPECT_EQ(errorOf([&] {
                  bm::Statement st(db, overflowOnSecond);
                  while (st.step()) {
                  }
              }),
              QStringLiteral("integer overflow"));
    EXPECT_EQ(errorOf([&] {
                  bm::Statement st(db, QStringLiteral("SELECT * FROM days"));
                  if (st.step()) throw bm::Error(QStringLiteral("the caller gave up after one row"));
              }),
              QStringLiteral("the caller gave up after one row"));
    EXPECT_EQ(errorOf([&] { db.exec(QStringLiteral("DROP TABLE days")); }), QStringLiteral("<no error>"));
}

// A failed open leaves the set inactive, and edit() on it throws. Pointing a Database at an
// 8192-byte non-database file does not fail in setPath; the first read gives SQLite's "file is not
// a database".
TEST_F(DataSetTest, EngineErrorsArriveAsErrorsWithTheirText) {
    DataSet q(db, QStringLiteral("qry"));
    q.setSql(QStringLiteral("SELECT * FROM Nowhere"));
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("no such table: Nowhere"));
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(errorOf([&] { q.edit(); }), QStringLiteral("Cannot perform this operation on a closed dataset"));

    bmtest::TempDocuments broken;
    broken.write(QStringLiteral("SQBrindlemark.db"), QByteArray(8192, 'x'));
    bm::Database damaged;
    damaged.setPath(broken.file(QStringLiteral("SQBrindlemark.db")));
    DataSet d(damaged, QStringLiteral("qry"));
    d.setSql(QStringLiteral("SELECT * FROM days"));
    EXPECT_EQ(errorOf([&] { d.open(); }), QStringLiteral("file is not a database"));
}

// The start-up adds columns to tables the connection may already have read.
TEST_F(DataSetTest, ColumnAddedAfterAnOpenIsReadAndWritten) {
    // makeJournal with true builds a journal whose days table lacks IdNoAccount, as the absent
    // field shows. After the column is added, reopening the same set on the same connection finds
    // it, reads its default and writes it, so the field list is read again at each open.
    bmtest::TempDocuments legacyDocs;
    bm::Database legacy;
    legacy.setPath(bmtest::makeJournal(legacyDocs, true));
    addDay(legacy, kMar5);
    DataSet q(legacy, QStringLiteral("qry"));
    q.setUpdateTable(QStringLiteral("days"), QStringLiteral("IdNoDays"));
    q.setSql(QStringLiteral("SELECT * FROM days"));
    q.open();
    EXPECT_EQ(q.fieldIndex(QStringLiteral("IdNoAccount")), -1);
    q.close();

    legacy.exec(QStringLiteral("ALTER TABLE days ADD COLUMN IdNoAccount INTEGER NOT NULL DEFAULT 0"));
    q.open();
    ASSERT_GE(q.fieldIndex(QStringLiteral("IdNoAccount")), 0);
    EXPECT_EQ(q.asInteger(QStringLiteral("IdNoAccount")), 0);
    q.edit();
    q.setValue(QStringLiteral("IdNoAccount"), 7);
    q.post();
    EXPECT_EQ(countRows(legacy, QStringLiteral("days"), QStringLiteral("IdNoAccount = 7")), 1);
}

}  // namespace
