#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>
#include <QProcess>

#include "platform/journal_lock.h"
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
        QLockFile live(path);
        ASSERT_TRUE(live.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
        live.unlock();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    bm::JournalLock next(docs.home());
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.held());
}

TEST(JournalLock, FolderWithoutRoomForALockIsLeftToTheStartUpToReport) {
    bmtest::TempDocuments docs(false);  // no data folder at all
    bm::JournalLock lock(docs.home());
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.held());
}

}  // namespace
