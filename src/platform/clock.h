#pragma once
#include <QDate>

namespace bm {

// Today's date; tests pin it.
QDate today();
void setTodayOverride(const QDate& d);  // invalid date: back to the system clock

}  // namespace bm
