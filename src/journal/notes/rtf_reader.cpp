#include "journal/notes/rtf_reader.h"

#include "journal/notes/rtf_codepages.h"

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
    Normal,
    Skip,
    FontTable,
    ColorTable,
    FieldInst,
    ListText,  // \pntext or \listtext: the bullet as the writer rendered it
    PnDesc,    // \pn: the bullet description
    ListTable,
    ListOverrides,
    Upr,  // \upr: an ANSI version followed by the \ud Unicode version we want
};

enum class W : std::uint8_t {
    Unknown,
    // header
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U,
    // destinations
    FontTbl, ColorTbl, Field, FldInst, FldRslt, PnText, ListTextW, Pn, ListTableW,
    ListOverrideTable, UprW, Ud, SkipDest,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // character formatting
    Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Highlight, Super, Sub, NoSupSub, V,
    // paragraph formatting
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, RtlPar, LtrPar, Ls, Ilvl,
    // bullets and numbering
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
    List, ListLevel, LevelNfc, ListId, ListOverride,
    // text
    Par, Line, Tab, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace,
    EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark, Zwbo,
};

struct WordEntry {
    std::string_view name;
    W word;
};

// Control words the reader acts on; everything else is ignored.
const std::vector<WordEntry>& wordTable() {
    static const std::vector<WordEntry> table = [] {
        std::vector<WordEntry> t = {
            {"ansi", W::Ansi}, {"mac", W::Mac}, {"pc", W::Pc}, {"pca", W::Pca},
            {"ansicpg", W::AnsiCpg}, {"deff", W::Deff}, {"uc", W::Uc}, {"u", W::U},
            {"fonttbl", W::FontTbl}, {"colortbl", W::ColorTbl}, {"field", W::Field},
            {"fldinst", W::FldInst}, {"fldrslt", W::FldRslt}, {"pntext", W::PnText},
            {"listtext", W::ListTextW}, {"pn", W::Pn}, {"listtable", W::ListTableW},
            {"listoverridetable", W::ListOverrideTable}, {"upr", W::UprW}, {"ud", W::Ud},
            {"f", W::F}, {"fcharset", W::FCharset}, {"cpg", W::Cpg}, {"red", W::Red},
            {"green", W::Green}, {"blue", W::Blue}, {"plain", W::Plain}, {"b", W::B},
            {"i", W::I}, {"ul", W::Ul}, {"uld", W::Ul}, {"uldash", W::Ul}, {"uldashd", W::Ul},
            {"uldashdd", W::Ul}, {"uldb", W::Ul}, {"ulhwave", W::Ul}, {"ulldash", W::Ul},
            {"ulth", W::Ul}, {"ulthd", W::Ul}, {"ulthdash", W::Ul}, {"ulthdashd", W::Ul},
            {"ulthdashdd", W::Ul}, {"ulthldash", W::Ul}, {"ululdbwave", W::Ul}, {"ulw", W::Ul},
            {"ulwave", W::Ul}, {"ulnone", W::UlNone}, {"strike", W::Strike},
            {"striked", W::Strike}, {"fs", W::Fs}, {"cf", W::Cf}, {"highlight", W::Highlight},
            {"cb", W::Highlight}, {"super", W::Super}, {"sub", W::Sub},
            {"nosupersub", W::NoSupSub}, {"v", W::V}, {"pard", W::Pard}, {"ql", W::Ql},
            {"qr", W::Qr}, {"qc", W::Qc}, {"qj", W::Qj}, {"qd", W::Qj}, {"li", W::Li},
            {"ri", W::Ri}, {"fi", W::Fi}, {"sb", W::Sb}, {"sa", W::Sa}, {"sl", W::Sl},
            {"slmult", W::SlMult}, {"rtlpar", W::RtlPar}, {"ltrpar", W::LtrPar}, {"ls", W::Ls},
            {"ilvl", W::Ilvl}, {"pnlvlblt", W::PnLvlBlt}, {"pnlvlbody", W::PnLvlBody},
            {"pnlvlcont", W::PnLvlCont}, {"pnlvl", W::PnLvl}, {"pndec", W::PnDec},
            {"pnucltr", W::PnUcLtr}, {"pnlcltr", W::PnLcLtr}, {"pnucrm", W::PnUcRm},
            {"pnlcrm", W::PnLcRm}, {"list", W::List}, {"listlevel", W::ListLevel},
            {"levelnfc", W::LevelNfc}, {"levelnfcn", W::LevelNfc}, {"listid", W::ListId},
            {"listoverride", W::ListOverride}, {"par", W::Par}, {"sect", W::Par},
            {"page", W::Par}, {"row", W::Par}, {"nestrow", W::Par}, {"line", W::Line},
            {"tab", W::Tab}, {"cell", W::Tab}, {"nestcell", W::Tab}, {"emdash", W::EmDash},
            {"endash", W::EnDash}, {"bullet", W::Bullet}, {"lquote", W::LQuote},
            {"rquote", W::RQuote}, {"ldblquote", W::LDblQuote}, {"rdblquote", W::RDblQuote},
            {"emspace", W::EmSpace}, {"enspace", W::EnSpace}, {"qmspace", W::QmSpace},
            {"zwj", W::Zwj}, {"zwnj", W::Zwnj}, {"ltrmark", W::LtrMark},
            {"rtlmark", W::RtlMark}, {"zwbo", W::Zwbo},
        };
        // Destinations whose content is never text of the note.
        for (std::string_view d :
             {"info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
              "footer", "footerl", "footerr", "footerf", "stylesheet", "footnote", "annotation",
              "atnid", "atnauthor", "atnref", "atndate", "xe", "tc", "txe", "rxe", "nonshppict",
              "shppict", "shp", "shpinst", "shptxt", "sp", "sn", "sv", "template", "revtbl",
              "rsidtbl", "themedata", "colorschememapping", "datastore", "latentstyles",
              "xmlnstbl", "generator", "filetbl", "pgdsctbl", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "author", "operator", "title", "subject",
              "keywords", "comment", "doccomm", "company", "manager", "category", "hlinkbase",
              "creatim", "revtim", "printim", "buptim", "bkmkstart", "bkmkend", "private",
              "userprops", "docvar", "fchars", "lchars", "formfield", "datafield", "falt",
              "panose", "fontemb", "fontfile", "leveltext", "levelnumbers", "listname",
              "listpicture", "mmathPr", "pnseclvl", "pntxta", "pntxtb", "protusertbl",
              "wgrffmtfilter", "nextfile", "blipuid"})
            t.push_back({d, W::SkipDest});
        return t;
    }();
    return table;
}

