/*
 * Turns a stored or typed switch into a bool: the words true or false in any letter case first,
 * then a number read in the C locale and, failing that, in the user's locale, with any nonzero
 * value meaning on.
 */
#include "platform/boolean_text.h"

#include <QLocale>
#include <cmath>

namespace bm {

std::optional<bool> readBooleanText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) v = QLocale().toDouble(t, &ok);  // "0,0" written where a comma is the decimal mark
    // An infinite or NaN reading counts as no boolean.
    if (ok && std::isfinite(v)) return v != 0;
    return std::nullopt;
}

}  // namespace bm
