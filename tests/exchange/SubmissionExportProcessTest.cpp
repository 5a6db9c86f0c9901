// Exports run by another workstation, a process of this test program: one killed while it writes
// the file, and one run as an ordinary user (root may write anywhere) against a read-only export
// history and a folder it may not write to.

#include "SubmissionFixture.h"

#include "exchange/SubmissionExport.h"

#include "support/ChildWorkstation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

// Runs exports in a second process and judges them from the first. The test program is started
// again with only the child test chosen, and the environment variables tell that child which
// installation, file and assessments to use and how to be hindered. The child opens the databases
// itself, exports, and prints marker lines on its standard output. The parent waits for those
// markers or for the end of the child, then reads the file, the statuses and the export history
// through its own connections.
const char* const InstallVariable = "QUILLET_SUBMISSION_CHILD";
const char* const FileVariable = "QUILLET_SUBMISSION_FILE";
const char* const KeysVariable = "QUILLET_SUBMISSION_KEYS";
const char* const NobodyVariable = "QUILLET_SUBMISSION_NOBODY";
const char* const PauseVariable = "QUILLET_SUBMISSION_PAUSE";
const char* const FileSizeVariable = "QUILLET_SUBMISSION_FILE_SIZE";
constexpr uid_t Nobody = 65534;

// An unset variable and an empty one both give an empty string, so the child has one test,
// empty(), for "not asked for".
std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// ---- The other workstation: runs only as a child of the tests below ----------------------------

TEST(SubmissionExportChild, ExportsTheChosenAssessments)
{
    // In an ordinary run of all tests the variable is not set and the child skips itself; it acts
    // only when a parent test has named an installation.
    const std::string install = variable(InstallVariable);
    if (install.empty()) {
        GTEST_SKIP() << "run by SubmissionExportProcess";
    }
    // The group goes first: once the process has given up root's user id it may no longer change
    // its group. Both must happen before the databases are opened below, so that every file is
    // reached with the ordinary user's rights.
    if (!variable(NobodyVariable).empty() && ::geteuid() == 0) {
        ASSERT_EQ(::setgid(Nobody), 0);
        ASSERT_EQ(::setuid(Nobody), 0);
    }
    shell::resetShellState();
    platform::ui::Responder boxes;
    // Answers are laid in beforehand, since nobody sits at the child to press a button.
    for (int i = 0; i < 5; ++i) {
        boxes.answer(platform::ui::Answer::Ok);
    }
    platform::clock::FixedClock clock(fixtureNow());
    openProgramState(install + "app/", install + "store/");

    exchange::ExportRequest request;
    request.path = variable(FileVariable);
    request.description = "CHILD";
    std::stringstream keys(variable(KeysVariable));
    for (std::string key; std::getline(keys, key, ',');) {
        request.keys.push_back(key);
    }
    // The limit is set only after the program state is open and just before the export. It holds
    // for each file the process writes, the databases' own files included, not just for the
    // submission file.
    if (const std::string most = variable(FileSizeVariable); !most.empty()) {
        // A disk that fills up: a write beyond this size fails.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same number. With the signal ignored, a write past the limit
        // returns an error the export can report; by default the signal would end the process.
        const rlimit size{std::stoul(most), std::stoul(most)};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &size), 0);
    }
    const std::string pauseAt = variable(PauseVariable);
    // The progress call is used as a brake. At the chosen step the child prints WRITING, flushed
    // by endl so that the parent sees it at once, then blocks reading its standard input, which
    // leaves the export halfway for as long as the parent wants.
    const auto result = exchange::WriteSubmissionFile(request, [&pauseAt](std::int64_t done, std::int64_t) {
        if (!pauseAt.empty() && done == std::stoll(pauseAt)) {
            std::cout << "WRITING" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        }
    });
    // Message boxes are passed on as text, each after a BOX: mark, because the parent cannot see
    // the child's Responder.
    for (const auto& box : boxes.shown()) {
        std::cout << "BOX:" << box.text << std::endl;
    }
    std::cout << "OUTCOME:" << static_cast<int>(result.outcome) << std::endl;
    closeProgramState();
}

// ---- The tests --------------------------------------------------------------------------------

class SubmissionExportProcess : public SubmissionFixture {
protected:
    // Three assessments of status 5, the default of addStored, and a target that already holds a
    // known word: an export that replaced or cut short the file would show in that word.
    SubmissionExportProcess()
    {
        setFacility();
        addStored("1-00001", crlf(recordOf("ANN", "AMES", "111223333")));
        addStored("2-00001", crlf(recordOf("BOB", "BAKER", "222334444")));
        addStored("3-00001", crlf(recordOf("CAL", "CHAN", "333445555")));
        shell::test::writeFile(target(), "EARLIER");
    }

    std::string target() const { return folder() + "SUBMIT.TXT"; }

    // Optional settings are put in the map only when asked for, because the child takes a
    // variable's mere presence as the request. The defaults give a plain export of all three
    // assessments by the same user as the parent.
    testsupport::ChildWorkstation exporter(const std::string& file, bool asNobody, const std::string& pauseAt = {},
                                           const std::string& mostFileSize = {},
                                           const std::string& keys = "1-00001,2-00001,3-00001")
    {
        std::map<std::string, std::string> variables{
            {InstallVariable, folder()}, {FileVariable, file}, {KeysVariable, keys}};
        if (asNobody) {
            variables[NobodyVariable] = "1";
        }
        if (!pauseAt.empty()) {
            variables[PauseVariable] = pauseAt;
        }
        if (!mostFileSize.empty()) {
            variables[FileSizeVariable] = mostFileSize;
        }
        return {"SubmissionExportChild.ExportsTheChosenAssessments", variables};
    }

