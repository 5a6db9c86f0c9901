#pragma once

// Storing the records of a submission file in the program's data database (shellState().DataDb):
// an assessment record (B2) as a new assessment, a modification (B2 with a correction number other
// than "00") as a new correction of an exported assessment, an inactivation record (X2) as a new
// inactivation of one. The import half of the program's record exchange, beside the record codec
// (TARVOimportexport.h).
//
// A line is stored whole or not at all: its patient, its row, its values and the corrected mark of
// the assessment it corrects are written in one transaction (nested in the caller's when there is
// one). The target of a correction is marked inside that transaction as soon as it is found, so
// that neither the duplicate test nor the date checks of the line count it, and the mark goes
// when the line is refused.

#include <cstdint>
#include <string>

namespace validation {
class TARVOValidate;
} // namespace validation

namespace exchange {

class ImportRecordWriter;

// The choices of the import window.
struct ImportOptions {
    bool showModificationFailures = false; // "A modification request cannot be processed."
    bool showInactivationFailures = false; // "An inactivation request cannot be processed."
    bool exportedStatus = false;           // "Assign Exported status to assessments without errors ..."
    bool renumberCorrections = false;      // "If necessary, change correction number to the next ..."
    bool askBeforeAddingPatient = false;   // "A new patient is added."
    bool skipHeaderCheck = false;          // "Skip header check"
    bool ignoreExtraData = false;          // "Ignore data in inactive fields"
};

// How storing one valid line ended.
struct StoredLine {
    bool accepted = false; // stored, or a header, trailer or other type that stores nothing
    bool stored = false;   // an assessment row was written
    std::string message;   // what the user is to be told, after the transaction
};

// Stores one line that passed the line test, inside the caller's transaction on DataDb, which the
// caller rolls back unless the line was stored. An assessment record's patient has been found or
// added by the caller (patientId "" or "-1" when there is none); a correction takes its target's.
// line may be renumbered; reason receives why a correction was refused. Asks nothing and shows
// nothing: the message is for the caller to show once the transaction has ended. Failures are
// caught: the line is then refused.
StoredLine storeValidLine(std::string& line, const ImportOptions& options, std::string& reason,
                          std::string& patientId) noexcept;
// The same with the validation object and the record writer of a run of lines, which keep what
// they work out of the layout from one line to the next (without a writer, or one of another
// layout, each record is written as build_TARVO_import_data_from_rset writes it). lineSplit: the
// layout's items hold this line's fields already, as the validator's Init_ArrayData_from_1260String
// left them; they are split again only when the line is renumbered.
StoredLine storeValidLine(std::string& line, const ImportOptions& options, std::string& reason, std::string& patientId,
                          validation::TARVOValidate& validator, ImportRecordWriter* writer,
                          bool lineSplit = false) noexcept;

// The same in a transaction of its own, the message shown afterwards: true when the line was
// accepted (stored, or a header, trailer or other type).
bool ProcessValidTARVOString(std::string& line, bool showModificationFailures, bool showInactivationFailures,
                             bool exportedStatus, bool renumberCorrections, std::string& reason,
                             std::string& patientId, bool ignoreExtraData);

// The exported assessment that a modification (B2) or inactivation (X2) corrects: the one current
// assessment (not corrected) whose first and last name, admission date, SSN, gender and birth date
// equal the record's (a modification's discharge date too); rows of an inactivation ("99") are not
// counted. True with its key in targetQid, the next correction number (the target's plus one; 99
// for an inactivation) and its patient's id; false with the reason. Reads only. A failure is
// thrown to the caller: it is never taken for "no target".
bool find_TARVO_correction_target(const std::string& line, std::string& targetQid, std::int16_t& nextNumber,
                                  bool renumberCorrections, std::string& patientId, std::string& reason);

// True when the patient has a current assessment (not corrected, not an inactivation) with the
// record's admission date; a date that is not eight characters long finds none. A failure is
// thrown to the caller: it is never taken for "no duplicate".
bool find_duplicate_TARVO_assessment(const std::string& line, const std::string& patientId);

// The record's text of a layout item (by location), as it stands; "" when the line is too short.
std::string recordField(const std::string& line, const std::string& location);

} // namespace exchange
