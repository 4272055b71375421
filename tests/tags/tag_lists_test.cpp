/*
 * Checks the tag list reader and writer: file names in the data folder, how line breaks and a byte
 * order mark, or its absence, decide the lines and encoding read, CR LF output in the list's own
 * encoding, exact byte round trips, and that a failed write leaves the old file. The table-driven
 * tests put raw bytes on disk with writeBytes, call readTagList or writeTagList, and compare
 * lines, encodings or readBytes output. The last test lowers the process file size limit and
 * ignores SIGXFSZ, putting both back before it checks anything.
 */
#include "tags/tag_lists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "platform/error.h"

namespace {

using bm::TextEncoding;

// EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
// void; on failure the result is empty bytes.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate, so a shorter fixture does not keep the tail of the previous case. An ASSERT
    // failure here only leaves this helper; the caller keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(TagLists, FileNamesInTheDataFolder) {
    EXPECT_EQ(bm::tagListPath("/home/x/Brindlemark", bm::TagListKind::Positive), "/home/x/Brindlemark/pos.tag");
    EXPECT_EQ(bm::tagListPath("/home/x/Brindlemark", bm::TagListKind::Neutral), "/home/x/Brindlemark/neu.tag");
    EXPECT_EQ(bm::tagListPath("/home/x/Brindlemark", bm::TagListKind::Negative), "/home/x/Brindlemark/neg.tag");
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    TextEncoding encoding;
};

// The cases pin down line splitting: a final break adds no empty line ("A\rB\r" gives two lines),
// yet a lone break is one blank line. Pure ASCII reads as Ansi, while valid multi-byte UTF-8
// without a mark reads as Utf8.
TEST(TagLists, ReadsEveryLineInTheEncodingOfItsMark) {
    const ReadCase cases[] = {
        {"empty file", "", {}, TextEncoding::Ansi},
        {"CR LF", "Good entry\r\nFOMO\r\n", {"Good entry", "FOMO"}, TextEncoding::Ansi},
        {"LF, no final break", "A\nB", {"A", "B"}, TextEncoding::Ansi},
        {"CR alone", "A\rB\r", {"A", "B"}, TextEncoding::Ansi},
        {"blank lines kept", "A\r\n\r\n  \r\nB\r\n", {"A", "", "  ", "B"}, TextEncoding::Ansi},
        {"a lone break is one blank line", "\r\n", {""}, TextEncoding::Ansi},
        {"cp1252 bytes",
         "\xDC"
         "berzeugt\r\nCaf\xE9\r\n",
         {"Überzeugt", "Café"},
         TextEncoding::Ansi},
        {"UTF-8 without a mark",
         "\xC3\x9C"
         "berzeugt\r\n",
         {"Überzeugt"},
         TextEncoding::Utf8},
        {"plain ASCII stays in the code page", "FOMO\r\n", {"FOMO"}, TextEncoding::Ansi},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "\xC3\xA9lan\r\n\xE2\x82\xAC\r\n",
         {"élan", "€"},
         TextEncoding::Utf8Bom},
        {"UTF-16 LE mark",
         QByteArray("\xFF\xFE"
                    "A\0,\0\r\0\n\0\xAC\x20",
                    12),
         {"A,", "€"},
         TextEncoding::Utf16LE},
        {"UTF-16 BE mark",
         QByteArray("\xFE\xFF\0A\0\"\0\n", 8),
         {
             "A\"",
         },
         TextEncoding::Utf16BE},
    };
    QTemporaryDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one path; writeBytes truncates it each time.
        const QString path = dir.filePath("neu.tag");
        writeBytes(path, c.bytes);
        const bm::TagList list = bm::readTagList(path);
        EXPECT_EQ(list.lines, c.lines);
        EXPECT_EQ(list.encoding, c.encoding);
    }
}

TEST(TagLists, AMissingFileThrowsTheSystemsReason) {
    QTemporaryDir dir;
    try {
        bm::readTagList(dir.filePath("neg.tag"));
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        // The error carries the system's text for a missing file, not a message of its own.
        EXPECT_EQ(e.text(), "No such file or directory");
    }
}

struct WriteCase {
    const char* name;
    bm::TagList list;
    QByteArray bytes;
};

