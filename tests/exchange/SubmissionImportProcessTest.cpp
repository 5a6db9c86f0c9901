// Two workstations importing one file at once, as processes of this test program: each
// assessment and each patient is stored once.

#include "SubmissionFixture.h"

#include "exchange/SubmissionExport.h"
#include "exchange/SubmissionImport.h"

#include "support/ChildWorkstation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace exchangetest {
namespace {

// The parent passes the shared folder and the file's path to its children in these environment
// variables. The child test skips itself when the first is unset, so an ordinary run of the whole
// program imports nothing there.
const char* const InstallVariable = "QUILLET_IMPORT_CHILD";
const char* const FileVariable = "QUILLET_IMPORT_CHILD_FILE";
constexpr int Records = 60;

class SilentProgress : public exchange::FileRunProgress {
public:
    void advanced(std::int64_t, std::int64_t) override {}
    void describe(const std::string&) override {}
    bool cancelRequested() override { return false; }
};

// ---- The other workstation: runs only as a child of the test below -----------------------------

TEST(SubmissionImportChild, ImportsTheFileWhenTold)
{
    const char* install = std::getenv(InstallVariable);
    if (install == nullptr) {
        GTEST_SKIP() << "run by SubmissionImportProcess";
    }
    shell::resetShellState();
    platform::ui::Responder boxes;
    // Losing the race for a record costs one duplicate box, so 60 answers would cover a child that
    // loses them all; 120 are queued.
    for (int i = 0; i < 2 * Records; ++i) {
        boxes.answer(platform::ui::Answer::Ok); // duplicates the other one stored first
    }
    openProgramState(std::string(install) + "app/", std::string(install) + "store/");
    // The parent blocks until it reads READY, so the text has to be flushed, here by std::endl.
    // The getline below then holds the child until the parent writes, so both imports start with
    // their program state already open.
    std::cout << "READY" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    const std::string path = std::getenv(FileVariable);
    SilentProgress progress;
    const auto result = exchange::ImportSubmissionFile(path, exchange::countSubmissionLines(path), {}, progress);
    std::cout << "IMPORTED:" << result.imported << ":" << std::endl;
    // Duplicates are the normal outcome for the slower process. Other texts go out as BOX: lines,
    // which the parent takes as a failure.
    for (const auto& box : boxes.shown()) {
        if (box.text != "The assessment could not be imported because it is a duplicate assessment.") {
            std::cout << "BOX:" << box.text << std::endl;
        }
    }
    closeProgramState();
}

// ---- The test -------------------------------------------------------------------------------------

class SubmissionImportProcess : public SubmissionFixture {};

std::int64_t importedBy(const std::string& output)
{
    // The marker is 9 characters long and stoll stops at the closing colon: "IMPORTED:37:" gives
    // 37. Output without the marker gives -1.
    const auto at = output.find("IMPORTED:");
    return at == std::string::npos ? -1 : std::stoll(output.substr(at + 9));
}

TEST_F(SubmissionImportProcess, TwoWorkstationsImportingOneFileStoreEachAssessmentOnce)
{
    std::vector<std::string> lines{exchange::headerRecord(store(), true, QDate(2024, 1, 10))};
    for (int n = 1; n <= Records; ++n) {
        lines.push_back(recordOf("F" + std::to_string(n), "NAME" + std::to_string(n), std::to_string(100000000 + n)));
    }
    // The trailer's count includes the trailer itself: the header and 60 records make 61 lines, so
    // 62 is passed.
    lines.push_back(exchange::trailerRecord(static_cast<std::int64_t>(lines.size()) + 1));
    const std::string path = folder() + "SHARED.TXT";
    shell::test::writeFile(path, fileOf(lines));
    const std::map<std::string, std::string> variables{{InstallVariable, folder()}, {FileVariable, path}};
    testsupport::ChildWorkstation first("SubmissionImportChild.ImportsTheFileWhenTold", variables);
    testsupport::ChildWorkstation second("SubmissionImportChild.ImportsTheFileWhenTold", variables);
    ASSERT_TRUE(first.waitFor("READY"));
    ASSERT_TRUE(second.waitFor("READY"));
    first.tell("go");
    second.tell("go");
    ASSERT_TRUE(first.finish()) << first.errors();
    ASSERT_TRUE(second.finish()) << second.errors();
    EXPECT_EQ(first.output().find("BOX:"), std::string::npos) << first.output();
    EXPECT_EQ(second.output().find("BOX:"), std::string::npos) << second.output();
    // How the records divide between the processes is left open: 37 and 23 pass, and so do 60 and
    // 0.
    EXPECT_EQ(importedBy(first.output()) + importedBy(second.output()), Records);
    EXPECT_EQ(value("SELECT count(*) FROM KESH"), std::to_string(Records));
    // Sixty rows could still hold one record twice and lack another; the distinct kesh7 values
    // rule that out.
    EXPECT_EQ(value("SELECT count(DISTINCT kesh7) FROM KESH"), std::to_string(Records));
    EXPECT_EQ(value("SELECT count(*) FROM PATIENTS"), std::to_string(Records));
}

} // namespace
} // namespace exchangetest
