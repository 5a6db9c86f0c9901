/*
 * Holds one record's field texts and skip marks by position, so that the checks can run without
 * writing to the layout items. Texts and marks come either from split or from readItems;
 * markSkipped then adds the marks for the record type, and leaveOnItems carries the result back.
 * The texts are views, so their source must stay unchanged while they are read.
 */
#include "validation/RecordFields.h"

#include "validation/RecordText.h"

namespace validation {

void RecordFields::size(const LayoutPlan& plan)
{
    // Positions count from 1, so 300 items need 301 slots. The vectors are refilled only when the
    // count changes; otherwise old entries stay until overwritten.
    const auto slots = static_cast<std::size_t>(plan.count) + 1;
    if (texts_.size() != slots) {
        texts_.assign(slots, {});
        marks_.assign(slots, Mark::None);
    }
}

void RecordFields::split(const LayoutPlan& plan, std::string_view record, bool ignoreExtraData)
{
    size(plan);
    std::string_view* text = texts_.data() + 1;
    const char* data = record.data();
    const std::size_t size = record.size();
    for (const LayoutPlan::Span& span : plan.spans) {
        std::string_view value;
        // Starts count from 0 here. In a record of 10 characters, a span at 8 of width 5 gets the
        // last 2, and one at 10 stays empty.
        if (span.start + span.width <= size) {
            value = std::string_view(data + span.start, span.width);
        } else if (span.start < size) {
            value = std::string_view(data + span.start, size - span.start);
        }
        // Looking at the first character spares the run test for values that cannot be all "*".
        if ((!value.empty() && value.front() == '*' && text::isRunOf(value, '*', span.width)) ||
            (ignoreExtraData && span.extraData)) {
            value = {};
        }
        *text++ = value;
    }
    clearMarks(plan);
}

void RecordFields::readItems(const LayoutPlan& plan)
{
    size(plan);
    for (std::size_t p = 1; p <= plan.fields.size(); ++p) {
        const clsTARVOVar& item = *plan.fields[p - 1].item;
        texts_[p] = item.data;
        const std::string_view mark = item.skipme;
        marks_[p] = mark.empty() ? Mark::None : mark == "A" ? Mark::Admission : mark == "Y" ? Mark::Inactivation : Mark::Other;
    }
}

void RecordFields::clearMarks(const LayoutPlan& plan)
{
    size(plan);
    std::fill(marks_.begin(), marks_.end(), Mark::None);
}

SkipMarks skipMarksFor(const LayoutPlan& plan, std::string_view recordType, bool AdmCompOnAsmt)
{
    if (!plan.marksSkips) {
        return {};
    }
    // Tested before AdmCompOnAsmt, so an inactivation gets its "Y" marks whatever that flag says.
    if (recordType == "X2") {
        return {&plan.skippedOnInactivation, RecordFields::Mark::Inactivation};
    }
    if (!AdmCompOnAsmt) {
        return {&plan.skippedOnAdmission, RecordFields::Mark::Admission};
    }
    return {};
}

// Positions outside the list keep the mark they had, so marks of an earlier record must be cleared
// first.
void RecordFields::markSkipped(const LayoutPlan& plan, std::string_view recordType, bool AdmCompOnAsmt)
{
    const SkipMarks marks = skipMarksFor(plan, recordType, AdmCompOnAsmt);
    if (marks.positions != nullptr) {
        for (const std::int32_t p : *marks.positions) {
            marks_[static_cast<std::size_t>(p)] = marks.mark;
        }
    }
}

void RecordFields::leaveOnItems(const LayoutPlan& plan, bool withData) const
{
    for (std::size_t p = 1; p <= plan.fields.size(); ++p) {
        clsTARVOVar& item = *plan.fields[p - 1].item;
        // After readItems the texts already are views of these same strings, and check then has
        // withData false.
        if (withData) {
            item.data.assign(texts_[p]);
        }
        switch (marks_[p]) {
        case Mark::None:
            item.skipme.clear();
            break;
        case Mark::Admission:
            item.skipme = "A";
            break;
        case Mark::Inactivation:
            item.skipme = "Y";
            break;
        // The mark does not record which text it stood for, so the item's own is left in place.
        case Mark::Other:
            break; // only read from the item
        }
    }
}

std::string_view recordTypeOf(LayoutView& layout, const RecordFields& fields)
{
    // Position 0 means the plan has no place for the field, and the item is then looked up by
    // name.
    const std::int32_t position = layout.plan().recordType;
    return text::trim(position != 0 ? fields.text(position) : std::string_view(layout.item("REC_ID").data));
}

} // namespace validation
