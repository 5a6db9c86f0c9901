#pragma once

// The assessment rows of the program's data database (shellState().DataDb: the data store, or the
// active archive in archive mode): creating a row and filling it, adding an assessment, deleting,
// hiding all of a patient's, resetting an open mark, the checks before printing, copying a
// storage table's rows, and the module's screen sets for the main window's hidden list.
//
// Values travel as bound parameters. Every routine that writes runs as one immediate
// transaction; called while the caller holds a transaction on DataDb it runs nested inside it
// (a failure then rolls back its own part and the caller rolls back the rest). Tracking events
// follow the commit.

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

namespace management {

// The module of this system: its id, which is also the name of its assessment table.
inline constexpr const char* ModuleId = "KESH";

// The highest sequence number an assessment key has room for (five digits).
inline constexpr std::int32_t MaxAssessmentNumber = 99999;

// The software version stamps of a new row: sftw_id, version_cd1 and version_cd2 (sft_ver is the
// session's SoftwareVersionID without its "KESH" prefix).
inline constexpr const char* SoftwareVendorId = "987654320";
inline constexpr const char* RecordVersionCode1 = "1.0A";
inline constexpr const char* RecordVersionCode2 = "1.01A";

// ---- Creating ------------------------------------------------------------------------------

// Creates the assessment row of the patient and returns its key in qid: the patient id, "-" and
// the next sequence number of the patient (PATIENTS.last_asmt_id + 1, written back) in five
// digits; a patient without a row gets 00000 and no row is touched. The counter and the row are
// written in one immediate transaction, so workstations adding at once get distinct keys. A key
// already in use (error 3022) takes the next number, the counter staying as written. The row:
// REABSTRA "0", ABSTDATE and KESHsysdt today ("MM/DD/YYYY"), ABSTRAID the CurrentUserId, ACTIONRS
// "2", REC_ID "B2", corr_num, and p_qid when it is not empty. False (qid "") when no number up
// to MaxAssessmentNumber is left, when the user gave up on a lock ("The database is currently
// locked by another user. Try again (recommended)?"), and after any other failure: a failed
// insert shows "Unable to create assessment record in KESH.  Error number is " with its number;
// the other failures are reported (report_error).
bool insert_assessment_record(const std::string& patientId, std::string& qid, const std::string& p_qid,
                              const std::string& corr_num);

// Fills the new row (qid, REABSTRA "0") with the patient's items (kesh4, kesh5a, kesh5b (its
// first 10 characters), kesh8, kesh6, kesh9, kesh7, kesh2, kesh3, kesh10, kesh11, FAC_DOC_CD), the
// current facility's (fac_name into kesh1a, fed_id into kesh1b, fac_id, fac_st into state_cd) and
// the software version stamps; an empty value, and a kesh9 of "000000", is stored as Null. Sets
// CurrentAssessmentId to qid. Lock errors follow the lock rule with "The data is currently locked
// by another user. Try again (recommended)?". False, with nothing written, when the patient, the
// current facility or the row is missing, the user gave up or another failure happened (each
// reported, kind "Sub").
bool InitNewAsmt(const std::string& patientId, const std::string& qid);

// Add Assessment as one change: the original row ("00") of insert_assessment_record and its
// InitNewAsmt commit together, then event 13 (qid + ";0;") is recorded when tracking is on. True
// with the new key in qid (CurrentAssessmentId is set to it); false with qid "" when nothing was
// added: the caller shows string 144, "The new assessment could not be added.".
bool AddAssessment(const std::string& patientId, std::string& qid);

// ---- Deleting, hiding, resetting -----------------------------------------------------------

// The module's storage tables as the dictionary (shellState().DictionaryDb, MASTER.pcfile) names
// them, each one of DataDb's tables (as DataDb spells it) that has a QID column; the assessment
// table (ModuleId) last. A name that is not such a table is an error. Failures reach the caller.
std::vector<std::string> AssessmentStorageTables();

// Deletes the assessment of the key after the question "Delete the " + KESHsysdt (trimmed) +
// " assessment for " + patientText. True when it was deleted, when there is no such row, when the
// user declined, and when it refused an assessment in status "3", "4", "6" or without a status
// (after "Exported, Completed, Hidden and Inactivated assessments cannot be deleted."). False
// with the reason in message: string 136, "The assessment is in use and cannot be deleted.", for
// one marked in use; string 156, "Execution of the SQL statement could not be completed.", with
// " (" + the error number + ")" when the change failed or the user gave up on a lock (string 305
// asks); "" after an unexpected failure (reported). The change is one transaction: a
// modification's or inactivation's parent (its p_qid) loses its corrected mark, and the key's
// rows leave every storage table (AssessmentStorageTables); the state is checked again inside it.
// Then event 15 (qid + ";0;") when tracking is on. The main window then selects its first row.
bool DeleteAssessment(const std::string& qid, const std::string& patientText, std::string& message);

// Hides, in one transaction, every current assessment (corrected empty) of the patient in status
// "3" or "6": ACTIONRS becomes "4"; then event 16 (qid + ";" + REABSTRA + ";") for each. True
// when at least one was hidden. False with "No Exported or Completed assessments were found." in
// message when there was none, and with "" after a failure (reported); a locked store is a
// failure, not retried.
bool HideAllAssessments(const std::string& vel_patid, std::string& message);

// How Reset Open Status ended.
enum class ResetOutcome {
    Reset,          // the in-use mark is cleared
    PatientGone,    // the patient's row no longer exists: nothing was changed
    AssessmentGone, // the assessment's rows no longer exist: nothing was changed
    Failed,         // nothing was changed; errorText says why
};
struct ResetResult {
    ResetOutcome outcome = ResetOutcome::Failed;
    std::string errorText;
};

// The main window's messages for the outcomes, in the order the command shows them.
inline constexpr const char* PatientGoneMessage =
    "This patient no longer exists.  It may have been deleted by another user.";
inline constexpr const char* AssessmentGoneMessage =
    "This assessment no longer exists.  It may have been deleted by another user.";
inline constexpr const char* ResetDoneMessage = "The open status was successfully reset.";
// "The system failed to reset the open status for this assessment.  Please try again later."
// followed by two line breaks, "Error is:  " and the error text.
std::string ResetFailedMessage(const std::string& errorText);

// Reset Open Status's storage step, without a question: in one transaction, checks that the
// patient's row and the assessment's rows (qid trimmed) still exist and clears isinuse on the
// assessment's rows; ACTIONRS keeps its value. Shows nothing: the window shows the message of
// the outcome (above) and, for AssessmentGone, reloads its assessment grid. A locked store is a
// failure, not retried.
ResetResult ResetOpenStatus(const std::string& patientId, const std::string& qid);

// True, after "Data entry must be done on the assessment first.", when no row has the key and
// reabstra; false when one has. A failure shows "Error occurred in function NoDataYet: " with
// the error text, and is true.
bool NoDataYet(const std::string& qid, const std::string& reabstra);

// ---- Copying -------------------------------------------------------------------------------

// Copies the rows of one storage table (one of AssessmentStorageTables) of the source key to the
// target key, in data, with the fields the dictionary lists for that table (MASTER rows whose
// pcfile is the table; QID, REABSTRA, ACTIONRS and REC_ID left out): each copy has QID the
// target, REABSTRA "0", ACTIONRS "0" with flagB, REC_ID "X2" with flagA and flagC (where the
// table has those columns), CORR_NUM the source's plus one without padding ("01" gives "2"), and
// an empty value stored as Null. True when every row was copied (also when there was none).
// False, after a message with the error text, when one could not be: nothing is then copied
// (inside a caller's transaction on data, its rollback drops the rest).
bool CopyAssessmentRows(platform::dao::Database& dictionary, platform::dao::Database& data, const std::string& table,
                        const std::string& sourceQid, const std::string& targetQid, bool flagA, bool flagB, bool flagC);

// Every storage table but the assessment table through CopyAssessmentRows, from the program's
// dictionary and data database: what a copy of a whole assessment adds to its own new row.
// True when all were copied; nothing is copied otherwise.
bool CopyStorageRowsBesideAssessment(const std::string& sourceQid, const std::string& targetQid, bool flagA, bool flagB,
                                     bool flagC);

// ---- Screen sets ---------------------------------------------------------------------------

// The titles (Null as "") of the module's screen sets that are not its header set, in their
// order, from the program's dictionary (shellState().DictionaryDb). A read failure reaches the
// caller as the database layer's error.
std::vector<std::string> ScreenSetTitles();

// Refills lstConsult with ScreenSetTitles() when there is at least one: item i (from 0) holds
// title i with item data (Qt::UserRole) i + 1; with none the list is left as it was. Data entry
// opens originals with item 0 and corrections with item 1. No failure handling of its own: a
// failure reaches the caller, and the list is then left as it was.
void LoadScreenSetList(QListWidget& lstConsult);

} // namespace management
