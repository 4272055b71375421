#pragma once
#include <QList>
#include <QString>

#include "import/import_run.h"

namespace bm::imp {

class TextLines;

// Reads the rows of an export file into the run's journal; shows the message of a stop itself.
Outcome ImportNT8(ImportRun& run, TextLines& lines, const QString& dateFormat);
// The identity of every trade the file holds, in file order, up to a row that would stop the run.
QList<quint64> IdentitiesNT8(TextLines& lines, const QString& dateFormat);

}  // namespace bm::imp
