// Another workstation holding the data store's write lock while an imported record is written:
// this test program starts itself as the other workstation.

#include "RecordCodecFixture.h"

#include "support/ChildWorkstation.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace exchangetest {
namespace {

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
    const char* storeFolder = std::getenv(StoreVariable);
    if (storeFolder == nullptr) {
        GTEST_SKIP() << "run by RecordCodecLock";
    }
    dao::Database store = dao::OpenDatabase(std::string(storeFolder) + "KESH.MDB");
    store.BeginTrans();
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

// The lock rule's pauses on injected time, five seconds each. The first pause past 30 seconds
// tells the other workstation to let go (when asked to) and waits until it has.
class PausesOfFiveSeconds final : public platform::clock::Clock {
public:
    PausesOfFiveSeconds(Workstation& holder, bool letGo)
        : holder_(holder), letGo_(letGo), previous_(platform::clock::detail::install(this))
    {
    }
    ~PausesOfFiveSeconds() override { platform::clock::detail::install(previous_); }
    PausesOfFiveSeconds(const PausesOfFiveSeconds&) = delete;
    PausesOfFiveSeconds& operator=(const PausesOfFiveSeconds&) = delete;

    QDateTime now() override { return QDateTime(QDate(2024, 5, 2), QTime(8, 0)); }
    double elapsedSeconds() override { return elapsed_; }
    void pause(std::chrono::milliseconds duration) override
    {
        boxesBeforePause.push_back(shownBoxes());
        elapsed_ += std::chrono::duration<double>(duration).count();
        if (letGo_ && !released && elapsed_ > 30) {
            holder_.tell("let go");
            released = holder_.waitFor("RELEASED");
        }
    }
    void randomize() override {}
    double rnd() override { return 0.99; }

    std::function<std::size_t()> shownBoxes;
    std::vector<std::size_t> boxesBeforePause;
    bool released = false;

private:
    Workstation& holder_;
    bool letGo_;
    double elapsed_ = 0;
    platform::clock::Clock* previous_;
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
    PausesOfFiveSeconds pauses(holder, true);
    pauses.shownBoxes = [this] { return boxes.shown().size(); };
    boxes.answer(platform::ui::Answer::Yes);

    EXPECT_TRUE(importInto(record, "1001-00002"));

    EXPECT_TRUE(pauses.released);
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
        PausesOfFiveSeconds pauses(holder, false);
        pauses.shownBoxes = [this] { return boxes.shown().size(); };
        boxes.answer(platform::ui::Answer::No);

        EXPECT_FALSE(importInto(record, "1001-00002"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.starts_with("The database is currently locked by another user."));
    }
    holder.tell("let go");
    ASSERT_TRUE(holder.waitFor("RELEASED"));
    EXPECT_TRUE(holder.finish());
    EXPECT_EQ(column("1001-00002", "KESH5A"), "<null>");
    EXPECT_EQ(column("1001-00002", "actionrs"), "<null>");
}

} // namespace
} // namespace exchangetest
