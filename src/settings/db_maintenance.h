#pragma once
// The journal file's check and sweep, each on a connection of its own that is closed again at once;
// the journal's own connection and data sets stay as they are.
#include <QString>
#include <QStringList>

namespace bm {

struct DatabaseCheck {
    bool ok = false;
    QStringList problems;  // the check's rows when it is not sound
};

// Runs the full integrity check. Sound: no row, or one row reading "ok" in any case. A file that
// cannot be opened or checked throws Error with the engine's text.
DatabaseCheck checkDatabaseFile(const QString& path);

// Rebuilds the file so the space of deleted rows is given back (VACUUM, then the write-ahead log is
// folded back in so the file itself shrinks). Throws Error with the engine's text, for example when
// another connection holds the file; a failed sweep leaves the file as it was.
void sweepDatabaseFile(const QString& path, int busyTimeoutMs = 2000);

}  // namespace bm
