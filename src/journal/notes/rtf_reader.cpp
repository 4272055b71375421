/*
 * Converts RTF bytes into a QTextDocument, and falls back to plain text (UTF-16 with a byte order
 * mark, UTF-8, or code page 1252) when the bytes do not open with an RTF header. A single-pass
 * Reader walks the bytes and keeps a stack of group states: each holds the character format, the
 * paragraph format and the destination its text goes to. Control words change the top state, and
 * text is routed by destination into the document, the font table, field instructions, \pn affixes
 * or list labels. Raw bytes are held until a control word or brace, then decoded with the current
 * font's code page or mapped through a symbol font; decoded text is batched per character format
 * and written when the format changes or a paragraph ends. Each paragraph end formats its block
 * and hands the paragraph's list properties and rendered label to rtf::ListNumbering, which
 * decides whether the block joins a Qt list or gets its number as text.
 */
#include "journal/notes/rtf_reader.h"

#include "journal/notes/rtf_codepages.h"
#include "journal/notes/rtf_fields.h"
#include "journal/notes/rtf_lists.h"
#include "journal/notes/rtf_symbols.h"
#include "journal/notes/rtf_words.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bm {

namespace {

using rtf::CodePageDecoder;

// Where the text of the current group goes.
enum class Dest : std::uint8_t {
    // Normal is the note body; Skip drops everything, nested groups included, since children
    // inherit their parent's destination.
    Normal,
    Skip,
    FontTable,
    ColorTable,
    // Gathered into fieldInst_ and read when the field's group closes.
    FieldInst,
    ListText,  // \pntext or \listtext: the bullet as the writer rendered it
    PnDesc,    // \pn: the bullet description
    PnTxtA,    // \pntxta: the text after a number
    PnTxtB,    // \pntxtb: the text before it
    // These two feed their control words to lists_ and take no text.
    ListTable,
    ListOverrides,
    Upr,  // \upr: an ANSI version followed by the \ud Unicode version we want
};

using rtf::lookupWord;
using rtf::W;

// Compared whole with operator==, so a batch of text breaks exactly where any member changes; href
// is a member, so a link's text forms its own batch.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    // -1: no font chosen yet; \deff fills it in only while it is still -1.
    int font = -1;
    int halfPoints = 0;  // 0: the default font's size
    int color = 0;       // 0: automatic
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vAlign = QTextCharFormat::AlignNormal;
    QString href;
    bool operator==(const CharState&) const = default;
};

// Continue is read from \pnlvlcont, but listParagraph maps it to no list kind, so such a paragraph
// is no list item.
enum class PnKind : std::uint8_t { None, Bullet, Number, Continue };

// Reset wholesale by \pard and copied into each child group, so a paragraph property set inside a
// group is lost when that group closes.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;  // twips
    bool slMult = false;
    bool rtl = false;
    bool inTable = false;
    PnKind pn = PnKind::None;
    QTextListFormat::Style pnStyle = QTextListFormat::ListDisc;
    int pnLevel = 0;
    int pnStart = 0;   // 0: none given
    int pnSerial = 0;  // which \pn description the paragraph carries
    QString pnPrefix, pnSuffix;
    int ls = 0, ilvl = 0;
};

// One per open group; pushGroup copies the parent, so a group inherits formatting and destination,
// and popGroup restores the parent's.
struct GroupState {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Normal;
    Dest uprOuter = Dest::Normal;
    int uc = 1;
    // Set only in the group where a destination or field began, so only closing that group
    // finishes it.
    bool startsDest = false;
    bool startsField = false;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
    // Non-None when the font's byte codes stand for glyphs rather than characters of a code page.
    rtf::SymbolFont symbol = rtf::SymbolFont::None;
};

// Half-built \pn description, applied to the paragraph when its group closes.
struct PnDescription {
    PnKind kind = PnKind::None;
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int level = 0;
    int start = 0;
    // A number reads as "1." unless \pntxta clears the suffix and gives another.
    QString prefix, suffix = QStringLiteral(".");
};

