#include "journal/daylist_query.h"

#include <QStringList>

#include "platform/clock.h"
#include "store/dataset.h"
#include "tags/tag_string.h"

namespace bm {

QString sqlStringLiteral(const QString& s) { return '\'' + QString(s).replace('\'', QStringLiteral("''")) + '\''; }

QString tagFilterCondition(const QString& tagFilterText) {
    QStringList terms;
    // A day's Tags hold a tag with a double quote in its written form, the quote doubled: look
    // for that form, or such a tag would never be found.
    for (const QString& tag : readTagString(tagFilterText, false))
        terms << QStringLiteral("INSTR(Tags, %1) > 0").arg(sqlStringLiteral(QString(tag).replace('"', QStringLiteral("\"\""))));
    if (terms.isEmpty()) return {};
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" AND ")) + QStringLiteral(")");
}

DayListQuery buildDayListQuery(const DayListState& s) {
    DayListQuery q;
    QStringList lines{QStringLiteral("SELECT * FROM DAYS WHERE 1=1")};
    if (s.displayRange == DisplayRange::Month) {
        lines << QStringLiteral(" AND MONTHNO = :MonthNo AND YEARNO = :YearNo");
        q.params.insert(QStringLiteral("MonthNo"), s.selectedMonth);
        q.params.insert(QStringLiteral("YearNo"), s.selectedYear);
    } else if (s.displayRange == DisplayRange::Year) {
        lines << QStringLiteral(" AND YEARNO = :YearNo");
        q.params.insert(QStringLiteral("YearNo"), s.selectedYear);
    }
    if (s.selectedAccountId > 0) {
        lines << QStringLiteral(" AND IdNoAccount = :IdNoAccount");
        q.params.insert(QStringLiteral("IdNoAccount"), s.selectedAccountId);
    }
    if (!s.tagFilterText.trimmed().isEmpty() && s.tagFilterOn) {
        const QString cond = tagFilterCondition(s.tagFilterText);
        if (!cond.isEmpty()) lines << cond;
    }
    lines << QStringLiteral(" ORDER BY YEARNO DESC, MONTHNO DESC");
    q.sql = lines.join('\n');
    return q;
}

void reopenDayList(DataSet& days, const DayListState& s) {
    days.close();
    const DayListQuery q = buildDayListQuery(s);
    days.setSql(q.sql);
    days.clearParams();
    for (auto it = q.params.begin(); it != q.params.end(); ++it) days.setParam(it.key(), it.value());
    days.open();
}

bool currentDayMissing(const DataSet& days) {
    return !days.isActive() || !days.hasCurrent() || days.asString(QStringLiteral("Date")).trimmed().isEmpty();
}

QString currentDayDateText(const DataSet& days) {
    if (currentDayMissing(days)) return {};
    return shortDateText(days.asDate(QStringLiteral("Date")));
}

void writePendingDay(DataSet& days, const std::function<void()>& undoChoice) {
    try {
        days.postPending();
    } catch (...) {
        // The list still shows the former choice: so does the control the user just changed.
        if (undoChoice) undoChoice();
        throw;
    }
}

QString monthName(int month) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

int stepYear(int year, int delta) {
    const int y = year + delta;
    return y < 1 ? 1 : y;
}

void stepMonth(int& month, int& year, int delta) {
    month += delta;
    if (month > 12) {
        month = 1;
        year = stepYear(year, 1);
    } else if (month < 1) {
        month = 12;
        year = stepYear(year, -1);
    }
}

}  // namespace bm
