#pragma once
#include <QString>

namespace bm {

// The documents folder as the desktop reports it; tests and the command line point it elsewhere.
QString documentsFolder();
void setDocumentsFolderOverride(const QString& dir);  // empty: back to the desktop's own

// Documents folder + "/Brindlemark", no trailing separator.
QString dataFolder();
// Joins a file name to a folder with the platform separator.
QString joinPath(const QString& folder, const QString& name);

}  // namespace bm
