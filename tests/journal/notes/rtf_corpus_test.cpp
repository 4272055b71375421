// Reads the shared collection of real RTF documents (Word, WordPad, LibreOffice, Google Docs,
// TextEdit, Pages ...) when it sits beside the repository: no document may crash or hang the
// reader, and every note read from one must survive a save. Prints figures for the notes of a
// change: time per file, list numbers against the numbers the writing program rendered, and what
// became of characters in symbol fonts.
#include "journal/notes/rtf_reader.h"
#include "journal/notes/rtf_writer.h"
#include "journal/notes/rtf_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Beside the repository, or where BM_RTF_CORPUS points (a worktree elsewhere).
QString corpusDir() {
    const QString set = qEnvironmentVariable("BM_RTF_CORPUS");
    return set.isEmpty() ? QStringLiteral(BM_SOURCE_DIR "/../shared/rtf-corpus") : set;
}

// The labels the writing program rendered for numbered paragraphs ({\listtext 7.\tab},
// {\pntext a)\tab}), in document order; bullets are left out.
QStringList renderedNumbers(const QByteArray& rtf) {
    static const QRegularExpression controlWord(QStringLiteral(R"(\\[a-z]+-?\d* ?|\\'[0-9a-fA-F]{2}|\\.)"));
    static const QRegularExpression label(QStringLiteral(R"(^\(?([0-9]{1,4}|[a-zA-Z]{1,5})[.)]$)"));
    QStringList out;
    qsizetype i = 0;
    while (true) {
        const qsizetype a = rtf.indexOf("{\\listtext", i), b = rtf.indexOf("{\\pntext", i);
        if (a < 0 && b < 0) break;
        const qsizetype start = a < 0 ? b : b < 0 ? a : std::min(a, b);
        qsizetype end = start + 1;
        for (int depth = 1; end < rtf.size() && depth > 0; ++end) {
            if (rtf[end] == '\\') ++end;
            else if (rtf[end] == '{') ++depth;
            else if (rtf[end] == '}') --depth;
        }
        QString text = QString::fromLatin1(rtf.mid(start + 1, end - start - 2));
        text.remove(controlWord);
        text.remove(u'{').remove(u'}');
        text = text.trimmed();
        if (label.match(text).hasMatch() && text != "o" && text != "o.") out << text;
        i = end;
    }
    return out;
}

// The labels a reader of the note sees on its numbered paragraphs, in document order.
QStringList shownNumbers(const QTextDocument& doc) {
    static const QRegularExpression label(QStringLiteral(R"(^(\(?([0-9]{1,4}|[a-zA-Z]{1,5})[.)])\t)"));
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        const auto style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
        if (list && style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
            style != QTextListFormat::ListSquare) {
            out << list->itemText(b).trimmed();
        } else if (const auto m = label.match(b.text()); m.hasMatch()) {
            out << m.captured(1);
        }
    }
    return out;
}

qsizetype commonSubsequence(const QStringList& a, const QStringList& b) {
    std::vector<qsizetype> row(static_cast<std::size_t>(b.size() + 1), 0);
    for (const QString& x : a) {
        qsizetype diagonal = 0;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype up = row[std::size_t(j)];
            row[std::size_t(j)] = x == b[j - 1] ? diagonal + 1 : std::max(row[std::size_t(j)], row[std::size_t(j - 1)]);
            diagonal = up;
        }
    }
    return row.back();
}

bool isSymbolFamily(const QString& family) {
    return family.compare("Symbol", Qt::CaseInsensitive) == 0 || family.startsWith("Wingdings", Qt::CaseInsensitive) ||
           family.compare("Webdings", Qt::CaseInsensitive) == 0;
}

TEST(RtfCorpus, EveryDocumentReadsAndSurvivesASave) {
    const QDir dir(corpusDir());
    if (!dir.exists()) GTEST_SKIP() << "no RTF corpus at " << corpusDir().toStdString();
    const QStringList files = dir.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());

    qint64 totalNs = 0, slowestNs = -1;
    QString slowest;
    qsizetype rendered = 0, matched = 0, privateUse = 0;
    QMap<QString, qsizetype> inSymbolFont;
    int read = 0;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();

        QTextDocument doc;
        // Processor time, so builds running beside the test do not change the figures much.
        const std::clock_t start = std::clock();
        bm::readRtf(bytes, doc, QFont("DejaVu Sans", 10));
        const auto ns = static_cast<qint64>(double(std::clock() - start) * 1e9 / CLOCKS_PER_SEC);
        totalNs += ns;
        if (ns > slowestNs) slowestNs = ns, slowest = name;
        ++read;

        const QByteArray written = bm::writeRtf(doc);
        const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 128; };
        ASSERT_TRUE(std::all_of(written.begin(), written.end(), ascii)) << name.toStdString();
        QTextDocument again;
        bm::readRtf(written, again, doc.defaultFont());
        QString want = bmtest::blockText(doc);
        want.remove(QChar(0xFFFC)).remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
        EXPECT_EQ(bmtest::blockText(again), want) << name.toStdString();
        EXPECT_EQ(bm::writeRtf(again), written) << name.toStdString();

        const QStringList numbers = renderedNumbers(bytes);
        rendered += numbers.size();
        matched += commonSubsequence(numbers, shownNumbers(doc));
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QString text = it.fragment().text();
                const auto isPrivateUse = [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() < 0xF900; };
                privateUse += std::count_if(text.begin(), text.end(), isPrivateUse);
                const QStringList families = it.fragment().charFormat().fontFamilies().toStringList();
                if (!families.isEmpty() && isSymbolFamily(families.first()))
                    inSymbolFont[families.first()] += text.size();
            }
        }
    }
    EXPECT_EQ(read, files.size());
    QStringList symbolFonts;
    for (auto it = inSymbolFont.cbegin(); it != inSymbolFont.cend(); ++it)
        symbolFonts << it.key() + ": " + QString::number(it.value());
    std::printf("RTF corpus: %d files read in %.1f ms of processor time, slowest %s %.1f ms\n"
                "  numbered paragraphs: %lld of %lld numbers the writing program rendered shown alike\n"
                "  symbol characters: %lld private-use code points; characters left in a symbol font: %s\n",
                read, double(totalNs) / 1e6, qUtf8Printable(slowest), double(slowestNs) / 1e6,
                static_cast<long long>(matched), static_cast<long long>(rendered), static_cast<long long>(privateUse),
                qUtf8Printable(symbolFonts.join(", ")));
}

}  // namespace
