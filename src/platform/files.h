#pragma once
#include <QString>

namespace bm {

// A folder inside `base` that belongs to the user this program runs as, named `stem` and the
// user's id (the uid on Unix, the SID on Windows). Made with rights for that user alone; an
// existing one must be a real folder, not a link, owned by the user. Throws Error otherwise.
QString privateFolder(const QString& base, const QString& stem);

// Puts the file `from` in the place of `to` in one step, replacing whatever sits at that name
// (a link included) rather than following it. Throws Error with the system's reason.
void replaceFile(const QString& from, const QString& to);

}  // namespace bm
