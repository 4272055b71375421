/*
 * Reads and writes the main window's last view as integers in one section of the settings file.
 * Reading checks each value against its own range and falls back to a default; writing stores
 * every field as decimal text.
 */
#include "journal/last_view.h"

#include <climits>

#include "platform/profile.h"
#include "settings/settings_values.h"

namespace bm {
namespace {
const QString kSection = QStringLiteral("LastView");

// Text that does not parse as an integer, or lies outside lo..hi, yields def; e.g. Month=13 reads
// as 0, and so does a blank Month.
int readInt(const QString& ini, const char* key, int def, int lo, int hi) {
    bool ok = false;
    const int v = profileRead(ini, kSection, QLatin1String(key), QString()).trimmed().toInt(&ok);
    return ok && v >= lo && v <= hi ? v : def;
}
}  // namespace

LastView readLastView(const QString& homePath) {
    const QString ini = settingsFile(homePath);
    LastView v;
    // Presence rests on the Range key alone: without it no other key is read and every field keeps
    // its default.
    v.present = !profileRead(ini, kSection, QStringLiteral("Range"), QString()).isEmpty();
    if (!v.present) return v;
    v.accountId = readInt(ini, "Account", 0, 0, INT_MAX);
    v.range = readInt(ini, "Range", 0, 0, 2);
    v.month = readInt(ini, "Month", 0, 1, 12);
    v.year = readInt(ini, "Year", 0, 1, 9999);
    v.sort = readInt(ini, "Sort", 1, 0, 1);
    bool ok = false;
    v.dayId = profileRead(ini, kSection, QStringLiteral("Day"), QString()).trimmed().toLongLong(&ok);
    if (!ok || v.dayId < 0) v.dayId = 0;
    return v;
}

void writeLastView(const QString& homePath, const LastView& v) {
    const QString ini = settingsFile(homePath);
    auto put = [&](const char* key, qint64 value) {
        profileWrite(ini, kSection, QLatin1String(key), QString::number(value));
    };
    put("Account", v.accountId);
    put("Range", v.range);
    put("Month", v.month);
    put("Year", v.year);
    put("Sort", v.sort);
    put("Day", v.dayId);
}

}  // namespace bm
