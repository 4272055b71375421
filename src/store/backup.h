#pragma once
#include <QString>

namespace bm {

// Copies the journal at `source` to `target` with SQLite's online backup, so the copy is
// consistent even while the program is writing to the journal. The copy is made beside the
// target and renamed over it only when complete: an interrupted backup never leaves a half
// file at the target. The copy is a single file (no -wal beside it). Returns the page count.
// Throws bm::Error with the engine's or the file system's message.
int backupJournal(const QString& source, const QString& target);

}  // namespace bm
