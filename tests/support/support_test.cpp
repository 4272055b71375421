// The test doubles themselves: each puts back what it replaced, and a question no test scripted
// fails the test that asked it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

// The two openers return opposite results, so shellOpen's return value shows which one is
// installed.
bool openNothing(const QString&) { return true; }
bool openOther(const QString&) { return false; }

// Each double is nested inside another of its kind; after the inner scope ends, the outer value
// must be back, which proves it restores the previous value rather than a default.
TEST(TestDoubles, EachPutsBackTheValueItReplaced) {
    bmtest::ScopedToday outerDay(QDate(2025, 1, 2));
    {
        bmtest::ScopedToday innerDay(QDate(2030, 6, 7));
        EXPECT_EQ(bm::today(), QDate(2030, 6, 7));
    }
    EXPECT_EQ(bm::today(), QDate(2025, 1, 2));

    bmtest::ScopedShellOpener outerOpener(openNothing);
    {
        bmtest::ScopedShellOpener innerOpener(openOther);
        EXPECT_FALSE(bm::shellOpen("x"));
    }
    EXPECT_TRUE(bm::shellOpen("x"));

    // TempDocuments installs its folder too, so ScopedDocumentsFolder is checked against a
    // TempDocuments baseline and both restore in turn.
    bmtest::TempDocuments outerDocs;
    {
        bmtest::TempDocuments innerDocs;
        EXPECT_EQ(bm::documentsFolder(), innerDocs.documents());
        {
            bmtest::ScopedDocumentsFolder elsewhere("/nowhere");
            EXPECT_EQ(bm::documentsFolder(), "/nowhere");
        }
        EXPECT_EQ(bm::documentsFolder(), innerDocs.documents());
    }
    EXPECT_EQ(bm::documentsFolder(), outerDocs.documents());

    // Only the innermost instance receives a message, so outerMsgs records "outer" but not
    // "inner".
    bmtest::ScriptedMessages outerMsgs;
    {
        bmtest::ScriptedMessages innerMsgs;
        bm::messages().information("inner");
        EXPECT_EQ(innerMsgs.texts_of("information"), QStringList({"inner"}));
    }
    bm::messages().information("outer");
    EXPECT_EQ(outerMsgs.texts_of("information"), QStringList({"outer"}));
}

TEST(TestDoubles, AnUnscriptedQuestionFailsTheTestAndIsAnsweredNo) {
    bmtest::ScriptedMessages msgs;
    bool answer = true;
    // EXPECT_NONFATAL_FAILURE catches the failure from unscripted and checks that its text
    // contains this substring; the assignment inside it lets the returned answer be checked
    // afterwards.
    EXPECT_NONFATAL_FAILURE(answer = bm::messages().confirmYesNo("Delete everything?"),
                            "a question the test did not script an answer for: Delete everything?");
    EXPECT_FALSE(answer);
    // Set to a value first, so the nullopt returned is visible.
    std::optional<QString> text = QString("x");
    EXPECT_NONFATAL_FAILURE(text = bm::messages().inputText("Name", "Your name", {}),
                            "a question the test did not script an answer for: Name");
    EXPECT_FALSE(text.has_value());
    // With an answer queued, the same kind of question passes without any failure.
    msgs.answers = {true};
    EXPECT_TRUE(bm::messages().confirmOkCancel("Scripted?"));
}

}  // namespace
