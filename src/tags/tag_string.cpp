/*
 * Reads and writes the comma-separated tag string of a day, and words a filter string for display.
 * readTagString handles double quotes, with "" standing for one quote. writeTagString quotes any
 * item holding a blank, a comma or a quote. tagFilterLine reads non-strictly and re-quotes only
 * what a comma list would misread. trimControlCodes is shared by the writer and by the dialogs
 * that look tags up.
 */
#include "tags/tag_string.h"

#include <QSet>
#include <algorithm>

namespace bm {
namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');

// Code 0 is not a blank here, though trimControlCodes and the writer's quoting both treat it as
// one.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

}  // namespace

QStringList readTagString(const QString& text, bool strict) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Strict mode skips nothing, so blanks around commas stay part of the items.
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
        // A comma that ends the text stands for an empty last item: "a," reads as "a" and "".
        // Inner empty items need no such case: in "a,,b" the second comma starts an unquoted item
        // that ends at once, giving "a", "", "b".
        if (i < n && text[i] == kComma) {
            if (i == n - 1) items.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

QString writeTagString(const QStringList& items) {
    // Joined alone, a single empty item would be the empty string, which reads back as no items at
    // all.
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

QString tagFilterLine(const QString& filterText) {
    // With 14 distinct tags, the line names the first 12 and ends with " and 2 more".
    constexpr qsizetype kNamed = 12;
    QStringList tags;
    QSet<QString> seen;
    for (const QString& item : readTagString(filterText, false)) {
        // A tag that would be misread in a comma list is shown as the tag string writes it.
        const bool quote = item.isEmpty() || item.contains(kComma) || item.contains(kQuote) ||
                           item.front().unicode() <= 32 || item.back().unicode() <= 32;
        const QString shown = quote ? kQuote + QString(item).replace(kQuote, QStringLiteral("\"\"")) + kQuote : item;
        // A repeated tag is counted once, but the comparison is exact, so two tags that differ
        // only in case both stay.
        if (seen.contains(shown)) continue;
        seen.insert(shown);
        tags << shown;
    }
    if (tags.isEmpty()) return {};
    const QString head =
        tags.size() == 1 ? QStringLiteral("Days carrying: ") : QStringLiteral("Days carrying all of: ");
    if (tags.size() <= kNamed) return head + tags.join(QStringLiteral(", "));
    return head + tags.mid(0, kNamed).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(tags.size() - kNamed);
}

QString trimControlCodes(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 32) ++from;
    while (to > from && text[to - 1].unicode() <= 32) --to;
    return text.mid(from, to - from);
}

}  // namespace bm
