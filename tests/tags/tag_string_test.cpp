/*
 * Checks the tag string format. readTagString splits a comma-separated line with double quotes in
 * two modes. Strict mode (second argument true) keeps blanks as text. Loose mode also splits on
 * blanks outside quotes and never keeps them in a tag. writeTagString must produce text that both
 * modes read back unchanged, and tagFilterLine turns a filter text into the sentence shown for it.
 * Table cases pin empty items, doubled quotes and unclosed quotes, and a seeded random round trip
 * covers mixed inputs.
 */
#include "tags/tag_string.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ReadCase {
    QString text;
    QStringList strict, loose;
};

TEST(TagString, Reads) {
    // In strict mode, text after a closing quote starts a new item, so "\"ab\"cd,e" gives ab, cd
    // and e. Blanks count as text, so "\"x\" , y" yields x, a lone blank and " y", while loose
    // mode reads the same input as x and y.
    const ReadCase cases[] = {
        {"", {}, {}},
        {"FOMO", {"FOMO"}, {"FOMO"}},
        {"A,B", {"A", "B"}, {"A", "B"}},
        {"\"Good entry\",FOMO", {"Good entry", "FOMO"}, {"Good entry", "FOMO"}},
        {"\"say \"\"no\"\"\"", {"say \"no\""}, {"say \"no\""}},
        {"A, B", {"A", " B"}, {"A", "B"}},
        {"A B", {"A B"}, {"A", "B"}},
        {"A\tB", {"A\tB"}, {"A", "B"}},
        {" A ", {" A "}, {"A"}},
        {"A,", {"A", ""}, {"A", ""}},
        {"A, ", {"A", " "}, {"A"}},
        {"A,,B", {"A", "", "B"}, {"A", "", "B"}},
        {",", {"", ""}, {"", ""}},
        {"\"\"", {""}, {""}},
        {"\"\",A", {"", "A"}, {"", "A"}},
        {"\"ab,c", {"ab,c"}, {"ab,c"}},  // an unclosed quote takes the rest
        {"\"ab\"cd,e", {"ab", "cd", "e"}, {"ab", "cd", "e"}},
        {"\"x\" , y", {"x", " ", " y"}, {"x", "y"}},
        {"'a b'", {"'a b'"}, {"'a", "b'"}},
        {"it's,fine", {"it's", "fine"}, {"it's", "fine"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(bm::readTagString(c.text, true), c.strict);
        EXPECT_EQ(bm::readTagString(c.text, false), c.loose);
    }
}

struct WriteCase {
    QStringList items;
    QString text;
};

TEST(TagString, WritesAndReadsBackInBothModes) {
    // Quotes appear for a lone empty item, blanks, tabs, commas and quotes, which are doubled
    // inside. Apostrophes, non-ASCII letters and repeated tags stay bare, and an empty item beside
    // others needs none because the commas keep it.
    const WriteCase cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"Good entry", "FOMO"}, "\"Good entry\",FOMO"},
        {{"say \"no\""}, "\"say \"\"no\"\"\""},
        {{"a,b"}, "\"a,b\""},
        {{"it's"}, "it's"},
        {{" "}, "\" \""},
        {{"tab\there"}, "\"tab\there\""},
        {{"A", "", "B"}, "A,,B"},
        {{"A", ""}, "A,"},
        {{"", "A"}, ",A"},
        {{"", ""}, ","},
        {{"Überzeugt", "élan"}, "Überzeugt,élan"},
        {{"FOMO", "FOMO"}, "FOMO,FOMO"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(bm::writeTagString(c.items), c.text);
        EXPECT_EQ(bm::readTagString(c.text, true), c.items);
        EXPECT_EQ(bm::readTagString(c.text, false), c.items);
    }
}

TEST(TagString, WriterTrimsControlCodesOffTheEnds) {
    // An item ending in NUL is quoted, so the trim cannot reach inside it.
    const QString withNul = QStringLiteral("A") + QChar(0);
    EXPECT_EQ(bm::writeTagString({withNul}), "\"" + withNul + "\"");
    EXPECT_EQ(bm::readTagString("\"" + withNul + "\"", true), QStringList{withNul});
}

// Whatever the tags hold, the string written for them reads back as the same tags, in both modes.
TEST(TagString, ReadingWhatWasWrittenGivesTheTagsBack) {
    // The letters include a blank, comma, both quote kinds, tab, a control code, a semicolon and
    // letters outside ASCII, so random items hit each rule of the format.
    const QString alphabet = QStringLiteral("ab Z,\"'\t\x01;-ÄéЖ日€");
    // A fixed seed makes a failure repeat with the same items on every run.
    std::mt19937 rng(20250312);
    std::uniform_int_distribution<int> count(0, 5), length(0, 6), pick(0, int(alphabet.size()) - 1);
    for (int round = 0; round < 3000; ++round) {
        QStringList items;
        // Up to five items of up to six letters each; zero counts give empty lists and empty
        // items.
        for (int n = count(rng); n > 0; --n) {
            QString item;
            for (int k = length(rng); k > 0; --k) item += alphabet[pick(rng)];
            items << item;
        }
        const QString text = bm::writeTagString(items);
        SCOPED_TRACE(text.toStdString());
        // ASSERT leaves the test at the first failing round, so the trace shows one text rather
        // than many.
        ASSERT_EQ(bm::readTagString(text, true), items);
        ASSERT_EQ(bm::readTagString(text, false), items);
    }
}

}  // namespace

namespace {

// The line the filter dialog and the main window show for a filter text.
TEST(TagString, FilterLineNamesTheTagsAsTheFilterReadsThem) {
    QStringList many;
    // Fourteen tags: the line names twelve and sums up the rest as "and 2 more".
    for (int i = 1; i <= 14; ++i) many << QString("T%1").arg(i);
    const struct {
        QString text;
        QString line;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"FOMO", "Days carrying: FOMO"},
        {"\"Followed plan\",Overtrading", "Days carrying all of: Followed plan, Overtrading"},
        {"FOMO,Late,FOMO", "Days carrying all of: FOMO, Late"},
        // The filter reads blanks outside quotes as separators, so the line does too.
        {"Followed plan", "Days carrying all of: Followed, plan"},
        {"\"a,b\",\"say \"\"no\"\"\"", "Days carrying all of: \"a,b\", \"say \"\"no\"\"\""},
        {many.join(','), "Days carrying all of: T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12 and 2 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(bm::tagFilterLine(c.text), c.line);
    }
}

}  // namespace
