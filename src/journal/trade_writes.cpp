#include "journal/trade_writes.h"

#include <vector>

#include "journal/day_sum.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/import_history.h"

namespace bm {

namespace {

// Brings the lists back in line with the file after a rollback. Best effort: the error that
// caused the rollback is the one the trader needs to see.
// A day row already in edit before the write (a note being typed) is left as it is.
void rereadLists(DataSet& days, DataSet& trades, bool dayWasEditing) {
    try {
        if (!dayWasEditing) {
            days.cancel();  // a sum left in edit by the failed write
            if (days.isActive()) days.refresh();
        }
        trades.cancel();
        if (trades.isActive()) trades.refresh();
    } catch (...) {
    }
}

}  // namespace

void writeTradesWithDaySum(Database& db, DataSet& days, DataSet& trades, const std::function<void()>& change) {
    const bool dayWasEditing = days.isEditing();
    try {
        Database::Transaction tx(db);
        change();
        updateDaySum(days, trades);
        tx.commit();
    } catch (...) {
        // The transaction is rolled back by now (its scope is left); the lists follow the file.
        rereadLists(days, trades, dayWasEditing);
        throw;
    }
}

void saveTradeWithDaySum(Database& db, DataSet& days, DataSet& trades) {
    if (!trades.isEditing()) return;
    const bool inserting = trades.state() == DataSet::State::Insert;
    const int keyField = trades.fieldIndex(QStringLiteral("IdNoTrade"));
    const bool dayWasEditing = days.isEditing();
    bool posted = false;
    std::vector<QVariant> typed;
    try {
        Database::Transaction tx(db);
        trades.post();  // a failure here leaves the trade in edit, nothing written
        posted = true;
        typed.reserve(size_t(trades.fieldCount()));
        for (int f = 0; f < trades.fieldCount(); ++f) typed.push_back(trades.value(f));
        const QVariant id = keyField >= 0 ? trades.value(keyField) : QVariant();
        updateDaySum(days, trades);
        tx.commit();
        // The sum walked the list to its end; the saved trade stays the current one.
        if (!id.isNull())
            for (int r = 0; r < trades.recordCount(); ++r)
                if (trades.valueAt(r, keyField) == id) {
                    trades.moveTo(r);
                    break;
                }
    } catch (...) {
        if (!posted) throw;
        rereadLists(days, trades, dayWasEditing);
        // The list no longer holds the rolled-back trade: put what was typed back into edit.
        try {
            if (inserting)
                trades.append();
            else
                trades.edit();
            for (int f = 0; f < trades.fieldCount(); ++f) {
                const FieldDef& def = trades.field(f);
                if (def.inTable && !def.lazy && f != keyField) trades.setValue(f, typed[size_t(f)]);
            }
        } catch (...) {
        }
        throw;
    }
}

void deleteTradeWithDaySum(Database& db, DataSet& days, DataSet& trades) {
    writeTradesWithDaySum(db, days, trades, [&] {
        trades.remove();
        forgetDeletedImportedTrades(db, days.value(QStringLiteral("IdNoDays")).toLongLong());
    });
}

void deleteAllTradesWithDaySum(Database& db, DataSet& days, DataSet& trades) {
    writeTradesWithDaySum(db, days, trades, [&] {
        ControlsDisabled quiet({&trades});
        trades.first();
        while (!trades.isEmpty()) trades.remove();
        forgetDeletedImportedTrades(db, days.value(QStringLiteral("IdNoDays")).toLongLong());
        quiet.resume();
    });
}

void deleteDayWithDetails(Database& db, DataSet& days, std::initializer_list<DataSet*> details) {
    Database::Transaction tx(db);
    ControlsDisabled quiet(details);
    for (DataSet* detail : details) {
        detail->first();
        while (!detail->isEmpty()) detail->remove();
    }
    const qint64 dayId = days.value(QStringLiteral("IdNoDays")).toLongLong();
    days.remove();
    forgetDeletedImportedTrades(db, dayId);
    tx.commit();
    quiet.resume();
}

}  // namespace bm
