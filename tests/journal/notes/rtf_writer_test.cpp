/*
 * Tests for bm::writeRtf, alone and in round trips with bm::readRtf. Fixed-form checks pin exact
 * bytes for the header, escaping, character formatting, bullets, links and continued numbers.
 * Note-based cases then read RTF, save it, read the save, and save again, expecting identical
 * bytes. A seeded Generator builds random documents whose write/read round trip is compared
 * character by character through effectiveFormats. Text and format comparisons use the helpers
 * blockText, shownText and describeAt.
 */
#include "journal/notes/rtf_writer.h"
#include "journal/notes/rtf_reader.h"
#include "journal/notes/rtf_test_support.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <random>
#include <vector>

namespace {

using bmtest::blockText;


// Builds a one-block document with default font Segoe UI 10pt, so the expected RTF shows Segoe UI
// as \f0 and the size as \fs20 (RTF counts half points: 10 × 2 = 20). An empty format leaves the
// text on the document defaults.
QByteArray writeText(const QString& text, const QTextCharFormat& format = {}) {
    QTextDocument doc;
    doc.setDefaultFont(QFont("Segoe UI", 10));
    QTextCursor(&doc).insertText(text, format);
    return bm::writeRtf(doc);
}

TEST(RtfWriter, WritesRichEditHeader) {
    const QByteArray rtf = writeText("x");
    // The whole prefix is compared, so the font table must hold only the default font as \f0 when
    // no text sets another family.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                               "{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\viewkind4\\uc1 ")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard\\f0\\fs20 x\\par")) << rtf.toStdString();
    // The output must close its group and end with CRLF.
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
}

TEST(RtfWriter, EscapesText) {
    const struct {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {u"café €’"_qs, "caf\\'e9 \\'80\\'92"},
        {u"План"_qs, "\\u1055?\\u1083?\\u1072?\\u1085?"},
        {u"한"_qs, "\\u-10916?"},
        {u"📈 up"_qs, "\\u-10179?\\u-9016? up"},
        {"a\tb", "a\\tab b"},
        {"4512.25", "\\fs20 4512.25"},
        {" lead", "\\fs20  lead"},
    };
    // The last two cases require the space that ends \fs20. Without it, digits would be read as
    // part of the size, and a leading space would merge into the delimiter.
    for (const auto& c : cases) {
        const QByteArray rtf = writeText(c.text);
        EXPECT_TRUE(rtf.contains(c.rtf)) << c.text.toStdString() << " -> " << rtf.toStdString();
    }
}

TEST(RtfWriter, WritesCharacterFormatting) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    f.setFontFamilies({"Courier New"});
    f.setFontPointSize(14);
    f.setForeground(QColor(255, 0, 0));
    const QByteArray rtf = writeText("stop", f);
    // A family other than the default is added to the font table after \f0, so Courier New becomes
    // \f1.
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset0 Courier New;}")) << rtf.toStdString();
    // The color table opens with an empty entry for the automatic color, so the first real color,
    // red, is \cf1.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}")) << rtf.toStdString();
    // Attributes come in a fixed order: bold, italic, underline, strike, font, size (14pt →
    // \fs28), color.
    EXPECT_TRUE(rtf.contains("\\b\\i\\ul\\strike\\f1\\fs28\\cf1 stop")) << rtf.toStdString();
}

