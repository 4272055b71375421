#pragma once
#include <QStringList>

namespace bm {

// brindlemark-cli import: the window's importers without a window. 0 completed, 1 stopped,
// 2 wrong usage or a journal that cannot be used.
int runImportCommand(const QStringList& args);
const char* importUsage();

}  // namespace bm
