#pragma once
#include <QString>

namespace bm {

// Windows private-profile (INI) semantics on a file of our own: every call opens the file,
// does its one read or write and closes it again.
//  - section and key names match without regard to letter case;
//  - a read returns the entry's text (at most 2047 characters) or `def` when the file, the
//    section or the key is missing; a key present with an empty value reads as "";
//  - a write replaces the value in place, or appends the entry at the end of its section,
//    or appends the section with the entry at the end of the file; CR LF line ends;
//  - a refused write throws Error("Unable to write to <path>").
QString profileRead(const QString& file, const QString& section, const QString& key,
                    const QString& def);
void profileWrite(const QString& file, const QString& section, const QString& key,
                  const QString& value);

}  // namespace bm
