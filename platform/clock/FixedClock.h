#pragma once

#include "platform/clock/Clock.h"

#include <chrono>
#include <deque>
#include <initializer_list>
#include <vector>

namespace platform::clock {

// The test clock: while it lives, now() is a time the test sets, pause() records the pause and
// moves the time on by it instead of sleeping, and rnd() hands out the numbers the test scripted.
// Asking for a random number when none is scripted ends the test program loudly.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime start = QDateTime(QDate(2000, 1, 3), QTime(9, 0)));
    ~FixedClock() override;
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void setNow(const QDateTime& time) { now_ = time; }
    // Moves now() and elapsedSeconds() on, as time passing outside the program would.
    void advance(std::chrono::milliseconds duration);
    // Appends numbers to the script; each must be in [0, 1).
    void scriptRandom(std::initializer_list<double> values);

    const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }
    int randomizeCount() const { return randomizeCount_; }
    std::size_t randomLeft() const { return random_.size(); }

    QDateTime now() override { return now_; }
    // Starts at 0 when the clock is made.
    double elapsedSeconds() override { return elapsed_.count(); }
    void pause(std::chrono::milliseconds duration) override;
    void randomize() override { ++randomizeCount_; }
    double rnd() override;

private:
    QDateTime now_;
    std::chrono::duration<double> elapsed_{0};
    std::vector<std::chrono::milliseconds> pauses_;
    std::deque<double> random_;
    int randomizeCount_ = 0;
    Clock* previous_ = nullptr;
};

} // namespace platform::clock
