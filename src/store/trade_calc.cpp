#include "store/trade_calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "store/int_text.h"

namespace bm {
namespace {

// Leg products and the contract sum wrap at 32 bits, as journal results always have;
// unsigned arithmetic gives those bits without undefined behaviour.
int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Increments a string of decimal digits by one in its last place; returns the carry.
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

}  // namespace

TradeResult calcTrade(const TradeLegs& legs, double tickValue, double cost) {
    const double scalp = mul32(legs.ticksScalp, legs.contScalp) * tickValue;
    const double runner = mul32(legs.ticksRunner, legs.contRunner) * tickValue;
    const double fees = add32(legs.contScalp, legs.contRunner) * cost;
    return {fees, (scalp + runner) - fees};
}

// Rounds on the digits a person reads. A computed result carries binary error far below a cent
// (15.625 - 8.72 arrives as 6.904999999999999, 1.005 is stored as 1.00499999...), so the value
// is first written with nine decimals, fewer where nine would reach below a double's fifteen
// good digits, which rounds that error away; the half cent is decided on those digits.
double roundMoney(double v) {
    if (!std::isfinite(v)) return v;
    const double magnitude = std::fabs(v);
    const int wholeDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::clamp(15 - wholeDigits, 3, 9);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return v;
    std::string text(buf, res.ptr);

    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    frac.resize(std::max<size_t>(frac.size(), 3), '0');

    std::string digits = whole + frac.substr(0, 2);
    if (frac[2] >= '5' && incrementDigits(digits)) digits.insert(digits.begin(), '1');
    digits.insert(digits.size() - 2, 1, '.');
    double rounded = 0;  // from_chars: free of the C locale's decimal point
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    if (rounded == 0) return 0.0;  // no "-0.00"
    return negative ? -rounded : rounded;
}

// The shown text is the stored value, so every size is shown in full with its two decimals:
// cutting to eight significant digits would show cents that are not there from a million on,
// and an exponent form from 100,000,000 on.
QString formatMoney(double v, const QLocale& locale) { return locale.toString(roundMoney(v), 'f', 2); }

int32_t parseLegInteger(const QString& text) { return int32FromText(text); }

}  // namespace bm