// The document is "Plan", two disc items and "after". The bullet is written in the Symbol font,
// which must therefore appear in the font table with \fcharset2.
TEST(RtfWriter, WritesBulletsInRichEditFormAndReadsThemBack) {
    QTextDocument doc;
    doc.setDefaultFont(QFont("Segoe UI", 10));
    QTextCursor c(&doc);
    c.insertText("Plan");
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
    c.insertText("levels");
    c.insertBlock();
    c.insertText("news");
    c.insertBlock();
    // An empty block format takes the new block out of the list; the ASSERT below checks this
    // before anything is written.
    c.setBlockFormat(QTextBlockFormat());
    c.insertText("after");
    ASSERT_EQ(doc.findBlockByNumber(3).textList(), nullptr);

    const QByteArray rtf = bm::writeRtf(doc);
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset2 Symbol;}")) << rtf.toStdString();
    // Only the first item of a list carries the \pn destination that describes the list.
    EXPECT_TRUE(rtf.contains("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                             "\\fi-360\\li720 levels\\par"))
        << rtf.toStdString();
    // A following item of the same list gets only its \pntext, which is how the reader tells it
    // continues the list.
    EXPECT_TRUE(rtf.contains("\\par\r\n{\\pntext\\f1\\'B7\\tab}news\\par")) << rtf.toStdString();

    QTextDocument back;
    bm::readRtf(rtf, back);
    EXPECT_EQ(blockText(back), "Plan\nlevels\nnews\nafter");
    const QTextList* list = back.findBlockByNumber(1).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    // Both items must come back as one QTextList, not as two one-item lists.
    EXPECT_EQ(list, back.findBlockByNumber(2).textList());
    EXPECT_EQ(back.findBlockByNumber(0).textList(), nullptr);
    EXPECT_EQ(back.findBlockByNumber(3).textList(), nullptr);
}

// The URL goes inside a quoted HYPERLINK field instruction, with its braces escaped like any text.
TEST(RtfWriter, WritesLinksAsHyperlinkFields) {
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref("https://x.test/?a=1&b={2}");
    const QByteArray rtf = writeText("chart", f);
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"https://x.test/?a=1&b=\\{2\\}\"}}{\\fldrslt{"))
        << rtf.toStdString();
    QTextDocument back;
    bm::readRtf(rtf, back);
    // The character keeps only the default font and size plus the link. This shows the field
    // result adds no underline or color when the source had none.
    EXPECT_EQ(bmtest::describeAt(back, 0), "font=Segoe UI size=10 link=https://x.test/?a=1&b={2}");
}

// Each note is read with a DejaVu Sans 10pt default, saved, then read again with the first
// document's default font. The second save must match the first byte for byte. In the first case,
// a tab inside the font name is dropped (Calibri), and \fs1 reads as half a point.
TEST(RtfWriter, SavingAReadNoteAgainGivesTheSameBytes) {
    const struct {
        QByteArray note;
        QString firstCharacter;  // as read back from the saved note
    } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Cal\tibri;}}\\f0\\fs1 tiny}", "font=Calibri size=0.5"},
        {"{\\rtf1 " + QByteArray(137, 'x') +
             "{\\field{\\*\\fldinst HYPERLINK \"https://x.test/?q=\\\\\"a b\\\\\"\"}{\\fldrslt " +
             QByteArray(300, 'y') + "}}}",
         "font=DejaVu Sans size=10"},
        {"{\\rtf1 \\caps formatting}", "caps font=DejaVu Sans size=10"},
    };
    for (const auto& c : cases) {
        QTextDocument first;
        bm::readRtf(c.note, first, QFont("DejaVu Sans", 10));
        const QByteArray saved = bm::writeRtf(first);
        QTextDocument second;
        bm::readRtf(saved, second, first.defaultFont());
        EXPECT_EQ(blockText(second), blockText(first)) << saved.toStdString();
        EXPECT_EQ(bmtest::describeAt(second, 0), c.firstCharacter) << saved.toStdString();
        EXPECT_EQ(bm::writeRtf(second), saved) << c.note.toStdString();
    }
}

