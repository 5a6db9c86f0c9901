/*
 * Covers the settings read from KESH.INI and the installation flags kept in the tag of the
 * dictionary's SYSTEM row. get_parameter_from_ini takes a keyword and puts the value into the
 * session or the shell state, so the tests write a file, call it and look there. The tag is tested
 * in two halves: copyInstallationFlags turns its tokens into session members, and the set_system
 * functions edit the stored text. Message boxes are answered from a script that must be filled
 * before the call that shows one.
 */
#include "ShellTestSupport.h"

#include "shell/Settings.h"
#include "shell/basspeak.h"

#include <QFileInfo>

namespace shell::test {
namespace {

using platform::ui::Answer;

class SettingsTest : public ShellTest {
protected:
    clsSession& session() { return *shellState().MySession; }
};

// With 1 as first argument no KESH.INI is needed: the call creates the folder, stores its path in
// INIPath and returns true.
TEST_F(SettingsTest, FolderOnlyModeCreatesTheSettingsFolder)
{
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(iniFolder())));
    EXPECT_TRUE(get_parameter_from_ini(1, ""));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(iniFolder())).isDir());
    EXPECT_EQ(session().INIPath, iniFolder());
}

// Without a KESH.INI both keywords return false, but a missing location of the reader is also
// reported in a box.
TEST_F(SettingsTest, MissingFileIsFalseAndOnlyTheReaderLocationComplains)
{
    EXPECT_FALSE(get_parameter_from_ini(0, "THISLOC"));
    EXPECT_TRUE(boxes.shown().empty());

    boxes.answer(Answer::Ok);
    EXPECT_FALSE(get_parameter_from_ini(0, "ACROBAT"));
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text,
              "Printing is currently disabled (the location of the Acrobat Reader must be specified by the Systems "
              "Administrator).");

    // Speech is on at -1. The call still fails, but the count stays at 1 because no second box
    // appears.
    shellState().SpeechEnabled = -1;
    EXPECT_FALSE(get_parameter_from_ini(0, "ACROBAT"));
    EXPECT_EQ(boxes.shown().size(), 1U);
}

TEST_F(SettingsTest, UnknownSettingsFolderIsString115)
{
    // With all three variables unset there is nothing to derive the folder from. Each object puts
    // its old value back at the end of the test.
    EnvironmentVariable windir("QUILLET_WINDIR", std::nullopt);
    EnvironmentVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvironmentVariable home("HOME", std::nullopt);
    boxes.answer(Answer::Ok);
    EXPECT_FALSE(get_parameter_from_ini(1, ""));
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, "The Windows directory could not be determined.  See your Systems Administrator.");
}

TEST_F(SettingsTest, TextSettingsAreTrimmedAndAMissingKeyIsEmpty)
{
    // The blanks around the values and before the equals sign of PHONE must not matter. A keyword
    // need not be the key in the file: ACROBAT reads ACROPATH.
    writeIni("[KESH]\nACROPATH= /usr/bin/quillet-pdf \nTHISLOC=Ward 3\nPHONE = 555 0100\n");
    const struct {
        const char* keyword;
        std::string clsSession::*property;
        const char* value;
    } cases[] = {
        {"ACROBAT", &clsSession::AcrobatPathFilename, "/usr/bin/quillet-pdf"},
        {"THISLOC", &clsSession::LocationName, "Ward 3"},
        {"PHONE", &clsSession::LocationPhone, "555 0100"},
        {"EXPORT", &clsSession::ExportPath, ""},
    };
    for (const auto& c : cases) {
        // A value left from before shows that a missing key, as for EXPORT, empties the property
        // instead of leaving it alone.
        session().*c.property = "old";
        EXPECT_TRUE(get_parameter_from_ini(0, c.keyword)) << c.keyword;
        EXPECT_EQ(session().*c.property, c.value) << c.keyword;
    }
}

// COMPRESSION is trimmed and read in any case, so "zip " counts as ZIP. SAPI is compared exactly:
// "YES" switches speech on and "yes" switches it off.
TEST_F(SettingsTest, CompressionAndSpeech)
{
    const struct {
        const char* compression;
        bool zip;
        bool exe;
    } compressions[] = {{"zip ", true, false}, {"EXE", false, true}, {"NONE", false, false}, {nullptr, false, false}};
    for (const auto& c : compressions) {
        // The null row writes a file without the key, which must clear both flags just as "NONE"
        // does.
        writeIni(c.compression != nullptr ? std::string("[KESH]\nCOMPRESSION=") + c.compression + "\n" : "[KESH]\n");
        // Both start as true, so an expected false shows that the call cleared the flag.
        session().CompressMDB = session().BackupToEXE = true;
        EXPECT_TRUE(get_parameter_from_ini(0, "COMPRESSION"));
        EXPECT_EQ(session().CompressMDB, c.zip) << (c.compression ? c.compression : "missing");
        EXPECT_EQ(session().BackupToEXE, c.exe) << (c.compression ? c.compression : "missing");
    }

    writeIni("[KESH]\nSAPI=yes\n");
    shellState().SpeechEnabled = -1;
    EXPECT_TRUE(get_parameter_from_ini(0, "SAPI"));
    EXPECT_EQ(shellState().SpeechEnabled, 0);
    writeIni("[KESH]\nSAPI=YES\n");
    EXPECT_TRUE(get_parameter_from_ini(0, "SAPI"));
    EXPECT_EQ(shellState().SpeechEnabled, -1);
}

