#pragma once
#include <QStringList>

namespace bm {

// brindlemark-cli export --csv FILE and report --pdf FILE over the days of the stats filter.
// 0 done; 1 the file could not be written; 2 wrong usage; kExitUnusableJournal when the journal
// cannot be read.
int runExport(QStringList& args);
int runReport(QStringList& args);
const char* exportUsage();

}  // namespace bm
