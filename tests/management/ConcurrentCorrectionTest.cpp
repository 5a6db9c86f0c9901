// Workstations correcting one exported assessment at once, as processes: this test program
// starts itself as the other workstations.

#include "ManagementFixture.h"

#include "management/AssessmentLife.h"

#include "support/ChildWorkstation.h"
#include "support/LockClocks.h"

#include "platform/ui/Responder.h"

#include <cstdlib>
#include <iostream>

namespace managementtest {
namespace {

// Lets two child processes correct the same exported assessment at the same moment, twenty rounds
// over, and checks that one of them makes the correction and the other is refused. The parent
// resets the store, sends both children the word for the round and waits until each has echoed it
// before it looks at the rows. The children's whole output is read at the end to count who made
// each correction.
const char* const AppVariable = "QUILLET_CORRECTION_CHILD_APP";
const char* const StoreVariable = "QUILLET_CORRECTION_CHILD_STORE";
const int Rounds = 20;

bool runByTheParent()
{
    return std::getenv(AppVariable) != nullptr && std::getenv(StoreVariable) != nullptr;
}

TEST(CorrectionChild, CorrectsWhenTold)
{
    // In an ordinary run the variables are missing and the child test does nothing.
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentCorrectionTest";
    }
    const std::string app = std::getenv(AppVariable);
    const std::string store = std::getenv(StoreVariable);
    shell::ShellState& state = shell::shellState();
    state.DataDb = dao::OpenDatabase(store + "KESH.MDB");
    state.DictionaryDb = dao::OpenDatabase(app + "KESHDICT.MDB");
    state.CurrentUserId = "OTHER";
    testsupport::YieldingClock clock;
    platform::ui::Responder noBoxes;
    std::cout << "READY" << std::endl;
    // Each line is one round; the loop ends on the word "end" or when the input closes.
    for (std::string line; std::getline(std::cin, line) && line != "end";) {
        const auto result = management::CorrectAssessment("1", "1-00001", "01");
        // The word is echoed after the outcome, so the parent can wait for it now and match it to
        // its round later.
        std::cout << (result.outcome == management::CorrectionOutcome::Made ? "MADE " : "REFUSED ") << line
                  << std::endl;
    }
    state.DataDb.Close();
    state.DictionaryDb.Close();
}

class ConcurrentCorrectionTest : public ManagementFixture {
protected:
    ConcurrentCorrectionTest() { addPatient("1", "AMES", 1); }
    std::map<std::string, std::string> childVariables()
    {
        return {{AppVariable, appFolder()}, {StoreVariable, storeFolder()}};
    }
};

TEST_F(ConcurrentCorrectionTest, TwoWorkstationsCorrectingOneAssessmentMakeOneCorrection)
{
    std::vector<std::unique_ptr<testsupport::ChildWorkstation>> children;
    for (int i = 0; i < 2; ++i) {
        children.push_back(
            std::make_unique<testsupport::ChildWorkstation>("CorrectionChild.CorrectsWhenTold", childVariables()));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitFor("READY")) << child->errors();
    }
    for (int round = 1; round <= Rounds; ++round) {
        // Every round starts again from one exported, uncorrected original, so the rounds do not
        // depend on one another.
        store().Execute("DELETE FROM KESH");
        store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, kesh5a) VALUES ('1-00001', '0', '3', "
                        "'00', 'AMES')");
        // With the counter back at 1, the correction gets the key 1-00002 in each round.
        store().Execute("UPDATE PATIENTS SET last_asmt_id = 1");
        // The closing semicolon keeps the words apart: "#1" would also be found in "#10;", but
        // "#1;" is not.
        const std::string word = "#" + std::to_string(round) + ";";
        for (auto& child : children) {
            child->tell(word);
        }
        // Both children must have answered before the rows are read, and before the next round
        // deletes them under a running correction.
        for (auto& child : children) {
            ASSERT_TRUE(child->waitFor(word)) << child->errors();
        }
        // Joining with a Null gives Null in SQL, so COALESCE keeps the new row, whose corrected
        // column is not set, readable as "1-00002/01/".
        EXPECT_EQ(values(store(), "SELECT QID || '/' || corr_num || '/' || COALESCE(corrected, '') FROM KESH ORDER "
                                  "BY QID"),
                  (std::vector<std::string>{"1-00001/00/Y", "1-00002/01/"}))
            << "round " << round;
    }
    for (auto& child : children) {
        child->tell("end");
        // The complete output, searched below, is there once the child has finished.
        ASSERT_TRUE(child->finish()) << child->errors();
    }
    // The rows alone cannot show whether both children believed they had made the correction, so
    // their reports are counted too.
    for (int round = 1; round <= Rounds; ++round) {
        const std::string word = " #" + std::to_string(round) + ";";
        int made = 0;
        for (auto& child : children) {
            // Looks for text such as "MADE #3;"; a refused child printed "REFUSED #3;" and adds
            // nothing.
            made += child->output().find("MADE" + word) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(made, 1) << "round " << round;
    }
}

} // namespace
} // namespace managementtest
