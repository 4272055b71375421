#pragma once
// The listed days and their trades as a CSV file a spreadsheet opens as it is: one line per
// trade with its day, a day without trades as one line with empty trade columns; RFC 4180
// quoting, UTF-8 with a byte-order mark, lines ending in CR LF.
#include <QList>
#include <QString>
#include <QStringList>

#include "store/database.h"

namespace bm {

QStringList tradeExportHeader();
// One field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds a comma,
// a quote, a CR or an LF.
QString csvField(const QString& text);
// A text a spreadsheet would take for a formula (=, +, -, @, a tab or a CR first) with an
// apostrophe in front: it opens as the text it is, and no formula typed into a day, or brought in
// by an export file, runs when the trader opens the file.
QString spreadsheetText(const QString& text);

struct ExportSummary {
    int days = 0, trades = 0;
};

// Writes the days with these ids, in this order, to `file` (replaced only once complete).
// Throws Error("Unable to write to <file>: <reason>").
ExportSummary exportTradesCsv(Database& db, const QList<qint64>& dayIds, const QString& file);

}  // namespace bm
