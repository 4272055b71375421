#pragma once
// Writes that change a day's trades or remove a day. Each one is a single transaction, so a
// crash, a full disk or a failing statement never leaves a day sum that disagrees with its
// trades, nor trades or charts of a day that is gone.
#include <functional>
#include <initializer_list>

namespace bm {

class Database;
class DataSet;

// Runs `change` on the current day's trades and stores the day's new sum in the same
// transaction. When anything fails nothing of it stays: the day and trade lists are read again
// so they agree with the file, and the error is thrown on. With no current day only `change`
// is committed, as there is no sum to store.
void writeTradesWithDaySum(Database& db, DataSet& days, DataSet& trades, const std::function<void()>& change);

// Posts the trade being typed together with its day's sum. When the trade itself cannot be
// written it stays in edit as it was; when the sum cannot be written the trade is not stored
// either and is put back into edit with what was typed, so the trader can retry.
void saveTradeWithDaySum(Database& db, DataSet& days, DataSet& trades);

// Deletes the current trade (all of the day's trades) and stores the day's new sum.
void deleteTradeWithDaySum(Database& db, DataSet& days, DataSet& trades);
void deleteAllTradesWithDaySum(Database& db, DataSet& days, DataSet& trades);

// Deletes the current day with the rows of its detail lists (trades, charts). On a failure the
// caller reads the lists again: the rows in memory may no longer match the rolled-back file.
void deleteDayWithDetails(Database& db, DataSet& days, std::initializer_list<DataSet*> details);

}  // namespace bm
