#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace bm {

// The one reader of whole numbers typed by the trader, for a trade's legs and every integer
// column assigned by text, so that a calculation and a save never disagree about a text:
// surrounding blanks, an optional sign, then decimal digits or hexadecimal after "$" or "0x"
// (hexadecimal spells the 32 bits themselves: "$FFFFFFFF" is -1). No digit grouping, no
// fraction, nothing outside 32 bits.
std::optional<int32_t> readInt32(const QString& text);

// As readInt32; throws Error("'<text>' is not a valid integer value") for a text it refuses.
int32_t int32FromText(const QString& text);

}  // namespace bm
