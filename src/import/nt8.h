#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportNT8(ImportRun& run, TextLines& lines, const QString& dateFormat);
// The identity of every trade the file holds, in file order, up to a row that would stop the run.
// The lines are parsed on a worker thread; `each` runs on the caller's.
void IdentitiesNT8(TextLines& lines, const QString& dateFormat, const EachIdentity& each);

}  // namespace bm::imp
