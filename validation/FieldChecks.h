#pragma once

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"
#include "validation/RecordFields.h"

#include <memory>
#include <string_view>

namespace validation {

// ---- Text tests (each false after an unexpected failure) --------------------------------------

// Every character is "-" (true for an empty text).
bool IsAllDashes(std::string_view text) noexcept;
// No character is a lower-case ASCII letter (true for an empty text).
bool HasNoLowerCase(std::string_view text) noexcept;
// Empty or blank, or its first character is not a blank.
bool IsLeftJustified(std::string_view text) noexcept;
// Only letters, digits and "_"; with the option exactly "SPACE" the blank too (true for an empty text).
bool IsAlphanumeric(std::string_view text, std::string_view option) noexcept;
// The layout of a 7-character ICD-9 code field: " 999.99", " V99.99", "E999.9 ", " 999.  " and the like.
bool IsValidICD9Format(std::string_view text) noexcept;
// The text followed by ";" occurs in the list of the 62 state and territory codes.
bool IsValidStateCode(std::string_view text) noexcept;

// ---- Skip marks and field checks ----------------------------------------------------------------

// Marks with skipme the fields that the record does not collect: "Y" on an inactivation record
// (status_x "I"), "A" on an assessment checked without AdmCompOnAsmt (status_adm "I"). Marks are
// only set, never cleared. The record text is not used. Never reports a failure.
void MarkSkippedFields(LayoutView& layout, std::string_view record, bool AdmCompOnAsmt) noexcept;
void MarkSkippedFields(const std::shared_ptr<platform::automation::Collection>& layout, std::string_view record,
                       bool AdmCompOnAsmt) noexcept;

// The generic checks of every field but the last two (carriage return, line feed), from its layout
// description alone, appended to the error set. An inactivation record gets none. IgnoreExtraData
// lets the count filler go unchecked; IgnoreValueShouldBeBlank has no effect here.
//
// This form lets an unexpected failure (a layout item missing a member the checks read) propagate
// after the findings before it were added; CheckFieldValues shows it instead.
void checkFieldValues(LayoutView& layout, platform::automation::Collection& errorSet, bool IgnoreExtraData);
// The same on the fields of a record as the record check holds them.
void checkFields(LayoutView& layout, const RecordFields& fields, platform::automation::Collection& errorSet,
                 bool IgnoreExtraData);

// The field checks as the record check calls them: an unexpected failure ends the pass at that field
// and is shown in the library's message box.
void CheckFieldValues(LayoutView& layout, platform::automation::Collection& errorSet, bool IgnoreValueShouldBeBlank,
                      bool IgnoreExtraData) noexcept;
void CheckFieldValues(const std::shared_ptr<platform::automation::Collection>& layout,
                      platform::automation::Collection& errorSet, bool IgnoreValueShouldBeBlank,
                      bool IgnoreExtraData) noexcept;

} // namespace validation