TEST_F(SettingsTest, LongValuesAreNotCut)
{
    // 201 characters in all, to show that no fixed buffer length cuts the value.
    const std::string longPath = "/" + std::string(200, 'a');
    writeIni("[KESH]\nEXPORTPATH=" + longPath + "\n");
    EXPECT_TRUE(get_parameter_from_ini(0, "EXPORT"));
    EXPECT_EQ(session().ExportPath, longPath);
}

TEST_F(SettingsTest, WriteAndDiagnosticUser)
{
    EXPECT_EQ(diagnosticUserId(), "");
    // Creates the settings folder that the setting is then written into.
    ASSERT_TRUE(get_parameter_from_ini(1, ""));
    EXPECT_TRUE(writeIniSetting("DIAGUSER", " abc "));
    EXPECT_EQ(diagnosticUserId(), "abc");
}

// One session is used for all three calls, so each call must set every checked member anew and not
// just add to it.
TEST(InstallationFlags, TokensOfTheTag)
{
    clsSession session;
    copyInstallationFlags("KESHARCSIZE:500;TRACKING;", session);
    EXPECT_EQ(session.ArchiveSize, 500);
    EXPECT_TRUE(session.TrackingEnabled);
    // This flag and the next are on because NOCOLORTABS and NOINUSE are absent from the tag.
    EXPECT_TRUE(session.ShowColorTabs);
    EXPECT_TRUE(session.UserOpenInUseAssessment);
    EXPECT_FALSE(session.DisplayAssessmentWarnings);

    copyInstallationFlags("DISPWARN;NEXTASMT;SILENT;NOCOLORTABS;NOINUSE;ARCWARN;", session);
    // The second tag has no size token, so the size is the default of 1000 and not the 500 of the
    // call before.
    EXPECT_EQ(session.ArchiveSize, 1000);
    EXPECT_FALSE(session.TrackingEnabled);
    EXPECT_TRUE(session.DisplayAssessmentWarnings);
    EXPECT_TRUE(session.RestrictNextAssessment);
    EXPECT_TRUE(session.PrintSilent);
    EXPECT_FALSE(session.ShowColorTabs);
    EXPECT_FALSE(session.UserOpenInUseAssessment);
    EXPECT_TRUE(session.WarnIfArchiveSizeExceeded);

    // The number lacks its closing semicolon, which gives 0: neither 750 nor the default.
    copyInstallationFlags("TRACKING;KESHARCSIZE:750", session);
    EXPECT_EQ(session.ArchiveSize, 0);
}

// A dictionary with a SYSTEM row, as the flag writers see it.
class SystemTagTest : public ShellTest {
protected:
    // The new database is closed and opened again as the shell's dictionary, where the tested
    // functions look for it. The base fixture closes it before the temporary folder goes.
    SystemTagTest()
    {
        auto db = platform::dao::CreateDatabase(folder() + "KESHDICT.MDB");
        platform::dao::TableDef system;
        system.name = "SYSTEM";
        system.fields.push_back({"modulename", platform::dao::FieldType::Text, 10, false, {}});
        system.fields.push_back({"tag", platform::dao::FieldType::Memo, 0, false, {}});
        db.CreateTable(system);
        db.Close();
        shellState().DictionaryDb = platform::dao::OpenDatabase(folder() + "KESHDICT.MDB");
    }

    // Deletes the old row first, so there is one SYSTEM row however often a test sets the tag.
    void setTag(const std::string& tag)
    {
        shellState().DictionaryDb.Execute("DELETE FROM SYSTEM");
        shellState().DictionaryDb.Execute("INSERT INTO SYSTEM (modulename, tag) VALUES ('KESH', ?)", {platform::dao::Variant(tag)});
    }
};

// Flags are passed with their semicolon. A new one goes to the end, a second add changes nothing,
// and removing an absent one leaves the tag alone.
TEST_F(SystemTagTest, FlagsAreAddedOnceAndRemovedWithTheirSemicolon)
{
    setTag("DISPWARN;TRACKING;");
    set_system_flag("SILENT;", true);
    set_system_flag("SILENT;", true);
    EXPECT_EQ(readSystemTag(), "DISPWARN;TRACKING;SILENT;");
    set_system_flag("TRACKING;", false);
    EXPECT_EQ(readSystemTag(), "DISPWARN;SILENT;");
    set_system_flag("NOINUSE;", false);
    EXPECT_EQ(readSystemTag(), "DISPWARN;SILENT;");
}

// The old token is taken out and the new one appended, so KESHARCSIZE:1000 in the middle becomes
// KESHARCSIZE:250 at the end. A tag without the token just gains it.
TEST_F(SystemTagTest, NumberTokenMovesToTheEnd)
{
    setTag("DISPWARN;KESHARCSIZE:1000;SILENT;");
    set_system_number("KESHARCSIZE:", 250);
    EXPECT_EQ(readSystemTag(), "DISPWARN;SILENT;KESHARCSIZE:250;");
    setTag("DISPWARN;");
    set_system_number("KESHARCSIZE:", 9);
    EXPECT_EQ(readSystemTag(), "DISPWARN;KESHARCSIZE:9;");
}

TEST_F(SystemTagTest, LockedRowLeavesTheTagAsItWas)
{
    setTag("DISPWARN;");
    auto other = platform::dao::OpenDatabase(folder() + "KESHDICT.MDB");
    other.BeginTrans();
    // Writes the value the row already has: the open transaction matters here, because it holds
    // the lock that the flag writer runs into.
    other.Execute("UPDATE SYSTEM SET modulename = 'KESH'");
    set_system_flag("SILENT;", true);
    // The tag is read after the lock is gone, so the result shows that the flag was given up and
    // not written late.
    other.Rollback();
    EXPECT_EQ(readSystemTag(), "DISPWARN;");
}

} // namespace
} // namespace shell::test
