#include "platform/clock/Clock.h"

#include <cstdint>
#include <random>
#include <thread>

namespace platform::clock {

namespace {

class RealClock final : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }

    double elapsedSeconds() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

    void randomize() override
    {
        generator_.seed(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    }

    double rnd() override
    {
        // 53 random bits scaled by 2^-53: exactly representable, never 1.
        return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
    }

private:
    std::mt19937_64 generator_{std::random_device{}()};
};

Clock& realClock()
{
    static RealClock clock;
    return clock;
}

} // namespace

namespace detail {

// One slot per process, even when this library is linked into several shared libraries of the
// program: a default-visibility static of an inline function is unified by the dynamic linker.
[[gnu::visibility("default")]] inline Clock*& installedSlot()
{
    static Clock* installed = nullptr;
    return installed;
}

Clock* install(Clock* clock)
{
    Clock* previous = installedSlot();
    installedSlot() = clock;
    return previous;
}

} // namespace detail

namespace {

Clock& current()
{
    Clock* installed = detail::installedSlot();
    return installed ? *installed : realClock();
}

} // namespace

QDateTime now()
{
    return current().now();
}

QDate today()
{
    return current().now().date();
}

double elapsedSeconds()
{
    return current().elapsedSeconds();
}

void pause(std::chrono::milliseconds duration)
{
    current().pause(duration);
}

void randomize()
{
    current().randomize();
}

double rnd()
{
    return current().rnd();
}

} // namespace platform::clock
