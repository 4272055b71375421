#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportRithmic(ImportRun& run, TextLines& lines);
// The identity of every trade the file holds, in file order.
// The lines are parsed on a worker thread; `each` runs on the caller's.
void IdentitiesRithmic(TextLines& lines, const EachIdentity& each);

}  // namespace bm::imp
