// Workstations adding assessments to one data store, as processes: this test program starts
// itself as the other workstation, which adds assessments or holds the write lock.

#include "ManagementFixture.h"

#include "management/TARVOassessment.h"

#include "support/ChildWorkstation.h"
#include "support/LockClocks.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>

namespace {

namespace dao = platform::dao;

// Runs several processes against one store to check that added assessments get distinct keys and
// that an add outlasts another workstation's write lock. The parent tests pass the folders through
// two environment variables, and the child tests skip themselves when these are not set. Parent
// and child keep in step by lines of text: the child prints that it is ready or holding, waits for
// a line on its input, and then reports what it did. The parent finally compares those reports
// with the store.
const char* const AppVariable = "QUILLET_MANAGEMENT_CHILD_APP";
const char* const StoreVariable = "QUILLET_MANAGEMENT_CHILD_STORE";
const int AssessmentsPerChild = 40;
const char* const PatientId = "1";

// Both variables must be set before the child reads them, since building a std::string from a null
// pointer is undefined.
bool runByTheParent()
{
    return std::getenv(AppVariable) != nullptr && std::getenv(StoreVariable) != nullptr;
}

std::string waitForLine()
{
    // Blocks until the parent writes a line. If the input ends instead, the line stays empty and
    // the child goes on.
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// The other workstation's program state on the store the parent names, as its login leaves it.
void openTheParentsStore()
{
    const std::string app = std::getenv(AppVariable);
    const std::string store = std::getenv(StoreVariable);
    shell::ShellState& state = shell::shellState();
    // The file names are appended directly, so both folders must end in a separator.
    state.DataDb = dao::OpenDatabase(store + "KESH.MDB");
    state.DictionaryDb = dao::OpenDatabase(app + "KESHDICT.MDB");
    state.TrackingDb = dao::OpenDatabase(store + "KESHTRACK.MDB");
    // Reads from the dictionary, which therefore has to be open by now.
    state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
    state.MySession->TrackingEnabled = true;
    state.CurrentUserId = "OTHER";
}

} // namespace

// ---- The other workstation: each runs only as a child of the tests below ----------------------

TEST(AssessmentAddChild, AddsFortyAssessments)
{
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentAssessmentAddTest";
    }
    openTheParentsStore();
    // std::endl flushes; a line left in the buffer would keep the parent waiting for READY while
    // the child waits for its go.
    std::cout << "READY" << std::endl;
    waitForLine();

    testsupport::YieldingClock clock;
    platform::ui::Responder noBoxes;
    for (int i = 0; i < AssessmentsPerChild; ++i) {
        std::string qid;
        // The child stops at its first failed add, so a printed key stands for an add that
        // succeeded.
        ASSERT_TRUE(management::AddAssessment(PatientId, qid));
        std::cout << "ADDED " << qid << std::endl;
    }
}

TEST(AssessmentAddChild, HoldsTheWriteLockUntilTold)
{
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentAssessmentAddTest";
    }
    dao::Database store = dao::OpenDatabase(std::string(std::getenv(StoreVariable)) + "KESH.MDB");
    store.BeginTrans();
    // Printed only once the transaction has begun, so that the parent's add starts while the lock
    // is held.
    std::cout << "HOLDING" << std::endl;
    waitForLine();
    // Nothing was written in the transaction; it served only to hold the lock.
    store.Rollback();
    store.Close();
    std::cout << "RELEASED" << std::endl;
}

// ---- The tests --------------------------------------------------------------------------------

namespace managementtest {
namespace {

class Workstation : public testsupport::ChildWorkstation {
public:
    // Takes just the test name and puts the child suite in front, giving for example
    // AssessmentAddChild.AddsFortyAssessments.
    Workstation(const std::string& test, const std::map<std::string, std::string>& variables)
        : ChildWorkstation("AssessmentAddChild." + test, variables)
    {
    }
};

class ConcurrentAssessmentAddTest : public ManagementFixture {
protected:
    ConcurrentAssessmentAddTest()
    {
        addPatient(PatientId, "SMITH");
        // The name should reappear in kesh1a of each added row, which the first test counts.
        store().Execute("UPDATE FACILITY SET fac_name = 'QUILL REHAB', fac_id = 'F1'");
    }

