#include "import/import_summary.h"

#include <QLocale>

#include "entry/trade_calc.h"
#include "platform/clock.h"

namespace bm::imp {

void ImportSummary::tradeStored(qint64 dayId, const QDate& date, double result) {
    ++trades;
    if (!createdDays.contains(dayId)) addedToDays.insert(dayId);
    if (!first.isValid() || date < first) first = date;
    if (!last.isValid() || date > last) last = date;
    total += result;
}

QString completionText(const QString& firstLine, const ImportSummary& s, const QString& accountName) {
    const QLocale loc;
    QStringList lines{firstLine};
    lines << (s.trades == 1 ? QStringLiteral("1 trade stored") : QStringLiteral("%1 trades stored").arg(s.trades));
    if (s.trades == 0) return lines.join(QLatin1Char('\n'));
    lines << QStringLiteral("Days: %1 created, %2 added to").arg(s.createdDays.size()).arg(s.addedToDays.size());
    const QString from = shortDateText(s.first), to = shortDateText(s.last);
    lines << (s.first == s.last ? QStringLiteral("Date: %1").arg(from) : QStringLiteral("From %1 to %2").arg(from, to));
    lines << QStringLiteral("Account: %1").arg(accountName);
    lines << QStringLiteral("Total: %1").arg(loc.toString(roundMoney(s.total) + 0.0, 'f', 2));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace bm::imp
