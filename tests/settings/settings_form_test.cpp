/*
 * Checks the settings form's load and save cycle against the settings file. Loading without a file
 * gives fixed defaults. Each saved field is written in its text form: switches as "-1" or "0", and
 * colours as a table name or as "$" with eight hex digits. Each saved field then loads back equal,
 * and readSettings sees the same values. A save appends the twelve keys in a fixed order under
 * their own section after any existing sections, followed by a separate appearance section. A save
 * into a home without a data folder throws an error that names the file.
 */
#include "settings/settings_form.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

namespace {

using bm::SettingsForm;

// Reads one raw key from the Settings section. The "<missing>" fallback lets a test tell an absent
// key from a key that is present but empty.
QString entry(const QString& home, const char* key) {
    return bm::profileRead(bm::settingsFile(home), "Settings", QLatin1String(key), "<missing>");
}

TEST(SettingsForm, WithoutAFileEveryKeyHasItsDefault) {
    bmtest::TempDocuments docs;
    const SettingsForm f = bm::loadSettingsForm(docs.home());
    EXPECT_EQ(QStringList({f.contractScalp, f.contractRunner, f.targetScalp, f.targetRunner}),
              QStringList({"15", "5", "4", "20"}));
    EXPECT_EQ(f.colorWin, 0x00E1FDE2u);
    EXPECT_EQ(f.colorLoose, 0x00E6E1FDu);
    EXPECT_TRUE(f.colorTrade && f.colorDay && f.colorCalendar && f.addTemplate && f.updateCheck);
    EXPECT_EQ(f.fileTemplate, "daynotetemplate.rtf");
}

TEST(SettingsForm, SavedValuesAreWrittenInTheirFormsAndReadBack) {
    struct Case {
        const char* what;
        std::function<void(SettingsForm&)> change;
        const char* key;
        const char* written;
    };
    // Each case changes one field of a freshly loaded form. White has a table name, so it is
    // written by name. The default win colour and an arbitrary loss colour have no name, so they
    // are written as "$" and eight hex digits.
    const Case cases[] = {
        {"switch off", [](SettingsForm& f) { f.colorDay = false; }, "ColorDay", "0"},
        {"switch on", [](SettingsForm& f) { f.updateCheck = true; }, "Updatecheck", "-1"},
        {"picked white", [](SettingsForm& f) { f.colorWin = 0x00FFFFFF; }, "ColorWin", "clWhite"},
        {"default win colour", [](SettingsForm& f) { f.colorWin = 0x00E1FDE2; }, "ColorWin", "$00E1FDE2"},
        {"unnamed loss colour", [](SettingsForm& f) { f.colorLoose = 0x00123456; }, "ColorLoose", "$00123456"},
        {"empty contracts", [](SettingsForm& f) { f.contractScalp.clear(); }, "ContractScalp", ""},
        {"template name", [](SettingsForm& f) { f.fileTemplate = "my notes.rtf"; }, "FileTemplate", "my notes.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new temporary documents folder for each case keeps an earlier case's saved file out of
        // the next case.
        bmtest::TempDocuments docs;
        SettingsForm f = bm::loadSettingsForm(docs.home());
        c.change(f);
        bm::saveSettingsForm(docs.home(), f);
        EXPECT_EQ(entry(docs.home(), c.key), QLatin1String(c.written));
        const SettingsForm back = bm::loadSettingsForm(docs.home());
        EXPECT_EQ(back.contractScalp, f.contractScalp);
        EXPECT_EQ(back.colorWin, f.colorWin);
        EXPECT_EQ(back.colorLoose, f.colorLoose);
        EXPECT_EQ(back.colorDay, f.colorDay);
        EXPECT_EQ(back.updateCheck, f.updateCheck);
        EXPECT_EQ(back.fileTemplate, f.fileTemplate);
        // The main window reads the same file the same way.
        const bm::Settings s = bm::readSettings(docs.home());
        EXPECT_EQ(s.colorWin, f.colorWin);
        EXPECT_EQ(s.colorDay, f.colorDay);
    }
}

TEST(SettingsForm, WritesTheTwelveKeysInTheirOrderIntoOtherSections) {
    bmtest::TempDocuments docs;
    // The existing Import section must survive the save unchanged and stay ahead of the appended
    // sections.
    docs.write("settings.ini", "[Import]\r\nNT8DateFormat=MM/DD/YYYY\r\n");
    SettingsForm f = bm::loadSettingsForm(docs.home());
    f.colorTrade = false;
    bm::saveSettingsForm(docs.home(), f);
    EXPECT_EQ(docs.read("settings.ini"),
              "[Import]\r\nNT8DateFormat=MM/DD/YYYY\r\n"
              "[Settings]\r\nContractScalp=15\r\nContractRunner=5\r\nTargetScalp=4\r\nTargetRunner=20\r\n"
              "ColorWin=$00E1FDE2\r\nColorLoose=$00E6E1FD\r\nColorTrade=0\r\nColorDay=-1\r\nColorCalendar=-1\r\n"
              "FileTemplate=daynotetemplate.rtf\r\nAddTemplate=-1\r\nUpdatecheck=-1\r\n"
              // The theme follows in a section of its own.
              "[Appearance]\r\nTheme=Desktop\r\n");
}

TEST(SettingsForm, ARefusedWriteNamesTheFile) {
    // Passing false leaves out the data folder, so writing the settings file cannot succeed.
    bmtest::TempDocuments docs(false);  // no data folder
    const QString ini = bm::settingsFile(docs.home());
    try {
        bm::saveSettingsForm(docs.home(), SettingsForm{});
        // Reached only if saveSettingsForm returns normally instead of throwing.
        FAIL() << "the save went through";
    } catch (const bm::Error& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + ini);
    }
}

}  // namespace
