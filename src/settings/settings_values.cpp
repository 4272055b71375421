/*
 * Converts settings texts to values and back, and reads the settings and leg defaults from the
 * data folder's ini files. textToColor tries the name table, then "#" web notation, then numbers.
 * colorToText writes the first table name with that value or a "$" hex form, so written text reads
 * back to the same colour. Switches are read through textToSwitch and written as "-1"/"0".
 * readSettings and readLegDefaults read key by key with profileRead, and a text no conversion
 * accepts falls back to a default rather than failing.
 */
#include "settings/settings_values.h"

#include <QLocale>
#include <cmath>
#include <iterator>

#include "platform/boolean_text.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace bm {
namespace {

// Windows system colours: a flag byte over the system colour index; never a picked colour.
constexpr TColor sys(quint32 index) { return 0xFF000000u | index; }

// Order matters both ways: colorToText writes the first entry with a value, so clCyan is written
// as clAqua and clMagenta as clFuchsia, while textToColor tries the names in order, ignoring case.
const ColorName kColorNames[] = {
    // The colours a picked colour usually meets, in the order a writer prefers them.
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    // System colours.
    {"clScrollBar", sys(0)},
    {"clBackground", sys(1)},
    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)},
    {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)},
    {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)},
    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
    {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)},
    {"clMenuBar", sys(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    // CSS colour keywords (those not already named above), 0x00BBGGRR.
    {"clAliceblue", 0x00FFF8F0},
    {"clAntiquewhite", 0x00D7EBFA},
    {"clAquamarine", 0x00D4FF7F},
    {"clAzure", 0x00FFFFF0},
    {"clBeige", 0x00DCF5F5},
    {"clBisque", 0x00C4E4FF},
    {"clBlanchedalmond", 0x00CDEBFF},
    {"clBlueviolet", 0x00E22B8A},
    {"clBrown", 0x002A2AA5},
    {"clBurlywood", 0x0087B8DE},
    {"clCadetblue", 0x00A09E5F},
    {"clChartreuse", 0x0000FF7F},
    {"clChocolate", 0x001E69D2},
    {"clCoral", 0x00507FFF},
    {"clCornflowerblue", 0x00ED9564},
    {"clCornsilk", 0x00DCF8FF},
    {"clCrimson", 0x003C14DC},
    {"clCyan", 0x00FFFF00},
    {"clDarkblue", 0x008B0000},
    {"clDarkcyan", 0x008B8B00},
    {"clDarkgoldenrod", 0x000B86B8},
    {"clDarkgray", 0x00A9A9A9},
    {"clDarkgreen", 0x00006400},
    {"clDarkgrey", 0x00A9A9A9},
    {"clDarkkhaki", 0x006BB7BD},
    {"clDarkmagenta", 0x008B008B},
    {"clDarkolivegreen", 0x002F6B55},
    {"clDarkorange", 0x00008CFF},
    {"clDarkorchid", 0x00CC3299},
    {"clDarkred", 0x0000008B},
    {"clDarksalmon", 0x007A96E9},
    {"clDarkseagreen", 0x008FBC8F},
    {"clDarkslateblue", 0x008B3D48},
    {"clDarkslategray", 0x004F4F2F},
    {"clDarkslategrey", 0x004F4F2F},
    {"clDarkturquoise", 0x00D1CE00},
    {"clDarkviolet", 0x00D30094},
    {"clDeeppink", 0x009314FF},
    {"clDeepskyblue", 0x00FFBF00},
    {"clDimgray", 0x00696969},
    {"clDimgrey", 0x00696969},
    {"clDodgerblue", 0x00FF901E},
    {"clFirebrick", 0x002222B2},
    {"clFloralwhite", 0x00F0FAFF},
    {"clForestgreen", 0x00228B22},
    {"clGainsboro", 0x00DCDCDC},
    {"clGhostwhite", 0x00FFF8F8},
    {"clGold", 0x0000D7FF},
    {"clGoldenrod", 0x0020A5DA},
    {"clGreenyellow", 0x002FFFAD},
    {"clGrey", 0x00808080},
    {"clHoneydew", 0x00F0FFF0},
    {"clHotpink", 0x00B469FF},
    {"clIndianred", 0x005C5CCD},
    {"clIndigo", 0x0082004B},
    {"clIvory", 0x00F0FFFF},
    {"clKhaki", 0x008CE6F0},
    {"clLavender", 0x00FAE6E6},
    {"clLavenderblush", 0x00F5F0FF},
    {"clLawngreen", 0x0000FC7C},
    {"clLemonchiffon", 0x00CDFAFF},
    {"clLightblue", 0x00E6D8AD},
    {"clLightcoral", 0x008080F0},
    {"clLightcyan", 0x00FFFFE0},
    {"clLightgoldenrodyellow", 0x00D2FAFA},
    {"clLightgray", 0x00D3D3D3},
    {"clLightgreen", 0x0090EE90},
    {"clLightgrey", 0x00D3D3D3},
    {"clLightpink", 0x00C1B6FF},
    {"clLightsalmon", 0x007AA0FF},
    {"clLightseagreen", 0x00AAB220},
    {"clLightskyblue", 0x00FACE87},
    {"clLightslategray", 0x00998877},
    {"clLightslategrey", 0x00998877},
    {"clLightsteelblue", 0x00DEC4B0},
    {"clLightyellow", 0x00E0FFFF},
    {"clLimegreen", 0x0032CD32},
    {"clLinen", 0x00E6F0FA},
    {"clMagenta", 0x00FF00FF},
    {"clMediumaquamarine", 0x00AACD66},
    {"clMediumblue", 0x00CD0000},
    {"clMediumorchid", 0x00D355BA},
    {"clMediumpurple", 0x00DB7093},
    {"clMediumseagreen", 0x0071B33C},
    {"clMediumslateblue", 0x00EE687B},
    {"clMediumspringgreen", 0x009AFA00},
    {"clMediumturquoise", 0x00CCD148},
    {"clMediumvioletred", 0x008515C7},
    {"clMidnightblue", 0x00701919},
    {"clMintcream", 0x00FAFFF5},
    {"clMistyrose", 0x00E1E4FF},
    {"clMoccasin", 0x00B5E4FF},
    {"clNavajowhite", 0x00ADDEFF},
    {"clOldlace", 0x00E6F5FD},
    {"clOlivedrab", 0x00238E6B},
    {"clOrange", 0x0000A5FF},
    {"clOrangered", 0x000045FF},
    {"clOrchid", 0x00D670DA},
    {"clPalegoldenrod", 0x00AAE8EE},
    {"clPalegreen", 0x0098FB98},
    {"clPaleturquoise", 0x00EEEEAF},
    {"clPalevioletred", 0x009370DB},
    {"clPapayawhip", 0x00D5EFFF},
    {"clPeachpuff", 0x00B9DAFF},
    {"clPeru", 0x003F85CD},
    {"clPink", 0x00CBC0FF},
    {"clPlum", 0x00DDA0DD},
    {"clPowderblue", 0x00E6E0B0},
    {"clRebeccapurple", 0x00993366},
    {"clRosybrown", 0x008F8FBC},
    {"clRoyalblue", 0x00E16941},
    {"clSaddlebrown", 0x0013458B},
    {"clSalmon", 0x007280FA},
    {"clSandybrown", 0x0060A4F4},
    {"clSeagreen", 0x00578B2E},
    {"clSeashell", 0x00EEF5FF},
    {"clSienna", 0x002D52A0},
    {"clSlateblue", 0x00CD5A6A},
    {"clSlategray", 0x00908070},
    {"clSlategrey", 0x00908070},
    {"clSnow", 0x00FAFAFF},
    {"clSpringgreen", 0x007FFF00},
    {"clSteelblue", 0x00B48246},
    {"clTan", 0x008CB4D2},
    {"clThistle", 0x00D8BFD8},
    {"clTomato", 0x004763FF},
    {"clTurquoise", 0x00D0E040},
    {"clViolet", 0x00EE82EE},
    {"clWheat", 0x00B3DEF5},
    {"clWhitesmoke", 0x00F5F5F5},
    {"clYellowgreen", 0x0032CD9A},
};

// Exposed through colorNames so callers can walk the table without knowing its length.
constexpr int kColorNameCount = static_cast<int>(std::size(kColorNames));

const QString kSettings = QStringLiteral("Settings");

// Returns the digit's value 0..15, or -1 for anything that is not an ASCII hex digit; letters may
// be in either case.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// At most eight digits, so the value fits 32 bits without overflow; empty text or any non-hex
// character gives no value. For example "1A": v becomes 1, then (1 << 4) | 10 = 26.
std::optional<quint32> parseHex(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    quint32 v = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = (v << 4) | quint32(d);
    }
    return v;
}

