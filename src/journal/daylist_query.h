#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

namespace bm {

class DataSet;

enum class DisplayRange { Month = 0, Year = 1, All = 2 };

// The choices that decide which days the day list holds.
struct DayListState {
    int selectedMonth = 1;
    int selectedYear = 1;
    int selectedAccountId = 0;  // 0 or less: all accounts
    QString tagFilterText;
    DisplayRange displayRange = DisplayRange::Month;
    bool tagFilterOn = false;  // rbgTags at "Yes"
};

struct DayListQuery {
    QString sql;
    QVariantMap params;  // name without ':' -> value
};

DayListQuery buildDayListQuery(const DayListState& s);
// Closes the day list and opens it again on the days the view state selects.
void reopenDayList(DataSet& days, const DayListState& s);
// No day is selected: the list is closed or empty, or its current row has no date.
bool currentDayMissing(const DataSet& days);
// The current day's date as the window titles show it; empty with no day selected.
QString currentDayDateText(const DataSet& days);

// Writes a pending day row (or drops an untouched new one) before the view changes; when the
// write fails, `undoChoice` puts back the control the user changed, and the error goes on.
void writePendingDay(DataSet& days, const std::function<void()>& undoChoice = {});

// The line " AND (INSTR(Tags, :Tag1) > 0 AND ...)" for a tag filter text, each tag bound as a
// parameter (Tag1, Tag2 ...); empty when it has no tags. `column` names the tags column.
struct SqlCondition {
    QString sql;
    QVariantMap params;  // name without ':' -> value
};
SqlCondition tagFilterCondition(const QString& tagFilterText, const QString& column = QStringLiteral("Tags"));

QString monthName(int month);  // "January" .. "December"

// Month and year stepping: the year never goes below 1.
void stepMonth(int& month, int& year, int delta);
int stepYear(int year, int delta);

}  // namespace bm
