// The import_nt8 case of the benchmark: 10,000 NinjaTrader lines into the journal, each trade
// committed with its day's sum as the import window does it, beside the same rows parsed and
// inserted in one transaction with no look-ups.
#pragma once
#include <QString>

namespace bm {
class Database;
}

namespace bench {

struct ImportFigures {
    double oursMs = 0;
    double limitMs = 0;
    // The same number of trades committed one by one with their day's sum, nothing else: what
    // committing every trade costs on this disk, whoever writes them.
    double commitFloorMs = 0;
    int trades = 0;
    QString failure;  // not empty: the run showed a message or wrote the wrong rows
};

ImportFigures measureImportNt8(bm::Database& db, int runs);

}  // namespace bench
