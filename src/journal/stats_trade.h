#pragma once
// What the statistics read of one trade.
#include <QString>
#include <limits>

namespace bm {

struct StatsTrade {
    qint64 id = 0;
    qint64 ticksScalp = 0, ticksRunner = 0;
    qint64 contScalp = 0, contRunner = 0;
    double sumTotal = 0;  // net result, costs included
    QString setup;        // TradeSetup as written
    QString market;       // the instrument's TickId
    bool isLong = true;
    // Where the trade's times were recorded (imported trades): the entry as seconds after
    // midnight and the time held in seconds; -1 where none is known.
    qint32 entrySecond = -1, holdSeconds = -1;
    // Worst and best open result (MAE, MFE) as the platform's export gives them; NaN where none.
    double mae = std::numeric_limits<double>::quiet_NaN(), mfe = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace bm
