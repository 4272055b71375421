#pragma once
// A file layer over the platform's that gathers the engine's writes to a write-ahead log and
// hands each commit to the system as one write. A commit of a trade is eight small writes (a
// header and a page for each of four pages); one write costs the system an eighth of the calls
// and a third of the dirtied blocks. Nothing else changes: every commit is in the log before the
// engine publishes it to readers, and every failed write is reported to the statement that made it.
namespace bm {

// Registers the layer on first use (not as the process's default) and returns its name for
// sqlite3_open_v2; null when it could not be registered, and the engine's default then serves.
const char* walBatchingVfs();

}  // namespace bm
