#pragma once
// For an account with rules, on the statistics page: its end-of-day balance, its floor as a step
// line and the days that broke a rule, over the dates of the listed days.
#include <QChartView>
#include <QDate>

#include "store/p_dbmodule.h"

class QLineSeries;
class QScatterSeries;

class TAccountBalanceChart : public QChartView {
    Q_OBJECT
public:
    explicit TAccountBalanceChart(TdbModule& dm, QWidget* parent = nullptr);

    // Draws the account's balance from `from` to `to`; hides itself for no account (0) or an
    // account without rules.
    void showAccount(int accountId, const QDate& from, const QDate& to);

    QLineSeries* balance() const { return balance_; }
    QLineSeries* floor() const { return floor_; }
    QScatterSeries* breaks() const { return breaks_; }

private:
    TdbModule& dm_;
    QLineSeries* balance_ = nullptr;
    QLineSeries* floor_ = nullptr;
    QScatterSeries* breaks_ = nullptr;
};
