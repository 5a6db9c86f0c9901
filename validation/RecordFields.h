#pragma once

#include "validation/LayoutPlan.h"
#include "validation/LayoutView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace validation {

// The fields of one record as the checks read them, by position: each field's text and its skip
// mark. The texts are views, either of the record the split took them from or of the items' data;
// they stay valid while that text does. A position's text is there for every position before the
// plan's first unusable one.
class RecordFields {
public:
    enum class Mark : char {
        None,         // skipme ""
        Admission,    // "A": not collected on an admission assessment
        Inactivation, // "Y": not collected on an inactivation record
        Other,        // any other text a caller left in skipme
    };

    std::string_view text(std::int32_t position) const { return texts_[static_cast<std::size_t>(position)]; }
    Mark mark(std::int32_t position) const { return marks_[static_cast<std::size_t>(position)]; }

    // The split of the record along a regular layout: each field's width from its start column
    // (fewer, or none, where the record ends first); a field made only of "*", and with
    // ignoreExtraData an extra-data field, is empty. Marks are cleared.
    void split(const LayoutPlan& plan, std::string_view record, bool ignoreExtraData);
    // The items' data and skip marks as they are.
    void readItems(const LayoutPlan& plan);
    void clearMarks(const LayoutPlan& plan);
    // The skip marks the record type asks for (MarkSkippedFields).
    void markSkipped(const LayoutPlan& plan, std::string_view recordType, bool AdmCompOnAsmt);

    // Leaves the texts in the items' data (when withData) and the marks in their skipme.
    void leaveOnItems(const LayoutPlan& plan, bool withData) const;

private:
    void size(const LayoutPlan& plan);

    std::vector<std::string_view> texts_; // by position; [0] unused
    std::vector<Mark> marks_;
};

// The record type, REC_ID's text, trimmed; a layout without it fails as the layout does.
std::string_view recordTypeOf(LayoutView& layout, const RecordFields& fields);

// The positions whose skip mark the record type sets, and the mark: "Y" on every field not
// collected on an inactivation ("X2"), "A" on every field not collected on an admission
// assessment when AdmCompOnAsmt is false, none otherwise.
struct SkipMarks {
    const std::vector<std::int32_t>* positions = nullptr;
    RecordFields::Mark mark = RecordFields::Mark::None;
};
SkipMarks skipMarksFor(const LayoutPlan& plan, std::string_view recordType, bool AdmCompOnAsmt);

} // namespace validation
