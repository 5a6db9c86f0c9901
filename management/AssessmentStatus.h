#pragma once

// The status of an assessment row (its ACTIONRS code) and its kind (from its correction number),
// with the texts the main window's assessment grid shows for them.

#include <optional>
#include <string_view>

namespace management {

// ACTIONRS codes: each enumerator's value is its one-character code.
enum class AssessmentStatus : char {
    InUse = '0',
    AdmComplete = '1',
    New = '2',
    Exported = '3',
    Hidden = '4',
    ExportReady = '5',
    Completed = '6',
};

// The stored code of a status ("0" to "6").
std::string_view statusCode(AssessmentStatus status);

// The status of a stored ACTIONRS value (blanks around it ignored); none for Null (pass "") and
// for any other value.
std::optional<AssessmentStatus> statusOfCode(std::string_view code);

// What the assessment grid shows for a stored ACTIONRS value: "In Use", "Adm Complete", "New",
// "Exported", "Hidden", "Export Ready" or "Completed"; "" for Null (pass "") and any other value.
std::string_view statusGridText(std::string_view code);

enum class AssessmentKind { Original, Modification, Inactivation };

// The kind of a stored corr_num by its numeric value: 99 Inactivation, 1 to 98 Modification,
// anything else (also an empty or non-numeric value, which counts as 0) Original.
AssessmentKind kindOfCorrectionNumber(std::string_view corr_num);

// "Original", "Modification" or "Inactivation": the assessment grid's kind column.
std::string_view kindText(AssessmentKind kind);

// The one-letter kind handed to data entry when an assessment is opened: "I" for "99", "O" for
// "00" and for an empty corr_num (which opening first sets to "00"), "M" for any other value.
std::string_view kindLetter(std::string_view corr_num);

} // namespace management
