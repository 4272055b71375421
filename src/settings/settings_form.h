#pragma once
// The twelve keys of section Settings as the settings dialog shows and saves them.
#include <QString>

#include "settings/settings_values.h"
#include "settings/theme.h"

namespace bm {

struct SettingsForm {
    QString contractScalp, contractRunner, targetScalp, targetRunner;  // digits as typed
    TColor colorWin = 0x00E1FDE2;
    TColor colorLoose = 0x00E6E1FD;
    bool colorTrade = true;
    bool colorDay = true;
    bool colorCalendar = true;
    QString fileTemplate;
    bool addTemplate = true;
    bool updateCheck = true;
    Theme theme = Theme::Desktop;  // kept beside the twelve, in a section of its own
};

// Reads section Settings of settings.ini with every key's default.
SettingsForm loadSettingsForm(const QString& homePath, const QString& defaultWin = kDefaultColorWin,
                              const QString& defaultLoose = kDefaultColorLoose);
// Writes the twelve keys in their fixed order. A refused write throws "Unable to write to <file>";
// the keys after it are not written. The theme follows, in its own section.
void saveSettingsForm(const QString& homePath, const SettingsForm& form);

}  // namespace bm
