/*
 * Turns a layout item's description into flags, one choice of value check and a searchable list of
 * its allowed values. traitsOf fills both the list text and the packed short items, and
 * listsLonger picks between them by the value's length and whether it holds a comma.
 */
#include "validation/FieldTraits.h"

#include "shell/shareable.h"
#include "validation/RecordText.h"

#include <cstring>

namespace validation {

FieldTraits traitsOf(const clsTARVOVar& item)
{
    using text::containsUpper;
    FieldTraits traits;
    const std::string& range = item.range;
    // "ALPHANUMERIC" contains "NUMERIC", so it is worked out first and excluded from the number
    // test.
    const bool alphanumeric = containsUpper(range, "ALPHANUMERIC");
    if (text::trim(item.fld_type) == "DATE") {
        traits.valueCheck = FieldTraits::ValueCheck::Date;
    } else if (containsUpper(range, "NUMERIC") && !alphanumeric) {
        // Tested before the last two, so a range naming both "TEXT" and "ALPHANUMERIC" is free
        // text.
        traits.valueCheck = FieldTraits::ValueCheck::Number;
    } else if (containsUpper(range, "VALID") || containsUpper(range, "TEXT")) {
        traits.valueCheck = FieldTraits::ValueCheck::FreeText;
    } else if (!alphanumeric) {
        traits.valueCheck = FieldTraits::ValueCheck::List;
    } else {
        traits.valueCheck = FieldTraits::ValueCheck::Alphanumeric;
    }
    traits.icd9 = containsUpper(range, "ICD-9");
    traits.emptyAllowed = containsUpper(range, "SP");
    // Any "-" counts, so a range naming "ICD-9" allows dashes as well.
    traits.dashAllowed = text::contains(range, "-");
    traits.checklist = text::trim(item.fld_type) == "CHECKLIST";
    traits.noneCheckedAllowed = text::contains(range, "sp");
    traits.extraData = containsUpper(item.fieldname, "OSTREL_OTH") || text::isFieldNamed(item.fieldname, "FILLER_END");
    traits.countFiller = text::isFieldNamed(item.fieldname, "CNT_FILLER");
    traits.locationHasNine = text::contains(item.location, "9");
    // The closing comma guarantees that the loop's find succeeds. "1,2,sp" becomes ",1,2,SP," and
    // yields "1", "2" and "SP".
    traits.listText = "," + shell::toUpperAscii(text::trim(range)) + ",";
    const std::string_view list = traits.listText;
    for (std::size_t start = 1; start < list.size();) {
        const std::size_t end = list.find(',', start);
        const std::string_view item = list.substr(start, end - start);
        if (item.size() <= FieldTraits::MaxPackedLength) {
            traits.shortItems_.push_back(FieldTraits::packed(item));
        }
        if (end - start == 1) {
            traits.oneCharacterItems_.set(static_cast<unsigned char>(list[start]));
        }
        start = end + 1;
    }
    return traits;
}

std::uint64_t FieldTraits::packed(std::string_view item) noexcept
{
    std::uint64_t value = 0;
    // Seven characters at most may be copied, or they would run into the length byte. An empty
    // view may hold a null pointer, which memcpy must not get.
    if (!item.empty())
        std::memcpy(&value, item.data(), item.size());
    // Items of different lengths never match: the length goes into the top byte.
    return value | (static_cast<std::uint64_t>(item.size()) << 56);
}

bool FieldTraits::listsLonger(std::string_view value) const
{
    bool plain = true;
    for (const char c : value) {
        plain &= c != ',';
    }
    if (plain && value.size() <= MaxPackedLength) {
        const std::uint64_t wanted = packed(value);
        for (const std::uint64_t item : shortItems_) {
            if (item == wanted) {
                return true;
            }
        }
        return false;
    }
    // Longer values are searched in the text, and so are values with a comma, which can span
    // items: "1,2" is found in ",1,2,SP,".
    std::string needle = ",";
    needle.append(value).append(",");
    return listText.find(needle) != std::string::npos;
}

} // namespace validation
