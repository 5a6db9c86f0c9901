#pragma once

#include "platform/automation/AutomationError.h"

#include <cstdint>
#include <functional>

namespace platform::automation::test {

// Runs fn and gives the automation error number it raised (0 when it raised none).
inline std::int32_t errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const AutomationError& error) {
        return error.number();
    }
    return 0;
}

} // namespace platform::automation::test
