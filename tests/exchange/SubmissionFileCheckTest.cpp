// Error Check File: the listing ASMTERRS.TXT of the program's current folder, for a clean file,
// a file with errors, a skipped header, a file of invalid lines only, and a stop after a line.

#include "SubmissionFixture.h"

#include "exchange/SubmissionExport.h"
#include "exchange/SubmissionFileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

namespace exchangetest {
namespace {

using exchange::FileCheckOptions;

// Checks submission files built line by line and compares the listing with golden files and with
// summaries put together here. The test class moves the process into a program folder apart from
// the folder of the checked file, because the listing goes to the current folder. A test writes
// its file, check runs it and reads the listing back, and the progress object records the
// descriptions and can ask for a stop. That object lives as long as the test, so its counts run on
// over several checks.
class CountingProgress : public exchange::FileRunProgress {
public:
    void advanced(std::int64_t, std::int64_t) override {}
    void describe(const std::string& text) override { described.push_back(text); }
    // With stopAfter at 0 the first condition fails and nothing is counted. Otherwise each call
    // adds one, and the call that reaches the number asks for the stop, as do those after it.
    bool cancelRequested() override { return stopAfter != 0 && ++lines >= stopAfter; }

    int stopAfter = 0;
    int lines = 0;
    std::vector<std::string> described;
};

class SubmissionFileCheckTest : public SubmissionFixture {
protected:
    // The old current folder is saved before the body changes it. It belongs to the whole process,
    // so the destructor must put it back for the tests that follow.
    SubmissionFileCheckTest() : previous_(std::filesystem::current_path())
    {
        setFacility();
        std::filesystem::create_directories(folder() + "program");
        std::filesystem::current_path(folder() + "program");
        std::filesystem::create_directories(folder() + "files");
    }
    ~SubmissionFileCheckTest() override { std::filesystem::current_path(previous_); }

    std::string submission(const std::vector<std::string>& records)
    {
        std::vector<std::string> lines{exchange::headerRecord(store(), true, QDate(2024, 1, 10))};
        lines.insert(lines.end(), records.begin(), records.end());
        // The count is worked out before the trailer is added, hence the 1: header and two records
        // are 3 lines, and the trailer says 4.
        lines.push_back(exchange::trailerRecord(static_cast<std::int64_t>(lines.size()) + 1));
        const std::string path = folder() + "files/SUBMIT.TXT";
        shell::test::writeFile(path, fileOf(lines));
        return path;
    }

    // The listing of the check of the file.
    std::string check(const std::string& path, const FileCheckOptions& options = {})
    {
        // The returned path proves that the listing lands in the current folder and not beside the
        // checked file. A check that is meant to fail cannot use this helper, as it expects that
        // path.
        const std::string listing =
            exchange::CheckSubmissionFile(path, exchange::countSubmissionLines(path), options, progress);
        EXPECT_EQ(listing, folder() + "program/ASMTERRS.TXT");
        return slurp(folder() + "program/ASMTERRS.TXT");
    }

    // Lines are formed by the program's own listingLine, so the quotes and line ends are pinned
    // down only by the golden files and the literal texts in the tests.
    static std::string listing(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            text += exchange::listingLine(line);
        }
        return text;
    }

    // The total is the sum of the three kinds, so a line that was skipped or invalid is missing
    // from it as well.
    static std::string summary(const char* ended, int headers, int records, int trailers)
    {
        return listing({std::string(ended) + "  Records checked:  " + std::to_string(headers + records + trailers),
                        "  Header records checked:  " + std::to_string(headers),
                        "  Data records checked:  " + std::to_string(records),
                        "  Trailer records checked:  " + std::to_string(trailers)});
    }