// Groups deeper than this are counted in overflow_ instead of being pushed, which bounds the stack
// on deeply nested input.
constexpr std::size_t kMaxDepth = 500;
// Word's largest page measure; beyond it margins and indents are damage, not layout.
constexpr int kMaxTwips = 31680;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Only called on characters isHex accepted; OR with 0x20 folds 'A' to 'F' into lower case, so 'B'
// gives 11.
int hexValue(char c) {
    if (c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// NUL ends a text run too; parse then drops it like CR and LF.
bool isSpecial(char c) {
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\0';
}

using rtf::hyperlinkTarget;

// Used once per document: construct it on the target document, call parse with the bytes from the
// RTF header on, and let the destructor end the edit block.
class Reader {
public:
    // The stack starts with one state for text outside any group; the edit block makes the whole
    // load one document change.
    explicit Reader(QTextDocument& doc) : cursor_(&doc) {
        stack_.emplace_back();
        cursor_.beginEditBlock();
    }
    ~Reader() { cursor_.endEditBlock(); }

    // Stops at the end of input or once finish has run; a document whose outer group never closes
    // is finished after the loop.
    void parse(const char* p, const char* end) {
        while (p < end && !done_) {
            const char c = *p;
            if (c == '{') {
                flushBytes();
                skipChars_ = 0;
                pushGroup();
                ++p;
            } else if (c == '}') {
                flushBytes();
                skipChars_ = 0;
                popGroup();
                ++p;
            } else if (c == '\\') {
                p = control(p + 1, end);
            } else if (c == '\r' || c == '\n' || c == '\0') {
                // Line breaks in RTF source are not text; only \par or a backslash before a line
                // break makes a paragraph.
                ++p;
            } else {
                const char* q = p;
                while (q < end && !isSpecial(*q)) ++q;
                if (skipChars_ > 0) {
                    const auto n = std::min<std::ptrdiff_t>(skipChars_, q - p);
                    skipChars_ -= static_cast<int>(n);
                    p += n;
                } else {
                    text(p, q);
                    p = q;
                }
            }
        }
        if (!done_) finish();
    }

private:
    // The innermost group's state; the stack never empties, because popGroup finishes the document
    // instead of popping its last two entries.
    GroupState& st() { return stack_.back(); }

    // --- lexing -------------------------------------------------------------------------

    const char* control(const char* p, const char* end) {
        // Called with p just past the backslash; returns where lexing resumes. A backslash at the
        // very end of input is dropped.
        if (p >= end) return end;
        if (isLetter(*p)) {
            const char* nameStart = p;
            while (p < end && isLetter(*p)) ++p;
            const std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
            bool hasParam = false;
            bool negative = false;
            long long value = 0;
            // A minus belongs to the parameter only when a digit follows it.
            if (p < end && *p == '-' && p + 1 < end && isDigit(p[1])) {
                negative = true;
                ++p;
            }
            while (p < end && isDigit(*p)) {
                hasParam = true;
                // Digits past this size are consumed but no longer added, so the value cannot
                // overflow before the clamp to int range below; a huge parameter ends as
                // 2147483647 and then meets the word's own clamp.
                if (value < 100000000000LL) value = value * 10 + (*p - '0');
                ++p;
            }
            // One space only delimits the control word and is not text.
            if (p < end && *p == ' ') ++p;
            value = std::clamp(negative ? -value : value, -2147483647LL, 2147483647LL);
            const int param = static_cast<int>(value);
            // \bin is handled before the fallback count, since its bytes are no characters; the
            // skip is limited to the bytes that are left.
            if (name == "bin") {
                // Binary data counts as nothing; it never holds note text.
                flushBytes();
                const std::ptrdiff_t n = hasParam && param > 0 ? param : 0;
                return p + std::min(n, end - p);
            }
            if (skipChars_ > 0) {
                --skipChars_;
                return p;
            }
            flushBytes();
            word(lookupWord(name), hasParam, param);
            return p;
        }
        const char c = *p++;
        // \'hh is one byte in the current code page; with fewer than two hex digits nothing is
        // emitted, but the digits read are still consumed.
        if (c == '\'') {
            int v = 0, n = 0;
            while (n < 2 && p < end && isHex(*p)) v = v * 16 + hexValue(*p++), ++n;
            if (skipChars_ > 0) {
                --skipChars_;
                return p;
            }
            if (n == 2) byte(static_cast<char>(v));
            return p;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return p;
        }
        // \* marks only the control word right after it; any other control symbol cancels it.
        pendingIgnorable_ = false;
        switch (c) {
        // Escaped braces and backslash are ordinary bytes, so they join the byte run and decode
        // with it.
        case '\\': case '{': case '}': byte(c); break;
        case '~': flushBytes(); emit(QString(QChar(0x00A0))); break;
        case '_': flushBytes(); emit(QString(QChar(0x2011))); break;
        case '*': pendingIgnorable_ = true; break;
        // A backslash before a line break means the same as \par.
        case '\r': case '\n': flushBytes(); paragraph(); break;
        default: break;
        }
        return p;
    }

    // Text for text destinations is only gathered here as bytes; decoding waits for flushBytes.
    void text(const char* p, const char* q) {
        // Inside a destination that began past the depth limit, all text is dropped.
        if (overflowSkip_ > 0) return;
        switch (st().dest) {
        case Dest::Normal:
        case Dest::FieldInst:
        case Dest::ListText:
        case Dest::PnTxtA:
        case Dest::PnTxtB:
            bytes_.append(p, q - p);
            break;
        // In the font table a ';' ends the current entry, so the name gathered so far is decoded
        // and committed.
        case Dest::FontTable:
            for (; p < q; ++p) {
                if (*p == ';') {
                    flushBytes();
                    commitFont();
                } else {
                    bytes_.append(*p);
                }
            }
            break;
        // Only the ';' separators matter: each closes one colour, and an entry with no \red,
        // \green or \blue, such as a leading ';', becomes an invalid QColor that charFormat treats
        // as automatic.
        case Dest::ColorTable:
            for (; p < q; ++p)
                if (*p == ';') {
                    colors_.push_back(colorAny_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colorAny_ = false;
                }
            break;
        default:
            break;
        }
    }

    // Unlike plain text, a \' byte can be part of a font name, so FontTable gathers it too; the
    // colour table ignores it.
    void byte(char b) {
        if (overflowSkip_ > 0) return;
        switch (st().dest) {
        case Dest::Normal:
        case Dest::FieldInst:
        case Dest::ListText:
        case Dest::PnTxtA:
        case Dest::PnTxtB:
        case Dest::FontTable:
            bytes_.append(b);
            break;
        default:
            break;
        }
    }

    // --- groups -------------------------------------------------------------------------

    void pushGroup() {
        // Past the limit the group is counted, not pushed, so any state change inside it lands on
        // the last pushed group.
        if (stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(stack_.back());
        // A child inherits the destination but did not start it, so closing the child must not
        // finish the parent's destination or field.
        stack_.back().startsDest = false;
        stack_.back().startsField = false;
    }

    // Past the depth limit groups are only counted; a destination that starts in one is
    // skipped until that group ends, so the text after it is kept.
    void popGroup() {
        // Closing the group in which a skipped destination began ends the skip: if overflowSkip_
        // holds 3, it is cleared when the group that took overflow_ to 3 closes.
        if (overflow_ > 0) {
            if (overflowSkip_ == overflow_) overflowSkip_ = 0;
            --overflow_;
            return;
        }
        if (stack_.size() <= 2) {
            // The document's own group closes: anything after it (CR LF, NUL) is not RTF.
            finish();
            return;
        }
        // Moved out before the pop, so its destination and flags are still known once the parent
        // is current again.
        const GroupState closing = std::move(stack_.back());
        // A last font entry without a closing ';' is still kept.
        if (closing.dest == Dest::FontTable && fontOpen_) commitFont();
        stack_.pop_back();
        // The \pn description goes to the enclosing group's paragraph state, where the paragraph's
        // text is; each description gets a new serial, so listParagraph can tell a fresh start
        // from one already used.
        if (closing.startsDest && closing.dest == Dest::PnDesc) {
            ParaState& para = st().para;
            para.pn = pn_.kind;
            para.pnStyle = pn_.kind == PnKind::Bullet ? QTextListFormat::ListDisc : pn_.style;
            para.pnLevel = pn_.level;
            para.pnStart = pn_.start;
            para.pnSerial = ++pnCount_;
            para.pnPrefix = cappedAffix(pn_.prefix);
            para.pnSuffix = cappedAffix(pn_.suffix);
        }
        // Runs after the pop, so a SYMBOL character is emitted in the field's enclosing group and
        // its destination.
        if (closing.startsField) finishField();
    }

    void startDest(Dest d) {
        // Past the depth limit no group state can carry the destination, so everything is skipped
        // until the overflowing group that began it closes; only the outermost such group is
        // recorded.
        if (overflow_ > 0) {
            if (overflowSkip_ == 0) overflowSkip_ = overflow_;
            return;
        }
        st().dest = d;
        st().startsDest = true;
    }

    // --- control words ------------------------------------------------------------------

    void word(W w, bool hasParam, int param) {
        // Taken here so \* applies to this word only, even when the method returns early.
        const bool ignorable = std::exchange(pendingIgnorable_, false);
        if (overflowSkip_ > 0) return;
        GroupState& s = st();
        if (s.dest == Dest::Skip) return;
        if (s.dest == Dest::Upr) {
            if (w == W::Ud) s.dest = s.uprOuter;
            return;
        }
        // \b and \b1 turn a toggle on; only an explicit 0 turns it off.
        const bool on = !(hasParam && param == 0);
        switch (w) {
        // An unknown word after \* starts a destination this reader cannot read, so its whole
        // group is dropped; an unknown word without \* is ignored and its text kept.
        case W::Unknown:
            if (ignorable) startDest(Dest::Skip);
            return;
        case W::SkipDest: startDest(Dest::Skip); return;
        case W::FontTbl:
            // Text read so far keeps the fonts it was read with (a symbol font maps its codes).
            flushText();
            startDest(Dest::FontTable);
            return;
        case W::ColorTbl:
            startDest(Dest::ColorTable);
            red_ = green_ = blue_ = 0;
            colorAny_ = false;
            return;
        // Records how much text was written when the field began; finishField compares this to see
        // whether the result added any. Past the depth limit the field is not tracked.
        case W::Field:
            fieldInst_.clear();
            if (overflow_ == 0) {
                s.startsField = true;
                textAtField_ = textCount_;
            }
            return;
        case W::FldInst: startDest(Dest::FieldInst); return;
        // A HYPERLINK target becomes the href of the result group's character state, so the link
        // ends when that group closes.
        case W::FldRslt:
            if (s.dest == Dest::Normal) {
                const QString href = hyperlinkTarget(fieldInst_);
                if (!href.isEmpty()) s.ch.href = href;
            }
            return;
        // The label is cleared so it belongs to the next paragraph end only.
        case W::PnText:
        case W::ListTextW:
            startDest(Dest::ListText);
            listText_.clear();
            return;
        case W::Pn:
            startDest(Dest::PnDesc);
            pn_ = PnDescription{};
            return;
        // \pntxta replaces the default "." suffix; outside a \pn description its group is skipped.
        case W::PnTxtA:
            startDest(s.dest == Dest::PnDesc ? Dest::PnTxtA : Dest::Skip);
            pn_.suffix.clear();
            return;
        case W::PnTxtB:
            startDest(s.dest == Dest::PnDesc ? Dest::PnTxtB : Dest::Skip);
            pn_.prefix.clear();
            return;
        case W::ListTableW: startDest(Dest::ListTable); return;
        case W::ListOverrideTable: startDest(Dest::ListOverrides); return;
        case W::UprW:
            if (overflow_ > 0) {
                startDest(Dest::Skip);
                return;
            }
            s.uprOuter = s.dest;
            s.dest = Dest::Upr;
            return;
        case W::Ud: return;
        case W::Uc: s.uc = std::clamp(param, 0, 10); return;
        case W::U: {
            const int unit = param < 0 ? param + 65536 : param;
            if (unit > 0 && unit <= 0xFFFF) unicode(static_cast<char16_t>(unit));
            skipChars_ = s.uc;
            return;
        }
        default: break;
        }

        // Table destinations take their own words; the formatting words below apply only
        // elsewhere.
        switch (s.dest) {
        case Dest::FontTable: fontTableWord(w, param); return;
        case Dest::ColorTable:
            if (w == W::Red) red_ = std::clamp(param, 0, 255), colorAny_ = true;
            if (w == W::Green) green_ = std::clamp(param, 0, 255), colorAny_ = true;
            if (w == W::Blue) blue_ = std::clamp(param, 0, 255), colorAny_ = true;
            return;
        case Dest::PnDesc: pnWord(w, param); return;
        case Dest::ListTable: listTableWord(w, param); return;
        case Dest::ListOverrides:
            // Each \listoverride maps its \ls number to the \listid read before it.
            if (w == W::ListOverride) lists_.beginOverride();
            if (w == W::ListId) lists_.setOverrideList(param);
            if (w == W::Ls) lists_.setOverrideNumber(param);
            return;
        default: break;
        }

        CharState& ch = s.ch;
        ParaState& para = s.para;
        switch (w) {
        case W::Ansi: docCodePage_ = 1252; break;
        case W::Mac: docCodePage_ = 10000; break;
        case W::Pc: docCodePage_ = 437; break;
        case W::Pca: docCodePage_ = 850; break;
        case W::AnsiCpg:
            // \ansicpg sets the code page for bytes whose font names none.
            if (param > 0) docCodePage_ = param;
            break;
        case W::Deff:
            // The default font applies to text that has not chosen a font.
            deff_ = param;
            if (ch.font < 0) ch.font = param;
            break;
        case W::F: ch.font = param; break;
        case W::Plain: {
            // The document's defaults: its default font (font 0 when it names none) at 12 pt.
            CharState plain;
            plain.font = deff_ >= 0 ? deff_ : 0;
            plain.halfPoints = 24;
            // The link survives \plain, so a format reset inside a hyperlink result stays part of
            // the link.
            plain.href = ch.href;
            ch = plain;
            break;
        }
        case W::B: ch.bold = on; break;
        case W::I: ch.italic = on; break;
        case W::Ul: ch.underline = on; break;
        case W::UlNone: ch.underline = false; break;
        case W::Strike: ch.strike = on; break;
        case W::Caps: ch.caps = on; break;
        // \fs without a parameter resets to 12 pt; the clamp allows sizes up to 1638 pt.
        case W::Fs: ch.halfPoints = hasParam ? std::clamp(param, 0, 3276) : 24; break;
        // Colour 0 means automatic; negative indexes become 0.
        case W::Cf: ch.color = std::max(param, 0); break;
        case W::Highlight: ch.highlight = std::max(param, 0); break;
        case W::Super: ch.vAlign = QTextCharFormat::AlignSuperScript; break;
        case W::Sub: ch.vAlign = QTextCharFormat::AlignSubScript; break;
        case W::NoSupSub: ch.vAlign = QTextCharFormat::AlignNormal; break;
        case W::V: ch.hidden = on; break;
        // \pard resets every paragraph property, list membership included.
        case W::Pard: para = ParaState{}; break;
        case W::InTbl: para.inTable = true; break;
        case W::Ql: para.align = Qt::AlignLeft; break;
        case W::Qr: para.align = Qt::AlignRight; break;
        case W::Qc: para.align = Qt::AlignHCenter; break;
        case W::Qj: para.align = Qt::AlignJustify; break;
        case W::Li: para.li = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case W::Ri: para.ri = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case W::Fi: para.fi = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case W::Sb: para.sb = std::clamp(param, 0, kMaxTwips); break;
        case W::Sa: para.sa = std::clamp(param, 0, kMaxTwips); break;
        case W::Sl: para.sl = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        // Only \slmult1 makes \sl a multiple of single spacing; otherwise \sl is an exact or
        // minimum height.
        case W::SlMult: para.slMult = param == 1; break;
        case W::RtlPar: para.rtl = true; break;
        case W::LtrPar: para.rtl = false; break;
        case W::Ls: para.ls = std::max(param, 0); break;
        case W::Ilvl: para.ilvl = std::clamp(param, 0, 8); break;
        case W::Par: paragraph(); break;
        case W::Line: emit(QString(QChar(QChar::LineSeparator))); break;
        case W::Tab: emit(QStringLiteral("\t")); break;
        case W::Cell:
            // Tables become tab-separated lines; the number of a list paragraph in a cell
            // would only end up as text in the middle of the line.
            if (s.dest == Dest::Normal) {
                // The label is taken here, so the paragraph end of the row does not count the same
                // number again.
                lists_.countHidden(listParagraph(para), std::exchange(listText_, QString()));
            }
            emit(QStringLiteral("\t"));
            break;
        case W::EmDash: emit(QString(QChar(0x2014))); break;
        case W::EnDash: emit(QString(QChar(0x2013))); break;
        case W::Bullet: emit(QString(QChar(0x2022))); break;
        case W::LQuote: emit(QString(QChar(0x2018))); break;
        case W::RQuote: emit(QString(QChar(0x2019))); break;
        case W::LDblQuote: emit(QString(QChar(0x201C))); break;
        case W::RDblQuote: emit(QString(QChar(0x201D))); break;
        case W::EmSpace: emit(QString(QChar(0x2003))); break;
        case W::EnSpace: emit(QString(QChar(0x2002))); break;
        case W::QmSpace: emit(QString(QChar(0x2005))); break;
        case W::Zwj: emit(QString(QChar(0x200D))); break;
        case W::Zwnj: emit(QString(QChar(0x200C))); break;
        case W::LtrMark: emit(QString(QChar(0x200E))); break;
        case W::RtlMark: emit(QString(QChar(0x200F))); break;
        case W::Zwbo: emit(QString(QChar(0x200B))); break;
        default: break;
        }
    }

    // Each \f opens a new font entry and commits the previous one first, so a table whose entries
    // lack ';' still records each font.
    void fontTableWord(W w, int param) {
        if (w == W::F) {
            if (fontOpen_) commitFont();
            fontOpen_ = true;
            fontId_ = param;
            fontCharset_ = -1;
            fontCpg_ = 0;
            fontName_.clear();
        } else if (w == W::FCharset) {
            fontCharset_ = param;
        } else if (w == W::Cpg) {
            fontCpg_ = param;
        }
    }

    void commitFont() {
        if (!fontOpen_) return;
        fontOpen_ = false;
        FontEntry e;
        e.name = fontName_;
        // Control characters and object or frame marks are no part of a name and are never written.
        e.name.removeIf([](QChar c) {
            const char16_t u = c.unicode();
            return u < 0x20 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
        });
        e.name = e.name.trimmed();
        // Code page by priority: \cpg, then the one the charset maps to, else 0, which means the
        // document's.
        e.codePage = fontCpg_ > 0 ? fontCpg_ : fontCharset_ >= 0 ? rtf::codePageOfCharset(fontCharset_) : 0;
        // Charset 2, the symbol charset, is passed along with the name as a hint.
        e.symbol = rtf::symbolFontOf(e.name, fontCharset_ == 2);
        fonts_.insert(fontId_, e);
        fontName_.clear();
    }

    void pnWord(W w, int param) {
        switch (w) {
        case W::PnLvlBlt: pn_.kind = PnKind::Bullet; break;
        case W::PnLvlBody: pn_.kind = PnKind::Number; break;
        case W::PnLvlCont: pn_.kind = PnKind::Continue; break;
        // \pnlvlN makes a numbered description of level N, kept in 0..9.
        case W::PnLvl:
            pn_.kind = PnKind::Number;
            pn_.level = std::clamp(param, 0, 9);
            break;
        case W::PnDec: pn_.style = QTextListFormat::ListDecimal; break;
        case W::PnUcLtr: pn_.style = QTextListFormat::ListUpperAlpha; break;
        case W::PnLcLtr: pn_.style = QTextListFormat::ListLowerAlpha; break;
        case W::PnUcRm: pn_.style = QTextListFormat::ListUpperRoman; break;
        case W::PnLcRm: pn_.style = QTextListFormat::ListLowerRoman; break;
        case W::PnStart: pn_.start = std::clamp(param, 0, 32767); break;
        default: break;
        }
    }

    void listTableWord(W w, int param) {
        switch (w) {
        case W::List: lists_.beginList(); break;
        case W::ListLevel: lists_.addLevel(); break;
        case W::LevelNfc: lists_.setLevelFormat(param); break;
        case W::LevelStartAt: lists_.setLevelStart(param); break;
        case W::ListId: lists_.setListId(param); break;
        default: break;
        }
    }

    // --- text ---------------------------------------------------------------------------

    int currentCodePage() {
        // A font name decodes with its own entry's code page, but a symbol-font charset reads the
        // name as 1252; body text uses its font's code page, or the document's when the font is
        // unknown or has none.
        const GroupState& s = st();
        if (s.dest == Dest::FontTable) {
            if (fontCpg_ > 0) return fontCpg_;
            const int cp = fontCharset_ >= 0 ? rtf::codePageOfCharset(fontCharset_) : 0;
            return cp == rtf::kSymbolCodePage ? 1252 : cp > 0 ? cp : docCodePage_;
        }
        if (s.ch.font >= 0) {
            auto it = fonts_.constFind(s.ch.font);
            if (it != fonts_.constEnd() && it->codePage != 0) return it->codePage;
        }
        return docCodePage_;
    }

    rtf::SymbolFont currentSymbolFont() {
        const GroupState& s = st();
        // Font names and field instructions are plain text even while a symbol font is current.
        if (s.dest == Dest::FontTable || s.dest == Dest::FieldInst) return rtf::SymbolFont::None;
        return symbolFontOf(s.ch.font);
    }

    rtf::SymbolFont symbolFontOf(int font) const {
        const auto it = font >= 0 ? fonts_.constFind(font) : fonts_.constEnd();
        return it != fonts_.constEnd() ? it->symbol : rtf::SymbolFont::None;
    }

    // Bytes are gathered until something else comes, so double-byte pairs decode together.
    void flushBytes() {
        if (bytes_.isEmpty()) return;
        const QByteArray bytes = std::exchange(bytes_, QByteArray());
        // In a symbol font each byte is a glyph code of its own, never part of a multibyte
        // character.
        if (const rtf::SymbolFont font = currentSymbolFont(); font != rtf::SymbolFont::None) {
            for (char b : bytes) symbolCode(font, static_cast<unsigned char>(b));
            return;
        }
        emit(decoder_.decode(bytes, currentCodePage()));
    }

    // A character written as \u: in a symbol font its private-use form is a glyph code too.
    void unicode(char16_t unit) {
        if (const rtf::SymbolFont font = currentSymbolFont(); font != rtf::SymbolFont::None) {
            if (const int code = rtf::symbolCodeOf(unit); code >= 0) {
                symbolCode(font, static_cast<unsigned>(code));
                return;
            }
        }
        emit(QString(QChar(unit)));
    }

    // The character a glyph of a symbol font shows, in the surrounding font; a glyph Unicode
    // has no character for keeps its font and code.
    void symbolCode(rtf::SymbolFont font, unsigned code) {
        // Codes below 0x20 are control codes and show nothing.
        if (code < 0x20) return;
        const char32_t ch = rtf::symbolToUnicode(font, code);
        // No Unicode character: the code itself is written as a character, and keepSymbolFont_
        // tells appendText to keep the symbol font for it.
        if (ch == 0) {
            keepSymbolFont_ = true;
            emit(QString(QChar(static_cast<char16_t>(code))));
            keepSymbolFont_ = false;
            return;
        }
        emit(QString::fromUcs4(&ch, 1));
    }

    // Routes decoded text by destination; the \pn affixes stop growing at 64 units while gathered
    // and are cut to 8 when the description closes.
    void emit(const QString& s) {
        switch (st().dest) {
        case Dest::Normal: appendText(s); break;
        case Dest::FieldInst: fieldInst_ += s; break;
        case Dest::ListText: listText_ += s; break;
        case Dest::FontTable: fontName_ += s; break;
        case Dest::PnTxtA:
            if (pn_.suffix.size() < 64) pn_.suffix += s;
            break;
        case Dest::PnTxtB:
            if (pn_.prefix.size() < 64) pn_.prefix += s;
            break;
        default: break;
        }
    }

    // The text before or after a list number is a few characters; more is cut at one length
    // whatever pieces the document wrote it in, so it reads back as it was written.
    static QString cappedAffix(const QString& gathered) {
        constexpr qsizetype kMaxAffix = 8;
        QString affix = gathered.left(kMaxAffix);
        // A cut that would split a surrogate pair drops the high half: nine gathered units whose
        // eighth is a high surrogate become seven.
        if (affix.size() < gathered.size() && affix.back().isHighSurrogate()) affix.chop(1);
        return affix;
    }

    void appendText(const QString& s) {
        // Hidden text (\v) is dropped.
        if (st().ch.hidden || s.isEmpty()) return;
        CharState ch = st().ch;
        // In a symbol font only the glyph codes Unicode has no character for keep the font;
        // anything else (a mapped glyph, \~, \emdash, \tab ...) is text of the surrounding font.
        if (!keepSymbolFont_ && currentSymbolFont() != rtf::SymbolFont::None) ch.font = -1;
        // The paragraph after a \par is created only now that it has text.
        if (pendingBlock_) insertPendingBlock();
        // Text joins pendingText_ until the character state changes; then the earlier batch is
        // written with its own format.
        if (!pendingText_.isEmpty() && !(pendingCh_ == ch)) flushText();
        if (pendingText_.isEmpty()) pendingCh_ = ch;
        pendingText_ += s;
        // Counts units written; finishField uses it to see whether a field result was empty.
        textCount_ += s.size();
    }

    void flushText() {
        if (pendingText_.isEmpty()) return;
        cursor_.insertText(pendingText_, charFormat(pendingCh_));
        pendingText_.clear();
    }

    // Only properties that differ from Qt's defaults are set, so unset ones follow the document's
    // default font.
    QTextCharFormat charFormat(const CharState& ch) const {
        QTextCharFormat f;
        if (ch.bold) f.setFontWeight(QFont::Bold);
        if (ch.italic) f.setFontItalic(true);
        if (ch.underline) f.setFontUnderline(true);
        if (ch.strike) f.setFontStrikeOut(true);
        if (ch.caps) f.setFontCapitalization(QFont::AllUppercase);
        if (ch.font >= 0) {
            auto it = fonts_.constFind(ch.font);
            if (it != fonts_.constEnd() && !it->name.isEmpty()) f.setFontFamilies(QStringList{it->name});
        }
        // Half points: \fs24 gives 12 pt.
        if (ch.halfPoints > 0) f.setFontPointSize(ch.halfPoints / 2.0);
        // An index past the table or at an invalid entry leaves the colour unset.
        if (ch.color > 0 && std::size_t(ch.color) < colors_.size() && colors_[ch.color].isValid())
            f.setForeground(colors_[ch.color]);
        if (ch.highlight > 0 && std::size_t(ch.highlight) < colors_.size() &&
            colors_[ch.highlight].isValid())
            f.setBackground(colors_[ch.highlight]);
        if (ch.vAlign != QTextCharFormat::AlignNormal) f.setVerticalAlignment(ch.vAlign);
        if (!ch.href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(ch.href);
        }
        return f;
    }

    // --- paragraphs ---------------------------------------------------------------------

    void paragraph() {
        // A \par inside a destination, such as a list label or field instruction, does not end a
        // paragraph.
        if (st().dest != Dest::Normal) return;
        // Two \par in a row make the empty block between them before the second one is committed.
        if (pendingBlock_) insertPendingBlock();
        commitBlock();
        pendingBlock_ = true;
    }

    // The block after a \par is made only when something follows: the last \par of a
    // RichEdit document ends its last paragraph rather than starting an empty one.
    void insertPendingBlock() {
        // The new block starts in the current format without the link, so an empty line gets the
        // right height and no link.
        CharState ch = st().ch;
        ch.href.clear();
        cursor_.insertBlock(QTextBlockFormat(), charFormat(ch));
        pendingBlock_ = false;
    }

    rtf::ListParagraph listParagraph(const ParaState& para) const {
        rtf::ListParagraph l;
        l.ls = para.ls;
        l.ilvl = para.ilvl;
        l.inTable = para.inTable;
        l.pn = para.pn == PnKind::Bullet ? rtf::ListParagraph::Pn::Bullet
               : para.pn == PnKind::Number ? rtf::ListParagraph::Pn::Number
                                           : rtf::ListParagraph::Pn::None;
        l.pnStyle = para.pnStyle;
        // RichEdit states the start once for all the items that follow it.
        l.pnStart = para.pnSerial != prevPnSerial_ ? para.pnStart : 0;
        l.pnPrefix = para.pnPrefix;
        l.pnSuffix = para.pnSuffix;
        // Wide arithmetic: the indent comes straight from the document.
        const long long fromLi = (static_cast<long long>(para.li) + 360) / 720;
        // A left indent, rounded to 720-twip steps, gives the list indent: \li1080 gives
        // (1080+360)/720 = 2, and \li300 gives 0, raised to 1. Without a positive indent the \pn
        // level, or else the \ls level plus one, is used; the result is kept in 1..20.
        const long long indent = para.li > 0 ? std::max(1LL, fromLi) : para.pnLevel > 0 ? para.pnLevel : para.ilvl + 1;
        l.indent = static_cast<int>(std::clamp(indent, 1LL, 20LL));
        return l;
    }

    // Ends the current block; its text is flushed first, so the label and list apply to the
    // complete block.
    void commitBlock() {
        flushText();
        const ParaState& para = st().para;
        // Consumed so the label belongs to this paragraph only.
        const QString label = std::exchange(listText_, QString());
        rtf::ListRun* run = lists_.runOf(listParagraph(para), label);
        // A number written as text is in the paragraph's font, never in a symbol font, whatever
        // destination an unclosed group left the reader in at the document's end.
        CharState labelState = st().ch;
        labelState.href.clear();
        if (symbolFontOf(labelState.font) != rtf::SymbolFont::None) labelState.font = -1;
        const QTextCharFormat labelFormat = charFormat(labelState);
        if (!run && !para.inTable && !label.trimmed().isEmpty()) {
            // Numbering we cannot rebuild stays as the text it was drawn as.
            QTextCursor(cursor_.block()).insertText(label, labelFormat);
        }
        // A Qt list item takes its indent from the list; a run whose numbers are text keeps the
        // paragraph's own indents.
        const bool inList = run && !run->literal;

        QTextBlockFormat bf;
        if (para.align != Qt::AlignLeft) bf.setAlignment(para.align);
        if (para.rtl) bf.setLayoutDirection(Qt::RightToLeft);
        // 1440 twips per inch at 96 pixels per inch.
        constexpr double kTwipsPerPixel = 15.0;
        if (para.sb > 0) bf.setTopMargin(para.sb / kTwipsPerPixel);
        if (para.sa > 0) bf.setBottomMargin(para.sa / kTwipsPerPixel);
        if (para.sl != 0) {
            // \sl is in twips and 240 is single spacing, so \sl360\slmult1 gives 150%. Otherwise a
            // negative \sl is an exact height and a positive one a minimum.
            if (para.slMult)
                bf.setLineHeight(std::abs(para.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else
                bf.setLineHeight(std::abs(para.sl) / kTwipsPerPixel,
                                 para.sl > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
        }
        if (!inList) {
            if (para.li != 0) bf.setLeftMargin(para.li / kTwipsPerPixel);
            if (para.ri != 0) bf.setRightMargin(para.ri / kTwipsPerPixel);
            if (para.fi != 0) bf.setTextIndent(para.fi / kTwipsPerPixel);
        } else if (para.ri != 0) {
            bf.setRightMargin(para.ri / kTwipsPerPixel);
        }
        cursor_.setBlockFormat(bf);
        // An empty block shows no characters, so its block char format alone sets the line's font
        // and height.
        if (cursor_.block().length() <= 1) {
            CharState ch = st().ch;
            ch.href.clear();
            cursor_.setBlockCharFormat(charFormat(ch));
        }
        // Comes after the block format is set, since addItem may create a list from the cursor or
        // write the number at the block's start.
        if (run) lists_.addItem(*run, cursor_, labelFormat);
        prevPnSerial_ = para.pnSerial;
    }

    // A SYMBOL field shows its character itself; Word leaves the result empty.
    void finishField() {
        // Only a field whose result wrote no text shows its symbol.
        if (textCount_ != textAtField_) return;
        const rtf::SymbolField field = rtf::symbolField(fieldInst_);
        if (!field.valid) return;
        const rtf::SymbolFont font = rtf::symbolFontOf(field.font, false);
        const int code = rtf::symbolCodeOf(field.code);
        if (font != rtf::SymbolFont::None && code >= 0) {
            symbolCode(font, static_cast<unsigned>(code));
        } else if (field.unicode) {
            const char32_t ch = field.code;
            emit(QString::fromUcs4(&ch, 1));
        } else {
            emit(decoder_.decode(QByteArray(1, static_cast<char>(field.code)), 1252));
        }
    }

    // Commits the last paragraph unless a final \par already did; done_ stops parse.
    void finish() {
        flushBytes();
        flushText();
        if (!pendingBlock_) commitBlock();
        done_ = true;
    }

    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    // Groups past kMaxDepth that are still open.
    std::size_t overflow_ = 0;
    // The overflow count at which a skipped destination began; 0 when there is none.
    std::size_t overflowSkip_ = 0;
    bool done_ = false;
    bool pendingIgnorable_ = false;
    int skipChars_ = 0;

    CodePageDecoder decoder_;
    int docCodePage_ = 1252;
    // -1 until \deff is read.
    int deff_ = -1;
    // Bytes waiting to be decoded together.
    QByteArray bytes_;

    QString pendingText_;
    CharState pendingCh_;
    // A \par was committed and the next block is not made yet.
    bool pendingBlock_ = false;

    QHash<int, FontEntry> fonts_;
    bool fontOpen_ = false;
    int fontId_ = 0, fontCharset_ = -1, fontCpg_ = 0;
    QString fontName_;

    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorAny_ = false;

    bool keepSymbolFont_ = false;
    QString fieldInst_;
    qsizetype textCount_ = 0, textAtField_ = 0;
    QString listText_;
    PnDescription pn_;

    rtf::ListNumbering lists_;

    // prevPnSerial_ starts at -1, which is never a serial, so the first paragraph always gets its
    // \pnstart.
    int pnCount_ = 0, prevPnSerial_ = -1;
};

// Skips a UTF-8 byte order mark and leading whitespace; returns the offset of "{\rtf", or -1 when
// the bytes do not start with it.
qsizetype rtfStart(const QByteArray& bytes) {
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf") ? i : -1;
}

void readPlainText(const QByteArray& bytes, QTextDocument& doc) {
    // Notepad's "Unicode" saves UTF-16 with a byte order mark; read byte by byte it is garbage
    // and every other byte a NUL.
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        QString text = utf16(QByteArrayView(bytes).sliced(2));
        text.remove(QChar(0));
        QTextCursor(&doc).insertText(text);
        return;
    }
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    while (b.endsWith('\0')) b.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(b);
    // Bytes that are not valid UTF-8 are read as code page 1252.
    if (utf8.hasError()) text = rtf::CodePageDecoder().decode(b, 1252);
    text.remove(QChar(0));
    QTextCursor(&doc).insertText(text);
}

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) { return rtfStart(bytes) >= 0; }

void readRtf(const QByteArray& bytes, QTextDocument& doc, const QFont& defaultFont) {
    // The default font is set after the clear and before reading, so text whose format names no
    // family or size follows it.
    doc.clear();
    doc.setDefaultFont(defaultFont);
    const qsizetype start = rtfStart(bytes);
    if (start < 0) {
        readPlainText(bytes, doc);
        return;
    }
    // Loading is not an edit the user could undo, and recording it costs more than the parse.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    {
        Reader reader(doc);
        reader.parse(bytes.constData() + start, bytes.constData() + bytes.size());
    }
    doc.setUndoRedoEnabled(undo);
}

}  // namespace bm
