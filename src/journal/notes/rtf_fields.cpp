/*
 * Parses two kinds of RTF field instruction, HYPERLINK and SYMBOL, with a small cursor class that
 * skips blanks and takes switches and arguments one at a time. Each parser checks the keyword,
 * starts the cursor just past it, keeps the first plain argument and reads the switches it knows.
 */
#include "journal/notes/rtf_fields.h"

namespace bm::rtf {

namespace {

// Reads the arguments and switches of a field instruction after its keyword.
class Arguments {
public:
    Arguments(const QString& inst, qsizetype from) : inst_(inst), i_(from) {}

    bool atEnd() {
        while (i_ < inst_.size() && inst_.at(i_).isSpace()) ++i_;
        return i_ >= inst_.size();
    }
    // The switch letter when a switch comes next, otherwise 0.
    QChar takeSwitch() {
        // A backslash at the very end is not a switch, so it comes back as a plain argument;
        // letters are lowercased, so \L and \l are one switch.
        if (atEnd() || inst_.at(i_) != u'\\' || i_ + 1 >= inst_.size()) return {};
        const QChar sw = inst_.at(i_ + 1).toLower();
        i_ += 2;
        return sw;
    }
    QString take() {
        atEnd();
        QString arg;
        if (i_ < inst_.size() && inst_.at(i_) == u'"') {
            for (++i_; i_ < inst_.size() && inst_.at(i_) != u'"'; ++i_) {
                // Inside quotes a backslash keeps the next character and is itself dropped, so an
                // escaped quote does not end the argument.
                if (inst_.at(i_) == u'\\' && i_ + 1 < inst_.size()) ++i_;
                arg.append(inst_.at(i_));
            }
            // Steps past the closing quote; an unclosed quote takes the rest of the text.
            ++i_;
        } else {
            for (; i_ < inst_.size() && !inst_.at(i_).isSpace(); ++i_) arg.append(inst_.at(i_));
        }
        return arg;
    }

private:
    const QString& inst_;
    qsizetype i_;
};

}  // namespace

QString hyperlinkTarget(const QString& instruction) {
    const QString inst = instruction.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return {};
    QString url, anchor;
    Arguments args(inst, 9);
    while (!args.atEnd()) {
        if (const QChar sw = args.takeSwitch(); !sw.isNull()) {
            // The arguments of \o and \t are read and dropped so neither becomes the URL; any
            // other switch takes no argument.
            if (sw == u'l') anchor = args.take();
            else if (sw == u'o' || sw == u't') args.take();
            continue;
        }
        const QString arg = args.take();
        if (url.isEmpty()) url = arg;
    }
    // e.g. HYPERLINK "page.htm" \l "top" gives page.htm#top.
    if (!anchor.isEmpty()) url += u'#' + anchor;
    return url;
}

SymbolField symbolField(const QString& instruction) {
    const QString inst = instruction.trimmed();
    SymbolField field;
    if (!inst.startsWith(QLatin1String("SYMBOL"), Qt::CaseInsensitive)) return field;
    Arguments args(inst, 6);
    QString code;
    while (!args.atEnd()) {
        if (const QChar sw = args.takeSwitch(); !sw.isNull()) {
            if (sw == u'f') field.font = args.take();
            else if (sw == u's') args.take();
            else if (sw == u'u') field.unicode = true;
            continue;
        }
        const QString arg = args.take();
        if (code.isEmpty()) code = arg;
    }
    bool ok = false;
    // A code starting with 0x is read as hex, otherwise as decimal; "0x41" and "65" both give 65.
    const uint value = code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? code.mid(2).toUInt(&ok, 16)
                                                                                  : code.toUInt(&ok, 10);
    field.valid = ok && value > 0 && value <= 0x10FFFF && (field.unicode || value <= 0xFF);
    field.code = value;
    return field;
}

}  // namespace bm::rtf