W lookupWord(std::string_view name) {
    static const std::unordered_map<std::string_view, W> words = [] {
        std::unordered_map<std::string_view, W> m;
        for (const WordEntry& e : wordTable()) m.emplace(e.name, e.word);
        return m;
    }();
    const auto it = words.find(name);
    return it != words.end() ? it->second : W::Unknown;
}

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1;
    int halfPoints = 0;  // 0: the default font's size
    int color = 0;       // 0: automatic
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vAlign = QTextCharFormat::AlignNormal;
    QString href;
    bool operator==(const CharState&) const = default;
};

enum class PnKind : std::uint8_t { None, Bullet, Number, Continue };

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;  // twips
    bool slMult = false;
    bool rtl = false;
    PnKind pn = PnKind::None;
    QTextListFormat::Style pnStyle = QTextListFormat::ListDisc;
    int pnLevel = 0;
    int ls = 0, ilvl = 0;
};

struct GroupState {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Normal;
    Dest uprOuter = Dest::Normal;
    int uc = 1;
    bool startsDest = false;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
};

// Half-built \pn description, applied to the paragraph when its group closes.
struct PnDescription {
    PnKind kind = PnKind::None;
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int level = 0;
};

constexpr std::size_t kMaxDepth = 500;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(char c) {
    if (c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpecial(char c) {
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\0';
}

QTextListFormat::Style styleOfLevelNfc(int nfc) {
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
    }
}

bool isBulletText(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 1) return false;
    switch (t.at(0).unicode()) {
    case 0x2022: case 0x00B7: case 0xF0B7: case 0x25CF: case 0x25CB: case 0x25AA:
    case 0x25A0: case 0x2219: case 0x2013: case 0x00A7: case '-': case '*': case 'o':
        return true;
    default:
        return false;
    }
}

