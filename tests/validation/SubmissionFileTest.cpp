/*
 * Checks the reading of a submission file line by line and the error listing written from it. One
 * table drives the test of a single line, which decides whether a line is taken and what message
 * it leaves. The file tests write lines to a temporary folder, run the check against a small
 * dictionary there and compare the whole listing byte for byte. The last group goes through the
 * EasyValidate object and requires that a check without a result also removes an earlier listing.
 */
#include "validation/SubmissionFile.h"
#include "validation/EasyValidate.h"

#include "DictionaryFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace validation {
namespace {

using testing::Dictionary;

struct LineCase {
    std::string name;
    std::string line;
    std::int32_t number;
    bool skipHeader;
    bool expected;
    std::string message;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineFormatTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineFormatTest, TakesOrPassesOver)
{
    const LineCase& c = GetParam();
    // The message starts with a known text, so a case that expects "before" proves that an
    // accepted line leaves the caller's string untouched.
    std::string message = "before";
    EXPECT_EQ(CheckLineFormat(c.line, c.number, message, c.skipHeader), c.expected);
    EXPECT_EQ(message, c.message);
}

// The default of 1258 is the full 1260 less a two-character line end; the table expects both
// lengths to pass without a message.
std::string line(const std::string& type, std::size_t length = 1258)
{
    std::string s = type;
    s.resize(length, ' ');
    return s;
}

// The return value and the message are independent: a line of 1200 characters is taken and still
// leaves a message. Its type Q2 is not one of the four either, yet only the length is reported, so
// the length decides before the type does. Skipping the header excuses a first line that is no A2,
// but not an A2 further down.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineFormatTest,
    ::testing::Values(
        LineCase{"Header", line("A2"), 1, false, true, "before"},
        LineCase{"RecordOfFullLength", line("B2", 1260), 2, false, true, "before"},
        LineCase{"Inactivation", line("X2"), 3, false, true, "before"},
        LineCase{"Trailer", line("Z2"), 9, false, true, "before"},
        LineCase{"WrongLengthIsTaken", line("Q2", 1200), 5, false, true,
                 "The data on line 5 is not 1260 in length.  Ignoring."},
        LineCase{"FirstLineNotAHeader", line("B2"), 1, false, false,
                 "Line 1 should start with A2.  The A2 record contains facility information."},
        LineCase{"FirstLineNotAHeaderSkipped", line("B2"), 1, true, true, "before"},
        LineCase{"SecondHeader", line("A2"), 4, false, false, "Line 4 starts with A2; only line 1 should start with A2."},
        LineCase{"SecondHeaderEvenWhenSkipping", line("A2"), 4, true, false,
                 "Line 4 starts with A2; only line 1 should start with A2."},
        LineCase{"UnknownType", line("C2"), 3, false, false, "Line 3 does not start with A2, B2, X2, or Z2."},
        LineCase{"LowerCaseType", line("b2"), 3, false, false, "Line 3 does not start with A2, B2, X2, or Z2."}),
    [](const auto& info) { return info.param.name; });

class ExportFileTest : public ::testing::Test {
protected:
    // The folder must be declared before the dictionary, whose path is built from it and which has
    // to be destroyed first.
    testing::TempFolder folder;
    Dictionary dictionary{folder / "KESHDICT.MDB"};

    void SetUp() override { dictionary.addSmallLayouts(); }

    // Writes in binary so that the given line end reaches the file unchanged. No lines give an
    // empty file, and each call replaces the previous SUBMIT.TXT.
    std::string input(const std::vector<std::string>& lines, const std::string& end = "\r\n")
    {
        const auto path = folder / "SUBMIT.TXT";
        std::ofstream out(path, std::ios::binary);
        for (const auto& l : lines) {
            out << l << end;
        }
        return path.string();
    }

