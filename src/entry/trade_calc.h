#pragma once
#include <QLocale>
#include <QString>
#include <cstdint>

namespace bm {

struct TradeLegs {
    int32_t contScalp = 0, ticksScalp = 0, contRunner = 0, ticksRunner = 0;
};

struct TradeResult {
    double fees = 0;    // SumFees
    double total = 0;   // SumTotal
};

// Products of whole numbers in 32-bit arithmetic (wrapping like the original), then double.
TradeResult calcTrade(const TradeLegs& legs, double tickValue, double cost);

// Two decimals with the locale's digit grouping, at most eight significant digits.
QString formatMoney(double v, const QLocale& locale = QLocale());
// The stored value: rounded to two decimals, half away from zero on the shown digits.
double roundMoney(double v);

// StrToInt: optional sign and decimal digits (or $hex), surrounding blanks allowed.
// Throws Error("'<text>' is not a valid integer value").
int32_t parseLegInteger(const QString& text);

}  // namespace bm