// The address of a HYPERLINK field instruction, or empty for other fields.
QString hyperlinkTarget(const QString& instruction) {
    const QString inst = instruction.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return {};
    QString url, anchor;
    qsizetype i = 9;
    auto readArg = [&]() {
        while (i < inst.size() && inst.at(i).isSpace()) ++i;
        QString arg;
        if (i < inst.size() && inst.at(i) == u'"') {
            for (++i; i < inst.size() && inst.at(i) != u'"'; ++i) {
                if (inst.at(i) == u'\\' && i + 1 < inst.size()) ++i;
                arg.append(inst.at(i));
            }
            ++i;
        } else {
            for (; i < inst.size() && !inst.at(i).isSpace(); ++i) arg.append(inst.at(i));
        }
        return arg;
    };
    while (i < inst.size()) {
        while (i < inst.size() && inst.at(i).isSpace()) ++i;
        if (i >= inst.size()) break;
        if (inst.at(i) == u'\\' && i + 1 < inst.size()) {
            const QChar sw = inst.at(i + 1).toLower();
            i += 2;
            if (sw == u'l') anchor = readArg();
            else if (sw == u'o' || sw == u't') readArg();
            continue;
        }
        const QString arg = readArg();
        if (url.isEmpty()) url = arg;
    }
    if (!anchor.isEmpty()) url += u'#' + anchor;
    return url;
}

class Reader {
public:
    explicit Reader(QTextDocument& doc) : cursor_(&doc) {
        stack_.emplace_back();
        cursor_.beginEditBlock();
    }
    ~Reader() { cursor_.endEditBlock(); }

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
    GroupState& st() { return stack_.back(); }

    // --- lexing -------------------------------------------------------------------------

