#pragma once
#include <QLocale>
#include <QString>
#include <cstdint>

namespace bm {

struct TradeLegs {
    int32_t contScalp = 0, ticksScalp = 0, contRunner = 0, ticksRunner = 0;
};

struct TradeResult {
    double fees = 0;   // SumFees
    double total = 0;  // SumTotal
};

// Products of whole numbers in 32-bit arithmetic (wrapping, as stored results always have), then
// double.
TradeResult calcTrade(const TradeLegs& legs, double tickValue, double cost);

// Two decimals with the locale's digit grouping, at most eight significant digits.
QString formatMoney(double v, const QLocale& locale = QLocale());
// The stored value: rounded to two decimals, half away from zero on the shown digits, after
// the binary error of the calculation has been rounded away.
double roundMoney(double v);

// A leg's text read by the same reader as a save of the leg (store/int_text.h), so that
// "Calculate" and "Save" give one verdict. Throws Error("'<text>' is not a valid integer value").
int32_t parseLegInteger(const QString& text);

}  // namespace bm