// Lists whose numbers do not simply run from 1: saved and read back they show the same numbers,
// and a second save gives the same bytes.
TEST(RtfWriter, ListNumbersSurviveSaveAndReload) {
    // name labels a failing case. shown is the expected shownText, with list numbers as a reader
    // sees them.
    struct ListNote {
        const char* name;
        QByteArray note;
        QString shown;
    };
    // The expectations pin the reader's numbering. \pnstart7 gives 7. and 8.; an empty \pntxta
    // gives "1" with no dot. The 12-character prefix "ABCDEFGHIJ\x1eK" shows as its first eight
    // characters. A \pn paragraph after plain text starts again at 1.
    std::vector<ListNote> cases = {
        // Found by fuzzing: a list item, then a plain paragraph (the line break), then text that
        // is again in the list.
        {"InterruptedByAParagraph",
         "{\\rtf{\\listtable{{\\listlevel}\\listid100}\\listoverridetable{\\listid100\\ls1}}\\ls1\\par\\u10", "1.\t\n\n2.\t"},
        {"WordListGoesOnAfterText",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
         "\\pard\\ls1 a\\par b\\par\\pard text\\par\\pard\\ls1 c\\par}",
         "1.\ta\n2.\tb\ntext\n3.\tc"},
        // Found by fuzzing: the paragraph format changes inside a list that goes on after text.
        {"FormatChangesInAContinuedList",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
         "\\pard\\ls1 a\\par\\pard text\\par\\pard\\ls1 b\\par\\pard\\ls1\\sa200 c\\par\\qc d\\par}",
         "1.\ta\ntext\n2.\tb\n3.\tc\n4.\td"},
        // Found by fuzzing: a list goes on after another list of its kind has passed its number.
        {"ContinuedPastALaterListOfItsKind",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}{\\list{\\listlevel\\levelnfc0}\\listid2}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}"
         "\\pard\\ls1 a\\par\\pard t\\par\\pard\\ls2 x\\par y\\par\\pard t\\par\\pard\\ls1 b\\par}",
         "1.\ta\nt\n1.\tx\n2.\ty\nt\n2.\tb"},
        // Found by fuzzing: an item of one list right after the item of another list that
        // counts to the same number.
        {"ItemOfAListRightAfterAnotherAtTheSameCount",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}{\\list{\\listlevel\\levelnfc0}\\listid2}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}"
         "\\pard\\ls1 a\\par\\pard t\\par\\pard\\ls2 x\\par\\pard\\ls1 b\\par}",
         "1.\ta\nt\n1.\tx\n2.\tb"},
        {"StartsAt7", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart7{\\pntxta.}}\\li720 a\\par b\\par}", "7.\ta\n8.\tb"},
        {"SuffixAndPrefix", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxtb (}{\\pntxta )}}\\li720 a\\par b\\par}",
         "(I)\ta\n(II)\tb"},
        // Found by fuzzing: a long text before the number, in one piece on the first read and in
        // two once a control character in it is written as \u.
        {"LongPrefixIsCutAtOneLength",
         "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb ABCDEFGHIJ\x1eK}{\\pntxta.}}\\li720 a\\par}",
         "ABCDEFGH1.\ta"},
        {"NoSuffix", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta}}\\li720 a\\par}", "1\ta"},
        {"TwoListsWithTextBetween",
         "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\li720 a\\par b\\par\\pard text\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\li720 c\\par}",
         "1.\ta\n2.\tb\ntext\n1.\tc"},
    };
    // Found by fuzzing: an item continues a list many other lists before it.
    QByteArray manyLists;
    // Each of the 20 rounds adds one bullet item and one plain paragraph.
    QString manyListsShown;
    for (int i = 0; i < 20; ++i) {
        manyLists += "\\pard{\\listtext\\'b7\\tab}\\li720 x\\par\\pard t\\par";
        manyListsShown += u"\u2022\tx\nt\n"_qs;
    }
    // Item b names list \ls1 after twenty other lists, so it must still show 2.
    cases.push_back({"ContinuedAfterManyOtherLists",
                     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par" +
                         manyLists + "\\pard\\ls1 b\\par}",
                     "1.\ta\n" + manyListsShown + "2.\tb"});
    // The first read is ASSERTed, so a reader fault stops the case before the writer is judged on
    // a wrong document.
    for (const auto& c : cases) {
        QTextDocument first;
        bm::readRtf(c.note, first, QFont("DejaVu Sans", 10));
        ASSERT_EQ(bmtest::shownText(first), c.shown) << c.name;
        const QByteArray saved = bm::writeRtf(first);
        QTextDocument second;
        bm::readRtf(saved, second, first.defaultFont());
        EXPECT_EQ(bmtest::shownText(second), c.shown) << c.name << "\n" << saved.toStdString();
        EXPECT_EQ(bm::writeRtf(second), saved) << c.name;
    }
}

// Found by fuzzing: an object mark in a font of its own between two words of another font.
TEST(RtfWriter, AnObjectMarkWritesNeitherTextNorFormat) {
    QTextDocument first;
    bm::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f0 a\\f1\\u-4?\\f0 b}", first);
    ASSERT_EQ(blockText(first), u"a\uFFFCb"_qs);
    const QByteArray saved = bm::writeRtf(first);
    // The writer drops the mark and its format, so a and b join into one run, and Courier leaves
    // the font table.
    EXPECT_TRUE(saved.contains(" ab\\par")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Courier")) << saved.toStdString();
    QTextDocument second;
    bm::readRtf(saved, second);
    EXPECT_EQ(bm::writeRtf(second), saved);
}

