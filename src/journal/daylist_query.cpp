#include "journal/daylist_query.h"

#include <QSet>
#include <QStringList>

#include "platform/clock.h"
#include "store/dataset.h"
#include "tags/tag_string.h"

namespace bm {

namespace {

// SQLite refuses an expression nested deeper than 1,000 levels, and a chain of ANDs nests one
// level per term: past a few dozen terms they are grouped in parentheses, groups of groups as
// needed, so a thousand tags nest only a few dozen levels deep.
constexpr qsizetype kTermsPerGroup = 32;

QString joinBounded(QStringList terms) {
    while (terms.size() > kTermsPerGroup) {
        QStringList groups;
        for (qsizetype i = 0; i < terms.size(); i += kTermsPerGroup)
            groups << QLatin1Char('(') + terms.mid(i, kTermsPerGroup).join(QStringLiteral(" AND ")) + QLatin1Char(')');
        terms = groups;
    }
    return terms.join(QStringLiteral(" AND "));
}

}  // namespace

SqlCondition tagFilterCondition(const QString& tagFilterText, const QString& column) {
    SqlCondition c;
    QStringList terms;
    QSet<QString> seen;
    for (const QString& item : readTagString(tagFilterText, false)) {
        // A day's Tags hold a tag with a double quote in its written form, the quote doubled:
        // look for that form, or such a tag would never be found.
        const QString tag = QString(item).replace('"', QStringLiteral("\"\""));
        if (seen.contains(tag)) continue;
        seen.insert(tag);
        // Bound, never spliced into the text: a quote or a NUL in a tag stays a character of it.
        const QString name = QStringLiteral("Tag%1").arg(terms.size() + 1);
        c.params.insert(name, tag);
        terms << QStringLiteral("INSTR(%1, :%2) > 0").arg(column, name);
    }
    if (!terms.isEmpty()) c.sql = QStringLiteral(" AND (") + joinBounded(terms) + QStringLiteral(")");
    return c;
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
        const SqlCondition cond = tagFilterCondition(s.tagFilterText);
        if (!cond.sql.isEmpty()) {
            lines << cond.sql;
            q.params.insert(cond.params);
        }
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
