#pragma once
// The one place that writes a new trading day: the date split into DayNo/MonthNo/YearNo and a
// day sum of 0, whether the day comes from the new-day dialog or from an import.
#include <QDate>
#include <QString>

namespace bm {

class Database;
class DataSet;

struct NewDayRow {
    QDate date;
    int accountId = 0;
    QString description;
};

// Inserts the day and returns its id. Throws bm::Error with the engine's message.
qint64 insertDay(Database& db, const NewDayRow& day);

// Fills the date columns of a day row being appended or edited in a data set, and a missing day
// sum with 0, so a day posted through a data set matches one written by insertDay.
void setDayDate(DataSet& days, const QDate& date);

}  // namespace bm