// "$hex", "0xhex" or a decimal number that fits in 32 bits (negative numbers as their
// two's complement, as a signed colour value would be stored).
std::optional<TColor> parseColorNumber(const QString& text) {
    // "$" with nothing after it, or more than eight digits, is rejected by parseHex.
    if (text.startsWith(QLatin1Char('$'))) return parseHex(QStringView(text).mid(1));
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return parseHex(QStringView(text).mid(2));
    QStringView digits(text);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+'))) digits = digits.mid(1);
    // Ten digits is the most a 32-bit value needs, and ten decimal digits cannot overflow the
    // 64-bit accumulator; the range is checked after the loop.
    if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
    quint64 v = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        v = v * 10 + static_cast<quint64>(c.unicode() - '0');
    }
    if (negative) {
        // A negative value may go down to -2147483648 and is stored as its 32-bit two's
        // complement, so "-1" becomes 0xFFFFFFFF.
        if (v > 0x80000000ull) return std::nullopt;
        return static_cast<TColor>(0u - static_cast<quint32>(v));
    }
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<TColor>(v);
}

// Takes the digits after "#" in RGB order and returns them swapped into the stored BGR order. A
// three-digit form is widened by doubling each digit: "f80" becomes "ff8800", so r=0xFF, g=0x88
// and b=0x00, giving 0x000088FF. Any other length gives no value.
std::optional<TColor> parseWebColor(QStringView digits) {
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : digits) doubled += QString(2, c);
        return parseWebColor(doubled);
    }
    if (digits.size() != 6) return std::nullopt;
    const auto rgb = parseHex(digits);
    if (!rgb) return std::nullopt;
    const quint32 r = (*rgb >> 16) & 0xFF, g = (*rgb >> 8) & 0xFF, b = *rgb & 0xFF;
    return (b << 16) | (g << 8) | r;
}

