#pragma once
#include <QColor>
#include <QString>
#include <optional>

namespace bm {

// A colour as stored: 0x00BBGGRR.
using TColor = quint32;

inline constexpr const char* kDefaultColorWin = "$00E1FDE2";
inline constexpr const char* kDefaultColorLoose = "$00E6E1FD";

// Switch texts: written "-1" / "0"; read: a number (user's or C format) is on when not zero,
// else "True"/"False" in any case; anything else is not a switch.
QString switchToText(bool on);
std::optional<bool> textToSwitch(const QString& text);

// Colour texts: written as the first colour name with that value, else "$" + 8 upper-case hex
// digits. Read from a colour name (any case), "$hex", a decimal number, "#rrggbb" or "#rgb".
QString colorToText(TColor c);
std::optional<TColor> textToColor(const QString& text);
QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);

// The colour-name table (name, value), first entry of a value wins on writing.
struct ColorName {
    const char* name;
    TColor value;
};
const ColorName* colorNames(int* count);

// File names inside the data folder.
QString settingsFile(const QString& homePath);  // settings.ini
QString startupFile(const QString& homePath);   // Startup.ini

// The settings the main window keeps in memory.
struct Settings {
    TColor colorWin = 0x00E1FDE2;
    TColor colorLoose = 0x00E6E1FD;
    bool colorTrade = true;
    bool colorDay = true;
    bool colorCalendar = true;
    bool addTemplate = true;
    QString fileTemplate = QStringLiteral("daynotetemplate.rtf");
    bool updateCheck = true;
    bool restructureDays = true;
    bool restructureAccounts = true;
};

// Reads settings.ini and Startup.ini of the data folder in the documented order. A switch or
// colour text that no conversion accepts falls back to the key's default.
Settings readSettings(const QString& homePath, const QString& defaultWin = kDefaultColorWin,
                      const QString& defaultLoose = kDefaultColorLoose);

// The new-trade leg defaults, as text, read at every opening of the entry dialog.
struct LegDefaults {
    QString contractScalp, contractRunner, targetScalp, targetRunner;
};
LegDefaults readLegDefaults(const QString& homePath);

}  // namespace bm
