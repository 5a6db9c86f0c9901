#pragma once

#include "platform/automation/Date.h"

#include <optional>
#include <string_view>

namespace validation {

// A date (and time of day) as the system's one strict date parser reads it: a real calendar
// date, four-digit years from 1850, two-digit years in the sliding window; empty otherwise.
std::optional<platform::automation::Date> readDate(std::string_view text);

inline bool isValidDate(std::string_view text)
{
    return readDate(text).has_value();
}

} // namespace validation
