#include "journal/day_sum.h"

#include "store/dataset.h"

namespace bm {

bool updateDaySum(DataSet& days, DataSet& trades) {
    // A day row cannot be written without its date: editing an empty list would start one.
    if (!days.isActive() || !days.hasCurrent() || days.asString(QStringLiteral("Date")).trimmed().isEmpty())
        return false;
    double sum = 0.0;
    if (trades.isActive()) {
        for (trades.first(); !trades.eof(); trades.next()) sum += trades.asFloat(QStringLiteral("SumTotal"));
    }
    days.edit();
    days.setValue(QStringLiteral("SumTrades"), sum);
    days.post();
    return true;
}

}  // namespace bm
