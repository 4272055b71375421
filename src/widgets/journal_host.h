#pragma once
// What the dialogs and pages may ask of the main window. The main window implements it; a test
// implements it in a few lines. Nothing below app/ knows the main window itself.
#include <QDate>
#include <QList>
#include <QString>

#include "journal/daylist_query.h"
#include "settings/settings_values.h"

class QWidget;

namespace bm {

// One entry of the account selector: id 0 is "All".
struct AccountItem {
    int id = 0;
    QString name;
};

class JournalHost {
public:
    virtual ~JournalHost() = default;

    // The data folder, without a trailing separator.
    virtual QString homePath() const = 0;
    // The program's version as major.minor.release.build.
    virtual QString currentVersion() const = 0;
    // The settings held in memory.
    virtual const Settings& currentSettings() const = 0;
    // settings.ini changed on disk: read it again and show what changed (colours, switches).
    virtual void settingsChanged() = 0;

    // The entries of the account selector, "All" first, and the account in force (0 = all).
    virtual QList<AccountItem> accountItems() const = 0;
    virtual int selectedAccountId() const = 0;
    // Accounts were added, renamed, (de)activated or deleted: refill the selector and the list.
    virtual void accountsChanged() = 0;

    // The view state of the day list (range, month, year, account, tag filter).
    virtual DayListState dayListState() const = 0;
    // Rebuild the day list from the view state (after a look-up borrowed it, after an import).
    virtual void refreshDayList() = 0;
    // A day was saved: show the month or year that holds `date` (as the range shows) and make the
    // day the current one when the list holds it.
    virtual void showSavedDay(int dayId, const QDate& date) = 0;
    // The tag filter chosen: remember its SQL, switch "Filter tags" to "Yes" and rebuild the list.
    virtual void applyTagFilter(const QString& tagFilterSql) = 0;
    // Show the days from first to last (after an import): the month of the last, or every day
    // when they span more than a year.
    virtual void showDateRange(const QDate& first, const QDate& last) = 0;

    // The current day's trades and its sum were stored (together): repaint what shows them.
    virtual void daySumChanged() = 0;
    // The current day's tags changed: rebuild its tag plates.
    virtual void dayTagsChanged() = 0;
    // The current day's charts changed: read the charts list again.
    virtual void chartsChanged() = 0;
    virtual void showTradesPage() = 0;

    // A long run (import, statistics) starts or ends: while busy the commands that change the
    // day list are disabled, so no second run can start inside the first.
    virtual void setBusy(bool busy) = 0;

    // The window dialogs centre on and parent to.
    virtual QWidget* dialogParent() = 0;
};

}  // namespace bm
