/*
 * Builds a finding completely before handing it to the error set, so an exception while its text
 * is put together leaves the set as it was. The order number decides whether the text ends with
 * the field's location and description.
 */
#include "validation/CheckResults.h"

#include "validation/RecordText.h"
#include "validation/clsError.h"

#include <memory>

namespace validation {

void AddError(std::int32_t errororder, std::string_view message, std::string_view errortype,
              platform::automation::Collection& errorSet, std::string_view location,
              std::string_view formDescription) noexcept
{
    try {
        auto finding = std::make_shared<clsError>();
        finding->errororder = errororder;
        std::string& s = finding->errorstring;
        // The 5 covers the added characters: ":", " (", "." and ")".
        s.reserve(errortype.size() + message.size() + location.size() + formDescription.size() + 5);
        s.append(errortype).append(":").append(message);
        if (errororder != WholeRecordFinding && errororder != UncountedWarning) {
            s.append(" (").append(text::trim(location)).append(".").append(text::trimRight(formDescription)).append(")");
        }
        finding->errortype = std::string(errortype);
        errorSet.Add(std::move(finding));
    } catch (...) {
        // A finding that cannot be added is dropped; the check goes on.
    }
}

} // namespace validation
