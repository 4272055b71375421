/*
 * Stands in for the main window. Queries are answered from public fields the test fills in, and
 * each notification is logged as a tag in calls, which a test compares with the expected sequence.
 * applyTagFilter and setBusy also update state and busy, so what a dialog reads back afterwards
 * reflects what it set.
 */
#pragma once
// A JournalHost for dialog tests: records what the dialog asked of the main window.
#include <QStringList>
#include <QWidget>

#include "widgets/journal_host.h"

namespace bmtest {

class FakeHost : public bm::JournalHost {
public:
    QString home;
    QString version = QStringLiteral("1.0.0.1");
    bm::Settings settingsValue;
    // Starts with one account item, pairing 0 with "All", and accountId 0 selects it.
    QList<bm::AccountItem> accounts{{0, QStringLiteral("All")}};
    int accountId = 0;
    bm::DayListState state;
    QStringList calls;  // "settingsChanged", "accountsChanged", "refreshDayList", "applyTagFilter:<sql>", ...
    bool busy = false;
    // dialogParent returns this, which is null unless a test sets it.
    QWidget* win = nullptr;

    QString homePath() const override { return home; }
    QString currentVersion() const override { return version; }
    const bm::Settings& currentSettings() const override { return settingsValue; }
    void settingsChanged() override { calls << QStringLiteral("settingsChanged"); }
    QList<bm::AccountItem> accountItems() const override { return accounts; }
    int selectedAccountId() const override { return accountId; }
    void accountsChanged() override { calls << QStringLiteral("accountsChanged"); }
    bm::DayListState dayListState() const override { return state; }
    void refreshDayList() override { calls << QStringLiteral("refreshDayList"); }
    void showSavedDay(int dayId, const QDate& date) override {
        // Logged as "showSavedDay:<id>:<ISO date>".
        calls << QStringLiteral("showSavedDay:%1:%2").arg(dayId).arg(date.toString(Qt::ISODate));
    }
    void applyTagFilter(const QString& sql) override {
        state.tagFilterText = sql;
        state.tagFilterOn = true;
        calls << QStringLiteral("applyTagFilter:") + sql;
    }
    void showDateRange(const QDate& first, const QDate& last) override {
        calls << QStringLiteral("showDateRange:") + first.toString(Qt::ISODate) + QLatin1Char('/') +
                     last.toString(Qt::ISODate);
    }
    void daySumChanged() override { calls << QStringLiteral("daySumChanged"); }
    void dayTagsChanged() override { calls << QStringLiteral("dayTagsChanged"); }
    void chartsChanged() override { calls << QStringLiteral("chartsChanged"); }
    void showTradesPage() override { calls << QStringLiteral("showTradesPage"); }
    // Keeps the flag and logs "busy" for true and "idle" for false.
    void setBusy(bool b) override {
        busy = b;
        calls << (b ? QStringLiteral("busy") : QStringLiteral("idle"));
    }
    QWidget* dialogParent() override { return win; }
};

}  // namespace bmtest
