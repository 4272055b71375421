#pragma once
#include <QStringList>

namespace bm {

// brindlemark-cli imports: the import runs, oldest first, as a table or a JSON array.
int runImportsCommand(QStringList& args);
// brindlemark-cli undo-import ID: what undoing the run would remove (exit 1), or, with --yes, the
// undo itself (exit 0). Exit 2 for an id no run has.
int runUndoImportCommand(QStringList& args);
const char* importHistoryUsage();

}  // namespace bm
