#pragma once

#include "platform/automation/Collection.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace validation {

// The check of a submission file's header record ("A2") against the header layout (items of
// clsHeaderTrailer); findings about the whole record are appended to the error set. Never shows a
// message; an unexpected failure ends the check silently.
void CheckHeaderRecord(std::string_view locdatastring, const std::shared_ptr<platform::automation::Collection>& TARVO_header_vars,
                       platform::automation::Collection& loc_TARVO_error_set) noexcept;

// The check of a trailer record ("Z2") against the trailer layout and, unless locrecordnumber is
// -1, against the number of records the file holds.
void CheckTrailerRecord(std::int32_t locrecordnumber, std::string_view locdatastring,
                        const std::shared_ptr<platform::automation::Collection>& TARVO_trailer_vars,
                        platform::automation::Collection& loc_TARVO_error_set) noexcept;

} // namespace validation
