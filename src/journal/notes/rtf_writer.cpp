/*
 * Turns a QTextDocument into RTF bytes. writeRtf builds a Writer, whose constructor scans the
 * blocks to collect the font table and the colour table. The font table holds the default family
 * first, then a Symbol entry when any bullet list exists, then the families in use. write emits
 * the header and both tables, then walks the blocks. A block gets a new \pard with its paragraph
 * properties when it is the first, starts a numbered run, or has a format that differs from the
 * block before. Character formatting is written as differences from the tracked state. Out
 * collects the bytes and adds delimiters after control words.
 */
#include "journal/notes/rtf_writer.h"

#include "journal/notes/rtf_codepages.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace bm {

namespace {

// Column at which Out starts a new line, but only after allowBreaks has been called. A break comes
// only after a token, so one long token can push a line past this length.
constexpr int kMaxLine = 200;

// RTF output that keeps track of whether the last control word still needs its delimiter.
class Out {
public:
    // The word counts as pending, so the next character gets a space before it. For example,
    // word("\\fs", 24) followed by character('a') gives "\fs24 a".
    void word(const char* w) { put(w, true); }
    void word(const char* w, int n) { put(QByteArray(w) + QByteArray::number(n), true); }
    // Control symbols, braces and text; endsInWord when s ends in a control word.
    void symbol(const QByteArray& s, bool endsInWord = false) { put(s, endsInWord); }
    // If a control word is pending, a space is written first; the reader takes it as the word's
    // delimiter, not as text.
    void character(char c) {
        if (needDelim_) bytes_.append(' '), ++col_;
        bytes_.append(c);
        ++col_;
        needDelim_ = false;
        breakIfLong();
    }
    // CR LF also delimits a pending word, so no space is needed after it.
    void newline() {
        bytes_.append("\r\n");
        col_ = 0;
        needDelim_ = false;
    }
    // affix relies on this to hand back a fragment that was built in its own Out.
    QByteArray take() { return std::move(bytes_); }
    // Until this is called, lines are never broken, so each header line and table comes out in one
    // piece.
    void allowBreaks() { breaks_ = true; }

private:
    // An empty string changes nothing, not even the pending-word flag, so an empty affix cannot
    // cancel a delimiter that is still owed.
    void put(const QByteArray& s, bool isWord) {
        if (s.isEmpty()) return;
        bytes_.append(s);
        col_ += static_cast<int>(s.size());
        needDelim_ = isWord;
        breakIfLong();
    }
    // RTF readers ignore CR LF between tokens; it also ends a pending control word.
    void breakIfLong() {
        if (breaks_ && col_ >= kMaxLine) newline();
    }

    // col_ counts the bytes since the last CR LF. needDelim_ is true while the output ends in a
    // control word. breaks_ turns wrapping on.
    QByteArray bytes_;
    int col_ = 0;
    bool needDelim_ = false;
    bool breaks_ = false;
};

// Images and frame marks are no text of the note.
bool isNotText(char16_t c) { return c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1; }

// A fragment of images or frame marks only writes nothing, not even its format.
bool isObjectsOnly(const QTextFragment& fragment) {
    // An empty fragment also counts as objects only, because all_of over an empty range is true.
    const QString text = fragment.text();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isNotText(c.unicode()); });
}

void writeText(Out& out, QStringView text, bool fieldArgument = false) {
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        // In a field argument, each backslash is first doubled for the field and then doubled
        // again for RTF, so one backslash becomes four.
        case u'\\': out.symbol(fieldArgument ? "\\\\\\\\" : "\\\\"); continue;
        case u'{': out.symbol("\\{"); continue;
        case u'}': out.symbol("\\}"); continue;
        case u'\t': out.word("\\tab"); continue;
        case 0x2028: out.word("\\line"); continue;
        case 0xFFFC: case 0xFDD0: case 0xFDD1: continue;  // isNotText
        case u'"':
            if (fieldArgument) {
                // A quote would end the argument; the address keeps it URL-encoded.
                for (char ch : {'%', '2', '2'}) out.character(ch);
                continue;
            }
            break;
        default: break;
        }
        if (c >= 0x20 && c < 0x80) {
            out.character(static_cast<char>(c));
        } else if (const unsigned char b = c >= 0x80 ? rtf::unicodeToCp1252(c) : 0; b != 0) {
            static const char kHex[] = "0123456789abcdef";
            out.symbol(QByteArray("\\'") + kHex[b >> 4] + kHex[b & 15]);
        } else {
            // \u takes a signed 16-bit number; characters beyond the BMP go as their surrogates.
            out.symbol(QByteArray("\\u") + QByteArray::number(static_cast<qint16>(c)) + '?');
        }
    }
}

