#pragma once

namespace bm {

class DataSet;

// Writes the plain sum of the current day's stored trade results into its SumTrades. Leaves the
// trades list on its last row. With no current day there is nothing to write: returns false.
bool updateDaySum(DataSet& days, DataSet& trades);

}  // namespace bm
