/*
 * Tests profileRead and profileWrite, which read and change one key of one section in an INI-style
 * text file. Reads are table-driven. Section and key match without regard to case, blanks around
 * names and values are dropped, and matching quotes around a value are removed. The first entry of
 * a key in the first matching section wins, and anything absent yields the caller's default.
 * Writes change only the line they need and keep the file's line ends and encoding where they can.
 * When a file cannot be written they throw bm::Error naming it, and the old file stays as it was.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/error.h"
#include "support/temp_dir.h"

namespace {

using bmtest::TempDocuments;

// Each test gets its own temporary folder, and ini() is the path of a test file inside it.
class ProfileTest : public ::testing::Test {
protected:
    TempDocuments docs;
    QString ini() const { return docs.file("test.ini"); }
};

struct ReadCase {
    const char* name;
    QByteArray content;
    QString section, key, def;
    QString expected;
};

TEST_F(ProfileTest, Reads) {
    const QString defaultText = QStringLiteral("DEF");
    // An empty value comes back as it is and is not replaced by the default; the default is used
    // only when the entry itself is absent. A file with a UTF-8 BOM and one in cp1252 give the
    // same text.
    const ReadCase cases[] = {
        {"plain", "[Settings]\r\nColorWin=clRed\r\n", "Settings", "ColorWin", defaultText, "clRed"},
        {"section and key in other case", "[settings]\r\ncolorwin=clRed\r\n", "SETTINGS", "ColorWin",
         defaultText, "clRed"},
        {"missing key", "[Settings]\r\nColorWin=clRed\r\n", "Settings", "ColorDay", defaultText, "DEF"},
        {"missing section", "[Other]\r\nColorWin=clRed\r\n", "Settings", "ColorWin", defaultText, "DEF"},
        {"empty value is not the default", "[Settings]\r\nContractScalp=\r\n", "Settings",
         "ContractScalp", "15", ""},
        {"blanks around key and value", "[ Settings ]\r\n\t ColorWin  =  clRed \t\r\n", "Settings",
         "ColorWin", defaultText, "clRed"},
        {"blanks inside the value stay", "[A]\r\nk= a  b \r\n", "A", "k", defaultText, "a  b"},
        {"matching quotes are dropped", "[A]\r\nk=\"a b\"\r\n", "A", "k", defaultText, "a b"},
        {"unmatched quote stays", "[A]\r\nk=\"a b\r\n", "A", "k", defaultText, "\"a b"},
        {"line without equals sign is no entry", "[A]\r\nk\r\n", "A", "k", defaultText, "DEF"},
        {"comment line is no entry", "[A]\r\n;k=1\r\n", "A", "k", defaultText, "DEF"},
        {"value may hold equals signs", "[A]\r\nk=a=b\r\n", "A", "k", defaultText, "a=b"},
        {"first entry of a key wins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", defaultText, "1"},
        {"entry of another section is not seen", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", defaultText,
         "DEF"},
        {"entry before any section is not seen", "k=1\r\n[A]\r\n", "A", "k", defaultText, "DEF"},
        {"LF line ends", "[A]\nk=1\nj=2\n", "A", "j", defaultText, "2"},
        {"last line without line break", "[A]\r\nk=1", "A", "k", defaultText, "1"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[A]\r\nk=caf\xC3\xA9 \xE2\x82\xAC\r\n", "A", "k", defaultText,
         QStringLiteral(u"café €")},
        {"cp1252 file", "[A]\r\nk=caf\xE9 \x80\r\n", "A", "k", defaultText, QStringLiteral(u"café €")},
        {"empty file", "", "A", "k", defaultText, "DEF"},
    };
    // One file serves every case and is rewritten before each read; SCOPED_TRACE names the case
    // that fails.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        docs.write("test.ini", c.content);
        EXPECT_EQ(bm::profileRead(ini(), c.section, c.key, c.def), c.expected);
    }
}

TEST_F(ProfileTest, ReadOfMissingFileOrFolderGivesDefault) {
    EXPECT_EQ(bm::profileRead(ini(), "A", "k", "DEF"), "DEF");
    // A missing folder on the path is no error either: the default comes back.
    EXPECT_EQ(bm::profileRead(docs.file("no/such/dir.ini"), "A", "k", ""), "");
}

TEST_F(ProfileTest, ReadIsCutAt2047Characters) {
    // The file holds 3000 characters of value, and the read returns 2047 of them.
    docs.write("test.ini", "[A]\r\nk=" + QByteArray(3000, 'x') + "\r\n");
    EXPECT_EQ(bm::profileRead(ini(), "A", "k", ""), QString(2047, QLatin1Char('x')));
}

struct WriteCase {
    const char* name;
    QByteArray before;  // empty: no file
    QString section, key, value;
    QByteArray after;
};

// Section names match without regard to case, so "a" finds [A]. A new entry goes straight after
// the section's last entry, ahead of any comment or blank lines that follow it. A rewritten line
// keeps the file's spelling of the key but loses the blanks around it.
TEST_F(ProfileTest, Writes) {
    const WriteCase cases[] = {
        {"creates the file", "", "Settings", "ColorWin", "clRed", "[Settings]\r\nColorWin=clRed\r\n"},
        {"replaces in place, every other line kept byte for byte",
         "; top comment\r\n[settings]\r\n  colorwin = old \r\nodd line\r\n[Other]\r\nk=v\r\n", "Settings",
         "ColorWin", "new", "; top comment\r\n[settings]\r\ncolorwin=new\r\nodd line\r\n[Other]\r\nk=v\r\n"},
        {"appends after the section's last entry", "[A]\r\nx=1\r\n;note\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n;note\r\n\r\n[B]\r\ny=2\r\n"},
        {"appends below the head of an empty section", "[A]\r\n[B]\r\n", "A", "z", "3",
         "[A]\r\nz=3\r\n[B]\r\n"},
        {"appends a new section at the end", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"ends an unfinished last line first", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"keeps LF lines it does not touch", "[A]\nx=1\ny=2\n", "A", "x", "5", "[A]\nx=5\ny=2\n"},
        {"writes an empty value", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
        {"only the first section of a name is changed", "[A]\r\nx=1\r\n[A]\r\nx=2\r\n", "A", "x", "9",
         "[A]\r\nx=9\r\n[A]\r\nx=2\r\n"},
        {"keeps a UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", QStringLiteral(u"é"),
         "\xEF\xBB\xBF[A]\r\nx=\xC3\xA9\r\n"},
        {"cp1252 file stays cp1252", "[A]\r\nname=caf\xE9\r\n", "A", "k", QStringLiteral(u"ü€"),
         "[A]\r\nname=caf\xE9\r\nk=\xFC\x80\r\n"},
        {"cp1252 file that cannot hold the text becomes UTF-8", "[A]\r\nname=caf\xE9\r\n", "A", "k",
         QStringLiteral(u"日本"), "[A]\r\nname=caf\xC3\xA9\r\nk=\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so a case with an empty before really starts without a file.
        QFile::remove(ini());
        if (!c.before.isEmpty()) docs.write("test.ini", c.before);
        bm::profileWrite(ini(), c.section, c.key, c.value);
        EXPECT_EQ(docs.read("test.ini"), c.after);
        // Reading back with a default of DEF proves the value was written, including an empty
        // value, which must not read back as the default.
        EXPECT_EQ(bm::profileRead(ini(), c.section, c.key, "DEF"), c.value);
    }
}

TEST_F(ProfileTest, SuccessiveWritesBuildTheStartupFile) {
    const QString file = docs.file("Startup.ini");
    bm::profileWrite(file, "DAYS", "Restructure", "False");
    bm::profileWrite(file, "ACCOUNTS", "Restructure", "False");
    // This call names the first section and key in other case and finds them. It writes the same
    // value, so the file keeps its first spelling and gains no third section.
    bm::profileWrite(file, "days", "restructure", "False");
    EXPECT_EQ(docs.read("Startup.ini"), "[DAYS]\r\nRestructure=False\r\n[ACCOUNTS]\r\nRestructure=False\r\n");
}

TEST_F(ProfileTest, RefusedWriteThrowsWithFullName) {
    const QString missingFolder = docs.home() + "/missing/settings.ini";
    try {
        // The path's folder does not exist, so the write fails, and the error text carries the
        // full path exactly as given.
        bm::profileWrite(missingFolder, "Settings", "ColorWin", "clRed");
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + missingFolder);
    }
    // A folder in place of the file.
    EXPECT_THROW(bm::profileWrite(docs.home(), "A", "k", "v"), bm::Error);
    // A failed write creates neither the folder nor the file.
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST_F(ProfileTest, ReadOnlyFileIsRefusedAndKept) {
    const QByteArray before = "[A]\r\nk=1\r\n";
    docs.write("test.ini", before);
    QFile::setPermissions(ini(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // If this user can still write the read-only file, the refusal cannot be shown, so the test
    // stops here.
    if (QFileInfo(ini()).isWritable()) GTEST_SKIP() << "the file system lets this user write anyway";
    try {
        bm::profileWrite(ini(), "A", "k", "2");
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + ini());
    }
    // The refused write leaves the old bytes in place.
    EXPECT_EQ(docs.read("test.ini"), before);
}

TEST_F(ProfileTest, WriteThatCannotCompleteLeavesTheFileWhole) {
    // A folder that takes no new files: the replacement cannot be staged, so nothing is cut.
    const QByteArray before = "[A]\r\nk=1\r\n";
    docs.write("test.ini", before);
    const auto folderPermissions = QFile::permissions(docs.home());
    // Only read and search rights for the owner, so no new file can be created in the folder.
    QFile::setPermissions(docs.home(), QFile::ReadOwner | QFile::ExeOwner);
    const bool folderWritable = QFileInfo(docs.home()).isWritable();
    if (!folderWritable) {
        EXPECT_THROW(bm::profileWrite(ini(), "A", "k", "2"), bm::Error);
    }
    // Rights are restored before the possible skip, because GTEST_SKIP returns at once and the
    // temporary folder must stay removable.
    QFile::setPermissions(docs.home(), folderPermissions);
    if (folderWritable) GTEST_SKIP() << "the file system lets this user write anyway";
    // The old content survives the failed write.
    EXPECT_EQ(docs.read("test.ini"), before);
}

}  // namespace
