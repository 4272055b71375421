/*
 * Tests how the journal is kept to one running window. JournalLock creates a lock file in the
 * documents folder on acquire and removes it when it is destroyed, and claimJournal wraps acquire
 * with messages to the trader. A lock whose owner is a live process on this computer refuses the
 * start, and a lock naming a process that has ended is taken over without a word. A lock whose
 * owner cannot be checked is named in a yes/no question and taken over only on Yes. A folder with
 * no room for a lock lets the start go on without holding anything.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include "platform/journal_lock.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

TEST(JournalLock, SecondStartOnTheSameJournalIsRefusedUntilTheFirstEnds) {
    bmtest::TempDocuments docs;
    auto first = std::make_unique<bm::JournalLock>(docs.home());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFile::exists(docs.file(bm::JournalLock::fileName())));

    bm::JournalLock second(docs.home());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.held());

    // Destroying the holder removes the lock file, so the lock that was refused can now take it.
    first.reset();  // the first window closes
    EXPECT_FALSE(QFile::exists(docs.file(bm::JournalLock::fileName())));
    EXPECT_TRUE(second.acquire());
}

TEST(JournalLock, LockLeftByACrashedProcessDoesNotBlock) {
    bmtest::TempDocuments docs;
    const QString path = docs.file(bm::JournalLock::fileName());
    // A lock file as a live lock writes it, but naming a process that has ended.
    QByteArray content;
    {
        // A real QLockFile writes the file in its own layout, with the process id on the first
        // line and further lines after it. The rewritten file therefore differs from a live lock
        // only in that id.
        QLockFile live(path);
        ASSERT_TRUE(live.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
        live.unlock();
    }
    // A process that ends at once leaves behind an id that no longer names a running process here.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // mid from the first line break keeps that break and every later line, so only the id on the
    // first line changes.
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    bm::JournalLock next(docs.home());
    // The owner was on this computer and no longer runs, so acquire takes the lock over without
    // asking.
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.held());
}

TEST(JournalLock, FolderWithoutRoomForALockIsLeftToTheStartUpToReport) {
    bmtest::TempDocuments docs(false);  // no data folder at all
    bm::JournalLock lock(docs.home());
    // acquire still reports success so the start goes on, while held stays false because no lock
    // file could be made.
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.held());
}

// A lock that no running process of this computer can be shown to hold: left empty by a power
// cut, damaged, or written on another computer that syncs the folder. The start names the file
// and takes the lock over only when the trader says so.
TEST(JournalLock, ALockWhoseOwnerCannotBeKnownIsNamedAndTakenOverOnYes) {
    const QString tail =
        "\n\nTake the lock over only when Brindlemark is not open on this journal on any computer. Take it over "
        "and open the journal?";
    const struct {
        const char* name;
        QByteArray content;
        QString why;  // %1: the lock file
    } cases[] = {
        {"empty after a power cut", "",
         "The journal is locked by the file %1, which does not say who holds it: it may be left over from a power "
         "cut or a crash."},
        {"damaged", "not a lock\n",
         "The journal is locked by the file %1, which does not say who holds it: it may be left over from a power "
         "cut or a crash."},
        {"another computer", "4242\nbrindlemark\ntrading-laptop\n",
         "The journal is locked by the file %1, written by Brindlemark on the computer \"trading-laptop\". A data "
         "folder synced between computers carries such a lock along, or Brindlemark is still open there."},
    };
    // Each lock content is tried once answered No and once answered Yes, each time in a fresh
    // folder.
    for (const auto& c : cases)
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
            bmtest::TempDocuments docs;
            bmtest::ScriptedMessages msgs;
            const QString path = docs.file(bm::JournalLock::fileName());
            docs.write(bm::JournalLock::fileName(), c.content);
            // ScriptedMessages gives this answer to the one yes/no question and records every
            // message shown.
            msgs.answers = {yes};

            bm::JournalLock lock(docs.home());
            EXPECT_EQ(bm::claimJournal(lock), yes);
            // Exactly one message is shown: the case's reason with the lock file's full path in
            // native separators, then the shared question.
            EXPECT_EQ(msgs.all(), QStringList("yesno: " + c.why.arg(QDir::toNativeSeparators(path)) + tail));
            EXPECT_EQ(lock.held(), yes);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            // On Yes the file is rewritten by this process, so its first line is this process's
            // id. On No the start ends and the bytes are left untouched.
            if (yes)
                EXPECT_TRUE(now.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'))
                    << now.constData();
            else
                EXPECT_EQ(now, c.content);  // No: the lock stays as it was, the start ends
        }
}

TEST(JournalLock, ALockOfARunningWindowHereRefusesTheStartWithoutAQuestion) {
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bm::JournalLock first(docs.home());
    ASSERT_TRUE(bm::claimJournal(first));
    bm::JournalLock second(docs.home());
    // The first lock belongs to this running process on this computer, so the start is refused
    // with a plain notice and no question, and the first lock stays held.
    EXPECT_FALSE(bm::claimJournal(second));
    EXPECT_EQ(msgs.all(), QStringList("information: Brindlemark is already open on this journal."));
    EXPECT_TRUE(first.held());
}

}  // namespace
