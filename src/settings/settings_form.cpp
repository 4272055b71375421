/*
 * Carries the settings dialog's values between SettingsForm and settings.ini: loading gathers
 * readSettings, readLegDefaults and readTheme, and saving writes each key back as text those
 * readers accept, then the theme.
 */
#include "settings/settings_form.h"

#include "platform/profile.h"

namespace bm {
namespace {
const QString kSection = QStringLiteral("Settings");
}

SettingsForm loadSettingsForm(const QString& homePath, const QString& defaultWin, const QString& defaultLoose) {
    const Settings s = readSettings(homePath, defaultWin, defaultLoose);
    // The four leg fields arrive as stored text from readLegDefaults, with no check that they hold
    // digits.
    const LegDefaults legs = readLegDefaults(homePath);
    SettingsForm f;
    f.contractScalp = legs.contractScalp;
    f.contractRunner = legs.contractRunner;
    f.targetScalp = legs.targetScalp;
    f.targetRunner = legs.targetRunner;
    f.colorWin = s.colorWin;
    f.colorLoose = s.colorLoose;
    f.colorTrade = s.colorTrade;
    f.colorDay = s.colorDay;
    f.colorCalendar = s.colorCalendar;
    f.fileTemplate = s.fileTemplate;
    f.addTemplate = s.addTemplate;
    f.updateCheck = s.updateCheck;
    f.theme = readTheme(homePath);
    return f;
}

void saveSettingsForm(const QString& homePath, const SettingsForm& f) {
    const QString ini = settingsFile(homePath);
    auto put = [&](const char* key, const QString& value) { profileWrite(ini, kSection, QLatin1String(key), value); };
    put("ContractScalp", f.contractScalp);
    put("ContractRunner", f.contractRunner);
    put("TargetScalp", f.targetScalp);
    put("TargetRunner", f.targetRunner);
    // A colour that matches a table entry is written as that entry's name, otherwise as "$" and
    // hex; textToColor reads both forms back.
    put("ColorWin", colorToText(f.colorWin));
    put("ColorLoose", colorToText(f.colorLoose));
    put("ColorTrade", switchToText(f.colorTrade));
    put("ColorDay", switchToText(f.colorDay));
    put("ColorCalendar", switchToText(f.colorCalendar));
    put("FileTemplate", f.fileTemplate);
    put("AddTemplate", switchToText(f.addTemplate));
    // The key's spelling matches the one readSettings reads.
    put("Updatecheck", switchToText(f.updateCheck));
    writeTheme(homePath, f.theme);
}

}  // namespace bm
