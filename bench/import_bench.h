// The import_nt8 case of the benchmark: 10,000 NinjaTrader lines into the journal as the import
// window does it (each trade with its day's sum, committed in chunks), beside the same rows parsed
// and inserted in one transaction with no look-ups.
#pragma once
#include <QString>

namespace bm {
class Database;
}

namespace bench {

struct ImportFigures {
    double oursMs = 0;
    double limitMs = 0;
    int trades = 0;
    QString failure;  // not empty: the run showed a message or wrote the wrong rows
};

ImportFigures measureImportNt8(bm::Database& db, int runs);

}  // namespace bench
