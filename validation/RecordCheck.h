#pragma once

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"
#include "validation/RecordFields.h"

#include <memory>
#include <string>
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

class RuleToday;

// The check of assessment records one after another against one layout, as CheckAssessmentRecord
// runs it, with what costs time done once: the layout's plan is worked out on the first record,
// each record's fields are read as views of a private copy of it, and today can be read once for
// all records. The items' data and skip marks are brought to what CheckAssessmentRecord leaves
// when leaveOnItems is called (on a layout the plan does not call regular, at once).
class AssessmentRecordCheck {
public:
    explicit AssessmentRecordCheck(LayoutView& layout) noexcept
        : layout_(layout)
    {
    }

    // today: for the date rules; null to read the clock for the record.
    void check(std::string_view locdatastring, platform::automation::Collection& loc_TARVO_error_set, bool buildset,
               bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData, const RuleToday* today) noexcept;
    // The last record's fields in the items' data and its skip marks in their skipme.
    void leaveOnItems() noexcept;

private:
    // The steps on the items themselves, for a layout whose split can fail or whose items repeat.
    void checkOnItems(std::string_view record, platform::automation::Collection& errors, bool buildset,
                      bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData, const RuleToday* today);
    void checkRest(platform::automation::Collection& errors, bool show_warn, bool AdmCompOnAsmt,
                   bool IgnoreExtraData, const RuleToday* today);

    LayoutView& layout_;
    std::string record_; // the private copy the fields are views of
    RecordFields fields_;
    bool pending_ = false;  // fields and marks not yet left on the items
    bool withData_ = false; // the fields were split from the record
};

} // namespace validation
