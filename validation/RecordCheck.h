#pragma once

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"

#include <memory>
#include <string_view>

namespace validation {

// Every check of one assessment ("B2") or inactivation ("X2") record, in the fixed order: split
// (when buildset), skip marks cleared, length, data end, skip marks, field checks, then, unless the
// record is an inactivation, the item rules and the date rules. Findings are appended to the error
// set. The layout's data and skip marks stay as the check left them.
//
// A failure inside a called procedure is dealt with there and the check goes on; any other failure
// (an item code missing from the layout) ends the check with its description in the library's
// message box; while the library is silent, the batch check reports it as a finding.
void CheckAssessmentRecord(std::string_view locdatastring, LayoutView& TARVO_vars,
                           platform::automation::Collection& loc_TARVO_error_set, bool buildset,
                           bool IgnoreValueShouldBeBlank, bool show_warn, bool AdmCompOnAsmt,
                           bool IgnoreExtraData) noexcept;
void CheckAssessmentRecord(std::string_view locdatastring,
                           const std::shared_ptr<platform::automation::Collection>& TARVO_vars,
                           platform::automation::Collection& loc_TARVO_error_set, bool buildset,
                           bool IgnoreValueShouldBeBlank, bool show_warn, bool AdmCompOnAsmt,
                           bool IgnoreExtraData) noexcept;

} // namespace validation
