/*
 * Stores the theme choice in its own Appearance section of settings.ini, builds the light and dark
 * palettes, and adjusts stored colours for the dark theme. Luminance and contrast follow the WCAG
 * 2 formulas. isDarkPalette and resultCellShade use luminance to decide whether a palette or a
 * colour is dark. Theme text round-trips through themeToText and textToTheme, and anything unknown
 * falls to Desktop.
 */
#include "settings/theme.h"

#include <algorithm>
#include <cmath>

#include "journal/canvas.h"
#include "platform/profile.h"

namespace bm {
namespace {
const QString kSection = QStringLiteral("Appearance");
const QString kKey = QStringLiteral("Theme");

// Turns an 8-bit sRGB channel into linear light: small values scale linearly and the rest follow
// the 2.4 power curve, so 0 gives 0 and 255 gives 1.
double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

QStringList themeCaptions() {
    return {QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("Follow the desktop")};
}

// Desktop, and any value outside the three, falls out of the switch and is written as "Desktop".
QString themeToText(Theme t) {
    switch (t) {
        case Theme::Light:
            return QStringLiteral("Light");
        case Theme::Dark:
            return QStringLiteral("Dark");
        case Theme::Desktop:
            break;
    }
    return QStringLiteral("Desktop");
}

Theme textToTheme(const QString& text) {
    // Blanks around the text and letter case are ignored, so " dark " reads as Dark; empty text
    // gives Desktop.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Light"), Qt::CaseInsensitive) == 0) return Theme::Light;
    if (t.compare(QLatin1String("Dark"), Qt::CaseInsensitive) == 0) return Theme::Dark;
    return Theme::Desktop;
}

Theme readTheme(const QString& homePath) {
    // A missing key reads as "Desktop", matching textToTheme's own fallback.
    return textToTheme(profileRead(settingsFile(homePath), kSection, kKey, QStringLiteral("Desktop")));
}

void writeTheme(const QString& homePath, Theme t) {
    profileWrite(settingsFile(homePath), kSection, kKey, themeToText(t));
}

QPalette lightPalette() {
    QPalette p;
    const QColor face(0xE9, 0xEC, 0xF0), base(0xFF, 0xFF, 0xFF), text(0x1F, 0x29, 0x33), slate(0x4A, 0x6F, 0x8F);
    const QColor disabled(0x9A, 0xA3, 0xAD);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF6, 0xF8));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xF2, 0xF4, 0xF7));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, slate);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x94, 0xA0));
    p.setColor(QPalette::Link, QColor(0x1A, 0x5F, 0xB4));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xDD, 0xE1, 0xE6));
    p.setColor(QPalette::Mid, QColor(0xB8, 0xBF, 0xC7));
    p.setColor(QPalette::Dark, QColor(0x8A, 0x94, 0xA0));
    p.setColor(QPalette::Shadow, QColor(0x50, 0x58, 0x60));
    // Only the three text roles get a disabled colour; every other role keeps its single colour in
    // all groups.
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

QPalette darkPalette() {
    QPalette p;
    const QColor face(0x2B, 0x2F, 0x35), base(0x1E, 0x21, 0x26), text(0xE6, 0xE9, 0xED), slate(0x3A, 0x6F, 0xA8);
    const QColor disabled(0x7A, 0x82, 0x8C);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x2A, 0x30));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x3A, 0x41));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x80));
    p.setColor(QPalette::Highlight, slate);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x35, 0x3A, 0x41));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x94, 0xA0));
    p.setColor(QPalette::Link, QColor(0x7D, 0xB8, 0xF5));
    p.setColor(QPalette::Light, QColor(0x4A, 0x50, 0x58));
    p.setColor(QPalette::Midlight, QColor(0x3E, 0x44, 0x4B));
    p.setColor(QPalette::Mid, QColor(0x33, 0x38, 0x3E));
    p.setColor(QPalette::Dark, QColor(0x18, 0x1A, 0x1E));
    p.setColor(QPalette::Shadow, QColor(0x0C, 0x0D, 0x0F));
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    // Disabled input fields show the window colour instead of the darker base, so they look
    // different from enabled ones.
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    return p;
}

bool isDarkPalette(const QPalette& p) {
    // Light text on a darker window means dark; equal luminance counts as light.
    return relativeLuminance(p.color(QPalette::Window)) < relativeLuminance(p.color(QPalette::WindowText));
}

double relativeLuminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Adding 0.05 to both keeps the ratio finite for black; white against black gives 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor resultCellShade(TColor chosen, bool dark) {
    const QColor c = toQColor(chosen);
    // Colours in the light theme, and colours already dark enough (luminance under 0.2), are
    // returned unchanged.
    if (!dark || relativeLuminance(c) < 0.2) return c;
    // Keep the hue, so the trader's green stays green; lightness low enough for light text.
    const float hue = c.hslHueF() < 0 ? 0.f : c.hslHueF();
    // Qt reports a hue of -1 for greys, hence the clamp to 0 above. Saturation is capped at 0.55
    // and lightness fixed at 0.22, so a grey stays grey.
    return QColor::fromHslF(hue, std::min(0.55f, c.hslSaturationF()), 0.22f);
}

TColor darkCalendarColor(TColor c) {
    // Each dark-theme colour goes through fromQColor, so the result stays in stored TColor form
    // and callers treat it like any other.
    switch (c) {
        case kCalBlack:
            return fromQColor(QColor(0xE6, 0xE9, 0xED));
        case kCalWhite:
            return fromQColor(QColor(0x1E, 0x21, 0x26));
        case kCalSilver:
            return fromQColor(QColor(0x33, 0x38, 0x3E));
        case kCalGrey:
            return fromQColor(QColor(0x55, 0x5C, 0x65));
        case kCalGreen:
            return fromQColor(QColor(0x6B, 0xD4, 0x7A));
        case kCalRed:
            return fromQColor(QColor(0xFF, 0x7B, 0x7B));
        default:
            return c;
    }
}

}  // namespace bm
