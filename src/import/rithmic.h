#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportRithmic(ImportRun& run, TextLines& lines);
// The identity of every trade the file holds, in file order.
QList<quint64> IdentitiesRithmic(TextLines& lines);

}  // namespace bm::imp
