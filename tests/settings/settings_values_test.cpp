/*
 * Tests the text forms of settings values and the file readers built on them. Switches are written
 * as "-1" or "0". They read from any number, in the plain or the user's locale format, where
 * non-zero means on, or from true and false in any letter case. Colours are blue-green-red
 * integers. They read from a table name, from "$" or "0x" hex, from a signed or unsigned 32-bit
 * decimal, or from a "#" web form. They are written as the first table name holding the value, or
 * else as "$" with eight hex digits. The file tests then run readSettings and readLegDefaults over
 * missing, case-varied and hand-edited keys.
 */
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLocale>
#include <QSet>

#include "platform/profile.h"
#include "support/temp_dir.h"

namespace {

using bm::TColor;

TEST(SwitchText, Writes) {
    EXPECT_EQ(bm::switchToText(true), "-1");
    EXPECT_EQ(bm::switchToText(false), "0");
}

TEST(SwitchText, Reads) {
    const struct {
        const char* text;
        // nullopt marks text that is neither a number nor true or false, so the caller falls back
        // to its own default.
        std::optional<bool> expected;
    } cases[] = {
        {"-1", true},     {"0", false},      {"1", true},      {"2", true},       {"0.0", false},
        {"0.5", true},    {" 0 ", false},    {"True", true},   {"TRUE", true},    {"true", true},
        {"False", false}, {"false", false},  {"FaLsE", false}, {"yes", std::nullopt},
        {"", std::nullopt}, {"on", std::nullopt}, {"1x", std::nullopt}, {"nan", std::nullopt},
    };
    // Any non-zero number counts as on, so "0.5" and "2" are on while "0.0" is off; " 0 " shows
    // that surrounding blanks are ignored. "1x" and "nan" are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bm::textToSwitch(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(SwitchText, ReadsTheUsersNumberFormatAndPlainOne) {
    // A default-constructed QLocale takes the current default, so restoring it afterwards keeps
    // later tests in the plain number format.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In the German locale the comma is the decimal separator, so "0,0" is zero and reads as off.
    // "0.5" still reads as on, which shows the plain format is tried as well.
    EXPECT_EQ(bm::textToSwitch("0,0"), false);
    EXPECT_EQ(bm::textToSwitch("0,5"), true);
    EXPECT_EQ(bm::textToSwitch("0.5"), true);
    QLocale::setDefault(saved);
}

TEST(ColorText, Reads) {
    const struct {
        const char* text;
        std::optional<TColor> expected;
    } cases[] = {
        {"clWhite", 0x00FFFFFF},
        {"CLWHITE", 0x00FFFFFF},
        {"clmoneygreen", 0x00C0DCC0},
        {"clBtnFace", 0xFF00000F},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"clAliceblue", 0x00FFF8F0},
        {"clTurquoise", 0x00D0E040},
        {"clRebeccapurple", 0x00993366},
        {"$00E1FDE2", 0x00E1FDE2},
        {"$e6e1fd", 0x00E6E1FD},
        {"0x00E1FDE2", 0x00E1FDE2},
        {"$FFFFFFFF", 0xFFFFFFFF},
        {"14810594", 0x00E1FDE2},
        {"4294967295", 0xFFFFFFFF},
        {"-16777201", 0xFF00000F},
        {" clRed ", 0x000000FF},
        {"#E2FDE1", 0x00E1FDE2},
        {"#e2fde1", 0x00E1FDE2},
        {"#abc", 0x00CCBBAA},
        {"#000", 0x00000000},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"clNoSuchColour", std::nullopt},
        {"$", std::nullopt},
        {"$123456789", std::nullopt},
        {"$12G4", std::nullopt},
        {"4294967296", std::nullopt},
        {"-2147483649", std::nullopt},
        {"12.5", std::nullopt},
        {"#", std::nullopt},
        {"#abcd", std::nullopt},
        {"#E2FDE", std::nullopt},
        {"#E2FDE1FF", std::nullopt},
        {"#ggg", std::nullopt},
        {"#-12345", std::nullopt},
    };
    // "#" forms are given in red-green-blue order and are reversed. For example, "#E2FDE1" gives
    // 0x00E1FDE2, and "#abc" doubles each digit to AA BB CC, giving 0x00CCBBAA. "$" hex is capped
    // at eight digits and decimals at the 32-bit range, so "4294967296" and "-2147483649" fail.
    // "-16777201" wraps to 0xFF00000F.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bm::textToColor(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(ColorText, Writes) {
    const struct {
        TColor value;
        const char* expected;
    } cases[] = {
        {0x00FFFFFF, "clWhite"},     {0x00000000, "clBlack"},      {0x00E1FDE2, "$00E1FDE2"},
        {0x00E6E1FD, "$00E6E1FD"},   {0x00ABCDEF, "$00ABCDEF"},    {0x00808080, "clGray"},
        {0x00FFFF00, "clAqua"},      {0x00FF00FF, "clFuchsia"},    {0x00A4A0A0, "clMedGray"},
        {0xFF00000F, "clBtnFace"},   {0x1FFFFFFF, "clNone"},       {0x00FFF8F0, "clAliceblue"},
        {0x00F5F5F5, "clWhitesmoke"}, {0x12345678, "$12345678"},
    };
    // Named values are written with the table's own spelling, for example "clAliceblue".
    // 0x12345678 has its high byte set and no name, so it is written as eight hex digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(bm::colorToText(c.value), c.expected);
    }
}

