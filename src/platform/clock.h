#pragma once
#include <QDate>

namespace bm {

// Today's date; tests pin it.
QDate today();
// Invalid date: back to the system clock. Returns the override it replaces.
QDate setTodayOverride(const QDate& d);

// The user's short date format with the year in full, as the day list and the dialogs show dates.
QString shortDateFormat();
QString shortDateText(const QDate& d);

}  // namespace bm
