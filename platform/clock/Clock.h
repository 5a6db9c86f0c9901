#pragma once

#include <QDate>
#include <QDateTime>

#include <chrono>

namespace platform::clock {

// The one source of the current time, of pauses and of chance. The free functions below go to
// the installed clock: the real one, or a test's FixedClock while one is alive.
class Clock {
public:
    virtual ~Clock() = default;

    // The local date and time.
    virtual QDateTime now() = 0;
    // Seconds on a clock that only runs forward and never restarts at midnight; for measuring
    // how long something has taken.
    virtual double elapsedSeconds() = 0;
    // Blocks the calling thread for the duration.
    virtual void pause(std::chrono::milliseconds duration) = 0;
    // Seeds the random numbers afresh from the clock.
    virtual void randomize() = 0;
    // A random number r with 0 <= r < 1.
    virtual double rnd() = 0;
};

QDateTime now();
QDate today();
double elapsedSeconds();
void pause(std::chrono::milliseconds duration);
void randomize();
double rnd();

namespace detail {
// Makes the clock the one the free functions use, or the real clock again for nullptr; returns
// the clock that was installed before. For FixedClock.
Clock* install(Clock* clock);
} // namespace detail

} // namespace platform::clock
