#pragma once

#include "validation/clsTARVOVar.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace validation {

// What the field checks read from a layout item's description (range, type, field name,
// location), worked out once per item so that checking many records does not search the same
// texts again for every field.
struct FieldTraits {
    // The one value check a filled field gets, in the order the checks choose it.
    enum class ValueCheck {
        Date,         // fld_type "DATE"
        Number,       // range "NUMERIC" (not "ALPHANUMERIC")
        FreeText,     // range "VALID" or "TEXT": only the ICD-9 layout, when range names "ICD-9"
        List,         // the value must be one of the comma-separated items of range
        Alphanumeric, // range "ALPHANUMERIC": characters and left justification
    };

    ValueCheck valueCheck = ValueCheck::List;
    bool icd9 = false;               // range "ICD-9" (upper-cased)
    bool emptyAllowed = false;       // range "SP" (upper-cased)
    bool dashAllowed = false;        // range contains "-"
    bool checklist = false;          // fld_type "CHECKLIST"
    bool noneCheckedAllowed = false; // range "sp" (exact case): a check list may have nothing checked
    bool extraData = false;          // an OSTREL_OTH field or FILLER_END: never value-checked
    bool countFiller = false;        // CNT_FILLER: value-checked unless extra data is ignored
    bool locationHasNine = false;    // check lists whose location holds "9" may combine options
    std::string listText;            // "," + range trimmed and upper-cased + ","

    // Whether "," + value + "," occurs in listText: the value is one of the list's items.
    bool lists(std::string_view value) const
    {
        if (value.size() == 1 && value.front() != ',') {
            return oneCharacterItems_.test(static_cast<unsigned char>(value.front()));
        }
        return listsLonger(value);
    }

private:
    friend FieldTraits traitsOf(const clsTARVOVar& item);
    // An item of up to seven characters packed into one number with its length, so that a value
    // is compared with each item in one step.
    static constexpr std::size_t MaxPackedLength = 7;
    static std::uint64_t packed(std::string_view item) noexcept;
    bool listsLonger(std::string_view value) const;

    std::vector<std::uint64_t> shortItems_; // the items of up to seven characters, packed
    std::bitset<256> oneCharacterItems_;    // the items of one character, by their byte
};

FieldTraits traitsOf(const clsTARVOVar& item);

} // namespace validation
