#pragma once

#include "platform/automation/Collection.h"

#include <cstdint>
#include <string_view>

namespace validation {

// What a finding is tied to, besides a field's position in the data-record layout.
inline constexpr std::int32_t WholeRecordFinding = -1;
inline constexpr std::int32_t UncountedWarning = -2;

// Appends one finding (a new clsError) to the error set: errorstring is the type, ":" and the
// message, and for a finding tied to a field (errororder other than -1 and -2) " (", the trimmed
// location, ".", the description without trailing blanks and ")". A failure appends nothing and
// is not reported.
void AddError(std::int32_t errororder, std::string_view message, std::string_view errortype,
              platform::automation::Collection& errorSet, std::string_view location,
              std::string_view formDescription) noexcept;

} // namespace validation
