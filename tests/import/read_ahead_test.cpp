#include <gtest/gtest.h>

#include <atomic>

#include "import/read_ahead.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace {

using bm::imp::ReadAhead;
using bm::imp::TextLines;

struct Row {
    QString line;
    qint64 number = 0;
    qint64 position = 0;
};

QString writeLines(bmtest::TempDocuments& docs, int count, int longLineAt = 0) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += i == longLineAt ? QByteArray(2 << 20, 'x') : "line " + QByteArray::number(i);
        bytes += "\r\n";
    }
    docs.write("lines.csv", bytes);
    return docs.file("lines.csv");
}

Row plain(const QString& line, qint64 number) { return Row{line, number}; }

}  // namespace

// The position of a row is the count of lines read up to it: a progress bar steps once a line.
TEST(ImportReadAhead, RowsArriveInFileOrderWithThePositionsOfASerialRead) {
    bmtest::TempDocuments docs;
    const QString path = writeLines(docs, 20000);  // many batches and several chunks of the file
    std::vector<Row> serial;
    {
        TextLines lines(path);
        QString l;
        while (lines.next(l)) serial.push_back(Row{l, 0, qint64(serial.size()) + 1});
    }
    TextLines lines(path);
    ReadAhead<Row> rows(lines, plain);
    Row r;
    size_t i = 0;
    for (; rows.next(r); ++i) {
        ASSERT_LT(i, serial.size());
        ASSERT_EQ(r.line, serial[i].line) << i;
        ASSERT_EQ(r.number, qint64(i) + 1);
        ASSERT_EQ(r.position, serial[i].position) << i;
    }
    EXPECT_EQ(i, serial.size());
    EXPECT_FALSE(rows.next(r));  // stays at the end
}

// What the worker's parsing or reading throws reaches the caller after exactly the rows before it.
TEST(ImportReadAhead, AFailureArrivesAfterTheRowsBeforeIt) {
    struct Case {
        const char* what;
        int failAt;      // line whose parsing throws; 0: none
        int longLineAt;  // line too long to read; 0: none
        const char* error;
    };
    const Case cases[] = {
        {"parse, first line", 1, 0, "bad line 1"},
        {"parse, last line of a batch", 64, 0, "bad line 64"},
        {"parse, first line of the next batch", 65, 0, "bad line 65"},
        {"parse, deep in the file", 1500, 0, "bad line 1500"},
        {"read, a line too long", 0, 700, "Line too long"},
    };
    for (const Case& c : cases) {
        bmtest::TempDocuments docs;
        TextLines lines(writeLines(docs, 3000, c.longLineAt));
        int parsed = 0;
        ReadAhead<Row> rows(lines, [&](const QString& line, qint64 number) {
            if (++parsed == c.failAt) throw bm::Error(QStringLiteral("bad line %1").arg(number));
            return Row{line, number};
        });
        int delivered = 0;
        QString error = "<none>";
        try {
            Row r;
            while (rows.next(r)) {
                ++delivered;
                ASSERT_EQ(r.line, QStringLiteral("line %1").arg(delivered)) << c.what;
            }
        } catch (const bm::Error& e) {
            error = e.text();
        }
        EXPECT_EQ(delivered, (c.failAt ? c.failAt : c.longLineAt) - 1) << c.what;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << c.what << ": " << error.toStdString();
    }
}

TEST(ImportReadAhead, ACallerThatStopsEarlyLeavesTheRestOfTheFileUnread) {
    bmtest::TempDocuments docs;
    TextLines lines(writeLines(docs, 200000));
    std::atomic<int> parsed{0};
    {
        ReadAhead<Row> rows(lines, [&](const QString& line, qint64 number) {
            ++parsed;
            return Row{line, number};
        });
        Row r;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(rows.next(r));
        EXPECT_EQ(r.line, "line 3");
    }  // gone: the worker stops and is joined here
    // Only a few batches ahead of the caller are ever read, whatever the file's length.
    EXPECT_LT(parsed.load(), 2000);
}
