#pragma once
#include "settings/theme.h"

namespace bm {

// Puts the theme's palette on the application; every window follows at once. "Follow the
// desktop" takes the dark palette when the desktop's own colours are dark.
void applyTheme(Theme t);
// The desktop's wish, from its colour scheme or its own palette as the program started.
bool desktopPrefersDark();
// The palette in force is the dark one.
bool darkThemeActive();

}  // namespace bm
