#pragma once
#include <QString>
#include <QStringList>

namespace bm {

// Makes a data folder ready for a first start: the folder, an empty journal with its six tables,
// the three tag lists and a day-note template. Never overwrites anything that exists.
// Returns the paths it created.
QStringList initDataFolder(const QString& dataDir);

}  // namespace bm
