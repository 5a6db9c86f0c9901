/*
 * Checks reading and writing of INI files through getPrivateProfileString() and
 * writePrivateProfileString(). The fixture gives each of its tests a new temporary folder with the
 * same untidy file, and a write test compares the whole file afterwards, so that a change to any
 * other line is noticed. An absent key or section in a write call means deletion. The later tests
 * start from files of their own to cover missing folders, other line ends and an unfinished last
 * line.
 */
#include "platform/win/Profile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
namespace pw = platform::win;

namespace {

// Written by hand the way such files are found: mixed case, comments, stray lines, blanks.
const std::string HandWritten = "; Workstation settings\n"
                                "[Main]\n"
                                "AcroPath = /opt/reader/reader\n"
                                "ReportPath=/srv/reports  \n"
                                "; the export folder\n"
                                "EXPORTPATH=\"/srv/export dir\"\n"
                                "this line means nothing\n"
                                "  ThisLoc\t=  North Wing\n"
                                "\n"
                                "; speech for the front desk\n"
                                "[other]\n"
                                "Key=other value\n"
                                "SAPI=NO\n";

class ProfileTest : public testing::Test {
protected:
    void SetUp() override { writeFile(ini, HandWritten); }

    std::string read(const std::string& section, const std::string& key) const
    {
        // The default is a single blank, so the tests can tell a key that was not found from one
        // with an empty value.
        return pw::getPrivateProfileString(section, key, " ", ini);
    }
    std::string content() const { return readFile(ini); }

    // The folder must be declared before the path, because members are initialised in this order
    // and the path is made from the folder.
    TempFolder folder;
    std::string ini = folder.path("APP.INI");
};

struct ReadCase {
    std::string section;
    std::string key;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << '[' << c.section << "] " << c.key;
}

class ProfileReadTest : public ProfileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, FindsKeysWithoutRegardToCase)
{
    EXPECT_EQ(read(GetParam().section, GetParam().key), GetParam().expected);
}

// The values come back without the blanks around them and without their quotes:
// "ReportPath=/srv/reports  " gives "/srv/reports". An expected " " is the default from read(),
// meaning not found. "Workstation" occurs in a comment and is no section.
INSTANTIATE_TEST_SUITE_P(
    HandWrittenFile, ProfileReadTest,
    testing::Values(ReadCase{"MAIN", "ACROPATH", "/opt/reader/reader"},
                    ReadCase{"main", "reportpath", "/srv/reports"},
                    ReadCase{"MAIN", "EXPORTPATH", "/srv/export dir"},
                    ReadCase{"MAIN", "THISLOC", "North Wing"},
                    ReadCase{"MAIN", "SAPI", " "},                    // in another section
                    ReadCase{"OTHER", "sapi", "NO"},
                    ReadCase{"MAIN", "this line means nothing", " "}, // not a key
                    ReadCase{"MAIN", "; the export folder", " "},     // a comment
                    ReadCase{"Workstation", "KEY", " "},
                    ReadCase{"PRINT", "PRINTPATH", " "}));

TEST_F(ProfileTest, ReadingAMissingFileGivesTheDefault)
{
    EXPECT_EQ(pw::getPrivateProfileString("MAIN", "SAPI", "NO", folder.path("none.ini")), "NO");
}

TEST_F(ProfileTest, ReadingFindsTheFileInAnotherSpelling)
{
    // The file on disk is APP.INI. The empty default makes sure the value can have come from
    // nowhere else.
    EXPECT_EQ(pw::getPrivateProfileString("MAIN", "ACROPATH", "", folder.path("app.ini")), "/opt/reader/reader");
}