TEST(ColorNames, TableHoldsTheLeadingRowsSystemColoursAndCssKeywords) {
    int count = 0;
    // colorNames returns the table and reports its number of rows through count.
    const bm::ColorName* names = bm::colorNames(&count);
    ASSERT_GE(count, 180);

    const QSet<QString> leading = {"clBlack", "clMaroon", "clGreen",  "clOlive",      "clNavy",
                                   "clPurple", "clTeal",  "clGray",   "clSilver",     "clRed",
                                   "clLime",  "clYellow", "clBlue",   "clFuchsia",    "clAqua",
                                   "clWhite", "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray"};
    // The first 20 rows must be exactly the leading named colours, in any order among themselves.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(leading.contains(names[i].name)) << names[i].name;

    QSet<QString> seen;
    for (int i = 0; i < count; ++i) {
        // Names are compared in lower case because reading ignores case, so two names differing
        // only in case would collide.
        const QString name = QString::fromLatin1(names[i].name).toLower();
        EXPECT_FALSE(seen.contains(name)) << "twice: " << names[i].name;
        seen.insert(name);
        // Every name reads back as its value, and its value writes as the first name holding it.
        EXPECT_EQ(bm::textToColor(names[i].name), names[i].value) << names[i].name;
        // Where several names share a value, the writer picks the first one, and that name must
        // still read back as the same value.
        EXPECT_EQ(bm::textToColor(bm::colorToText(names[i].value)), names[i].value) << names[i].name;
    }

    // Web keywords in blue-green-red order, checked against Qt's own keyword list.
    for (const QString& keyword : QColor::colorNames()) {
        // Skipped, because the value built below uses only red, green and blue and cannot express
        // a colour with zero alpha.
        if (keyword == QLatin1String("transparent")) continue;
        // Adds "cl" and upper-cases the first letter, so "aliceblue" becomes "clAliceblue",
        // matching the table's spelling.
        const QString name = "cl" + keyword.left(1).toUpper() + keyword.mid(1);
        SCOPED_TRACE(name.toStdString());
        const QColor qc(keyword);
        // Packs blue into bits 16 to 23, green into bits 8 to 15 and red into bits 0 to 7. For
        // example, red (255, 0, 0) becomes 0x000000FF.
        const TColor bgr = TColor(qc.blue()) << 16 | TColor(qc.green()) << 8 | TColor(qc.red());
        // The web "skyblue" meets the leading "clSkyBlue" by name, and the leading row wins.
        EXPECT_EQ(bm::textToColor(name), keyword == QLatin1String("skyblue") ? 0x00F0CAA6 : bgr);
    }
}

TEST(ColorConversion, ToAndFromQColor) {
    // Unpacking 0x00E1FDE2 takes red from the low byte (0xE2 = 226), green from the middle byte
    // (0xFD = 253) and blue from the third byte (0xE1 = 225).
    EXPECT_EQ(bm::toQColor(0x00E1FDE2), QColor(226, 253, 225));
    EXPECT_EQ(bm::toQColor(0x00E6E1FD), QColor(253, 225, 230));
    EXPECT_EQ(bm::fromQColor(QColor(226, 253, 225)), 0x00E1FDE2u);
    EXPECT_EQ(bm::fromQColor(QColor(Qt::blue)), 0x00FF0000u);
    // A colour made in HSV converts through its RGB values, so pure red gives 0x000000FF.
    EXPECT_EQ(bm::fromQColor(QColor::fromHsv(0, 255, 255)), 0x000000FFu);
}

class SettingsFilesTest : public ::testing::Test {
protected:
    // Each test gets a new temporary documents folder, so files written by one test never reach
    // another.
    bmtest::TempDocuments docs;
};

TEST_F(SettingsFilesTest, NoFilesGiveAllDefaults) {
    const bm::Settings s = bm::readSettings(docs.home());
    EXPECT_EQ(s.colorWin, 0x00E1FDE2u);
    EXPECT_EQ(s.colorLoose, 0x00E6E1FDu);
    EXPECT_TRUE(s.colorTrade);
    EXPECT_TRUE(s.colorDay);
    EXPECT_TRUE(s.colorCalendar);
    EXPECT_TRUE(s.addTemplate);
    EXPECT_EQ(s.fileTemplate, "daynotetemplate.rtf");
    EXPECT_TRUE(s.updateCheck);
    // The two restructure flags come from the startup file. It does not exist here, so both flags
    // default to on.
    EXPECT_TRUE(s.restructureDays);
    EXPECT_TRUE(s.restructureAccounts);

    const bm::LegDefaults legs = bm::readLegDefaults(docs.home());
    EXPECT_EQ(legs.contractScalp, "15");
    EXPECT_EQ(legs.contractRunner, "5");
    EXPECT_EQ(legs.targetScalp, "4");
    EXPECT_EQ(legs.targetRunner, "20");
}

