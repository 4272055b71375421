#pragma once
#include <QString>

namespace bm {

// The documents folder as the desktop reports it; tests and the command line point it elsewhere.
QString documentsFolder();
// Empty: back to the desktop's own. Returns the override it replaces.
QString setDocumentsFolderOverride(const QString& dir);

// Documents folder + "/Brindlemark", no trailing separator.
QString dataFolder();
// Joins a file name to a folder with the platform separator.
QString joinPath(const QString& folder, const QString& name);

// Copies the files of one folder (not its subfolders) into another, made when missing, so that a
// tool can work on a copy of a trader's data folder. False when a file could not be copied.
bool copyFolderFiles(const QString& from, const QString& to);

}  // namespace bm