// A missing key reads as "True", and a stored text that is neither a number nor True/False also
// counts as on, so every switch defaults to on.
bool readSwitch(const QString& file, const QString& section, const QString& key) {
    const QString def = QStringLiteral("True");
    return textToSwitch(profileRead(file, section, key, def)).value_or(true);
}

// Three levels of fallback: the stored text; then the caller's default text, which is also
// profileRead's default for a missing key; then the built-in value if even that text does not
// parse.
TColor readColor(const QString& file, const QString& key, const QString& def, TColor builtIn) {
    if (auto c = textToColor(profileRead(file, kSettings, key, def))) return *c;
    return textToColor(def).value_or(builtIn);
}

}  // namespace

QString switchToText(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

std::optional<bool> textToSwitch(const QString& text) { return readBooleanText(text); }

// A value found in the table is written by name. Any other is written as "$" and eight upper-case
// hex digits, for example 0x00123456 as "$00123456".
QString colorToText(TColor c) {
    for (const ColorName& n : kColorNames)
        if (n.value == c) return QString::fromLatin1(n.name);
    return QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> textToColor(const QString& text) {
    // Surrounding blanks are ignored. Names are tried before the other notations, then a "#"
    // prefix selects web notation, and everything else is read as a number.
    const QString t = text.trimmed();
    for (const ColorName& n : kColorNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
    if (t.startsWith(QLatin1Char('#'))) return parseWebColor(QStringView(t).mid(1));
    return parseColorNumber(t);
}

// Only the low three bytes are used, with red lowest; the top byte does not reach the QColor.
QColor toQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The colour is converted to RGB first, so colours given in other specs come out right; alpha is
// dropped and the top byte is zero.
TColor fromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return (TColor(rgb.blue()) << 16) | (TColor(rgb.green()) << 8) | TColor(rgb.red());
}

// count may be null when the caller needs only the pointer; the table is static and lives for the
// whole program.
const ColorName* colorNames(int* count) {
    if (count) *count = kColorNameCount;
    return kColorNames;
}

QString settingsFile(const QString& homePath) {
    return joinPath(homePath, QStringLiteral("settings.ini"));
}
QString startupFile(const QString& homePath) {
    return joinPath(homePath, QStringLiteral("Startup.ini"));
}

Settings readSettings(const QString& homePath, const QString& defaultWin,
                      const QString& defaultLoose) {
    Settings s;
    const QString ini = settingsFile(homePath);
    // The Settings member's own initial value is the last fallback, used only if the default text
    // itself cannot be read as a colour.
    s.colorWin = readColor(ini, QStringLiteral("ColorWin"), defaultWin, s.colorWin);
    s.colorLoose = readColor(ini, QStringLiteral("ColorLoose"), defaultLoose, s.colorLoose);
    s.colorTrade = readSwitch(ini, kSettings, QStringLiteral("ColorTrade"));
    s.colorDay = readSwitch(ini, kSettings, QStringLiteral("ColorDay"));
    s.colorCalendar = readSwitch(ini, kSettings, QStringLiteral("ColorCalendar"));
    s.addTemplate = readSwitch(ini, kSettings, QStringLiteral("AddTemplate"));
    // The template name is taken as stored text, with the Settings default passed as profileRead's
    // default.
    s.fileTemplate = profileRead(ini, kSettings, QStringLiteral("FileTemplate"), s.fileTemplate);
    s.updateCheck = readSwitch(ini, kSettings, QStringLiteral("Updatecheck"));

    // The two restructure switches live in Startup.ini, each under key Restructure in its own
    // section, DAYS or ACCOUNTS.
    const QString startup = startupFile(homePath);
    s.restructureDays = readSwitch(startup, QStringLiteral("DAYS"), QStringLiteral("Restructure"));
    s.restructureAccounts =
        readSwitch(startup, QStringLiteral("ACCOUNTS"), QStringLiteral("Restructure"));
    return s;
}

// Each value is returned as the stored text without checking that it is a number; the literals are
// the defaults passed for a missing key.
LegDefaults readLegDefaults(const QString& homePath) {
    const QString ini = settingsFile(homePath);
    return {profileRead(ini, kSettings, QStringLiteral("ContractScalp"), QStringLiteral("15")),
            profileRead(ini, kSettings, QStringLiteral("ContractRunner"), QStringLiteral("5")),
            profileRead(ini, kSettings, QStringLiteral("TargetScalp"), QStringLiteral("4")),
            profileRead(ini, kSettings, QStringLiteral("TargetRunner"), QStringLiteral("20"))};
}

}  // namespace bm
