#include "journal/notes/rtf_lists.h"

#include <algorithm>

namespace bm::rtf {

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
    if (t == u"o") return true;  // Courier New's "o", Word's second-level bullet
    // One symbol, also one beyond the BMP (a surrogate pair): arrows, check marks, squares.
    const auto chars = t.toUcs4();
    if (chars.size() != 1) return false;
    return !QChar::isLetterOrNumber(chars.front()) && !QChar::isSpace(chars.front());
}

std::optional<NumberLabel> parseNumberLabel(const QString& text) {
    QString t = text.trimmed();
    NumberLabel label;
    if (t.startsWith(u'(')) label.prefix = QStringLiteral("("), t.remove(0, 1);
    if (t.endsWith(u'.') || t.endsWith(u')')) label.suffix = t.right(1), t.chop(1);
    if (t.isEmpty() || t.size() > 6) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok && n >= 0 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) {
        label.number = n;
        return label;
    }
    // Letters: one letter is a, b, c ...; i, v and x alone count as letters too, as Word's
    // second-level lists use them more often than Roman numbers.
    if (t.size() == 1 && t.at(0).isLetter() && t.at(0).unicode() < 0x80) {
        const bool upper = t.at(0).isUpper();
        label.style = upper ? QTextListFormat::ListUpperAlpha : QTextListFormat::ListLowerAlpha;
        label.number = t.at(0).toLower().unicode() - 'a' + 1;
        return label;
    }
    return std::nullopt;
}

QString numberText(QTextListFormat::Style style, int n) {
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        if (n <= 0) return QString::number(n);
        QString s;
        for (int v = n; v > 0; v = (v - 1) / 26) s.prepend(QChar(u'a' + (v - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? s.toUpper() : s;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (n <= 0 || n >= 4000) return QString::number(n);
        static const struct { int value; const char* text; } kRoman[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        QString s;
        for (int v = n; const auto& r : kRoman)
            for (; v >= r.value; v -= r.value) s += QLatin1String(r.text);
        return style == QTextListFormat::ListUpperRoman ? s.toUpper() : s;
    }
    default: return QString::number(n);
    }
}

}  // namespace bm::rtf
