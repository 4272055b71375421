/*
 * Tests for TextLines. Each case writes bytes to a temporary file, reads them back with next, and
 * also checks lineCount, which counts lines before any reading, against the same expected list.
 * The cases cover text found by its byte-order mark or read as single-byte text, and CR, LF and CR
 * LF each ending a line. Large files check line ends that straddle chunk boundaries, and oversized
 * or missing files must throw bm::Error.
 */
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "import/text_lines.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace {

// Calls next until it returns false, and lets any throw from TextLines reach the caller, which the
// refusal checks below depend on.
QStringList readAll(const QString& path) {
    bm::imp::TextLines lines(path);
    QStringList out;
    QString l;
    while (lines.next(l)) out << l;
    return out;
}

QByteArray encoded(QStringConverter::Encoding e, const QString& text) {
    // With WriteBom the encoder puts a byte-order mark before the text, so these cases test
    // detection by that mark.
    QStringEncoder enc(e, QStringConverter::Flag::WriteBom);
    return enc.encode(text);
}

}  // namespace

TEST(ImportTextLines, EncodingsAndLineEnds) {
    const QString text = QStringLiteral("Instrument;Prix\r\nMES 03-25;4500,25 \u20ac\r\n\u00e9t\u00e9;\u65e5\r\n");
    const QStringList want{"Instrument;Prix", QStringLiteral("MES 03-25;4500,25 \u20ac"),
                           QStringLiteral("\u00e9t\u00e9;\u65e5")};
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList want;
    };
    const Case cases[] = {
        {"utf8 bom", encoded(QStringConverter::Utf8, text), want},
        {"utf16 le", encoded(QStringConverter::Utf16LE, text), want},
        {"utf16 be", encoded(QStringConverter::Utf16BE, text), want},
        {"ansi", QByteArray("caf\xe9;4500,25 \x80\r\nx"), {QStringLiteral("caf\u00e9;4500,25 \u20ac"), "x"}},
        {"lf and lone cr", "a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"trailing line end", "a\r\n", {"a"}},
        {"cr only at the end", "a\rb\r", {"a", "b"}},
        {"empty", "", {}},
        {"only a mark", "\xEF\xBB\xBF", {}},
        {"utf16 lone cr and no end", encoded(QStringConverter::Utf16LE, "a\rb\r\n\nc"), {"a", "b", "", "c"}},
        {"utf16 be cr lf", encoded(QStringConverter::Utf16BE, "\u0a0d\r\n\u0d0a"), {"\u0a0d", "\u0d0a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::TempDocuments docs;
        docs.write("f.csv", c.bytes);
        EXPECT_EQ(readAll(docs.file("f.csv")), c.want);
        // The count a progress bar is sized by, found before reading, agrees with the reading.
        bm::imp::TextLines lines(docs.file("f.csv"));
        EXPECT_EQ(lines.lineCount(), c.want.size());
    }
}

TEST(ImportTextLines, LongFilesCrossChunksAndOverlongLinesAreRefused) {
    bmtest::TempDocuments docs;
    QByteArray big;
    // CR LF pairs land on every chunk boundary sooner or later with an odd line length.
    for (int i = 0; i < 30000; ++i) big += QByteArray::number(i) + ";abcdefghijklmnopq\r\n";
    docs.write("big.csv", big);
    const QStringList lines = readAll(docs.file("big.csv"));
    ASSERT_EQ(lines.size(), 30000);
    EXPECT_EQ(bm::imp::TextLines(docs.file("big.csv")).lineCount(), 30000);
    for (int i = 0; i < 30000; i += 997) EXPECT_EQ(lines[i], QString::number(i) + ";abcdefghijklmnopq");
    EXPECT_EQ(lines.last(), "29999;abcdefghijklmnopq");

    // 3 << 20 bytes with no line end at all form one line longer than the reader accepts, so
    // reading must throw.
    docs.write("binary.bin", QByteArray(3 << 20, 'x'));
    EXPECT_THROW(readAll(docs.file("binary.bin")), bm::Error);
    // Opening a missing file already throws from the constructor, before any next call.
    EXPECT_THROW(bm::imp::TextLines(docs.file("missing.csv")), bm::Error);
}
