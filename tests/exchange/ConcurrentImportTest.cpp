// Another workstation holding the data store's write lock while an imported record is written:
// this test program starts itself as the other workstation.

#include "RecordCodecFixture.h"

#include "support/ChildWorkstation.h"
#include "support/LockClocks.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace exchangetest {
namespace {

// Checks what an import does while a second process holds the data store's write lock. The child
// opens KESH.MDB in the folder named by this environment variable, begins a transaction, prints
// HOLDING and blocks on its input; once told, it rolls back and prints RELEASED. Both parent tests
// wait for HOLDING before importing, so the lock is in place when the writer first tries. They
// differ in the answer given to the question and in who ends the hold.
const char* const StoreVariable = "QUILLET_EXCHANGE_CHILD_STORE";

std::string waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// ---- The other workstation: runs only as a child of the tests below ----------------------------

TEST(RecordCodecChild, HoldsTheWriteLockUntilTold)
{
    // An ordinary run of the whole program lacks the variable, so this test skips instead of
    // waiting on standard input.
    const char* storeFolder = std::getenv(StoreVariable);
    if (storeFolder == nullptr) {
        GTEST_SKIP() << "run by RecordCodecLock";
    }
    dao::Database store = dao::OpenDatabase(std::string(storeFolder) + "KESH.MDB");
    store.BeginTrans();
    // std::endl flushes, which matters because the child blocks right after: a HOLDING left in the
    // buffer would keep the parent waiting.
    std::cout << "HOLDING" << std::endl;
    waitForLine();
    store.Rollback();
    store.Close();
    std::cout << "RELEASED" << std::endl;
}

// ---- The tests --------------------------------------------------------------------------------

class Workstation : public testsupport::ChildWorkstation {
public:
    explicit Workstation(const std::string& storeFolder)
        : ChildWorkstation("RecordCodecChild.HoldsTheWriteLockUntilTold", {{StoreVariable, storeFolder}})
    {
    }
};

class RecordCodecLock : public RecordCodecStore {
protected:
    void SetUp() override
    {
        addAssessment("1001-00001", completeAssessment());
        record = build("1001-00001");
        ASSERT_EQ(record.size(), 1260u);
        addRow("1001-00002"); // before the other workstation takes the lock
    }
    std::string record;
};

TEST_F(RecordCodecLock, TheWriterRetriesSilentlyForThirtySecondsThenAsksAndSavesOnYes)
{
    Workstation holder(storeFolder());
    ASSERT_TRUE(holder.waitFor("HOLDING"));
    testsupport::LetGoAfterThirtySeconds pauses(holder, true);
    pauses.shownBoxes = [this] { return boxes.shown().size(); };
    boxes.answer(platform::ui::Answer::Yes);

    EXPECT_TRUE(importInto(record, "1001-00002"));

    EXPECT_TRUE(pauses.released);
    // Seven entries of zero: no box had been shown at any of the seven recorded pauses.
    EXPECT_EQ(pauses.boxesBeforePause, std::vector<std::size_t>(7, 0)) << "the retries before 30 s ask nothing";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(
        "The database is currently locked by another user. Try again (recommended)?("));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(column("1001-00002", "KESH5A"), "AMES");
    EXPECT_EQ(column("1001-00002", "actionrs"), "5");
    EXPECT_TRUE(holder.finish());
}

TEST_F(RecordCodecLock, NoToTheQuestionLeavesTheRowUnsaved)
{
    Workstation holder(storeFolder());
    ASSERT_TRUE(holder.waitFor("HOLDING"));
    {
        testsupport::LetGoAfterThirtySeconds pauses(holder, false);
        pauses.shownBoxes = [this] { return boxes.shown().size(); };
        boxes.answer(platform::ui::Answer::No);

        EXPECT_FALSE(importInto(record, "1001-00002"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.starts_with("The database is currently locked by another user."));
    }
    // The pauses object was given false, so the test itself ends the hold. It reads the columns
    // after RELEASED, when the child has rolled back and closed the store.
    holder.tell("let go");
    ASSERT_TRUE(holder.waitFor("RELEASED"));
    EXPECT_TRUE(holder.finish());
    EXPECT_EQ(column("1001-00002", "KESH5A"), "<null>");
    EXPECT_EQ(column("1001-00002", "actionrs"), "<null>");
}

} // namespace
} // namespace exchangetest
