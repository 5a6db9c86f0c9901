/*
 * Runs the checks of one record in a fixed order and appends their findings to the caller's error
 * set. On a regular layout it works on views held in fields_ and leaves the layout items alone
 * until leaveOnItems; on any other layout it works on the items first and then reads them into
 * fields_. Both ways meet in checkRest, which runs the field checks and the rule groups. The free
 * functions wrap one such check and its write-back for callers with a single record.
 */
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

namespace {

void addLengthFindings(std::string_view record, pa::Collection& errors)
{
    // Two lengths pass: 1260 with the carriage return and line feed, and 1258 for a line read
    // without them.
    if (record.size() != RecordWidth && record.size() != RecordLineWidth) {
        AddError(WholeRecordFinding, "The Tarvo data string is not the correct byte length.", "FATAL", errors, "", "");
    }
    // Position 1258, counted from 1, is the last one before the line end. It is tested even after
    // a length finding, so one record can get both.
    if (text::mid(record, RecordLineWidth, 1) != "%") {
        AddError(WholeRecordFinding, "The Data End character must be '%'.", "ERROR", errors, "", "");
    }
}

} // namespace

void AssessmentRecordCheck::check(std::string_view locdatastring, pa::Collection& loc_TARVO_error_set, bool buildset,
                                  bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData,
                                  const RuleToday* today) noexcept
{
    try {
        // The copy replaces the text that the previous record's views point into, so leaveOnItems
        // has to come before the next check if that record's fields are wanted.
        record_.assign(locdatastring);
        const std::string_view record = record_;
        const LayoutPlan& plan = layout_.plan();
        if (!plan.regular) {
            // The other path writes to the items directly, so nothing remains for leaveOnItems to
            // do.
            pending_ = false;
            checkOnItems(record, loc_TARVO_error_set, buildset, show_warn, AdmCompOnAsmt, IgnoreExtraData, today);
            return;
        }
        if (buildset) {
            fields_.split(plan, record, IgnoreExtraData);
        } else {
            // Without a split the field texts are whatever the items hold, while their old skip
            // marks are dropped because each check sets its own.
            fields_.readItems(plan);
            fields_.clearMarks(plan);
        }
        // Set before the checks run, so that a failure in one of them still lets leaveOnItems hand
        // over the fields and marks.
        pending_ = true;
        withData_ = buildset;
        addLengthFindings(record, loc_TARVO_error_set);
        if (plan.marksSkips) {
            fields_.markSkipped(plan, recordTypeOf(layout_, fields_), AdmCompOnAsmt);
        }
        checkRest(loc_TARVO_error_set, show_warn, AdmCompOnAsmt, IgnoreExtraData, today);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void AssessmentRecordCheck::checkOnItems(std::string_view record, pa::Collection& errors, bool buildset,
                                         bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData,
                                         const RuleToday* today)
{
    if (buildset) {
        SplitRecordIntoFields(record, layout_, IgnoreExtraData);
    }
    for (std::int32_t position = 1; position <= layout_.count(); ++position) {
        layout_.at(position).skipme.clear();
    }
    addLengthFindings(record, errors);
    MarkSkippedFields(layout_, record, AdmCompOnAsmt);
    // Has to follow the split and the marking, since it takes views of the items' data and copies
    // their marks as they stand at this moment.
    fields_.readItems(layout_.plan());
    checkRest(errors, show_warn, AdmCompOnAsmt, IgnoreExtraData, today);
}

// The field checks, then, unless the record is an inactivation, the rules.
void AssessmentRecordCheck::checkRest(pa::Collection& errors, bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData,
                                      const RuleToday* today)
{
    // The separate try lets the rules below run even when the field checks fail part way; findings
    // already added stay.
    try {
        checkFields(layout_, fields_, errors, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
    if (recordTypeOf(layout_, fields_) == "X2") {
        return;
    }
    RecordRuleContext context{layout_, errors, show_warn, AdmCompOnAsmt, &fields_, today};
    // An exception that leaves one group skips the groups after it and ends in the handler of
    // check.
    for (const RecordRuleGroup group : recordRuleGroups()) {
        group(context);
    }
}

void AssessmentRecordCheck::leaveOnItems() noexcept
{
    try {
        if (pending_) {
            fields_.leaveOnItems(layout_.plan(), withData_);
        }
    } catch (...) {
        // Only memory can fail here; the check's findings stand.
    }
    // Cleared even after a failure, so a second call writes nothing.
    pending_ = false;
}

void CheckAssessmentRecord(std::string_view locdatastring, LayoutView& TARVO_vars, pa::Collection& loc_TARVO_error_set,
                           bool buildset, bool, bool show_warn, bool AdmCompOnAsmt, bool IgnoreExtraData) noexcept
{
    AssessmentRecordCheck check(TARVO_vars);
    check.check(locdatastring, loc_TARVO_error_set, buildset, show_warn, AdmCompOnAsmt, IgnoreExtraData, nullptr);
    // Must run while check still exists, because the split fields are views of its record copy.
    check.leaveOnItems();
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
