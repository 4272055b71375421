#pragma once
#include <QString>
#include <QVariantMap>

namespace bm {

enum class DisplayRange { Month = 0, Year = 1, All = 2 };

// The choices that decide which days the day list holds.
struct DayListState {
    int selectedMonth = 1;
    int selectedYear = 1;
    int selectedAccountId = 0;  // 0 or less: all accounts
    QString tagFilterText;
    int displayRange = 0;     // rbgDisplayRange index; -1 or 2: all
    bool tagFilterOn = false;  // rbgTags at "Yes"
};

struct DayListQuery {
    QString sql;
    QVariantMap params;  // name without ':' -> value
};

DayListQuery buildDayListQuery(const DayListState& s);
// The line " AND (INSTR(Tags, 'A') > 0 AND ...)" for a tag filter text; empty when it has no tags.
QString tagFilterCondition(const QString& tagFilterText);
QString sqlStringLiteral(const QString& s);

QString monthName(int month);  // "January" .. "December"

// Month and year stepping: the year never goes below 1.
void stepMonth(int& month, int& year, int delta);
int stepYear(int year, int delta);

}  // namespace bm

#include <QDate>
namespace bm {
// A date in the user's short date format, with a four-digit year.
QString shortDateText(const QDate& d);
}  // namespace bm
