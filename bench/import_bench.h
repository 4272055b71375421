// The import_nt8 case of the benchmark: 10,000 NinjaTrader lines into the journal as the import
// window does it (each trade with its day's sum and its record in the import history, committed in
// chunks), beside the same rows inserted in one transaction with no look-ups and nothing to parse.
#pragma once
#include <QString>

namespace bm {
class Database;
}

namespace bench {

struct ImportFigures {
    double oursMs = 0;
    double limitMs = 0;
    double tradesAloneMs = -1;  // the limit without the import history's records
    int trades = 0;
    QString failure;  // not empty: the run showed a message or wrote the wrong rows
};

ImportFigures measureImportNt8(bm::Database& db, int runs);
// The same 10,000 lines imported a second time: the time of the run that finds all of them in the
// journal and, told to leave them out, writes none.
ImportFigures measureImportDuplicates(bm::Database& db, int runs);

}  // namespace bench