    std::map<std::string, std::string> childVariables()
    {
        return {{AppVariable, appFolder()}, {StoreVariable, storeFolder()}};
    }
};

TEST_F(ConcurrentAssessmentAddTest, TwoWorkstationsAddingAtOnceGetDistinctKeys)
{
    std::vector<std::unique_ptr<Workstation>> children;
    for (int i = 0; i < 2; ++i) {
        children.push_back(std::make_unique<Workstation>("AddsFortyAssessments", childVariables()));
    }
    // No child is told to go until both are ready; otherwise the first could finish its forty adds
    // before the second had opened the store.
    for (auto& child : children) {
        ASSERT_TRUE(child->waitFor("READY")) << "the child did not get ready";
    }
    for (auto& child : children) {
        child->tell("go");
    }
    std::set<std::string> added;
    for (auto& child : children) {
        ASSERT_TRUE(child->finish()) << child->errors();
        std::istringstream lines(child->output());
        // The test framework prints to the same output, so the text is read word by word and only
        // the word after ADDED is taken as a key.
        for (std::string word; lines >> word;) {
            std::string qid;
            if (word == "ADDED" && lines >> qid) {
                // A set refuses a key it already holds, which exposes one key given to both
                // workstations.
                EXPECT_TRUE(added.insert(qid).second) << qid << " given twice";
            }
        }
    }

    const int total = 2 * AssessmentsPerChild;
    ASSERT_EQ(added.size(), static_cast<std::size_t>(total));
    // The numbers are padded to five digits, so text order is number order. Eighty different keys
    // from 1-00001 to 1-00080 leave no gap.
    EXPECT_EQ(*added.begin(), "1-00001");
    EXPECT_EQ(*added.rbegin(), "1-00080");
    EXPECT_EQ(value("SELECT last_asmt_id FROM PATIENTS WHERE vel_patid = '1'"), std::to_string(total));
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE kesh5a = 'SMITH' AND kesh1a = 'QUILL REHAB'"),
              std::to_string(total));
    const std::vector<std::string> recorded =
        values(shell::shellState().TrackingDb, "SELECT QID FROM Assessment WHERE event_id = 13 ORDER BY QID");
    EXPECT_EQ(std::set<std::string>(recorded.begin(), recorded.end()), added);
    // The set above would swallow a second event for the same key, so the number of rows is
    // compared as well.
    EXPECT_EQ(recorded.size(), added.size());
}

TEST_F(ConcurrentAssessmentAddTest, AnAddWaitsSilentlyForTheWriteLockAsksAfterThirtySecondsAndLands)
{
    Workstation holder("HoldsTheWriteLockUntilTold", childVariables());
    ASSERT_TRUE(holder.waitFor("HOLDING"));
    // The clock is given the holder so that the lock can be let go while AddAssessment is still
    // waiting in this process.
    testsupport::LetGoAfterThirtySeconds clock(holder);
    // Lets the clock note how many boxes were up at its pauses, which is checked below.
    clock.shownBoxes = [this] { return boxes.shown().size(); };
    // Queued beforehand, because the question comes up inside the call to AddAssessment.
    boxes.answer(platform::ui::Answer::Yes);

    std::string qid;
    EXPECT_TRUE(management::AddAssessment(PatientId, qid));

    EXPECT_TRUE(clock.released);
    EXPECT_EQ(clock.boxesBeforePause, std::vector<std::size_t>(7, 0)) << "the retries before 30 s ask nothing";
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(
        "The database is currently locked by another user. Try again (recommended)?("));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    // Still the first number, so the blocked attempts used none up.
    EXPECT_EQ(qid, "1-00001");
    EXPECT_EQ(value("SELECT ACTIONRS FROM KESH WHERE QID = '1-00001'"), "2");
    EXPECT_TRUE(holder.finish()) << holder.errors();
}

} // namespace
} // namespace managementtest
