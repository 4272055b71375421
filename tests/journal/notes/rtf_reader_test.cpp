/*
 * Checks bm::readRtf against tables of input bytes, each paired with the text, the formatting at
 * chosen words, or the list labels expected once a QTextDocument has been filled. Each table runs
 * as a gtest parameterised suite whose instances are named after their cases. Single tests cover
 * header recognition, every truncation of the day-note template, extreme nesting, the template's
 * layout and a note of several megabytes. Text is compared through bmtest::blockText, formatting
 * through bmtest::describeAt and labels through bmtest::shownText, so every expected string is
 * written in the form those helpers print. Several tests read into a document that already holds a
 * note, which relies on readRtf clearing it first.
 */
#include "journal/notes/rtf_reader.h"
#include "journal/notes/template.h"
#include "journal/notes/rtf_test_support.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <ctime>
#include <utility>
#include <vector>

namespace {

using bmtest::blockText;
using bmtest::describeAt;

// One input and the text it must read as. The expected values show paragraphs joined by a newline,
// a \line kept as U+2028 and a \tab as a tab character.
struct TextCase {
    // Becomes the gtest instance name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Built with an explicit size wherever the input holds NUL bytes, as in the first case and the
    // UTF-16 cases, because the char-pointer constructor would stop at the first NUL.
    QByteArray bytes;
    QString text;
};

// clang-format off
const std::vector<TextCase> kTextCases = {
    {"RichEditNoteWithTrailingCrLfAndNul",
     QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
                "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Long ES at 4512.25\\par\r\n"
                "Stop 4508\\par\r\n}\r\n") + QByteArray(1, '\0'),
     "Long ES at 4512.25\nStop 4508"},
    {"Cp1252Escapes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}", u"café € “q”"_qs},
    {"RawHighBytesUseTheCodePage", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xeb\xe0\xed}", u"План"_qs},
    {"AnsiCpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'eb\\'e0\\'ed}", u"План"_qs},
    {"FontCharset204OverridesAnsiCpg1252",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset204 Calibri;}}"
     "\\f1\\'cf\\'eb\\'e0\\'ed\\f0  caf\\'e9}",
     u"План café"_qs},
    {"FontCharset0OverridesAnsiCpg1251",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\\f0 caf\\'e9}", u"café"_qs},
    {"Cp936DoubleBytePairs",
     "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\'d6\\'d0\\'ce\\'c4 ok}",
     u"中文 ok"_qs},
    {"Charset134UnderAnsiCpg1252",
     "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\'d6\\'d0\\'ce\\'c4}", u"中文"_qs},
    {"Cp932TrailByteWrittenAsEscapedBackslash",
     "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0\\'95\\\\\\'8e\\'a6}", u"表示"_qs},
    {"UnicodeWithUc1", "{\\rtf1\\ansi\\uc1 \\u1055?\\u1083?\\u1072?\\u1085?}", u"План"_qs},
    {"UnicodeWithUc0", "{\\rtf1\\ansi\\uc0\\u1055\\u1083\\u1072\\u1085}", u"План"_qs},
    {"UnicodeSkipsEscapedFallbackBytes", "{\\rtf1\\ansi\\uc2\\u20013\\'d6\\'d0 ok}", u"中 ok"_qs},
    {"UcIsScopedToItsGroup", "{\\rtf1\\ansi{\\uc2 \\u20013\\'d6\\'d0}\\u20013?x}", u"中中x"_qs},
    {"NegativeUnicode", "{\\rtf1\\ansi\\u-10916?}", u"한"_qs},
    {"EmojiSurrogatePair", "{\\rtf1\\ansi\\uc1 up \\u-10179?\\u-8704?!}", u"up 😀!"_qs},
    {"BinDataInPictureIsSkipped", "{\\rtf1\\ansi before{\\pict\\wmetafile8\\bin6 {\\par}}after}", "beforeafter"},
    {"BinDataInTextIsSkipped", "{\\rtf1 x\\bin3 a}{y}", "xy"},
    {"SkippedDestinations",
     "{\\rtf1\\ansi{\\info{\\title Secret}{\\author Me}}{\\*\\unknowndest hidden{\\nested too}}"
     "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Msftedit 5.41;}visible}",
     "visible"},
    {"UnknownControlWordsAreIgnored", "{\\rtf1\\ansi\\foo12\\barbaz text\\qux-3 more}", "textmore"},
    {"LineAndTab", "{\\rtf1 a\\tab b\\line c\\par d}", u"a\tb\u2028c\nd"_qs},
    {"EscapedSpecialCharacters", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
    {"NamedCharacters", "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~x}",
     u"—–‘’“”•\u00A0x"_qs},
    {"UprTakesTheUnicodeVersion", "{\\rtf1{\\upr{caf?}{\\*\\ud{caf\\u233?}}}}", u"café"_qs},
    {"LastParEndsTheLastParagraph", "{\\rtf1 a\\par\\par}", "a\n"},
    {"HiddenText", "{\\rtf1 a{\\v hidden}b}", "ab"},
    {"TrailingGarbageAfterTheDocument", "{\\rtf1 a}}}garbage{\\rtf1 b}", "a"},
    {"TruncatedDocument", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par Wor", "Hello\nWor"},
    {"TruncatedInsideAnEscape", "{\\rtf1 ab\\'e", "ab"},
    {"BadHexEscape", "{\\rtf1 a\\'zzb}", "azzb"},
    {"UnmatchedListTextKeepsItsNumber", "{\\rtf1\\pard{\\pntext 1.\\tab}Step\\par}", "1.\tStep"},
    {"WhitespaceAndBomBeforeHeader", "\xEF\xBB\xBF \r\n{\\rtf1 x}", "x"},
    {"PlainTextUtf8", "Plan: buy ES\r\nStop 4500 \xE2\x80\x93 tight", u"Plan: buy ES\nStop 4500 – tight"_qs},
    {"PlainTextCp1252", "caf\xe9 \x80", u"café €"_qs},
    // Damaged input: numbers beyond any page.
    {"HugeIndentOfAListParagraph",
     "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}\\li2147483647\\fi-2147483648\\ri2147483647\\sb2147483647 wide\\par}", "wide"},
    // Symbol fonts show the characters of their glyphs, whether written as bytes or in the
    // private-use form U+F0xx; the text around them stays as it is.
    {"WingdingsBytes", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}\\f1\\'fcJ\\'d8\\f0 ok}", u"✔☺➢ok"_qs},
    {"WingdingsPrivateUseForm", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}\\f1\\u-4031?A\\u-3844?}", u"✌✌✔"_qs},
    {"SymbolBytesAndPrivateUseForm", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 a\\'b7\\u-3913?\\'ae}", u"α••→"_qs},
    {"Wingdings3AndWebdings",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings 3;}{\\f2\\fcharset2 Webdings;}}\\f1 u\\f2 a}", u"▶✓"_qs},
    {"SymbolFieldWithEmptyResult",
     "{\\rtf1 go {\\field{\\*\\fldinst SYMBOL 216 \\\\f \"Wingdings\" \\\\s 11}{\\fldrslt }} now}", u"go ➢ now"_qs},
    {"SymbolFieldWithItsResultShown",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}{\\field{\\*\\fldinst SYMBOL 252 \\\\f \"Wingdings\"}{\\fldrslt\\f1\\'fc}}}",
     u"✔"_qs},
    {"SymbolFieldInUnicode", "{\\rtf1{\\field{\\*\\fldinst SYMBOL 8594 \\\\u}{\\fldrslt}}}", u"→"_qs},
    // Old Mac character sets.
    {"MacJapaneseCharset", "{\\rtf1{\\fonttbl{\\f1\\fcharset78 Osaka;}}{\\f1 \\'82\\'cd\\'82\\'b6}}", u"はじ"_qs},
    {"MacJapaneseAnsiCpg", "{\\rtf1\\ansi\\ansicpg10001 \\'82\\'cd}", u"は"_qs},
    {"MacRomanCharset", "{\\rtf1{\\fonttbl{\\f1\\fcharset77 Geneva;}}\\f1 caf\\'8e}", u"café"_qs},
    {"MacCyrillicAnsiCpg", "{\\rtf1\\ansi\\ansicpg10007 \\'8f\\'eb\\'e0\\'ed}", u"План"_qs},
    {"CodePageNothingDecodesFallsBackToCp1252", "{\\rtf1\\ansi\\ansicpg10004 caf\\'e9}", u"café"_qs},
    // Destinations that are no text of the note.
    {"NestedTableFallbackIsSkipped",
     "{\\rtf1 Deep A\\nestcell Deep B\\nestcell{\\nonesttables NESTED FALLBACK ONE\\par}\\row}", "Deep A\tDeep B\t"},
    {"DestinationPastTheDepthLimitEndsWithItsGroup",
     "{\\rtf1 before" + QByteArray(600, '{') + "{\\*\\htmltag x}kept" + QByteArray(600, '}') + " after}",
     "beforekept after"},
    {"UnicodeInADestinationPastTheDepthLimit",
     "{\\rtf1 a" + QByteArray(520, '{') + "{\\upr{x}{\\*\\ud{y}}}{\\fonttbl{\\f0 Z;}}b" + QByteArray(520, '}') + "c}", "abc"},
    // Notepad's "Unicode" and "Unicode big endian" templates.
    {"PlainTextUtf16LittleEndian", QByteArray("\xFF\xFEP\0l\0a\0n\0\r\0\n\0\x1f\x04:\x04", 18),
     u"Plan\nПк"_qs},
    {"PlainTextUtf16BigEndian", QByteArray("\xFE\xFF\0S\0t\0o\0p\0 \x20\x13\0 \0" "4", 18), u"Stop – 4"_qs},
};
// clang-format on

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