    // The installation becomes the ordinary user's, so that only the modes below keep it out.
    void handToNobody()
    {
        // Changing owners needs root. Call this before a test tightens a mode or an owner, as it
        // hands over everything below the folder and would undo an owner set earlier.
        fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        ASSERT_EQ(::chown(folder().c_str(), Nobody, Nobody), 0);
        for (const auto& entry : fs::recursive_directory_iterator(folder())) {
            ASSERT_EQ(::chown(entry.path().c_str(), Nobody, Nobody), 0) << entry.path();
        }
    }

    // Fits only the three assessments of the constructor; a test that adds more must compare the
    // statuses itself.
    void expectNothingChanged()
    {
        EXPECT_EQ(slurp(target()), "EARLIER");
        EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=5", "2-00001=5", "3-00001=5"}));
        EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    }
};

TEST_F(SubmissionExportProcess, AnExportKilledWhileWritingLeavesTheDataAndTheEarlierFileAsTheyWere)
{
    {
        // Three assessments with header and trailer make five steps, so a stop at step 3 comes
        // before the file is complete. Waiting for WRITING makes sure the kill does not come
        // before the export has begun.
        testsupport::ChildWorkstation child = exporter(target(), false, "3");
        ASSERT_TRUE(child.waitFor("WRITING"));
    } // killed here, in the middle of its file
    expectNothingChanged();
}

TEST_F(SubmissionExportProcess, ADiskThatFillsUpWhileTheFileIsWrittenIsToldAndNothingChanges)
{
    // Forty assessments: a file of 42 lines, 52,920 characters, on a disk with room for 40,000
    // (and for the export history's shared-memory file of 32,768).
    std::string keys = "1-00001,2-00001,3-00001";
    // The limit of 40,000 falls inside the 32nd line, as 31 lines of 1,260 take 39,060. The
    // history's 32,768 stays below it, so it is the submission file that fails.
    std::vector<std::string> expected{"1-00001=5", "2-00001=5", "3-00001=5"};
    for (int n = 4; n <= 40; ++n) {
        const std::string qid = std::to_string(n) + "-00001";
        addStored(qid, crlf(recordOf("DAN", "DOE", std::to_string(444550000 + n))));
        keys += "," + qid;
        expected.push_back(qid + "=5");
    }
    // The statuses come ordered by QID as text, where 10-00001 stands before 2-00001, so the
    // expected list, built in number order, has to be sorted the same way.
    std::sort(expected.begin(), expected.end());
    testsupport::ChildWorkstation child = exporter(target(), false, {}, "40000", keys);
    ASSERT_TRUE(child.finish()) << child.errors();
    EXPECT_NE(child.output().find("BOX:The export file could not be written. (" + target() + ")"), std::string::npos)
        << child.output();
    EXPECT_NE(child.output().find("OUTCOME:2"), std::string::npos);
    EXPECT_EQ(slurp(target()), "EARLIER");
    EXPECT_EQ(statuses(), expected);
    EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    // Searching backwards from position 0 matches only at the start of the name. SUBMIT.TXT itself
    // lacks the final dot and passes; a leftover with something added after that dot does not.
    for (const auto& entry : fs::directory_iterator(folder())) {
        EXPECT_EQ(entry.path().filename().string().rfind("SUBMIT.TXT.", 0), std::string::npos) << entry.path();
    }
}

TEST_F(SubmissionExportProcess, AReadOnlyHistoryRefusesAProductionExportBeforeAnythingChanges)
{
    handToNobody();
    // The mode is taken away after the change of owner, and the child has to run as the ordinary
    // user, since root would write in spite of it.
    fs::permissions(historyPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    testsupport::ChildWorkstation child = exporter(target(), true);
    ASSERT_TRUE(child.finish()) << child.errors();
    EXPECT_NE(child.output().find("BOX:The export history could not be written. (" + historyPath() +
                                  ")  The file is read-only."),
              std::string::npos)
        << child.output();
    EXPECT_NE(child.output().find("OUTCOME:2"), std::string::npos);
    expectNothingChanged();
}

TEST_F(SubmissionExportProcess, AFolderTheUserMayNotWriteIsNamedAndNothingChanges)
{
    fs::create_directories(folder() + "locked");
    shell::test::writeFile(folder() + "locked/SUBMIT.TXT", "EARLIER");
    handToNobody();
    // handToNobody gave this folder away with the rest, so it is handed back to root afterwards.
    // The file inside still belongs to the ordinary user; it is the folder that refuses new or
    // replaced entries.
    ASSERT_EQ(::chown((folder() + "locked").c_str(), 0, 0), 0);
    testsupport::ChildWorkstation child = exporter(folder() + "locked/SUBMIT.TXT", true);
    ASSERT_TRUE(child.finish()) << child.errors();
    EXPECT_NE(child.output().find("BOX:The export file could not be written. (" + folder() + "locked/SUBMIT.TXT)"),
              std::string::npos)
        << child.output();
    EXPECT_EQ(slurp(folder() + "locked/SUBMIT.TXT"), "EARLIER");
    // The usual target was not part of this export, but the statuses and the history are those of
    // the assessments it chose.
    expectNothingChanged();
}

} // namespace
} // namespace exchangetest
