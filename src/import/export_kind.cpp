/*
 * Tells from the header line of a CSV export which platform grid or report it came from. When that
 * export is not the one the chosen import takes, it writes the warning to show. Column names are
 * compared in lower case with surrounding quotes removed. The recognisers are tried in a fixed
 * order, and the first whose columns are all present wins.
 */
#include "import/export_kind.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace bm::imp {
namespace {

QSet<QString> columnNames(const QString& line) {
    // The separator is ';' only when it occurs more often than ','. For example, "a;b,c;d" has two
    // semicolons against one comma and splits on ';'. A tie goes to ','.
    const QChar sep = line.count(QLatin1Char(';')) > line.count(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
    QSet<QString> names;
    for (QString c : line.split(sep)) {
        c = c.trimmed();
        // Only one pair of enclosing quotes is stripped. Lower-casing makes every later check
        // case-insensitive, and empty cells are dropped.
        if (c.size() >= 2 && c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"'))) c = c.mid(1, c.size() - 2);
        if (!c.isEmpty()) names.insert(c.toLower());
    }
    return names;
}

bool hasAll(const QSet<QString>& names, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted)
        if (!names.contains(QString::fromLatin1(w))) return false;
    return true;
}

const QString kNinjaTraderAdvice = QStringLiteral("Export the Trades grid of the Trade Performance window.");
const QString kTradovateAdvice = QStringLiteral("Export the Performance report (Reports, Performance tab).");

}  // namespace

ExportKind recogniseExport(const QString& firstLine) {
    QString line = firstLine;
    // A leading byte-order mark would otherwise stick to the first column name and stop it from
    // matching.
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    const QSet<QString> n = columnNames(line);
    // This check comes before the Executions one. A header that carries the columns of both is
    // therefore taken as the Trades grid.
    if (hasAll(n, {"trade number", "instrument", "market pos.", "entry price", "exit price"}))
        return ExportKind::NinjaTraderTrades;
    if (hasAll(n, {"instrument", "action", "quantity", "price", "time", "e/x"}))
        return ExportKind::NinjaTraderExecutions;
    if (hasAll(n, {"instrument", "action", "type", "state", "filled"})) return ExportKind::NinjaTraderOrders;
    if (hasAll(n, {"symbol", "buyfillid", "sellfillid", "pnl"})) return ExportKind::TradovatePerformance;
    // Either of two column sets marks a Fills file.
    if (hasAll(n, {"fill id", "b/s"}) || hasAll(n, {"_orderid", "_price"})) return ExportKind::TradovateFills;
    if (hasAll(n, {"orderid", "b/s", "contract"}) || hasAll(n, {"order id", "b/s", "status"}))
        return ExportKind::TradovateOrders;
    return ExportKind::Unknown;
}

QString wrongExportText(Platform picked, ExportKind kind) {
    QString what, advice;
    // The NinjaTrader kinds keep this default, and each Tradovate kind overrides it.
    Platform home = Platform::NinjaTrader;
    switch (kind) {
        case ExportKind::Unknown:
            return {};
        case ExportKind::NinjaTraderTrades:
            what = QStringLiteral("This is NinjaTrader's Trades grid.");
            break;
        case ExportKind::NinjaTraderExecutions:
            what = QStringLiteral("This is NinjaTrader's Executions grid.");
            advice = kNinjaTraderAdvice;
            break;
        case ExportKind::NinjaTraderOrders:
            what = QStringLiteral("This is NinjaTrader's Orders grid.");
            advice = kNinjaTraderAdvice;
            break;
        case ExportKind::TradovatePerformance:
            home = Platform::Tradovate;
            what = QStringLiteral("This is Tradovate's Performance report.");
            break;
        case ExportKind::TradovateOrders:
            home = Platform::Tradovate;
            what = QStringLiteral("This is Tradovate's Orders file.");
            advice = kTradovateAdvice;
            break;
        case ExportKind::TradovateFills:
            home = Platform::Tradovate;
            what = QStringLiteral("This is Tradovate's Fills file.");
            advice = kTradovateAdvice;
            break;
    }
    // Only the Trades grid and the Performance report have no advice, as they are the files the
    // importers read. Picked on their own platform's page, they need no warning.
    if (advice.isEmpty() && picked == home) return {};  // the importer's own file
    QString text = what;
    if (!advice.isEmpty()) text += QLatin1Char(' ') + advice;
    // For example, the Trades grid picked on the Tradovate page reads "This is NinjaTrader's
    // Trades grid. Start its import from the Ninjatrader page." A Fills file picked on the
    // Tradovate page gets its advice but no page hint.
    if (picked != home)
        text += home == Platform::NinjaTrader ? QStringLiteral(" Start its import from the Ninjatrader page.")
                                              : QStringLiteral(" Start its import from the Tradovate page.");
    return text;
}

QString wrongExportTextForFile(Platform picked, const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty text, so no warning is shown for it.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // A header line is short; an export without line breaks is no known export.
    const QByteArray head = f.readLine(4096);
    return wrongExportText(picked, recogniseExport(QString::fromUtf8(head).trimmed()));
}

// Both .csv and .txt are offered, with a fallback to all files.
QString importFileFilter() { return QStringLiteral("CSV files (*.csv *.txt);;All files (*)"); }

}  // namespace bm::imp
