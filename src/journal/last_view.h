#pragma once
// Where the trader left the main window, kept in settings.ini under a section of our own, so
// that the next start opens there: account, range, month and year, order and the selected day.
#include <QString>

namespace bm {

struct LastView {
    bool present = false;  // the section was found
    int accountId = 0;
    int range = 0;  // 0 Month, 1 Year, 2 All
    int month = 0, year = 0;
    int sort = 1;      // 0 Asc, 1 Desc
    qint64 dayId = 0;  // 0: none
};

// Values out of their range read as absent (the start-up's own choice stays).
LastView readLastView(const QString& homePath);
void writeLastView(const QString& homePath, const LastView& v);

}  // namespace bm
