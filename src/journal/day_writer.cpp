/*
 * Writes a trading day's date columns in two ways: as a new row through SQL, or into a row a data
 * set is appending or editing. Both split the date into day, month and year numbers and start the
 * sum at 0.
 */
#include "journal/day_writer.h"

#include "store/database.h"
#include "store/dataset.h"

namespace bm {

qint64 insertDay(Database& db, const NewDayRow& day) {
    db.exec(QStringLiteral("INSERT INTO days (Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?)"),
            {day.date.toString(QStringLiteral("yyyy-MM-dd")), day.date.day(), day.date.month(), day.date.year(),
             day.description, day.accountId});
    return db.lastInsertRowId();
}

void setDayDate(DataSet& days, const QDate& date) {
    days.setValue(QStringLiteral("Date"), date);
    days.setValue(QStringLiteral("DayNo"), date.day());
    days.setValue(QStringLiteral("MonthNo"), date.month());
    days.setValue(QStringLiteral("YearNo"), date.year());
    // An existing sum is left alone, so giving a day with trades a new date keeps its total.
    if (days.isNull(QStringLiteral("SumTrades"))) days.setValue(QStringLiteral("SumTrades"), 0.0);
}

}  // namespace bm
