/*
 * Runs a fixed set of awkward texts through each path that stores trader text, and checks that
 * each text comes back unchanged. The texts are quotes, SQL, format specifiers, RTF control words,
 * non-ASCII and 10,000 characters. Each test makes its own journal in a temporary folder and
 * writes through a bm::DataSet, the day-list query builder or the RTF writer. It then reads back
 * through a second data set or the RTF reader. The last test passes a lone surrogate and expects
 * the write to succeed with only that character replaced.
 */
#include <gtest/gtest.h>

#include <QTextDocument>

#include "journal/daylist_query.h"
#include "journal/notes/rtf_reader.h"
#include "journal/notes/rtf_writer.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/store_test_util.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"
#include "tags/tag_string.h"

namespace {

// Texts a trader (or a paste from elsewhere) may put into any field of the journal.
struct Hostile {
    const char* name;
    QString text;
};

std::vector<Hostile> hostileTexts() {
    QString longText;
    // Pieces are appended until the text reaches 10,000 characters, then it is cut to exactly
    // 10,000, so it can end in the middle of a piece; i only numbers the pieces.
    for (int i = 0; longText.size() < 10000; ++i) longText += QStringLiteral("Trader's \"edge\" %1, {\\b} ").arg(i);
    longText.truncate(10000);
    return {
        {"quotes", QStringLiteral("O'Brien's \"best\" day, ''quoted''")},
        {"sql", QStringLiteral("x'); DROP TABLE days; --")},
        {"format", QStringLiteral("%s %n %d %1 %%")},
        {"rtf", QStringLiteral("{\\rtf1\\ansi {\\b bold}\\par \\'e9 \\u8364? }")},
        {"non-ascii", QStringLiteral("Gewinn ≥ 100 € — 利益 🚀")},
        {"long", longText},
    };
}

// Each column the trader names things in: stored and read back exactly.
TEST(HostileText, EveryNamedColumnStoresAndReadsBackExactly) {
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    struct Column {
        const char* table;
        const char* field;
        const char* extra;  // other required columns
    };
    // extra holds the other columns the insert needs, as name=value pairs joined by ", "; a value
    // in single quotes is stored as text and any other value as a number.
    const Column columns[] = {{"days", "Description", "Date='2025-02-27', SumTrades=0"},
                              {"days", "Tags", "Date='2025-02-27', SumTrades=0"},
                              {"Trades", "Description", "IdNoDays=1"},
                              {"Trades", "TradeSetup", "IdNoDays=1"},
                              {"markets", "MarketName", "TickValue=12.5, TickSize=0.25, TickId='ES'"},
                              {"markets", "TickId", "TickValue=12.5, TickSize=0.25"},
                              {"Setups", "SetupName", ""},
                              {"Accounts", "Description", ""}};
    for (const Column& c : columns)
        for (const Hostile& h : hostileTexts()) {
            // A fresh data set for each column and text, so a failed or partial post cannot leak
            // into the next case.
            bm::DataSet ds(db, "ds");
            ds.setSql(QStringLiteral("SELECT rowid AS rid, * FROM %1").arg(QLatin1String(c.table)));
            ds.setUpdateTable(QLatin1String(c.table));
            ds.open();
            ds.append();
            // Example: "Date='2025-02-27'" gives the name Date and the value '2025-02-27', whose
            // quotes mid() strips; "IdNoDays=1" gives the number 1.0; an empty extra yields no
            // pairs at all.
            for (const QString& pair : QString::fromLatin1(c.extra).split(", ", Qt::SkipEmptyParts)) {
                const QString value = pair.section('=', 1);
                ds.setValue(pair.section('=', 0, 0),
                            value.startsWith('\'') ? QVariant(value.mid(1, value.size() - 2)) : QVariant(value.toDouble()));
            }
            ds.setValue(QLatin1String(c.field), h.text);
            // errorOf gives "<no error>" when post throws nothing; the assert stops the test at
            // the first column and text that fail.
            ASSERT_EQ(bmtest::errorOf([&] { ds.post(); }), "<no error>") << c.table << "." << c.field << " " << h.name;

            bm::DataSet back(db, "back");
            // The highest rowid is the row the post just inserted, because SQLite gives a new row
            // the largest rowid plus one.
            back.setSql(QStringLiteral("SELECT %1 AS v FROM %2 ORDER BY rowid DESC LIMIT 1")
                            .arg(QLatin1String(c.field), QLatin1String(c.table)));
            back.open();
            EXPECT_EQ(back.asString("v"), h.text) << c.table << "." << c.field << " " << h.name;
        }
}

// A tag with quotes, commas and SQL in it filters the day list without breaking the statement.
TEST(HostileText, TagFilterOnAnyTagTextFindsItsDay) {
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    for (const Hostile& h : hostileTexts()) {
        // Clearing the days on each pass leaves only this pass's two days, so a count of exactly
        // one means only the tagged day matched.
        db.exec("DELETE FROM days");
        // The other day carries only "Winner", so a filter that broke down and matched everything
        // would count two rows.
        const QString tags = bm::writeTagString({h.text, QStringLiteral("Winner")});
        bmtest::addDay(db, QDate(2025, 2, 27), "tagged", 0, 0, tags);
        bmtest::addDay(db, QDate(2025, 2, 28), "other", 0, 0, QStringLiteral("Winner"));

        bm::DayListState s;
        s.displayRange = bm::DisplayRange::All;
        s.tagFilterOn = true;
        // The filter text comes from the same tag writer, so its quoting matches what is stored in
        // Tags.
        s.tagFilterText = bm::writeTagString({h.text});
        const bm::DayListQuery q = bm::buildDayListQuery(s);
        bm::DataSet days(db, "qryDays");
        days.setSql(q.sql);
        // Every named parameter the builder returned is bound before the open, which must succeed
        // for every text, the DROP one included.
        for (auto it = q.params.begin(); it != q.params.end(); ++it) days.setParam(it.key(), it.value());
        ASSERT_EQ(bmtest::errorOf([&] { days.open(); }), "<no error>") << h.name;
        ASSERT_EQ(days.recordCount(), 1) << h.name;
        EXPECT_EQ(days.asString("Description"), "tagged") << h.name;
    }
}

// A note holding RTF syntax, format specifiers or 10,000 characters saves and reads back as typed.
TEST(HostileText, NotesReadBackAsTyped) {
    // Only the plain text is compared, so a difference in formatting or in the RTF bytes does not
    // matter, only the characters.
    for (const Hostile& h : hostileTexts()) {
        QTextDocument typed;
        typed.setPlainText(h.text);
        const QByteArray rtf = bm::writeRtf(typed);
        QTextDocument read;
        bm::readRtf(rtf, read);
        EXPECT_EQ(read.toPlainText(), h.text) << h.name;
    }
}

// Text that is not valid UTF-16 (a lone surrogate from a damaged paste) never breaks a write;
// what is stored is the text with the broken character replaced, the rest kept.
TEST(HostileText, InvalidUtf16IsStoredWithTheBrokenCharacterReplaced) {
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    // A high surrogate with no low one after it; "before " is seven characters long, so the broken
    // character sits at index 7.
    const QString broken = QStringLiteral("before ") + QChar(0xD800) + QStringLiteral(" after");
    bm::DataSet ds(db, "ds");
    ds.setSql("SELECT * FROM days");
    ds.setUpdateTable("days");
    ds.open();
    ds.append();
    ds.setValue("Date", QDate(2025, 2, 27));
    ds.setValue("SumTrades", 0.0);
    ds.setValue("Description", broken);
    ds.setValue("Tags", bm::writeTagString({broken}));
    ASSERT_EQ(bmtest::errorOf([&] { ds.post(); }), "<no error>");
    bm::DataSet back(db, "back");
    back.setSql("SELECT Description FROM days");
    back.open();
    const QString stored = back.asString("Description");
    EXPECT_TRUE(stored.startsWith("before ")) << qPrintable(stored);
    EXPECT_TRUE(stored.endsWith(" after")) << qPrintable(stored);
    // An equal size means the broken character became one replacement code unit; it was neither
    // dropped nor widened.
    EXPECT_EQ(stored.size(), broken.size());
    EXPECT_FALSE(stored.at(7).isSurrogate());

    QTextDocument typed;
    typed.setPlainText(broken);
    QTextDocument read;
    // The RTF round trip is checked only at both ends; what becomes of the broken character there
    // is left open.
    bm::readRtf(bm::writeRtf(typed), read);
    EXPECT_TRUE(read.toPlainText().startsWith("before "));
    EXPECT_TRUE(read.toPlainText().endsWith(" after"));
}

}  // namespace
