#pragma once

// The grouper contract: the twelve members of every case-mix grouper, in slot order. Callers and
// groupers both go through this one table; a slot number is a member's place in it, from 1.

#include <array>
#include <string_view>

namespace platform::grouper {

enum class Slot : int {
    Clear = 1,       // forgets the record and the results
    SetRecord,       // (record text): the whole fixed-width record
    Compute,         // groups the record
    ErrorCode,       // "00" grouped; "01" not an assessment record, "02" impairment group unknown,
                     // "03" a motor or cognitive item not 0-7, "04" bad birth or admission date or age
    CmgVersion,      // the version of the grouping
    GrouperVersion,  // the version of the grouper itself
    Category,        // the impairment category
    CellNumber,      // the cell of the category
    MotorScore,      // 13-91
    CognitiveScore,  // 5-35
    Age,             // whole years at admission
    Cmg,             // the group; blank unless the error code is "00"
};

inline constexpr std::array<std::string_view, 12> slotNames = {
    "Clear",      "SetRecord",  "Compute",        "ErrorCode", "CmgVersion", "GrouperVersion",
    "Category",   "CellNumber", "MotorScore",     "CognitiveScore", "Age",   "Cmg",
};

constexpr std::string_view memberName(Slot slot)
{
    return slotNames[static_cast<std::size_t>(slot) - 1];
}

} // namespace platform::grouper
