#pragma once
#include <QString>
#include <QStringList>

namespace bm {

// Reads a day tag string into items. Strict: only commas separate. Non-strict: blanks and
// control characters outside double quotes separate items as well.
QStringList readTagString(const QString& text, bool strict);
// Joins items by the writer rules (quote items with a char <= 32, a comma or a quote;
// a lone empty item is ""), then trims codes 0..32 from both ends of the whole string.
QString writeTagString(const QStringList& items);
// Removes characters with codes 0 to 32 from both ends.
QString trimControlCodes(const QString& text);

// What a tag filter text lets through, in words, its tags read as the filter reads them:
// "Days carrying all of: Followed plan, Overtrading" ("Days carrying: FOMO" for one tag); empty
// when the text names no tag. A long selection names its first tags and counts the others.
QString tagFilterLine(const QString& filterText);

}  // namespace bm