    // Returns the listing's exact bytes. A listing that does not exist also reads as an empty
    // string, so tests about its absence look at the file system instead.
    std::string check(const std::string& inputPath, bool skipHeader = false)
    {
        const std::string listing = (folder / "ERRORS.TXT").string();
        CheckExportFile(inputPath, listing, true, folder.path().string(), skipHeader, false);
        std::ifstream in(listing, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string counts(int header, int data, int trailer)
    {
        return "Error Check Complete.  Checked " + std::to_string(header + data + trailer) + " records.\r\n" +
               "  Header records checked=" + std::to_string(header) + "\r\n" +
               "  Data records checked=" + std::to_string(data) + "\r\n" +
               "  Trailer records checked=" + std::to_string(trailer) + "\r\n";
    }
};

TEST_F(ExportFileTest, ListsEveryRecordTaken)
{
    const std::string listing = check(input({Dictionary::headerLine(), Dictionary::recordLine("B2", "01"),
                                             Dictionary::recordLine("B2", "07"), "B2short", line("W2"),
                                             Dictionary::recordLine("X2", "zz"), Dictionary::trailerLine("000005")}));
    EXPECT_EQ(listing,
              "Error(s) for a header record (Line 1):\r\n   None\r\n\r\n"
              "Error(s) for an assessment record.  (, line 2):\r\n   None\r\n\r\n"
              "Error(s) for an assessment record.  (, line 3):\r\n"
              "   ERROR:The value is out of range. (07) (A.Item A)\r\n\r\n"
              "Error(s) for an assessment record.  (, line 4):\r\n"
              "   FATAL:The Tarvo data string is not the correct byte length.\r\n"
              "   ERROR:The Data End character must be '%'.\r\n"
              "   ERROR:The value is required to be upper case. (sh) (A.Item A)\r\n"
              "   ERROR:The value is out of range. (sh) (A.Item A)\r\n"
              "   ERROR:A value is required for this field. (DATA_END.Item DATA_END)\r\n\r\n"
              "Error(s) for an assessment record.  (, line 6):\r\n   None\r\n\r\n"
              "Error(s) for a trailer record.  (Line 7):\r\n"
              "   FATAL:The trailer record count does not match the number of records imported.\r\n\r\n" +
                  counts(1, 4, 1));
}

TEST_F(ExportFileTest, ListingIsReadableByItsOwnerOnlyAndReplacesAnEarlierOne)
{
    const std::string listing = (folder / "ERRORS.TXT").string();
    // The earlier file is longer and has mode 0644, so leftover text or an inherited mode would
    // show up below.
    std::ofstream(listing) << "an earlier listing, much longer than the new one will be ...";
    ::chmod(listing.c_str(), 0644);
    const std::string text = check(input({}));
    EXPECT_EQ(text, counts(0, 0, 0));
    struct stat status {};
    ASSERT_EQ(::stat(listing.c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ExportFileTest, FirstLineThatIsNoHeader)
{
    const auto path = input({Dictionary::recordLine("B2", "01"), Dictionary::recordLine("B2", "01")}, "\n");
    EXPECT_EQ(check(path), "Error(s) for an assessment record.  (, line 2):\r\n   None\r\n\r\n" + counts(0, 1, 0));
    EXPECT_EQ(check(path, true), "Error(s) for an assessment record.  (, line 1):\r\n   None\r\n\r\n"
                                 "Error(s) for an assessment record.  (, line 2):\r\n   None\r\n\r\n" +
                                     counts(0, 2, 0));
}

// The second header is neither listed nor counted: the trailer's 000002 matches one header plus
// the trailer, although the file has three lines.
TEST_F(ExportFileTest, SecondHeaderIsPassedOver)
{
    const auto path = input({Dictionary::headerLine(), Dictionary::headerLine(), Dictionary::trailerLine("000002")});
    EXPECT_EQ(check(path), "Error(s) for a header record (Line 1):\r\n   None\r\n\r\n"
                           "Error(s) for a trailer record.  (Line 3):\r\n   None\r\n\r\n" +
                               counts(1, 0, 1));
}

TEST_F(ExportFileTest, NoListingWithoutInputOrLayouts)
{
    const std::string listing = (folder / "ERRORS.TXT").string();
    CheckExportFile((folder / "MISSING.TXT").string(), listing, true, folder.path().string(), false, false);
    EXPECT_FALSE(std::filesystem::exists(listing));
    // The input is readable this time, but the folder named for the dictionary does not exist, so
    // no layouts can load.
    CheckExportFile(input({Dictionary::headerLine()}), listing, true, (folder / "elsewhere").string(), false, false);
    EXPECT_FALSE(std::filesystem::exists(listing));
}

// A check that writes no listing leaves no file of that name: an earlier listing would read as
// its result.
enum class Input { File, Missing, Folder };

struct NoListingCase {
    std::string name;
    Input input;
    bool dictionaryInFolder;
    std::string earlierName; // the earlier listing's name in the folder; the check names it ERRORS.TXT
};

void PrintTo(const NoListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoListingTest : public ExportFileTest, public ::testing::WithParamInterface<NoListingCase> {};

TEST_P(NoListingTest, AnEarlierListingDoesNotStand)
{
    const NoListingCase& c = GetParam();
    const auto earlier = folder / c.earlierName;
    std::ofstream(earlier, std::ios::binary) << "Error(s) for a header record (Line 1):\r\n   None\r\n\r\n" +
                                                    counts(1, 0, 0);
    // For Input::Folder the path exists but names a directory, which tells a failed read apart
    // from a missing file.
    const std::string inputPath = c.input == Input::File      ? input({Dictionary::headerLine()})
                                  : c.input == Input::Missing ? (folder / "MISSING.TXT").string()
                                                              : folder.path().string();
    std::string application = c.dictionaryInFolder ? folder.path().string() : (folder / "elsewhere").string();
    newEasyValidate()->Error_Check_TARVO_File(inputPath, (folder / "ERRORS.TXT").string(), true, application);
    // Both names are checked because they differ in one case: an earlier errors.txt must go even
    // though the check is told to write ERRORS.TXT.
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_FALSE(std::filesystem::exists(folder / "ERRORS.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoListingTest,
    ::testing::Values(NoListingCase{"InputMissing", Input::Missing, true, "ERRORS.TXT"},
                      NoListingCase{"InputMissingEarlierSpelledOtherwise", Input::Missing, true, "errors.txt"},
                      NoListingCase{"InputIsAFolder", Input::Folder, true, "ERRORS.TXT"},
                      NoListingCase{"LayoutsDoNotLoad", Input::File, false, "ERRORS.TXT"},
                      NoListingCase{"NeitherInputNorLayouts", Input::Missing, false, "ERRORS.TXT"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace validation
