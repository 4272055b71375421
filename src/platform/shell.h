#pragma once
#include <QString>

namespace bm {

// Hands a web address or a file to the desktop's default program. Tests replace the opener.
using ShellOpener = bool (*)(const QString& target);
bool shellOpen(const QString& target);
// nullptr: the desktop's own. Returns the opener it replaces.
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace bm