// Reads with no font given and compares only the whole text; formatting and list labels are left
// to the other suites.
TEST_P(RtfReaderText, ReadsText) {
    QTextDocument doc;
    bm::readRtf(GetParam().bytes, doc);
    EXPECT_EQ(blockText(doc), GetParam().text);
}

// The name generator turns a failure report into, for example,
// Rtf/RtfReaderText.ReadsText/Cp1252Escapes rather than a bare parameter index.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An input, its whole text, and probes that check formatting at single characters. Only the first
// character of the first place a probe word occurs is looked at, and an empty description expects
// describeAt to report nothing there.
struct FormatCase {
    const char* name;
    QByteArray bytes;
    QString text;
    std::vector<std::pair<QString, QString>> probes;  // first character of the word -> description
};

// A WordPad-style note shared by the format table and ListItemsOfOneRichEditListShareOneList. It
// holds a heading, then two bulleted paragraphs of which only the first carries a \pn group while
// the second has just its \pntext, then a \pard paragraph that must fall outside the list.
const QByteArray kWordPadBullets =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\f0\\fs22 Setups\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 first\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}second\\par\r\n"
    "\\pard after\\par\r\n}\r\n";

// clang-format off
const std::vector<FormatCase> kFormatCases = {
    {"CharacterStylesOnAndOff",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Calibri;}}\\f0 Normal \\b Bold\\b0  \\i Ital\\i0  \\ul Under\\ulnone  "
     "\\strike Strike\\strike0  \\b\\i Both\\plain  Plain \\super Sup}",
     "Normal Bold Ital Under Strike Both Plain Sup",
     {{"Normal", "font=Calibri"}, {"Bold", "bold font=Calibri"}, {"Ital", "italic font=Calibri"},
      {"Under", "underline font=Calibri"}, {"Strike", "strike font=Calibri"},
      {"Both", "bold italic font=Calibri"}, {"Plain", "font=Calibri size=12"}, {"Sup", "super font=Calibri size=12"}}},
    {"GroupsRestoreFormatting", "{\\rtf1 a{\\b b{\\i c}d}e}", "abcde",
     {{"a", ""}, {"b", "bold"}, {"c", "bold italic"}, {"d", "bold"}, {"e", ""}}},
    {"FontsAndHalfPointSizes",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman Times New Roman;}}"
     "\\fs28 big\\f1\\fs16  small\\fs21  mid}",
     "big small mid",
     {{"big", "font=Arial size=14"}, {"small", "font=Times New Roman size=8"},
      {"mid", "font=Times New Roman size=10.5"}}},
    {"FontNameInDoubleByteCharset",
     "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 ok}", "ok",
     {{"ok", u"font=宋体"_qs}}},
    {"ColoursAndAutomaticColour",
     "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\\cf1 red\\cf2  green\\cf0  auto"
     "\\highlight1  marked}",
     "red green auto marked",
     {{"red", "color=#ff0000"}, {"green", "color=#008000"}, {"auto", ""}, {"marked", "bg=#ff0000"}}},
    {"RichEdit10Style",
     "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
     "{\\f2\\fswiss\\fprq2 System;}{\\f3\\fswiss Arial;}}\r\n{\\colortbl\\red0\\green0\\blue0;}\r\n"
     "\\deflang1033\\pard\\plain\\f3\\fs16\\cf0 Entry at the open\\par\r\n\\pard\\plain\\f3\\fs16\\cf0 \\par\r\n}",
     "Entry at the open\n",
     {{"Entry", "font=Arial size=8"}}},
    {"AlignmentCarriesOverParUntilPard",
     "{\\rtf1\\pard\\qc one\\par two\\par\\pard three\\par\\qr four\\par\\qj five\\par}",
     "one\ntwo\nthree\nfour\nfive",
     {{"one", "center"}, {"two", "center"}, {"three", ""}, {"four", "right"}, {"five", "justify"}}},
    {"WordPadBullets", kWordPadBullets, "Setups\nfirst\nsecond\nafter",
     {{"Setups", "font=Calibri size=11"}, {"first", "font=Calibri size=11 list=disc/1"},
      {"second", "font=Calibri size=11 list=disc/1"}, {"after", "font=Calibri size=11"}}},
    {"WordListTableBulletsAndNumbers",
     "{\\rtf1{\\fonttbl{\\f0 Calibri;}{\\f1\\fcharset2 Symbol;}}"
     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}"
     "\\f1\\fi-360\\li720}\\listid100}"
     "{\\list\\listtemplateid2{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
     "\\listid200}}"
     "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
     "{\\listoverride\\listid200\\listoverridecount0\\ls2}}"
     "\\pard\\ls1\\fi-360\\li720{\\listtext\\f1\\'b7\\tab}dot\\par"
     "\\pard\\ls2\\fi-360\\li720{\\listtext 1.\\tab}num\\par"
     "\\pard plain\\par}",
     "dot\nnum\nplain",
     {{"dot", "list=disc/1"}, {"num", "list=decimal/1"}, {"plain", ""}}},
    {"ListTextBulletWithoutPn",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\li720{\\pntext\\f1\\'B7\\tab}item\\par}", "item",
     {{"item", "list=disc/1"}}},
    {"NumberedPn",
     "{\\rtf1\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
     "\\fi-360\\li720 one\\par{\\pntext\\f0 2.\\tab}two\\par}",
     "one\ntwo",
     {{"one", "list=decimal/1"}, {"two", "list=decimal/1"}}},
    {"Hyperlink",
     "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}see {\\field{\\*\\fldinst{HYPERLINK \"https://example.com/a?b=1\" }}"
     "{\\fldrslt{\\ul\\cf1 the chart}}} now}",
     "see the chart now",
     {{"see", ""}, {"the", "underline color=#0000ff link=https://example.com/a?b=1"}, {"now", ""}}},
    {"HyperlinkToLocalAnchor",
     "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt back}}}", "back", {{"back", "link=#top"}}},
    {"OtherFieldsShowTheirResult", "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}", "7", {{"7", ""}}},
    {"PlainResetsToTheDocumentsDefaultFontAt12Points",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f1\\fs16\\b small \\plain reset}", "small reset",
     {{"small", "bold font=Courier size=8"}, {"reset", "font=Arial size=12"}}},
    {"HugeListIndentStopsAtTheDeepestLevel",
     "{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\li2147483647\\fi-360 wide\\par}", "wide", {{"wide", "list=disc/20"}}},
    // A glyph Unicode has no character for keeps its font and code; a mapped one shows in the
    // surrounding font.
    {"UnmappedSymbolGlyphKeepsItsFont",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}\\f0 a\\f1\\'ff\\'fc}", u"aÿ✔"_qs,
     {{"a", "font=Arial"}, {u"ÿ"_qs, "font=Wingdings"}, {u"✔"_qs, ""}}},
    // Found by fuzzing: text before a (late) font table is not in a font that table names.
    {"FontTableAfterText", "{\\rtf1\\f3 IA{\\fonttbl{\\f3 Symbol;}}\\f3 a}", u"IAα"_qs, {{"IA", ""}}},
    // Found by fuzzing: a non-breaking space is no glyph code of the symbol font it is in.
    {"OtherCharactersInASymbolFontAreText",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 a\\~\\emdash\\'a0}", u"α\u00A0—€"_qs,
     {{u"\u00A0"_qs, ""}, {u"—"_qs, ""}, {u"€"_qs, ""}}},
    // Found by fuzzing: a number kept as text before a glyph of a symbol font.
    {"NumberAsTextIsNotInASymbolFont",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxta )}}\\f1\\'ff\\par}",
     u"c)\tÿ"_qs, {{"c", ""}, {u"ÿ"_qs, "font=Symbol"}}},
    // Found by fuzzing: a number kept as text whose group is still open when the document ends
    // inside a font table.
    {"UnclosedNumberAsTextIsNotInASymbolFont",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\pard{\\pntext\\f1 ab{\\fonttbl", u"αβ"_qs, {{u"αβ"_qs, ""}}},
    // Found by fuzzing: an object mark in a font's name.
    {"ObjectMarkIsNoPartOfAFontName", "{\\rtf1{\\fonttbl{\\f1 Cal\\u-4?ibri;}}\\f1 x}", "x", {{"x", "font=Calibri"}}},
    {"AllCapitalsKeepTheLettersAsTyped", "{\\rtf1 \\caps formatting\\caps0  plain}", "formatting plain",
     {{"formatting", "caps"}, {"plain", ""}}},
};
// clang-format on

class RtfReaderFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RtfReaderFormat, ReadsFormatting) {
    const FormatCase& c = GetParam();
    QTextDocument doc;
    bm::readRtf(c.bytes, doc);
    // Asserted before the probes, because a wrong text would shift every probe position and the
    // probes would then report failures at unrelated characters.
    ASSERT_EQ(blockText(doc), c.text);
    // toRawText counts each block boundary as one character, so an index into it is also a
    // document position that describeAt can take.
    const QString plain = doc.toRawText();
    for (const auto& [word, expected] : c.probes) {
        // indexOf returns the first match, so a probe word that also appears earlier in the text,
        // even inside another word, is checked at that earlier place.
        const auto pos = plain.indexOf(word);
        ASSERT_GE(pos, 0) << word.toStdString();
        EXPECT_EQ(describeAt(doc, static_cast<int>(pos)), expected) << "at " << word.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An input and the text as a reader sees it. Each list paragraph is prefixed with its label and a
// tab, plain paragraphs stay as they are, and paragraphs are joined by newlines.
struct ListCase {
    const char* name;
    QByteArray bytes;
    QString shown;  // as a reader sees it: "7.\titem"
};

// Two lists reached through overrides, spliced by each case between the header and the body so
// they are known before any \ls. As the cases expect, \ls1 numbers its first level 7., 8. and its
// second level a., b., while \ls2 starts at 1.
const QByteArray kListTable =
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat7}{\\listlevel\\levelnfc4}\\listid10}"
    "{\\list{\\listlevel\\levelnfc0\\levelstartat1}\\listid20}}"
    "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid20\\ls2}}";

// clang-format off
const std::vector<ListCase> kListCases = {
    {"LevelStartAt", "{\\rtf1" + kListTable + "\\pard\\ls1 a\\par b\\par}", "7.\ta\n8.\tb"},
    {"WordListContinuesAfterAnInterruption",
     "{\\rtf1" + kListTable + "\\pard\\ls2 a\\par b\\par\\pard text\\par\\pard\\ls2 c\\par}", "1.\ta\n2.\tb\ntext\n3.\tc"},
    {"WordListStartingAt7ContinuesAfterAnInterruption",
     "{\\rtf1" + kListTable + "\\pard\\ls1 a\\par b\\par\\pard text\\par\\pard\\ls1 c\\par}", "7.\ta\n8.\tb\ntext\n9.\tc"},
    {"HigherLevelRestartsTheLevelBelow",
     "{\\rtf1" + kListTable + "\\pard\\ls1 a\\par\\ilvl1 x\\par y\\par\\ilvl0 b\\par\\ilvl1 z\\par}",
     "7.\ta\na.\tx\nb.\ty\n8.\tb\na.\tz"},
    {"PnStart", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta.}}\\fi-360\\li720 a\\par b\\par}", "3.\ta\n4.\tb"},
    {"PnTextAfterTheNumber", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}\\fi-360\\li720 a\\par b\\par}",
     "(a)\ta\n(b)\tb"},
    {"ListOverrideWithoutListTableIsNumbered",
     "{\\rtf1\\pard\\ls23{\\listtext 1.\\tab}a\\par{\\listtext 2.\\tab}b\\par}", "1.\ta\n2.\tb"},
    {"ListOverrideWithoutListTableKeepsItsBullet",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\pard\\ls5{\\listtext\\f1\\'b7\\tab}a\\par}", u"•\ta"_qs},
    {"ListNumbersInTableCellsStayOutOfTheText",
     "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\ls9{\\listtext 7.\\tab}one\\cell two\\cell\\row\\pard after\\par}",
     "one\ttwo\t\nafter"},
    {"ListGoesOnAfterATableWhereWordDoes",
     "{\\rtf1" + kListTable + "\\pard\\ls2 a\\par\\trowd\\cellx2000\\pard\\intbl\\ls2{\\listtext 2.\\tab}cell\\cell\\row"
     "\\pard\\ls2 b\\par}", "1.\ta\ncell\t\n3.\tb"},
    {"WingdingsArrowInListTextIsABullet",
     "{\\rtf1{\\fonttbl{\\f2\\fcharset2 Wingdings;}}\\pard{\\listtext\\f2\\'d8\\tab}\\fi-360\\li720 arrow\\par}", u"•\tarrow"_qs},
};
// clang-format on

class RtfReaderLists : public ::testing::TestWithParam<ListCase> {};

// Compares labels together with text, so a list whose numbering restarts or skips fails here even
// when its plain text would match.
TEST_P(RtfReaderLists, ShowsTheNumbersOfTheDocument) {
    QTextDocument doc;
    bm::readRtf(GetParam().bytes, doc);
    EXPECT_EQ(bmtest::shownText(doc), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second bullet has no \pn of its own, yet it must join the list the first bullet opened
// rather than start a list or stay plain. Block 0 is Setups, so blocks 1 and 2 are the bullets. A
// count of 2 also shows that the after paragraph stayed out of the list.
TEST(RtfReader, ListItemsOfOneRichEditListShareOneList) {
    QTextDocument doc;
    bm::readRtf(kWordPadBullets, doc);
    const QTextBlock first = doc.findBlockByNumber(1);
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList(), doc.findBlockByNumber(2).textList());
    EXPECT_EQ(first.textList()->count(), 2);
}

// Reading into a document that already holds a note must replace its text, for RTF and for plain
// text alike, and leave the given font as the document's default font after each read.
TEST(RtfReader, ClearsTheDocumentAndSetsTheDefaultFont) {
    QTextDocument doc;
    doc.setPlainText("old note");
    const QFont font("DejaVu Serif", 13);
    bm::readRtf("{\\rtf1 new}", doc, font);
    EXPECT_EQ(blockText(doc), "new");
    EXPECT_EQ(doc.defaultFont(), font);
    bm::readRtf("plain note", doc, font);
    EXPECT_EQ(blockText(doc), "plain note");
    EXPECT_EQ(doc.defaultFont(), font);
}

TEST(RtfReader, RecognisesTheHeader) {
    // Whitespace and a UTF-8 byte-order mark may precede the header, and no version digit is
    // needed after {\rtf. An incomplete {\rt, empty input, text before the brace, and a group that
    // opens with any other control word are all rejected.
    EXPECT_TRUE(bm::looksLikeRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(bm::looksLikeRtf("\xEF\xBB\xBF{\\rtf1"));
    EXPECT_TRUE(bm::looksLikeRtf(" \r\n\t{\\rtf"));
    EXPECT_FALSE(bm::looksLikeRtf("{\\rt"));
    EXPECT_FALSE(bm::looksLikeRtf(""));
    EXPECT_FALSE(bm::looksLikeRtf("note {\\rtf1"));
    EXPECT_FALSE(bm::looksLikeRtf("{\\pard x}"));
}

// Cuts the template at every length from 5 bytes up to its full size. Each cut must read as a
// leading part of the full note's text, so truncation may lose the tail but never adds or changes
// text before the cut.
TEST(RtfReader, EveryPrefixOfANoteReadsAsAPrefixOfItsText) {
    const QByteArray full = bm::defaultDayNoteTemplate();
    QTextDocument doc;
    bm::readRtf(full, doc);
    const QString fullText = blockText(doc);
    // Shorter than the header, the bytes are a plain-text note.
    for (qsizetype n = 5; n <= full.size(); ++n) {
        // The same document is reused for every cut, so readRtf clearing it is what keeps one
        // prefix's text out of the next.
        bm::readRtf(full.left(n), doc);
        QString text = blockText(doc);
        // Cut between "\fi-" and its digits, the minus sign is text by the RTF grammar.
        if (full.left(n).endsWith("\\fi-") && text.endsWith(u'-')) text.chop(1);
        ASSERT_TRUE(fullText.startsWith(text)) << "prefix " << n << ": " << text.toStdString();
    }
}

// 100,000 nested groups around one letter must read without failing and keep that letter. Closing
// braces past the outermost group end the document without adding text.
TEST(RtfReader, DeepNestingAndUnbalancedBracesDoNotFail) {
    QTextDocument doc;
    bm::readRtf("{\\rtf1 a" + QByteArray(100000, '{') + "b" + QByteArray(100000, '}') + "c}", doc);
    EXPECT_EQ(blockText(doc), "abc");
    bm::readRtf("{\\rtf1 a}}}}}", doc);
    EXPECT_EQ(blockText(doc), "a");
}

// The template's three headings must be bold and in no list, every other line must be a list item,
// and its bullets must come from the list rather than be typed into the text as U+00B7 or U+2022.
TEST(RtfReader, TemplateHasHeadingsWithBulletedPrompts) {
    QTextDocument doc;
    bm::readRtf(bm::defaultDayNoteTemplate(), doc);
    const QString text = blockText(doc);
    EXPECT_FALSE(text.contains(u'\u00B7'));
    EXPECT_FALSE(text.contains(u'\u2022'));
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.first(), "Plan");
    int headings = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // Line i is block i because blockText separates blocks with newlines, while a \line inside
        // a block comes out as U+2028 and does not split the text.
        const QTextBlock block = doc.findBlockByNumber(i);
        const bool heading = lines[i] == "Plan" || lines[i] == "Execution" || lines[i] == "Lessons";
        headings += heading;
        EXPECT_EQ(block.textList() == nullptr, heading) << lines[i].toStdString();
        // As the format probes show, describeAt names bold first whenever it is set, so a prefix
        // test is enough to check for bold.
        EXPECT_EQ(describeAt(doc, block.position()).startsWith("bold"), heading) << lines[i].toStdString();
    }
    EXPECT_EQ(headings, 3);
    for (const char* prompt : {"key levels", "economic calendar", "Max loss for the day", "Setups taken",
                               "Rules followed", "Rules broken", "What to repeat", "What to avoid"})
        EXPECT_TRUE(text.contains(QLatin1String(prompt))) << prompt;
}

// Builds a note of at least 2 MiB by repeating one paragraph. The paragraph mixes a bold group,
// colour switches, a code-page escape, a font with another charset, a surrogate pair and a
// hyperlink field.
TEST(RtfReader, ReadsANoteOfSeveralMegabytes) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}"
                     "{\\f1\\fnil\\fcharset204 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\uc1\\pard ";
    // About 200 bytes a copy, so roughly 10,400 copies are needed to pass 2 MiB, each its own
    // block, which is what clears the 10,000-block check.
    const QByteArray para = "Entry {\\b long} at 4512.25, \\cf1 stop\\cf0  4508 caf\\'e9 \\f1\\'cf\\'eb\\'e0\\'ed\\f0  "
                            "\\u-10179?\\u-8704? {\\field{\\*\\fldinst{HYPERLINK \"https://x.test\"}}{\\fldrslt{chart}}}"
                            " and plain words to fill the line\\par\r\n";
    while (rtf.size() < 2 * 1024 * 1024) rtf += para;
    rtf += "}";
    QTextDocument doc;
    bm::readRtf(rtf, doc);
    EXPECT_GT(doc.blockCount(), 10000);
    // As LastParEndsTheLastParagraph shows, a closing \par ends its paragraph without opening an
    // empty one, so the last block is the last copy. In it, {\b long} reads as long, and in \cf0
    // followed by two spaces the first space only ends the control word, which leaves one space
    // before 4508.
    EXPECT_TRUE(doc.lastBlock().text().startsWith("Entry long at 4512.25, stop 4508"));
}

}  // namespace
