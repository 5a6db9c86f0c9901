#pragma once

// Test clocks for workstations that meet each other's write lock: the lock rule's pauses run on
// injected time, never on the real clock.

#include "tests/support/ChildWorkstation.h"

#include "platform/clock/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace testsupport {

// The lock rule's pauses, shortened to a yield so that the other process gets on; time moves a
// microsecond a pause, so the rule never reaches its question.
class YieldingClock final : public platform::clock::Clock {
public:
    YieldingClock() : previous_(platform::clock::detail::install(this)) {}
    ~YieldingClock() override { platform::clock::detail::install(previous_); }
    YieldingClock(const YieldingClock&) = delete;
    YieldingClock& operator=(const YieldingClock&) = delete;

    QDateTime now() override { return QDateTime(QDate(2024, 5, 2), QTime(8, 0)); }
    double elapsedSeconds() override { return elapsed_; }
    void pause(std::chrono::milliseconds) override
    {
        elapsed_ += 1e-6;
        std::this_thread::yield();
    }
    void randomize() override {}
    double rnd() override { return 0.0; }

private:
    double elapsed_ = 0;
    platform::clock::Clock* previous_;
};

// The lock rule's pauses on injected time, five seconds each; the first pause that passes 30
// seconds tells the workstation holding the lock to let go ("let go") and waits until it says
// "RELEASED". Without letGo the pauses only count, and the holder keeps the lock.
class LetGoAfterThirtySeconds final : public platform::clock::Clock {
public:
    explicit LetGoAfterThirtySeconds(ChildWorkstation& holder, bool letGo = true)
        : holder_(holder), letGo_(letGo), previous_(platform::clock::detail::install(this))
    {
    }
    ~LetGoAfterThirtySeconds() override { platform::clock::detail::install(previous_); }
    LetGoAfterThirtySeconds(const LetGoAfterThirtySeconds&) = delete;
    LetGoAfterThirtySeconds& operator=(const LetGoAfterThirtySeconds&) = delete;

    QDateTime now() override { return QDateTime(QDate(2024, 5, 2), QTime(8, 0)); }
    double elapsedSeconds() override { return elapsed_; }
    void pause(std::chrono::milliseconds duration) override
    {
        boxesBeforePause.push_back(shownBoxes ? shownBoxes() : 0);
        elapsed_ += std::chrono::duration<double>(duration).count();
        if (letGo_ && !released && elapsed_ > 30) {
            holder_.tell("let go");
            released = holder_.waitFor("RELEASED");
        }
    }
    void randomize() override {}
    double rnd() override { return 0.99; }

    // How many boxes had been shown, asked before each pause.
    std::function<std::size_t()> shownBoxes;
    std::vector<std::size_t> boxesBeforePause;
    bool released = false;

private:
    ChildWorkstation& holder_;
    bool letGo_;
    double elapsed_ = 0;
    platform::clock::Clock* previous_;
};

} // namespace testsupport
