#pragma once

#include "validation/FieldTraits.h"
#include "validation/RuleItem.h"
#include "validation/clsTARVOVar.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace validation {

class LayoutView;

// What the checks of a record read of a data-record layout, worked out once per view: each
// item's columns and field traits, the items the record type, the skip marks and the rules are
// found under, and whether a split may hand the checks views of the record. Items are counted
// by position (1..count); a position's entry is fields[position - 1].
struct LayoutPlan {
    struct Field {
        clsTARVOVar* item = nullptr;
        std::size_t width = 0; // its length; 0 for a negative one
        FieldTraits traits;
        // Without a skip mark, the field checks of a field that is no check-list option depend
        // on its text alone: what passed them without a finding passes again. Remembered by
        // IgnoreExtraData: for a field one character wide every character that passed, for a
        // wider one the text that passed last.
        bool oneCharacter = false;
        mutable std::array<std::bitset<256>, 2> passes{};
        mutable std::array<std::string, 2> passedLast;
        mutable std::array<bool, 2> passedAny{};
    };

    // Where the split takes each field from (counting from 0), apart from the rest for a quick
    // pass over them.
    struct Span {
        std::uint32_t start = 0;
        std::uint32_t width = 0;
        bool extraData = false; // emptied by a split that ignores extra data
    };

    explicit LayoutPlan(LayoutView& layout);

    std::int32_t count = 0;
    std::vector<Field> fields;  // up to the first position that holds no layout item
    std::vector<Span> spans;    // of the same fields
    std::int32_t unusable = 0;  // that position; 0 when every position holds one
    // Every position holds a layout item of its own, of a width not below 0: a split cannot fail,
    // so the checks may read the fields as views of the record.
    bool regular = false;

    // Positions of items found by location; 0 when the layout has none there (or one that is no
    // layout item), so that a use asks the layout again and fails as it does.
    std::int32_t recordType = 0; // REC_ID
    std::array<std::int32_t, ruleItemLocations.size()> ruleItems{};

    // The skip marks: whether REC_ID and LN_FD are there to span them, and the positions of that
    // span marked "Y" on an inactivation record and "A" on an assessment checked without
    // AdmCompOnAsmt.
    bool marksSkips = false;
    std::vector<std::int32_t> skippedOnInactivation;
    std::vector<std::int32_t> skippedOnAdmission;
};

} // namespace validation
