#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportTradovate(ImportRun& run, TextLines& lines);
// The identity of every trade the file holds, in file order, up to a row that would stop the run.
// The lines are parsed on a worker thread; `each` runs on the caller's.
void IdentitiesTradovate(TextLines& lines, const EachIdentity& each);

}  // namespace bm::imp