// Block 2 is put back into the list after a plain paragraph, so Qt numbers it 2.
TEST(RtfWriter, AContinuedListItemCarriesItsNumber) {
    QTextDocument doc;
    doc.setDefaultFont(QFont("Segoe UI", 10));
    QTextCursor c(&doc);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    QTextList* list = c.createList(lf);
    c.insertText("entry");
    c.insertBlock();
    // Clears the list from the "chart notes" block that insertBlock carried over from "entry".
    c.setBlockFormat(QTextBlockFormat());
    c.insertText("chart notes");
    c.insertBlock();
    // Rejoins the same QTextList object rather than creating a new one; this is what makes the
    // item a continuation.
    list->add(c.block());
    c.insertText("exit");

    const QByteArray rtf = bm::writeRtf(doc);
    // WordPad and Word read the number from \pnstart and show the rendered text.
    EXPECT_TRUE(rtf.contains("\\pard{\\pntext\\f0 2.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pndec{\\pntxta.}}"))
        << rtf.toStdString();
    QTextDocument back;
    bm::readRtf(rtf, back);
    EXPECT_EQ(bmtest::shownText(back), "1.\tentry\nchart notes\n2.\texit");
    // After reading back, the two items must again share one list, not start a second list at 2.
    EXPECT_EQ(back.findBlockByNumber(0).textList(), back.findBlockByNumber(2).textList());
}

// --- round trip over generated documents -------------------------------------------------

class Generator {
public:
    // The same seed always builds the same document, so a failure reported by seed can be
    // replayed.
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Builds 1 to 8 blocks, each with a random alignment. The list kind comes from 0–5: 0–2 plain,
    // 3–4 disc, 5 decimal, with indent 1 or 2. A list block joins the list directly above only
    // when style and indent match. A plain block clears previous, so the generator never continues
    // a list across text. A block may end up with no fragments and stay empty.
    void fill(QTextDocument& doc) {
        QTextCursor c(&doc);
        const int blocks = pick(1, 8);
        QTextList* previous = nullptr;
        for (int b = 0; b < blocks; ++b) {
            // Empty block and char formats keep the new block from inheriting the previous block's
            // alignment, list or character format.
            if (b > 0) c.insertBlock(QTextBlockFormat(), QTextCharFormat());
            QTextBlockFormat bf;
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
            bf.setAlignment(aligns[pick(0, 3)]);
            c.setBlockFormat(bf);
            const int kind = pick(0, 5);  // mostly plain, some bullets, some numbers
            if (kind >= 3) {
                QTextListFormat lf;
                lf.setStyle(kind == 5 ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                lf.setIndent(pick(1, 2));
                if (previous && previous->format().style() == lf.style() &&
                    previous->format().indent() == lf.indent())
                    previous->add(c.block());
                else
                    previous = c.createList(lf);
            } else {
                previous = nullptr;
            }
            const int fragments = pick(0, 5);
            for (int f = 0; f < fragments; ++f) c.insertText(text(), format());
        }
    }

private:
    // std::uniform_int_distribution includes both ends, so pick(0, 3) gives one of four values.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // The pieces cover RTF syntax characters and a literal "\par", code page 1252 letters, other
    // scripts, surrogate-pair emoji, nbsp, tab and U+2028. They also include "0" and "b0", which
    // could run into a control word written just before them. A string joins 1 to 6 pieces.
    QString text() {
        static const QStringList pieces = {
            "ES", "long", "stop", "4512.25", " ", " ", "-", "\\", "{", "}", "\\par", ";", "\"", "?",
            u"é"_qs, u"€"_qs, u"’"_qs, u"ß"_qs, u"\u00A0"_qs, u"План"_qs, u"Δ"_qs, u"中文"_qs, u"한"_qs,
            u"ربح"_qs, u"😀"_qs, u"📈"_qs, "\t", u"\u2028"_qs, "0", "b0",
        };
        QString s;
        const int n = pick(1, 6);
        for (int i = 0; i < n; ++i) s += pieces[pick(0, static_cast<int>(pieces.size()) - 1)];
        return s;
    }

    // Each attribute is chosen on its own with its own odds; for example, bold is set when pick(0,
    // 3) == 0, one time in four. 10.5pt needs an odd half-point count (\fs21). The URLs carry
    // non-ASCII, backslashes, & and braces.
    QTextCharFormat format() {
        QTextCharFormat f;
        if (pick(0, 3) == 0) f.setFontWeight(QFont::Bold);
        if (pick(0, 3) == 0) f.setFontItalic(true);
        if (pick(0, 4) == 0) f.setFontUnderline(true);
        if (pick(0, 5) == 0) f.setFontStrikeOut(true);
        static const QStringList families = {"DejaVu Sans", "DejaVu Serif", "Courier New", "Segoe UI",
                                             u"微软雅黑"_qs};
        if (pick(0, 2) == 0) f.setFontFamilies({families[pick(0, static_cast<int>(families.size()) - 1)]});
        const double sizes[] = {8, 9, 10.5, 11, 14, 20};
        if (pick(0, 2) == 0) f.setFontPointSize(sizes[pick(0, 5)]);
        if (pick(0, 3) == 0) f.setForeground(QColor(pick(0, 255), pick(0, 255), pick(0, 255)));
        static const QStringList urls = {"https://example.com/a?b=1&c=2", u"https://тест.example/путь"_qs,
                                         "file:///C:\\journal\\notes.txt", "https://x.test/{id}"};
        if (pick(0, 5) == 0) {
            f.setAnchor(true);
            f.setAnchorHref(urls[pick(0, static_cast<int>(urls.size()) - 1)]);
        }
        return f;
    }

    // Shared by every pick call, so the order of calls in fill, text and format fixes the document
    // a seed gives.
    std::mt19937 rng_;
};

// One line per character: the formatting that shows, with defaults filled in from the document.
QStringList effectiveFormats(const QTextDocument& doc) {
    // The output is one "block" line per block, followed by one line per UTF-16 unit. Missing
    // family, size and color are filled from the document default or "auto", so an explicit
    // default and an inherited one compare equal.
    QStringList out;
    const QFont def = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        // " continued" marks a block in the same list as the block before it. A list split or
        // merged on reading therefore changes a line even when style and indent match.
        QString para = QString::number(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        if (list)
            para += " list=" + bmtest::listName(list) + "/" + QString::number(list->format().indent()) +
                    (b.previous().isValid() && b.previous().textList() == list ? " continued" : "");
        out << "block " + para;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            const QString line =
                QStringList{f.fontWeight() >= QFont::DemiBold ? "b" : "-", f.fontItalic() ? "i" : "-",
                            f.fontUnderline() ? "u" : "-", f.fontStrikeOut() ? "s" : "-",
                            families.isEmpty() ? def.family() : families.first(),
                            QString::number(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                                      : def.pointSizeF()),
                            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "auto",
                            f.isAnchor() ? f.anchorHref() : ""}
                    .join(u'|');
            // size() counts UTF-16 units, so an emoji adds two identical lines and the counts of
            // the two documents stay comparable.
            for (qsizetype i = 0; i < it.fragment().text().size(); ++i) out << line;
        }
    }
    return out;
}