TEST_F(SettingsFilesTest, DefaultColourTextsAreTheCallersOnes) {
    // The caller's default colour texts are parsed like stored texts, so "clRed" becomes
    // 0x000000FF.
    const bm::Settings s = bm::readSettings(docs.home(), "clRed", "$00123456");
    EXPECT_EQ(s.colorWin, 0x000000FFu);
    EXPECT_EQ(s.colorLoose, 0x00123456u);
}

TEST_F(SettingsFilesTest, ReadsEveryKeyInAnyLetterCase) {
    docs.write("settings.ini",
               "[settings]\r\ncolorwin=clWhite\r\nColorLoose=#E2FDE1\r\nColorTrade=0\r\nCOLORDAY=false\r\n"
               "ColorCalendar=0\r\nFileTemplate=other.rtf\r\nAddTemplate=0\r\nUpdatecheck=False\r\n"
               "ContractScalp=\r\nTargetRunner=30\r\n");
    // The startup file holds the Restructure flags of the days and accounts sections. Section and
    // key names match regardless of letter case.
    docs.write("Startup.ini", "[DAYS]\r\nRestructure=False\r\n[accounts]\r\nrestructure=0\r\n");
    const bm::Settings s = bm::readSettings(docs.home());
    EXPECT_EQ(s.colorWin, 0x00FFFFFFu);
    // The web form "#E2FDE1" is read as red-green-blue and stored as 0x00E1FDE2.
    EXPECT_EQ(s.colorLoose, 0x00E1FDE2u);
    EXPECT_FALSE(s.colorTrade);
    EXPECT_FALSE(s.colorDay);
    EXPECT_FALSE(s.colorCalendar);
    EXPECT_EQ(s.fileTemplate, "other.rtf");
    EXPECT_FALSE(s.addTemplate);
    EXPECT_FALSE(s.updateCheck);
    EXPECT_FALSE(s.restructureDays);
    EXPECT_FALSE(s.restructureAccounts);

    const bm::LegDefaults legs = bm::readLegDefaults(docs.home());
    EXPECT_EQ(legs.contractScalp, "");  // present but empty: not the default
    EXPECT_EQ(legs.contractRunner, "5");
    EXPECT_EQ(legs.targetScalp, "4");
    EXPECT_EQ(legs.targetRunner, "30");
}

TEST_F(SettingsFilesTest, HandEditedGarbageFallsBackToTheKeysDefault) {
    docs.write("settings.ini",
               "[Settings]\r\nColorWin=greenish\r\nColorLoose=clRed\r\nColorTrade=maybe\r\nColorDay=0\r\n"
               "ColorCalendar=\r\nAddTemplate=0\r\nUpdatecheck=0\r\n");
    docs.write("Startup.ini", "[DAYS]\r\nRestructure=later\r\n[ACCOUNTS]\r\nRestructure=False\r\n");
    const bm::Settings s = bm::readSettings(docs.home());
    // Each key falls back on its own. "greenish" gives the win default, "maybe", an empty value
    // and "later" give on, and valid neighbours such as clRed are still read.
    EXPECT_EQ(s.colorWin, 0x00E1FDE2u);
    EXPECT_EQ(s.colorLoose, 0x000000FFu);
    EXPECT_TRUE(s.colorTrade);
    EXPECT_FALSE(s.colorDay);
    EXPECT_TRUE(s.colorCalendar);
    EXPECT_FALSE(s.addTemplate);
    EXPECT_FALSE(s.updateCheck);
    EXPECT_TRUE(s.restructureDays);
    EXPECT_FALSE(s.restructureAccounts);
}

TEST_F(SettingsFilesTest, WrittenSwitchesAndColoursReadBack) {
    const QString ini = bm::settingsFile(docs.home());
    EXPECT_EQ(ini, docs.file("settings.ini"));
    // profileWrite appends new keys in call order, as the expected file text below shows.
    bm::profileWrite(ini, "Settings", "ColorTrade", bm::switchToText(false));
    bm::profileWrite(ini, "Settings", "ColorDay", bm::switchToText(true));
    bm::profileWrite(ini, "Settings", "ColorWin", bm::colorToText(0x00FFFFFF));
    bm::profileWrite(ini, "Settings", "ColorLoose", bm::colorToText(0x00E6E1FD));
    EXPECT_EQ(docs.read("settings.ini"),
              "[Settings]\r\nColorTrade=0\r\nColorDay=-1\r\nColorWin=clWhite\r\nColorLoose=$00E6E1FD\r\n");
    // Defaults that differ from the written colours show that the values read back really come
    // from the file.
    const bm::Settings s = bm::readSettings(docs.home(), "$00000000", "$00000000");
    EXPECT_FALSE(s.colorTrade);
    EXPECT_TRUE(s.colorDay);
    EXPECT_EQ(s.colorWin, 0x00FFFFFFu);
    EXPECT_EQ(s.colorLoose, 0x00E6E1FDu);
    // The startup file lies in the same home folder as settings.ini.
    EXPECT_EQ(bm::startupFile(docs.home()), docs.file("Startup.ini"));
}

}  // namespace
