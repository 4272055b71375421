#pragma once
#include <QVariant>

#include "settings/settings_values.h"

namespace bm {

// Background of a result cell (a day's or a trade's P & L) while the grid's switch is on: the
// win or loss colour of the settings; invalid for break-even, no value or the switch off, so
// the grid keeps its own colours. In the dark theme a light colour is shown darkened (same hue).
QVariant resultCellColor(const Settings& settings, bool switchOn, const QVariant& value);

}  // namespace bm
