#include "tags/tag_string.h"

#include <algorithm>

namespace bm {
namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');

bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

}  // namespace

QStringList readTagString(const QString& text, bool strict) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        if (!strict)
            while (i < n && isBlank(text[i])) ++i;
    };

    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == kQuote) {
            // Up to the closing quote, "" standing for one; an unclosed quote takes the rest.
            ++i;
            while (i < n) {
                if (text[i] == kQuote) {
                    if (i + 1 < n && text[i + 1] == kQuote) {
                        item += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != kComma && (strict || !isBlank(text[i]))) ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);

        skipBlanks();
        if (i < n && text[i] == kComma) {
            if (i == n - 1) items.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

QString writeTagString(const QStringList& items) {
    if (items.size() == 1 && items.front().isEmpty()) return QStringLiteral("\"\"");
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (k > 0) out += kComma;
        const QString& item = items[k];
        const bool quote = std::any_of(item.begin(), item.end(), [](QChar c) {
            return c.unicode() <= 32 || c == kComma || c == kQuote;
        });
        if (quote) {
            QString inner = item;
            out += kQuote + inner.replace(kQuote, QStringLiteral("\"\"")) + kQuote;
        } else {
            out += item;
        }
    }
    return trimControlCodes(out);
}

QString trimControlCodes(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 32) ++from;
    while (to > from && text[to - 1].unicode() <= 32) --to;
    return text.mid(from, to - from);
}

}  // namespace bm
