#include "widgets/result_color.h"

#include "store/trade_calc.h"
#include "widgets/theme_apply.h"

namespace bm {

QVariant resultCellColor(const Settings& settings, bool switchOn, const QVariant& value) {
    if (!switchOn || !value.isValid() || value.isNull()) return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Colour by the value shown: a sum of cents that shows as 0.00 is break-even.
    const double shown = roundMoney(d);
    if (!ok || shown == 0.0) return {};
    return resultCellShade(shown > 0 ? settings.colorWin : settings.colorLoose, darkThemeActive());
}

}  // namespace bm