TEST(RtfRoundTrip, GeneratedDocumentsReadBackUnchanged) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        QTextDocument doc;
        doc.setDefaultFont(QFont("Segoe UI", 10));
        Generator(seed).fill(doc);
        const QByteArray rtf = bm::writeRtf(doc);

        // The cast makes any byte of 0x80 or above negative, so every byte must be 7-bit ASCII.
        for (char ch : rtf) ASSERT_GE(static_cast<signed char>(ch), 0) << "seed " << seed << ": not ASCII";
        // Splitting at '\n' leaves the '\r' on each line, so it counts toward the 300-byte limit.
        for (const QByteArray& line : rtf.split('\n'))
            ASSERT_LE(line.size(), 300) << "seed " << seed;

        QTextDocument back;
        // Reading with the writer's default font resolves unset properties the same way in both
        // documents.
        bm::readRtf(rtf, back, doc.defaultFont());
        ASSERT_EQ(blockText(back), blockText(doc)) << "seed " << seed << "\n" << rtf.toStdString();
        const QStringList want = effectiveFormats(doc);
        const QStringList got = effectiveFormats(back);
        // Sizes are checked first so the index loop below stays in bounds for both lists.
        ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
        for (qsizetype i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "seed " << seed << " at " << i << "\n" << rtf.toStdString();
        // Writing what was read gives the same bytes: nothing drifts on repeated saves.
        ASSERT_EQ(bm::writeRtf(back), rtf) << "seed " << seed;
    }
}

}  // namespace
