#pragma once
#include <QFrame>
#include <functional>

class QToolButton;
class QLabel;

// A pop-up of months: one row per year, twelve month buttons a row, so that any month of the
// last few years is one click away. The arrows page to earlier or later years.
class TMonthPicker : public QFrame {
    Q_OBJECT
public:
    // Shows the years up to `year` + 1, the chosen month marked; `chosen` gets month and year.
    TMonthPicker(int month, int year, std::function<void(int month, int year)> chosen, QWidget* parent = nullptr);

    static constexpr int kYears = 5;
    // The button of a month shown, or null.
    QToolButton* monthButton(int month, int year) const;
    int firstYear() const { return firstYear_; }
    QToolButton* btnEarlier = nullptr;
    QToolButton* btnLater = nullptr;

private:
    void fill();

    int month_, year_, firstYear_;
    std::function<void(int, int)> chosen_;
    QWidget* grid_ = nullptr;
};
