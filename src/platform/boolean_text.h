#pragma once
#include <QString>
#include <optional>

namespace bm {

// The one reading of a stored or typed switch: "True"/"False" in any letter case, or a number
// (zero is off; "-1" is how the journal writes on). Anything else is no boolean at all.
std::optional<bool> readBooleanText(const QString& text);

}  // namespace bm
