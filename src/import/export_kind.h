#pragma once
// Recognises the exports of the three platforms by their first line, so that a trader who picked
// the wrong grid or the wrong platform is told so before anything is read.
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

enum class ExportKind {
    Unknown,
    NinjaTraderTrades,      // what the NinjaTrader importer reads
    NinjaTraderExecutions,  // Instrument,Action,Quantity,Price,Time,ID,E/X,...
    NinjaTraderOrders,      // Instrument,Action,Type,Quantity,Limit,Stop,State,Filled,...
    TradovatePerformance,   // what the Tradovate importer reads
    TradovateOrders,        // orderId,Account,Order ID,B/S,Contract,...
    TradovateFills,         // _id,_orderId,...,Fill ID,...
};

ExportKind recogniseExport(const QString& firstLine);
// What to tell the trader who started `picked` on a file of this kind; empty when that importer
// reads it, or when the kind is not known (the importer then reports what it finds).
QString wrongExportText(Platform picked, ExportKind kind);
// The same for a file: its first line, a byte-order mark aside. Empty when it cannot be read.
QString wrongExportTextForFile(Platform picked, const QString& path);

// The import window's file chooser: export files first, anything second.
QString importFileFilter();

}  // namespace bm::imp