// Each write goes over longer old content, so any leftover tail would show in the bytes compared.
// Reading the new file back must give the same lines.
TEST(TagLists, WritesCrLfInTheEncodingItWasReadIn) {
    const WriteCase cases[] = {
        {"no lines", {{}, TextEncoding::Ansi}, ""},
        {"ANSI", {{"Good entry", "", "Café"}, TextEncoding::Ansi}, "Good entry\r\n\r\nCaf\xE9\r\n"},
        // The code page has no such letters: kept whole in UTF-8 with its mark, not as '?'.
        {"ANSI cannot hold it",
         {{"A", "日本"}, TextEncoding::Ansi},
         "\xEF\xBB\xBF"
         "A\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        {"UTF-8 mark", {{"élan"}, TextEncoding::Utf8Bom}, "\xEF\xBB\xBF\xC3\xA9lan\r\n"},
        {"UTF-8 without a mark",
         {{"Über", "日本"}, TextEncoding::Utf8},
         "\xC3\x9C"
         "ber\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        {"UTF-16 LE",
         {{"A"}, TextEncoding::Utf16LE},
         QByteArray("\xFF\xFE"
                    "A\0\r\0\n\0",
                    8)},
        {"UTF-16 BE", {{"A"}, TextEncoding::Utf16BE}, QByteArray("\xFE\xFF\0A\0\r\0\n", 8)},
    };
    QTemporaryDir dir;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("pos.tag");
        writeBytes(path, "old content that is longer than the new one\r\n");
        bm::writeTagList(path, c.list);
        EXPECT_EQ(readBytes(path), c.bytes);
        EXPECT_EQ(bm::readTagList(path).lines, c.list.lines);
    }
}

// Writing an unchanged list must reproduce the file byte for byte, and adding a tag must add
// exactly its bytes in the detected encoding. That shows the encoding read is the one written.
TEST(TagLists, RoundTripsAHandEditedFileInItsOwnEncoding) {
    const struct {
        const char* name;
        QByteArray bytes;
        // Listed per case because each encoding spells the same tag with different bytes.
        QByteArray added;  // the bytes a tag "Müde" adds at the end
    } cases[] = {
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "F\0O\0\r\0\n\0\r\0\n\0",
                    14),
         QByteArray("M\0\xFC\0d\0e\0\r\0\n\0", 12)},
        // Written by a Linux editor: no mark, and Ü stays C3 9C rather than becoming DC.
        {"UTF-8 without a mark",
         "\xC3\x9C"
         "berzeugt\r\nCaf\xC3\xA9\r\n",
         "M\xC3\xBC"
         "de\r\n"},
        {"code page",
         "\xDC"
         "berzeugt\r\nCaf\xE9\r\n",
         "M\xFC"
         "de\r\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("neg.tag");
        writeBytes(path, c.bytes);
        bm::TagList list = bm::readTagList(path);
        bm::writeTagList(path, list);
        EXPECT_EQ(readBytes(path), c.bytes);
        list.lines << "Müde";
        bm::writeTagList(path, list);
        EXPECT_EQ(readBytes(path), c.bytes + c.added);
    }
}

TEST(TagLists, AFileThatCannotBeWrittenKeepsItsContent) {
    QTemporaryDir dir;
    // No folder to write into.
    const QString missing = dir.filePath("gone/pos.tag");
    // With no parent folder, the write throws and creates nothing.
    EXPECT_THROW(bm::writeTagList(missing, {{"A"}, TextEncoding::Ansi}), bm::Error);
    EXPECT_FALSE(QFile::exists(missing));

    // A disk that fills up while the new list is written (a file size limit binds root too).
    const QString path = dir.filePath("pos.tag");
    writeBytes(path, "Old\r\n");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Four bytes is below both the old and the new content; "New\r\nLonger\r\n" is 13 bytes.
    small.rlim_cur = 4;
    // Ignored before the limit is lowered: otherwise exceeding the limit raises SIGXFSZ, which
    // kills the process, instead of letting the write return an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        bm::writeTagList(path, {{"New", "Longer"}, TextEncoding::Ansi});
    } catch (const bm::Error&) {
        threw = true;
    }
    // The limit and handler are put back before any expectation runs; only bm::Error is caught
    // here.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(readBytes(path), "Old\r\n");
    // Only pos.tag remains, so no temporary or partly written file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pos.tag"});  // no half-written file left
}

}  // namespace
