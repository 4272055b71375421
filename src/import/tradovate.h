#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportTradovate(ImportRun& run, TextLines& lines);
// The identity of every trade the file holds, in file order, up to a row that would stop the run.
QList<quint64> IdentitiesTradovate(TextLines& lines);

}  // namespace bm::imp
