#pragma once

// A submission file of 100,000 assessment records on the KESH module's own dictionary, and the
// assessment row its records are written from, made once per benchmark program.

#include "validation/LayoutView.h"
#include "validation/RecordFormat.h"
#include "validation/SubmissionFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

inline constexpr int SubmissionRecordCount = 100'000;

// An assessment row in memory, as data entry stores it: one stored text per column, every field
// the layout requires filled with a valid value. Read by column index.
class AssessmentRow {
public:
    AssessmentRow(validation::LayoutView& layout, int number);

    // The row's column of a field name (exact), -1 for none.
    std::int32_t columnOf(const std::string& fieldname) const;
    std::string_view text(std::int32_t column) const { return values_[static_cast<std::size_t>(column)]; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> values_;
};

struct SubmissionFile {
    SubmissionFile();
    ~SubmissionFile();
    SubmissionFile(const SubmissionFile&) = delete;
    SubmissionFile& operator=(const SubmissionFile&) = delete;

    std::filesystem::path folder; // holds KESHDICT.MDB
    validation::RecordLayouts layouts;
    std::string record; // the assessment record of row 0, 1260 characters
    std::filesystem::path input;
    std::filesystem::path listing;
};

SubmissionFile& submissionFile();

// The row's record through the shared writing routines.
void writeRecord(validation::RecordWriter& writer, const AssessmentRow& row, std::string& record);

} // namespace bench
