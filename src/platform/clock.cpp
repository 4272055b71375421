/*
 * Keeps an optional pinned date that today() returns instead of the system date, and builds the
 * user's short date format widened to a four-digit year.
 */
#include "platform/clock.h"

#include <QLocale>

namespace bm {
namespace {
// Invalid by default, which means no override is in force.
QDate g_today;
}
QDate today() { return g_today.isValid() ? g_today : QDate::currentDate(); }
QDate setTodayOverride(const QDate& d) {
    const QDate previous = g_today;
    g_today = d;
    return previous;
}

QString shortDateFormat() {
    QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    // "dd/MM/yy" becomes "dd/MM/yyyy"; a format already holding "yyyy" is left alone.
    if (!fmt.contains(QLatin1String("yyyy"))) fmt.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return fmt;
}

QString shortDateText(const QDate& d) { return QLocale().toString(d, shortDateFormat()); }

}  // namespace bm
