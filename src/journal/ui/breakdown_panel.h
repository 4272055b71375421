#pragma once
#include <QWidget>

#include "journal/statistics.h"

class QComboBox;
class QTableWidget;

// The "Breakdown" section of the statistics page: one table of the last run's trades grouped
// by the kind chosen in the selector, sortable by any column.
class TBreakdownPanel : public QWidget {
    Q_OBJECT
public:
    enum Kind { Setup, Tag, Market, Side, Weekday, Month, Hour, HoldTime, Leg };

    explicit TBreakdownPanel(QWidget* parent = nullptr);

    QComboBox* cbBreakdown = nullptr;
    QTableWidget* BreakdownTable = nullptr;

    void setResult(const bm::StatisticsResult& r);
    void showKind(Kind k);
    Kind kind() const;

Q_SIGNALS:
    // A tag row was double-clicked: the day list may filter on it.
    void tagChosen(const QString& tag);

private:
    void fill();

    bm::StatisticsResult result_;
};
