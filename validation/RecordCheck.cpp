#include "validation/RecordCheck.h"

#include "validation/CheckResults.h"
#include "validation/FieldChecks.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordFormat.h"
#include "validation/RecordLayout.h"
#include "validation/RecordRules.h"
#include "validation/RecordText.h"

namespace validation {

namespace pa = platform::automation;

void CheckAssessmentRecord(std::string_view locdatastring, LayoutView& TARVO_vars, pa::Collection& loc_TARVO_error_set,
                           bool buildset, bool IgnoreValueShouldBeBlank, bool show_warn, bool AdmCompOnAsmt,
                           bool IgnoreExtraData) noexcept
{
    try {
        const std::string_view record = locdatastring;
        if (buildset) {
            SplitRecordIntoFields(record, TARVO_vars, IgnoreExtraData);
        }
        for (std::int32_t position = 1; position <= TARVO_vars.count(); ++position) {
            TARVO_vars.at(position).skipme.clear();
        }
        if (record.size() != RecordWidth && record.size() != RecordLineWidth) {
            AddError(WholeRecordFinding, "The Tarvo data string is not the correct byte length.", "FATAL",
                     loc_TARVO_error_set, "", "");
        }
        if (text::mid(record, RecordLineWidth, 1) != "%") {
            AddError(WholeRecordFinding, "The Data End character must be '%'.", "ERROR", loc_TARVO_error_set, "", "");
        }
        MarkSkippedFields(TARVO_vars, record, AdmCompOnAsmt);
        CheckFieldValues(TARVO_vars, loc_TARVO_error_set, IgnoreValueShouldBeBlank, IgnoreExtraData);
        if (text::trim(TARVO_vars.item("REC_ID").data) == "X2") {
            return;
        }
        RecordRuleContext context{TARVO_vars, loc_TARVO_error_set, show_warn, AdmCompOnAsmt};
        for (const RecordRuleGroup group : recordRuleGroups()) {
            group(context);
        }
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void CheckAssessmentRecord(std::string_view locdatastring, const std::shared_ptr<pa::Collection>& TARVO_vars,
                           pa::Collection& loc_TARVO_error_set, bool buildset, bool IgnoreValueShouldBeBlank,
                           bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData) noexcept
{
    try {
        LayoutView view(TARVO_vars);
        CheckAssessmentRecord(locdatastring, view, loc_TARVO_error_set, buildset, IgnoreValueShouldBeBlank, show_warn,
                              AdmCompOnAsmt, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

} // namespace validation
