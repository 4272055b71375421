#pragma once
// The program's colour theme: the choice kept in settings.ini (a section of our own), the two
// palettes, and the colours the grids and calendars take in the dark one.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "settings/settings_values.h"

namespace bm {

enum class Theme { Light = 0, Dark = 1, Desktop = 2 };

// The names the settings dialog offers, by Theme value: "Light", "Dark", "Follow the desktop".
QStringList themeCaptions();
// As stored: "Light", "Dark", "Desktop"; anything else reads as Desktop, the default.
QString themeToText(Theme t);
Theme textToTheme(const QString& text);
Theme readTheme(const QString& homePath);
void writeTheme(const QString& homePath, Theme t);

QPalette lightPalette();
QPalette darkPalette();
// A palette reads as dark when its window colour is darker than its text.
bool isDarkPalette(const QPalette& p);

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double relativeLuminance(const QColor& c);
double contrastRatio(const QColor& a, const QColor& b);

// A win or loss colour as a result cell shows it: as chosen in the light theme; in the dark one
// a light colour keeps its hue and becomes dark, so that the grid's light text stays readable.
QColor resultCellShade(TColor chosen, bool dark);
// The calendars' fixed colours (black text, white and silver cells, grey lines, green and red
// money) as painted in the dark theme; other colours pass unchanged.
TColor darkCalendarColor(TColor c);

}  // namespace bm