TEST_F(ProfileTest, ReplacesAValueInItsOwnLine)
{
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "acropath", "/usr/bin/qreader", ini));
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "THISLOC", "South Wing", ini));
    std::string expected = HandWritten;
    // The 18 and the 10 below are the lengths of the old values. Everything round them stays,
    // including the key's own spelling "AcroPath" and the tab before the equals sign of ThisLoc.
    expected.replace(expected.find("/opt/reader/reader"), 18, "/usr/bin/qreader");
    expected.replace(expected.find("North Wing"), 10, "South Wing");
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(read("MAIN", "ACROPATH"), "/usr/bin/qreader");
}

TEST_F(ProfileTest, AddsAMissingKeyAfterTheLastKeyOfItsSection)
{
    ASSERT_TRUE(pw::writePrivateProfileString("main", "SAPI", "YES", ini));
    std::string expected = HandWritten;
    // The first double line end is where the ThisLoc line meets the empty line. One past it is the
    // start of that empty line, so the new key joins the others and the gap before the next
    // section stays.
    expected.insert(expected.find("\n\n") + 1, "SAPI=YES\n");
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(read("MAIN", "SAPI"), "YES");
    EXPECT_EQ(read("OTHER", "SAPI"), "NO");
}

TEST_F(ProfileTest, AddsAMissingSectionAtTheEnd)
{
    ASSERT_TRUE(pw::writePrivateProfileString("PRINT", "PRINTPATH", "/srv/print", ini));
    // The blank line in front sets the new section off from the text before it.
    EXPECT_EQ(content(), HandWritten + "\n[PRINT]\nPRINTPATH=/srv/print\n");
    EXPECT_EQ(read("print", "printpath"), "/srv/print");
}

TEST_F(ProfileTest, DeletesAKey)
{
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "REPORTPATH", std::nullopt, ini));
    std::string expected = HandWritten;
    // The whole line goes, with its two trailing blanks and its line end; leaving the line end
    // would put an empty line in its place.
    expected.erase(expected.find("ReportPath"), std::string("ReportPath=/srv/reports  \n").size());
    EXPECT_EQ(content(), expected);
}

TEST_F(ProfileTest, DeletesASectionWithItsKeys)
{
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", std::nullopt, std::nullopt, ini));
    // The section reaches from its header to its last key, so the comment and the stray line
    // between its keys go too. The blank line and the comment above [other] stay, as they belong
    // to what follows.
    EXPECT_EQ(content(), "; Workstation settings\n"
                         "\n"
                         "; speech for the front desk\n"
                         "[other]\n"
                         "Key=other value\n"
                         "SAPI=NO\n");
    EXPECT_EQ(read("MAIN", "ACROPATH"), " ");
}

TEST_F(ProfileTest, DeletingWhatIsMissingChangesNothing)
{
    // Deleting something that is not there counts as success, since the wanted state is already
    // reached.
    EXPECT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", std::nullopt, ini));
    EXPECT_TRUE(pw::writePrivateProfileString("PRINT", std::nullopt, std::nullopt, ini));
    EXPECT_EQ(content(), HandWritten);
    EXPECT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", std::nullopt, folder.path("none.ini")));
    // A deletion must not create the file it was asked to change.
    EXPECT_FALSE(fs::exists(folder.path("none.ini")));
}

TEST_F(ProfileTest, RefusesWhatCannotBeOneLine)
{
    // Each of these would read back as something else: "A=B" as a key A, ";KEY" as a comment, a
    // line break as two lines, and "MA]IN" as a section name that ends early. All are refused
    // before the file is touched.
    EXPECT_FALSE(pw::writePrivateProfileString("MAIN", "A=B", "x", ini));
    EXPECT_FALSE(pw::writePrivateProfileString("MAIN", "", "x", ini));
    EXPECT_FALSE(pw::writePrivateProfileString("MAIN", ";KEY", "x", ini));
    EXPECT_FALSE(pw::writePrivateProfileString("MAIN", "KEY", "two\nlines", ini));
    EXPECT_FALSE(pw::writePrivateProfileString("MA]IN", "KEY", "x", ini));
    EXPECT_EQ(content(), HandWritten);
}