    const char* control(const char* p, const char* end) {
        if (p >= end) return end;
        if (isLetter(*p)) {
            const char* nameStart = p;
            while (p < end && isLetter(*p)) ++p;
            const std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
            bool hasParam = false;
            bool negative = false;
            long long value = 0;
            if (p < end && *p == '-' && p + 1 < end && isDigit(p[1])) {
                negative = true;
                ++p;
            }
            while (p < end && isDigit(*p)) {
                hasParam = true;
                if (value < 100000000000LL) value = value * 10 + (*p - '0');
                ++p;
            }
            if (p < end && *p == ' ') ++p;
            value = std::clamp(negative ? -value : value, -2147483647LL, 2147483647LL);
            const int param = static_cast<int>(value);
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
        pendingIgnorable_ = false;
        switch (c) {
        case '\\': case '{': case '}': byte(c); break;
        case '~': flushBytes(); emit(QString(QChar(0x00A0))); break;
        case '_': flushBytes(); emit(QString(QChar(0x2011))); break;
        case '*': pendingIgnorable_ = true; break;
        case '\r': case '\n': flushBytes(); paragraph(); break;
        default: break;
        }
        return p;
    }

    void text(const char* p, const char* q) {
        switch (st().dest) {
        case Dest::Normal:
        case Dest::FieldInst:
        case Dest::ListText:
            bytes_.append(p, q - p);
            break;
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

    void byte(char b) {
        switch (st().dest) {
        case Dest::Normal:
        case Dest::FieldInst:
        case Dest::ListText:
        case Dest::FontTable:
            bytes_.append(b);
            break;
        default:
            break;
        }
    }

    // --- groups -------------------------------------------------------------------------

    void pushGroup() {
        if (stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(stack_.back());
        stack_.back().startsDest = false;
    }

    void popGroup() {
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 2) {
            // The document's own group closes: anything after it (CR LF, NUL) is not RTF.
            finish();
            return;
        }
        const GroupState closing = std::move(stack_.back());
        if (closing.dest == Dest::FontTable && fontOpen_) commitFont();
        stack_.pop_back();
        if (closing.startsDest && closing.dest == Dest::PnDesc) {
            ParaState& para = st().para;
            para.pn = pn_.kind;
            para.pnStyle = pn_.kind == PnKind::Bullet ? QTextListFormat::ListDisc : pn_.style;
            para.pnLevel = pn_.level;
            para.ls = 0;
        }
    }

    void startDest(Dest d) {
        st().dest = d;
        st().startsDest = true;
    }

    // --- control words ------------------------------------------------------------------

    void word(W w, bool hasParam, int param) {
        const bool ignorable = std::exchange(pendingIgnorable_, false);
        GroupState& s = st();
        if (s.dest == Dest::Skip) return;
        if (s.dest == Dest::Upr) {
            if (w == W::Ud) s.dest = s.uprOuter;
            return;
        }
        const bool on = !(hasParam && param == 0);
        switch (w) {
        case W::Unknown:
            if (ignorable) startDest(Dest::Skip);
            return;
        case W::SkipDest: startDest(Dest::Skip); return;
        case W::FontTbl: startDest(Dest::FontTable); return;
        case W::ColorTbl:
            startDest(Dest::ColorTable);
            red_ = green_ = blue_ = 0;
            colorAny_ = false;
            return;
        case W::Field: fieldInst_.clear(); return;
        case W::FldInst: startDest(Dest::FieldInst); return;
        case W::FldRslt:
            if (s.dest == Dest::Normal) {
                const QString href = hyperlinkTarget(fieldInst_);
                if (!href.isEmpty()) s.ch.href = href;
            }
            return;
        case W::PnText:
        case W::ListTextW:
            startDest(Dest::ListText);
            listText_.clear();
            return;
        case W::Pn:
            startDest(Dest::PnDesc);
            pn_ = PnDescription{};
            return;
        case W::ListTableW: startDest(Dest::ListTable); return;
        case W::ListOverrideTable: startDest(Dest::ListOverrides); return;
        case W::UprW:
            s.uprOuter = s.dest;
            s.dest = Dest::Upr;
            return;
        case W::Ud: return;
        case W::Uc: s.uc = std::clamp(param, 0, 10); return;
        case W::U: {
            const int unit = param < 0 ? param + 65536 : param;
            if (unit > 0 && unit <= 0xFFFF) emit(QString(QChar(static_cast<char16_t>(unit))));
            skipChars_ = s.uc;
            return;
        }
        default: break;
        }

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
            if (w == W::ListOverride) overrideListId_ = 0;
            if (w == W::ListId) overrideListId_ = param;
            if (w == W::Ls) lsToList_[param] = overrideListId_;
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
            if (param > 0) docCodePage_ = param;
            break;
        case W::Deff:
            deff_ = param;
            if (ch.font < 0) ch.font = param;
            break;
        case W::F: ch.font = param; break;
        case W::Plain: {
            CharState plain;
            plain.font = deff_;
            plain.href = ch.href;
            ch = plain;
            break;
        }
        case W::B: ch.bold = on; break;
        case W::I: ch.italic = on; break;
        case W::Ul: ch.underline = on; break;
        case W::UlNone: ch.underline = false; break;
        case W::Strike: ch.strike = on; break;
        case W::Fs: ch.halfPoints = hasParam ? std::clamp(param, 0, 3276) : 24; break;
        case W::Cf: ch.color = std::max(param, 0); break;
        case W::Highlight: ch.highlight = std::max(param, 0); break;
        case W::Super: ch.vAlign = QTextCharFormat::AlignSuperScript; break;
        case W::Sub: ch.vAlign = QTextCharFormat::AlignSubScript; break;
        case W::NoSupSub: ch.vAlign = QTextCharFormat::AlignNormal; break;
        case W::V: ch.hidden = on; break;
        case W::Pard: para = ParaState{}; break;
        case W::Ql: para.align = Qt::AlignLeft; break;
        case W::Qr: para.align = Qt::AlignRight; break;
        case W::Qc: para.align = Qt::AlignHCenter; break;
        case W::Qj: para.align = Qt::AlignJustify; break;
        case W::Li: para.li = param; break;
        case W::Ri: para.ri = param; break;
        case W::Fi: para.fi = param; break;
        case W::Sb: para.sb = param; break;
        case W::Sa: para.sa = param; break;
        case W::Sl: para.sl = param; break;
        case W::SlMult: para.slMult = param == 1; break;
        case W::RtlPar: para.rtl = true; break;
        case W::LtrPar: para.rtl = false; break;
        case W::Ls:
            para.ls = param;
            para.pn = PnKind::None;
            break;
        case W::Ilvl: para.ilvl = std::clamp(param, 0, 8); break;
        case W::Par: paragraph(); break;
        case W::Line: emit(QString(QChar(QChar::LineSeparator))); break;
        case W::Tab: emit(QStringLiteral("\t")); break;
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
        e.name.removeIf([](QChar c) { return c.unicode() < 0x20; });
        e.name = e.name.trimmed();
        e.codePage = fontCpg_ > 0 ? fontCpg_ : fontCharset_ >= 0 ? rtf::codePageOfCharset(fontCharset_) : 0;
        fonts_.insert(fontId_, e);
        fontName_.clear();
    }

    void pnWord(W w, int param) {
        switch (w) {
        case W::PnLvlBlt: pn_.kind = PnKind::Bullet; break;
        case W::PnLvlBody: pn_.kind = PnKind::Number; break;
        case W::PnLvlCont: pn_.kind = PnKind::Continue; break;
        case W::PnLvl:
            pn_.kind = PnKind::Number;
            pn_.level = std::clamp(param, 0, 9);
            break;
        case W::PnDec: pn_.style = QTextListFormat::ListDecimal; break;
        case W::PnUcLtr: pn_.style = QTextListFormat::ListUpperAlpha; break;
        case W::PnLcLtr: pn_.style = QTextListFormat::ListLowerAlpha; break;
        case W::PnUcRm: pn_.style = QTextListFormat::ListUpperRoman; break;
        case W::PnLcRm: pn_.style = QTextListFormat::ListLowerRoman; break;
        default: break;
        }
    }

    void listTableWord(W w, int param) {
        switch (w) {
        case W::List:
            listLevels_.clear();
            listId_ = 0;
            return;
        case W::ListLevel: listLevels_.push_back(0); break;
        case W::LevelNfc:
            if (!listLevels_.empty()) listLevels_.back() = param;
            break;
        case W::ListId: listId_ = param; break;
        default: return;
        }
        if (listId_ != 0) levelsOfList_[listId_] = listLevels_;
    }

    // --- text ---------------------------------------------------------------------------

    int currentCodePage() {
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

    // Bytes are gathered until something else comes, so double-byte pairs decode together.
    void flushBytes() {
        if (bytes_.isEmpty()) return;
        const QString s = decoder_.decode(bytes_, currentCodePage());
        bytes_.clear();
        emit(s);
    }

    void emit(const QString& s) {
        switch (st().dest) {
        case Dest::Normal: appendText(s); break;
        case Dest::FieldInst: fieldInst_ += s; break;
        case Dest::ListText: listText_ += s; break;
        case Dest::FontTable: fontName_ += s; break;
        default: break;
        }
    }

    void appendText(const QString& s) {
        const CharState& ch = st().ch;
        if (ch.hidden || s.isEmpty()) return;
        if (pendingBlock_) insertPendingBlock();
        if (!pendingText_.isEmpty() && !(pendingCh_ == ch)) flushText();
        if (pendingText_.isEmpty()) pendingCh_ = ch;
        pendingText_ += s;
    }

    void flushText() {
        if (pendingText_.isEmpty()) return;
        cursor_.insertText(pendingText_, charFormat(pendingCh_));
        pendingText_.clear();
    }

    QTextCharFormat charFormat(const CharState& ch) const {
        QTextCharFormat f;
        if (ch.bold) f.setFontWeight(QFont::Bold);
        if (ch.italic) f.setFontItalic(true);
        if (ch.underline) f.setFontUnderline(true);
        if (ch.strike) f.setFontStrikeOut(true);
        if (ch.font >= 0) {
            auto it = fonts_.constFind(ch.font);
            if (it != fonts_.constEnd() && !it->name.isEmpty()) f.setFontFamilies(QStringList{it->name});
        }
        if (ch.halfPoints > 0) f.setFontPointSize(ch.halfPoints / 2.0);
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
        if (st().dest != Dest::Normal) return;
        if (pendingBlock_) insertPendingBlock();
        commitBlock();
        pendingBlock_ = true;
    }

    // The block after a \par is made only when something follows: the last \par of a
    // RichEdit document ends its last paragraph rather than starting an empty one.
    void insertPendingBlock() {
        CharState ch = st().ch;
        ch.href.clear();
        cursor_.insertBlock(QTextBlockFormat(), charFormat(ch));
        pendingBlock_ = false;
    }

    QTextListFormat::Style listStyle(const ParaState& para) const {
        if (para.pn == PnKind::Bullet || para.pn == PnKind::Number) return para.pnStyle;
        if (para.pn == PnKind::None && para.ls > 0) {
            auto list = lsToList_.constFind(para.ls);
            if (list != lsToList_.constEnd()) {
                auto levels = levelsOfList_.constFind(*list);
                if (levels != levelsOfList_.constEnd() && !levels->empty())
                    return styleOfLevelNfc((*levels)[std::min<std::size_t>(para.ilvl, levels->size() - 1)]);
            }
            return QTextListFormat::ListDisc;
        }
        return QTextListFormat::ListStyleUndefined;
    }

    void commitBlock() {
        flushText();
        const ParaState& para = st().para;
        QTextListFormat::Style style = listStyle(para);
        if (style == QTextListFormat::ListStyleUndefined && !listText_.isEmpty()) {
            if (isBulletText(listText_)) {
                style = QTextListFormat::ListDisc;
            } else if (!listText_.trimmed().isEmpty()) {
                // Numbering we cannot rebuild stays as the text it was drawn as.
                QTextCursor c(cursor_.block());
                c.insertText(listText_);
            }
        }
        listText_.clear();

        QTextBlockFormat bf;
        if (para.align != Qt::AlignLeft) bf.setAlignment(para.align);
        if (para.rtl) bf.setLayoutDirection(Qt::RightToLeft);
        constexpr double kTwipsPerPixel = 15.0;
        if (para.sb > 0) bf.setTopMargin(para.sb / kTwipsPerPixel);
        if (para.sa > 0) bf.setBottomMargin(para.sa / kTwipsPerPixel);
        if (para.sl != 0) {
            if (para.slMult)
                bf.setLineHeight(std::abs(para.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else
                bf.setLineHeight(std::abs(para.sl) / kTwipsPerPixel,
                                 para.sl > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
        }
        if (style == QTextListFormat::ListStyleUndefined) {
            if (para.li != 0) bf.setLeftMargin(para.li / kTwipsPerPixel);
            if (para.ri != 0) bf.setRightMargin(para.ri / kTwipsPerPixel);
            if (para.fi != 0) bf.setTextIndent(para.fi / kTwipsPerPixel);
        } else if (para.ri != 0) {
            bf.setRightMargin(para.ri / kTwipsPerPixel);
        }
        cursor_.setBlockFormat(bf);
        if (cursor_.block().length() <= 1) {
            CharState ch = st().ch;
            ch.href.clear();
            cursor_.setBlockCharFormat(charFormat(ch));
        }

        if (style == QTextListFormat::ListStyleUndefined) {
            lastList_ = nullptr;
            return;
        }
        const int indent = para.li > 0 ? std::max(1, (para.li + 360) / 720)
                           : para.pnLevel > 0 ? para.pnLevel
                                              : para.ilvl + 1;
        if (lastList_ && lastListStyle_ == style && lastListIndent_ == indent) {
            lastList_->add(cursor_.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            lf.setIndent(std::min(indent, 20));
            lastList_ = cursor_.createList(lf);
            lastListStyle_ = style;
            lastListIndent_ = indent;
        }
    }

    void finish() {
        flushBytes();
        flushText();
        if (!pendingBlock_) commitBlock();
        done_ = true;
    }

    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    std::size_t overflow_ = 0;
    bool done_ = false;
    bool pendingIgnorable_ = false;
    int skipChars_ = 0;

    CodePageDecoder decoder_;
    int docCodePage_ = 1252;
    int deff_ = -1;
    QByteArray bytes_;

    QString pendingText_;
    CharState pendingCh_;
    bool pendingBlock_ = false;

    QHash<int, FontEntry> fonts_;
    bool fontOpen_ = false;
    int fontId_ = 0, fontCharset_ = -1, fontCpg_ = 0;
    QString fontName_;

    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorAny_ = false;

    QString fieldInst_;
    QString listText_;
    PnDescription pn_;

    std::vector<int> listLevels_;
    int listId_ = 0;
    QHash<int, std::vector<int>> levelsOfList_;
    QHash<int, int> lsToList_;
    int overrideListId_ = 0;

    QTextList* lastList_ = nullptr;
    QTextListFormat::Style lastListStyle_ = QTextListFormat::ListStyleUndefined;
    int lastListIndent_ = 0;
};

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
    if (utf8.hasError()) text = rtf::CodePageDecoder().decode(b, 1252);
    text.remove(QChar(0));
    QTextCursor(&doc).insertText(text);
}

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) { return rtfStart(bytes) >= 0; }

void readRtf(const QByteArray& bytes, QTextDocument& doc, const QFont& defaultFont) {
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
