#pragma once
// The instruments most futures day traders trade, with their tick sizes, tick values and typical
// round-trip costs per contract. A new journal starts with them and the demo journal trades them,
// so both agree on what a trade costs; the settings dialog changes them per journal.
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace bm {

struct InstrumentSpec {
    const char* id;  // the TickId column
    const char* name;
    double tickSize, tickValue, cost;
};

inline constexpr InstrumentSpec kStandardInstruments[] = {
    {"ES", "E-mini S&P 500", 0.25, 12.50, 4.50},      {"MES", "Micro E-mini S&P 500", 0.25, 1.25, 1.50},
    {"NQ", "E-mini Nasdaq-100", 0.25, 5.00, 4.50},    {"MNQ", "Micro E-mini Nasdaq-100", 0.25, 0.50, 1.50},
    {"YM", "E-mini Dow", 1.0, 5.00, 4.50},            {"MYM", "Micro E-mini Dow", 1.0, 0.50, 1.50},
    {"RTY", "E-mini Russell 2000", 0.10, 5.00, 4.50}, {"M2K", "Micro E-mini Russell 2000", 0.10, 0.50, 1.50},
    {"CL", "Crude Oil", 0.01, 10.00, 4.80},           {"MCL", "Micro Crude Oil", 0.01, 1.00, 1.60},
    {"GC", "Gold", 0.10, 10.00, 4.80},                {"MGC", "Micro Gold", 0.10, 1.00, 1.60},
    {"6E", "Euro FX", 0.00005, 6.25, 4.70},           {"ZN", "10-Year T-Note", 0.015625, 15.625, 3.80},
    {"ZB", "30-Year T-Bond", 0.03125, 31.25, 3.90},
};

// The entry of one instrument; an unknown id does not compile where it is used in a constant.
constexpr const InstrumentSpec& standardInstrument(std::string_view id) {
    for (const InstrumentSpec& s : kStandardInstruments)
        if (id == s.id) return s;
    throw std::out_of_range("unknown instrument");
}

}  // namespace bm
