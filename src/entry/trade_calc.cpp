#include "entry/trade_calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/error.h"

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

// Rounds on the shortest decimal text of the value, the digits a person reads, so that
// 1.005 (stored in binary as 1.00499999...) goes up like 46.875 does.
double roundMoney(double v) {
    if (!std::isfinite(v)) return v;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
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
QString formatMoney(double v, const QLocale& locale) {
    return locale.toString(roundMoney(v), 'f', 2);
}

int32_t parseLegInteger(const QString& text) {
    const auto invalid = [&text]() {
        return Error(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    };
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty()) throw invalid();

    uint64_t v = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        if (d < 0) throw invalid();
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) throw invalid();
    }
    if (base == 16) {
        // Hexadecimal spells the 32 bits themselves: $FFFFFFFF is -1.
        const uint32_t bits = static_cast<uint32_t>(v);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative) {
        if (v > 0x80000000ull) throw invalid();
        return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    }
    if (v > 0x7FFFFFFFull) throw invalid();
    return static_cast<int32_t>(v);
}

}  // namespace bm
