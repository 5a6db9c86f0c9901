#pragma once

// What happens to an assessment row between the main window's commands and data entry: the start
// of data entry (status, in-use mark, user and version stamps), the completion pass after it, and
// the corrections of an exported assessment. All on the program's data database
// (shellState().DataDb). Each change is one immediate transaction; its tracking events follow the
// commit.

#include <cstdint>
#include <optional>
#include <string>

namespace management {

// ---- Opening for data entry ----------------------------------------------------------------

// What opening reads of an assessment row (QID, REABSTRA "0"), Null read as "" and trimmed.
struct CaseAsRead {
    std::string status;
    std::string inUse;
    std::string correctionNumber;
    std::string admissionComplete;
    std::string firstScreenTop; // kesh5a
    std::string user;           // abstraid
    friend bool operator==(const CaseAsRead&, const CaseAsRead&) = default;
};

// The row of the key; none when there is no such row. Database failures reach the caller.
std::optional<CaseAsRead> ReadCaseForOpening(const std::string& qid);

// What the start of data entry writes into the row.
struct CaseStart {
    std::optional<std::string> status; // the new ACTIONRS; none: unchanged
    std::string screens;               // "1" original, "2" correction
};

enum class StartOutcome {
    Marked,           // written: the row is in use by this user
    ChangedMeanwhile, // the row is gone or no longer as read: nothing written
    GaveUp,           // the store stayed locked and the user said not to try again
    Failed,           // another failure (errorText): nothing written
};

inline constexpr const char* ChangedMeanwhileMessage =
    "You want to work on a case at the same time someone else is. Try another case. ";

// The start of data entry as one immediate transaction: the row is read again and must be as
// asRead was (status, in-use mark, correction number), else nothing is written. Then ACTIONRS as
// start says, isinuse "*", ABSTRAID the CurrentUserId in upper case, the version stamps (sft_ver,
// sftw_id, version_cd1, version_cd2), ABSTDATE today ("mm/dd/yyyy") when it is blank, screens,
// and corr_num "00" when it is blank. An in-use mark read (a mark the user chose to override) is
// taken over by this user in the same write. Lock errors follow the lock rule with "Database
// currently locked by another user, try again(recommended)?".
StartOutcome save_case_start_before_dataentry(const std::string& qid, const CaseAsRead& asRead, const CaseStart& start,
                                              std::string& errorText);

// ---- Completion pass -----------------------------------------------------------------------

inline constexpr const char* NotExportReadyMessage =
    "The assessment record could not be completed, so the assessment is not export ready.";

// How the completion pass ended.
struct CompletionResult {
    bool written = false;        // the row was changed
    bool notExportReady = false; // an Export Ready or Completed assessment fell back to Adm Complete
    std::string errorText;       // a failure's text; nothing was written
};

// The completion pass on the assessment of qid, as one immediate transaction: Export Ready
// becomes Completed unless a payer (kesh20a, kesh20b) is "02" or "51"; for "0", "1", "5", "6"
// KESHsysdt (kesh13, else today), adm_comp "Y" for "1", VERSIONI, and the record built from the
// stored row into keshexprt; for "5"/"6" below correction 99 the case-mix group and its version,
// padded to their layout widths and in upper case, go into cmg and cmg_ver and into the record at
// the positions of "CMG" and "CMG_VERSI". A record that is not whole, or a group that failed,
// turns "5"/"6" into "1" with no stored record (notExportReady); a record not whole on "0"/"1"
// is stored as Null. For "2": KESHsysdt today, keshexprt Null, VERSIONI. Any other status writes
// nothing. Events 22 ("1") and 24 ("5", "6") follow the commit.
CompletionResult CompleteAssessmentAfterEntry(const std::string& qid);

// ---- Corrections ---------------------------------------------------------------------------

inline constexpr const char* NinetyEightMessage = "An assessment with correction number 98 can only be inactivated.";

// The correction number after the number: "00" gives "01", "08" "09", "09" "10", "10" "11".
std::string NextCorrectionNumber(const std::string& correctionNumber);

enum class CorrectionOutcome {
    Made,       // newQid holds the new row's key
    InUse,      // the row is open in data entry (user: its abstraid); nothing written
    NotCurrent, // the row is gone, superseded or no longer exported; nothing written
    Failed,     // nothing written; errorText says why
};
struct CorrectionResult {
    CorrectionOutcome outcome = CorrectionOutcome::Failed;
    std::string newQid;
    std::string user;
    std::string errorText;
};

// The message of a failed correction: that an error occurred, and the error text.
std::string CorrectionFailureText(const std::string& errorText);

// The message for an assessment open elsewhere, naming the user.
std::string InUseCorrectionMessage(const std::string& user);

// A modification (number the next correction number) or an inactivation (number "99") of the
// exported assessment qid of the patient, as one immediate transaction: a new row by
// insert_assessment_record with the old key as parent, every column of the old row copied into it
// but QID, CORR_NUM, P_QID, CORRECTED and ACTIONRS (isinuse left Null), the rows of every other
// storage table copied under the new key, the new ACTIONRS "2", and the old row marked CORRECTED
// "Y" (it must be current, exported and not in use, else nothing is written).
CorrectionResult CorrectAssessment(const std::string& patientId, const std::string& qid,
                                   const std::string& correctionNumber);

// A new original ("00", no parent, status "2") holding the data of the inactivation qid, as one
// immediate transaction; the inactivation stays as it is.
CorrectionResult NewOriginalFromInactivation(const std::string& patientId, const std::string& qid);

} // namespace management
