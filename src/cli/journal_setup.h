#pragma once
#include <QString>
#include <QStringList>

namespace bm {

// Makes a data folder ready for a first start: the folder, a journal with its six tables and no
// days (its instrument list holds the common index, energy, metal, currency and bond futures),
// the three tag lists and a day-note template. Never overwrites anything that exists.
// Returns the paths it created.
QStringList initDataFolder(const QString& dataDir);

}  // namespace bm