TEST_F(ProfileTest, WritesIntoTheFileInAnotherSpelling)
{
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", "YES", folder.path("app.ini")));
    // A second file in the other spelling would split the settings between two places.
    EXPECT_FALSE(fs::exists(folder.path("app.ini")));
    EXPECT_EQ(read("MAIN", "SAPI"), "YES");
}

TEST_F(ProfileTest, ReplacesTheFileWholeAndKeepsItsMode)
{
    ::chmod(ini.c_str(), 0600);
    // The first write adds the key and the second replaces its value, so both ways of changing the
    // file are covered.
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", "YES", ini));
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", "NO", ini));
    // The mode 0600 must survive both writes; otherwise a private file could become readable to
    // others after a change.
    EXPECT_EQ(fs::status(ini).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(ProfileTest, TheFirstOfTwoSectionsCounts)
{
    // Both headers are the same name without regard to case. The key y stands in the second one,
    // so it is not found, and writing it adds a line to the first section instead of changing y=3.
    writeFile(ini, "[A]\nx=1\n[a]\nx=2\ny=3\n");
    EXPECT_EQ(pw::getPrivateProfileString("A", "x", "", ini), "1");
    EXPECT_EQ(pw::getPrivateProfileString("A", "y", "", ini), "");
    ASSERT_TRUE(pw::writePrivateProfileString("a", "y", "4", ini));
    EXPECT_EQ(content(), "[A]\nx=1\ny=4\n[a]\nx=2\ny=3\n");
}

TEST(ProfileFileTest, TheFirstWriteCreatesTheFileAndItsFolders)
{
    const TempFolder folder;
    const std::string ini = folder.path("SETTINGS/sub/APP.INI");
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "SAPI", "YES", ini));
    ASSERT_TRUE(pw::writePrivateProfileString("MAIN", "PHONE", "555-0100", ini));
    // In a new file the first section has no blank line before it, unlike a section added to
    // existing text.
    EXPECT_EQ(readFile(ini), "[MAIN]\nSAPI=YES\nPHONE=555-0100\n");
}

TEST(ProfileFileTest, KeepsTheLineEndsOfTheFile)
{
    const TempFolder folder;
    const std::string ini = folder.path("crlf.ini");
    writeFile(ini, "[A]\r\nx=1\r\n");
    ASSERT_TRUE(pw::writePrivateProfileString("A", "y", "2", ini));
    ASSERT_TRUE(pw::writePrivateProfileString("A", "x", "5", ini));
    ASSERT_TRUE(pw::writePrivateProfileString("B", "z", "3", ini));
    // The lines written for a new key, a changed value and a new section, with its blank line, all
    // end in \r\n like the rest of the file.
    EXPECT_EQ(readFile(ini), "[A]\r\nx=5\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    // The carriage return belongs to the line end and must not show up in the value.
    EXPECT_EQ(pw::getPrivateProfileString("a", "X", "", ini), "5");
}

TEST(ProfileFileTest, EndsAnUnfinishedLastLine)
{
    const TempFolder folder;
    const std::string ini = folder.path("open.ini");
    // The last line has no line end, so one must be added before the new key; otherwise the two
    // would run together as "x=1y=2".
    writeFile(ini, "[A]\nx=1");
    EXPECT_EQ(pw::getPrivateProfileString("A", "x", "", ini), "1");
    ASSERT_TRUE(pw::writePrivateProfileString("A", "y", "2", ini));
    EXPECT_EQ(readFile(ini), "[A]\nx=1\ny=2\n");
}

TEST(ProfileFileTest, FailsWhenTheFolderCannotBeMade)
{
    const TempFolder folder;
    // A plain file stands where the folder would have to be, so it cannot be created, and the call
    // reports this by returning false.
    writeFile(folder.path("plain"), "a file, not a folder");
    EXPECT_FALSE(pw::writePrivateProfileString("MAIN", "SAPI", "YES", folder.path("plain/APP.INI")));
}

} // namespace