// Character formatting as it is written out. font, color and highlight are table indices, and a
// colour of 0 means the automatic colour. No value from propsOf is -1, so the first switchTo
// always writes \f and \fs.
struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false;
    int font = -1;
    int halfPoints = -1;
    int color = 0;
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vAlign = QTextCharFormat::AlignNormal;
};

enum class ListKind { None, Bullet, Number };

// Any style other than the five numbered ones counts as a bullet, including styles not listed
// here.
ListKind listKind(const QTextBlock& block) {
    const QTextList* list = block.textList();
    if (!list) return ListKind::None;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return ListKind::Number;
    default:
        return ListKind::Bullet;
    }
}

// Takes the first entry of the family list, then the single family property, then the fallback.
QString familyOf(const QTextCharFormat& f, const QString& fallback) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    const QString family = f.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? fallback : family;
}

// A property that holds NoBrush counts as no colour, so it adds no table entry and is written as
// index 0.
bool hasBrush(const QTextCharFormat& f, QTextFormat::Property p) {
    return f.hasProperty(p) && f.brushProperty(p).style() != Qt::NoBrush;
}

class Writer {
public:
    // Point size is preferred. A pixel size is converted at 0.75 points per pixel, so 16 px gives
    // 12 pt. Otherwise the size stays at 12. The tables are collected here so that write can emit
    // them before any text.
    explicit Writer(const QTextDocument& doc) : doc_(doc) {
        const QFont font = doc.defaultFont();
        defaultFamily_ = font.family().isEmpty() ? QStringLiteral("Segoe UI") : font.family();
        if (font.pointSizeF() > 0) defaultSize_ = font.pointSizeF();
        else if (font.pixelSize() > 0) defaultSize_ = font.pixelSize() * 0.75;
        collectTables();
    }

    QByteArray write() {
        // The header declares cp1252 and makes font 0 the default; the \' escapes in writeText and
        // the \f0 number text both depend on this.
        out_.symbol("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl");
        for (int i = 0; i < fonts_.size(); ++i) {
            out_.symbol("{");
            out_.word("\\f", i);
            out_.word("\\fnil");
            // Charset 2 marks only the added Symbol entry as a symbol font; every other entry gets
            // charset 0.
            out_.word("\\fcharset", i == symbolFont_ ? 2 : 0);
            // A font name ends at ';' and holds no control characters.
            QString name = fonts_[i];
            name.removeIf([](QChar c) { return c == u';' || c.unicode() < 0x20; });
            writeText(out_, name.trimmed());
            out_.symbol(";}");
        }
        out_.symbol("}");
        out_.newline();
        // With no colours the table is left out, and only \cf0 and \highlight0 can occur.
        if (!colors_.isEmpty()) {
            out_.symbol("{\\colortbl ;");
            for (QRgb rgb : std::as_const(colors_)) {
                out_.word("\\red", qRed(rgb));
                out_.word("\\green", qGreen(rgb));
                out_.word("\\blue", qBlue(rgb));
                out_.symbol(";");
            }
            out_.symbol("}");
            out_.newline();
        }
        out_.symbol("{\\*\\generator Brindlemark;}");
        out_.symbol("\\viewkind4\\uc1 ");
        out_.newline();
        out_.allowBreaks();

        QByteArray lastPara;
        bool first = true;
        const QTextList* lastList = nullptr;
        int lastNumber = 0;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            const ListKind kind = listKind(block);
            // itemNumber counts from 0, so the first item of a list is numbered 1.
            const int number = kind == ListKind::Number ? block.textList()->itemNumber(block) + 1 : 0;
            // A numbered item that does not follow an item of its own list starts a run of its
            // list with its own number: after a plain paragraph the list goes on numbering. An
            // item of another list that looks and counts on exactly like the item before it is
            // written as its continuation: the numbers cannot tell the two lists apart, and read
            // back they are one list.
            const bool continues = kind == ListKind::Number && lastList &&
                                   (block.textList() == lastList ||
                                    (lastNumber > 0 && number == lastNumber + 1 &&
                                     sameNumbering(block.textList()->format(), lastList->format())));
            const bool newRun = kind == ListKind::Number && !continues;
            // A new run states its own first number through \pnstart in paragraphProperties, so
            // this must be set before para is built.
            if (newRun) runStart_ = number;
            lastList = block.textList();
            lastNumber = number;
            QByteArray para = paragraphProperties(block);
            if (first || newRun || para != lastPara) {
                // A list item whose paragraph format changes restates its own number as well.
                if (kind == ListKind::Number && runStart_ != number) {
                    runStart_ = number;
                    para = paragraphProperties(block);
                }
                out_.word("\\pard");
                listText(block, kind);
                // para ends in '}' only when it is just the \pn group. Otherwise it ends in a
                // numbered control word, and the following text needs a delimiter.
                out_.symbol(para, !para.isEmpty() && para.back() != '}');
            } else {
                // Even without a new \pard, every list item writes its own bullet or number text.
                listText(block, kind);
            }
            first = false;
            // This is saved after any rebuild, so the next comparison is made against the
            // properties that were actually written.
            lastPara = para;
            blockText(block);
            out_.word("\\par");
            out_.newline();
        }
        out_.symbol("}");
        out_.newline();
        return out_.take();
    }

