/*
 * Stands in as the installed clock from construction to destruction, with time that moves only by
 * the caller's hand or by a pause. Overlapping clocks must end in reverse order of creation, since
 * each reinstates the one it found.
 */
#include "platform/clock/FixedClock.h"

#include <QtGlobal>

#include <utility>

namespace platform::clock {

FixedClock::FixedClock(QDateTime start)
    : now_(std::move(start))
    , previous_(detail::install(this))
{
}

FixedClock::~FixedClock()
{
    detail::install(previous_);
}

void FixedClock::advance(std::chrono::milliseconds duration)
{
    now_ = now_.addMSecs(duration.count());
    elapsed_ += duration;
}

void FixedClock::scriptRandom(std::initializer_list<double> values)
{
    for (const double value : values) {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(value >= 0.0 && value < 1.0)) {
            qFatal("FixedClock: scripted random number %f is outside [0, 1)", value);
        }
        random_.push_back(value);
    }
}

void FixedClock::pause(std::chrono::milliseconds duration)
{
    pauses_.push_back(duration);
    advance(duration);
}

double FixedClock::rnd()
{
    if (random_.empty()) {
        qFatal("FixedClock: a random number was asked for, but the test scripted none (or no more)");
    }
    const double value = random_.front();
    random_.pop_front();
    return value;
}

} // namespace platform::clock