    CountingProgress progress;

private:
    std::filesystem::path previous_;
};

std::string golden(const std::string& name)
{
    return shell::test::readFile(std::string(EXCHANGE_FIXTURES) + "/" + name);
}

TEST_F(SubmissionFileCheckTest, ACleanFileListsOnlyItsCountsInTheCurrentFolder)
{
    // An earlier listing must be replaced, not added to.
    shell::test::writeFile(folder() + "program/ASMTERRS.TXT", "AN EARLIER LISTING");
    const std::string listed = check(submission({recordOf("ANN", "AMES", "111223333"), record()}));
    EXPECT_EQ(listed, golden("asmterrs-clean.txt"));
    EXPECT_EQ(listed, summary("Error check complete.", 1, 2, 1));
    struct stat status {};
    ASSERT_EQ(::stat((folder() + "program/ASMTERRS.TXT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(progress.described,
              (std::vector<std::string>{"Checking an assessment record.  (AMES, line 2)",
                                        "Checking an assessment record.  (SMITH, line 3)"}));
}

TEST_F(SubmissionFileCheckTest, EachFaultyRecordGetsItsHeadingAndResults)
{
    std::string header = exchange::headerRecord(store(), true, QDate(2024, 1, 10));
    header[595] = 'X'; // neither production nor test
    std::vector<std::string> lines{header, recordOf("ANN", "AMES", "111223333", {{"8", "7"}}), record(),
                                   exchange::trailerRecord(9)};
    shell::test::writeFile(folder() + "files/SUBMIT.TXT", fileOf(lines));
    const std::string listed = check(folder() + "files/SUBMIT.TXT");
    EXPECT_EQ(listed, golden("asmterrs-errors.txt"));
    EXPECT_EQ(listed.rfind("\"Error(s) occurred for a header record. (Line 1):\"\r\n\"   ", 0), 0u) << listed;
    EXPECT_NE(listed.find("\"Error(s) occurred for an assessment record.  (AMES, line 2):\"\r\n\"   ERROR:"),
              std::string::npos);
    EXPECT_NE(listed.find("\"Error(s) occurred for a trailer record.  (Line 4):\"\r\n"), std::string::npos);
    // An empty line parts the last results from the summary, and faulty records are counted as
    // checked all the same.
    EXPECT_NE(listed.find("\r\n\r\n" + summary("Error check complete.", 1, 2, 1)), std::string::npos);
}

TEST_F(SubmissionFileCheckTest, ASkippedHeaderIsNotCheckedButCountsForTheTrailer)
{
    FileCheckOptions skip;
    skip.skipHeaderCheck = true;
    std::string header = exchange::headerRecord(store(), true, QDate(2024, 1, 10));
    header[595] = 'X';
    // The trailer says 3 and raises no error, so the skipped header, wrong flag and all, still
    // counts as a line, while the summary lists only the two lines that were checked.
    shell::test::writeFile(folder() + "files/SUBMIT.TXT",
                           fileOf({header, record(), exchange::trailerRecord(3)}));
    EXPECT_EQ(check(folder() + "files/SUBMIT.TXT", skip), summary("Error check complete.", 0, 1, 1));
}

TEST_F(SubmissionFileCheckTest, AFileOfInvalidLinesOnlyChecksNothing)
{
    shell::test::writeFile(folder() + "files/SUBMIT.TXT",
                           fileOf({"Q2" + std::string(1256, ' '), "A2" + std::string(1256, ' '),
                                   "M2" + std::string(1256, ' ')}));
    EXPECT_EQ(check(folder() + "files/SUBMIT.TXT"), summary("Error check complete.", 0, 0, 0));
}

TEST_F(SubmissionFileCheckTest, AStopStillWritesTheSummaryOfWhatWasChecked)
{
    // The stop is asked for at the second call, after the header and the first record. The second
    // record and the trailer stay unchecked, and the summary says so with 1, 1 and 0.
    progress.stopAfter = 2;
    EXPECT_EQ(check(submission({record(), recordOf("ANN", "AMES", "111223333")})),
              summary("Error check cancelled by user.", 1, 1, 0));
}

TEST_F(SubmissionFileCheckTest, AListingThatCannotBeWrittenIsToldAndLeavesNoHalfListing)
{
    const std::string path = submission({record()});
    std::filesystem::current_path(folder() + "files");
    std::filesystem::create_directory(folder() + "files/ASMTERRS.TXT"); // a folder in the listing's place
    // The entry inside keeps the folder from being removed as an empty one to make room for the
    // listing.
    std::filesystem::create_directory(folder() + "files/ASMTERRS.TXT/inside");
    expectMessages(1);
    // The count 3 is header, record and trailer. An empty path is the sign of failure, next to the
    // one message that names the listing.
    EXPECT_EQ(exchange::CheckSubmissionFile(path, 3, {}, progress), "");
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_NE(shownTexts()[0].find("ASMTERRS.TXT"), std::string::npos) << shownTexts()[0];
}

} // namespace
} // namespace exchangetest