private:
    // The Symbol entry is added before any other family, so when there is a bullet list it sits at
    // index 1. Character formats are added next, in the order they are first met.
    void collectTables() {
        fonts_.append(defaultFamily_);
        familyIndex_.insert(defaultFamily_, 0);
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            if (symbolFont_ < 0 && listKind(block) == ListKind::Bullet) {
                symbolFont_ = static_cast<int>(fonts_.size());
                fonts_.append(QStringLiteral("Symbol"));
            }
        }
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            // Only an empty paragraph writes its own character format (blockText).
            if (block.length() <= 1) addFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (!isObjectsOnly(it.fragment())) addFormat(it.fragment().charFormat());
        }
    }

    void addFormat(const QTextCharFormat& f) {
        const QString family = familyOf(f, defaultFamily_);
        if (!familyIndex_.contains(family)) {
            familyIndex_.insert(family, static_cast<int>(fonts_.size()));
            fonts_.append(family);
        }
        // These calls only register colours, so the colour table is complete before write emits
        // it.
        if (hasBrush(f, QTextFormat::ForegroundBrush)) colorIndex(f.foreground().color());
        if (hasBrush(f, QTextFormat::BackgroundBrush)) colorIndex(f.background().color());
    }

    int colorIndex(const QColor& c) {
        // Alpha is dropped. Indices start at 1, because entry 0 is the empty automatic entry
        // written first. For example, red, blue, red gives 1, 2, 1.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        qsizetype i = colors_.indexOf(rgb);
        if (i < 0) {
            colors_.append(rgb);
            i = colors_.size() - 1;
        }
        return static_cast<int>(i) + 1;
    }

    CharProps propsOf(const QTextCharFormat& f) {
        CharProps p;
        // Bold starts at DemiBold, any underline style counts as underline, and caps means
        // AllUppercase only. Size 12 pt gives 24 half points; the result is kept within 1 to 3276.
        p.bold = f.fontWeight() >= QFont::DemiBold;
        p.italic = f.fontItalic();
        p.underline = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
        p.strike = f.fontStrikeOut();
        p.caps = f.fontCapitalization() == QFont::AllUppercase;
        p.font = familyIndex_.value(familyOf(f, defaultFamily_), 0);
        const double size = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                                ? f.fontPointSize()
                                : defaultSize_;
        p.halfPoints = std::clamp(qRound(size * 2), 1, 3276);
        p.color = hasBrush(f, QTextFormat::ForegroundBrush) ? colorIndex(f.foreground().color()) : 0;
        p.highlight =
            hasBrush(f, QTextFormat::BackgroundBrush) ? colorIndex(f.background().color()) : 0;
        p.vAlign = f.verticalAlignment();
        if (p.vAlign != QTextCharFormat::AlignSuperScript && p.vAlign != QTextCharFormat::AlignSubScript)
            p.vAlign = QTextCharFormat::AlignNormal;
        return p;
    }

    // Writes only what differs from state_ and then adopts want. state_ is never reset between
    // paragraphs, which fits RTF, where \pard resets only paragraph properties.
    void switchTo(const CharProps& want) {
        CharProps& cur = state_;
        if (want.bold != cur.bold) out_.word(want.bold ? "\\b" : "\\b0");
        if (want.italic != cur.italic) out_.word(want.italic ? "\\i" : "\\i0");
        if (want.underline != cur.underline) out_.word(want.underline ? "\\ul" : "\\ulnone");
        if (want.strike != cur.strike) out_.word(want.strike ? "\\strike" : "\\strike0");
        if (want.caps != cur.caps) out_.word(want.caps ? "\\caps" : "\\caps0");
        if (want.font != cur.font) out_.word("\\f", want.font);
        if (want.halfPoints != cur.halfPoints) out_.word("\\fs", want.halfPoints);
        if (want.color != cur.color) out_.word("\\cf", want.color);
        if (want.highlight != cur.highlight) out_.word("\\highlight", want.highlight);
        if (want.vAlign != cur.vAlign) {
            out_.word(want.vAlign == QTextCharFormat::AlignSuperScript ? "\\super"
                      : want.vAlign == QTextCharFormat::AlignSubScript ? "\\sub"
                                                                        : "\\nosupersub");
        }
        cur = want;
    }

    // Compares exactly the values that paragraphProperties writes into a \pn group: style, prefix,
    // whether a suffix is set, the suffix, and the clamped indent.
    static bool sameNumbering(const QTextListFormat& a, const QTextListFormat& b) {
        return a.style() == b.style() && a.numberPrefix() == b.numberPrefix() &&
               a.hasProperty(QTextFormat::ListNumberSuffix) == b.hasProperty(QTextFormat::ListNumberSuffix) &&
               a.numberSuffix() == b.numberSuffix() && std::clamp(a.indent(), 1, 20) == std::clamp(b.indent(), 1, 20);
    }

    // Paragraph properties after \pard; lists in RichEdit's \pn form, which WordPad reads.
    QByteArray paragraphProperties(const QTextBlock& block) {
        const QTextBlockFormat bf = block.blockFormat();
        QByteArray p;
        // Numbers in twips: Qt lengths are taken as pixels at 15 twips each, so a margin of 24
        // gives \li360.
        auto add = [&p](const char* w, int n) { p += w + QByteArray::number(n); };
        const ListKind kind = listKind(block);
        if (kind != ListKind::None) {
            const QTextListFormat lf = block.textList()->format();
            if (kind == ListKind::Bullet) {
                p += "{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(symbolFont_) +
                     "\\pnindent0{\\pntxtb\\'B7}}";
            } else {
                const char* numbering = "\\pndec";
                switch (lf.style()) {
                case QTextListFormat::ListLowerAlpha: numbering = "\\pnlcltr"; break;
                case QTextListFormat::ListUpperAlpha: numbering = "\\pnucltr"; break;
                case QTextListFormat::ListLowerRoman: numbering = "\\pnlcrm"; break;
                case QTextListFormat::ListUpperRoman: numbering = "\\pnucrm"; break;
                default: break;
                }
                // Qt puts "." after a number when the list names no suffix.
                const QString suffix =
                    lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix() : QStringLiteral(".");
                p += QByteArray("{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart") + QByteArray::number(runStart_) +
                     numbering + affix("\\pntxtb", lf.numberPrefix(), false) + affix("\\pntxta", suffix, true) + "}";
            }
            // A list uses a fixed hanging indent of 720 twips per level. Indent 2 gives
            // \fi-360\li1440.
            add("\\fi", -360);
            add("\\li", 720 * std::clamp(lf.indent(), 1, 20));
        } else {
            if (const int li = qRound(bf.leftMargin() * 15)) add("\\li", li);
            if (const int fi = qRound(bf.textIndent() * 15)) add("\\fi", fi);
        }
        if (const int ri = qRound(bf.rightMargin() * 15)) add("\\ri", ri);
        if (const int sb = qRound(bf.topMargin() * 15)) add("\\sb", sb);
        if (const int sa = qRound(bf.bottomMargin() * 15)) add("\\sa", sa);
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (bf.lineHeight() > 0 && qRound(bf.lineHeight()) != 100) {
                // 240 means single spacing, so each percent is worth 2.4. For example, 150% gives
                // \sl360\slmult1, and 100% writes nothing.
                add("\\sl", qRound(bf.lineHeight() * 2.4));
                p += "\\slmult1";
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            add("\\sl", qRound(bf.lineHeight() * 15));
            p += "\\slmult0";
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl is how RTF asks for an exact line height rather than a minimum.
            add("\\sl", -qRound(bf.lineHeight() * 15));
            p += "\\slmult0";
            break;
        default: break;
        }
        // Justify is checked first, then centre, then right. Left writes nothing, because \pard
        // already resets alignment.
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignJustify) p += "\\qj";
        else if (align & Qt::AlignHCenter) p += "\\qc";
        else if (align & (Qt::AlignRight | Qt::AlignTrailing)) p += "\\qr";
        if (bf.layoutDirection() == Qt::RightToLeft) p += "\\rtlpar";
        return p;
    }

    // {\pntxtb(} or {\pntxta.}: the text before or after a list number. The reader takes "."
    // after a number when none is given, so an empty suffix is written too.
    static QByteArray affix(const char* word, const QString& text, bool writeEmpty) {
        if (text.isEmpty() && !writeEmpty) return {};
        const QChar first = text.isEmpty() ? QChar() : text.front();
        // When the text starts with a letter, a digit, a space or a hyphen, a space is put after
        // the control word. Without it, that character would be read as part of the word, or as
        // its parameter, or a leading space would be taken as the delimiter. For example, "."
        // gives {\pntxta.} and " x" gives {\pntxta  x}.
        const bool delimiter = first.isLetterOrNumber() || first == u' ' || first == u'-';
        // A separate Out returns the group as bytes for the paragraph string; breaks are never
        // turned on for it.
        Out out;
        out.symbol(QByteArray("{") + word + (delimiter ? " " : ""));
        writeText(out, text);
        out.symbol("}");
        return out.take();
    }

    // The bullet or number as RichEdit renders it, for readers that do not know \pn.
    void listText(const QTextBlock& block, ListKind kind) {
        if (kind == ListKind::None) return;
        out_.symbol("{");
        out_.word("\\pntext");
        if (kind == ListKind::Bullet) {
            // A bullet uses the Symbol entry. A number uses font 0 and Qt's item text for the
            // block.
            out_.word("\\f", symbolFont_);
            out_.symbol("\\'B7");
        } else {
            out_.word("\\f0");
            writeText(out_, block.textList()->itemText(block));
        }
        out_.word("\\tab");
        out_.symbol("}");
    }

    void blockText(const QTextBlock& block) {
        QString openHref;
        CharProps outside;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (isObjectsOnly(frag)) continue;
            const QTextCharFormat f = frag.charFormat();
            const QString href = f.isAnchor() ? f.anchorHref() : QString();
            if (href != openHref) {
                if (!openHref.isEmpty()) closeLink(outside);
                if (!href.isEmpty()) {
                    // The field's groups are closed after the link text, and RTF undoes any
                    // formatting set inside a group when it closes. So the state from before the
                    // field is saved here and restored by closeLink.
                    outside = state_;
                    out_.symbol("{\\field{\\*\\fldinst{HYPERLINK \"");
                    writeText(out_, href, true);
                    out_.symbol("\"}}{\\fldrslt{");
                }
                openHref = href;
            }
            switchTo(propsOf(f));
            writeText(out_, frag.text());
        }
        if (!openHref.isEmpty()) closeLink(outside);
        // An empty paragraph has no fragments, so its block character format is switched to here,
        // before the \par that follows.
        if (block.length() <= 1) switchTo(propsOf(block.charFormat()));
    }

    void closeLink(const CharProps& outside) {
        // Closes the inner fldrslt group, the fldrslt group and the field group.
        out_.symbol("}}}");
        state_ = outside;
    }

    // A reference only, so the document must outlive the Writer; writeRtf uses the Writer within
    // one expression.
    const QTextDocument& doc_;
    QString defaultFamily_;
    double defaultSize_ = 12;
    QStringList fonts_;
    QHash<QString, int> familyIndex_;
    int symbolFont_ = -1;
    // The number written as \pnstart for the current numbered run.
    int runStart_ = 1;
    QList<QRgb> colors_;
    CharProps state_;
    Out out_;
};

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) { return Writer(doc).write(); }

}  // namespace bm
