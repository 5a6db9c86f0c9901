/*
 * Opens the facility or patient window on behalf of an assessment and then brings the assessment's
 * row into line with what was edited. Both functions put the caller's data into the shared lookup
 * context, find the kind of the assessment, run the window, compare the record with the stored row
 * and copy on a difference. The facility copy waits for the user's consent, while the patient copy
 * is only announced.
 */
#include "lookup/AssessmentEditing.h"

#include "lookup/FacInfo.h"
#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"
#include "lookup/PatientInfo.h"
#include "lookup/StoreAccess.h"
#include "lookup/TARVOfacility.h"
#include "lookup/TARVOpatient.h"

#include "shell/basspeak.h"

#include "platform/dao/dao.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"

#include <exception>

namespace lookup {

namespace dao = platform::dao;

namespace {

constexpr int FacilityUpdateQuestion = 301;
constexpr int PatientUpdateNotice = 111;

// The kind of the assessment by the correction number of its first row: empty without a row, an
// original when the row cannot be read.
std::string kindOfAssessment(dao::Database& db, const std::string& module_id, const std::string& qid)
{
    try {
        // Only the table name is built into the SQL text, because a parameter cannot stand for an
        // identifier; the QID is bound as a value.
        dao::Recordset row = db.OpenRecordset("SELECT corr_num FROM " + dao::quoteName(module_id) +
                                                  " WHERE QID = ? LIMIT 1",
                                              dao::dbOpenSnapshot, {dao::Variant(qid)});
        return row.EOF_() ? std::string() : store::kindOfCorrection(store::textOf(row.Fields("corr_num").Value()));
    } catch (const std::exception&) {
        // With "O" for an unreadable row, the facility boxes stay open for editing and the later
        // copy is not ruled out, as it would be with "I".
        return "O";
    }
}

} // namespace

void EditFacilityForAssessment(const std::string& CurrentFacilityID, const std::string& gl_UTDChar,
                               const std::string& ccpdictpath, const std::string& module_id,
                               dao::Database& gdbdiction, const std::string& currentcase,
                               const std::string& reabstraction, dao::Database& gdbclinicaldata,
                               dao::Recordset& ccptabl,
                               const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                               const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                               dao::Database& gdbtrack, const std::string& WhoIAm,
                               const std::shared_ptr<platform::automation::Collection>& tarvo_header_set,
                               const std::shared_ptr<platform::automation::Collection>& tarvo_vars)
{
    LookupContext& context = lookupContext();
    // Set before the window opens, because EditFacilityWindow is given only the kind and takes the
    // facility from the context.
    context.CurrentFacilityID = CurrentFacilityID;
    context.itarvo_header_set = tarvo_header_set;
    context.itarvo_vars = tarvo_vars;
    storeCallerContext(gl_UTDChar, ccpdictpath, module_id, gdbdiction, currentcase, reabstraction,
                           gdbclinicaldata, MySession, TrackedObjects, gdbtrack, WhoIAm);
    // Read once, before the window opens; the same value locks the boxes, decides whether the row
    // may be written and goes along to the copy.
    const std::string kind = kindOfAssessment(gdbclinicaldata, module_id, currentcase);
    try {
        // The window is modal, so this returns once it is closed and the comparison below sees
        // what it saved.
        EditFacilityWindow(kind);
    } catch (const std::exception&) {
        // The window's own failures are its own; the assessment is still compared.
    }
    if (kind == "I" || sessionFlag("ViewOnly")) {
        return;
    }
    try {
        if (!FacilityDataDiffers(gdbclinicaldata, module_id, currentcase, reabstraction)) {
            return;
        }
        // Asked only after a difference was found. Any answer but Yes leaves the assessment as it
        // was, even if the facility itself has just been saved.
        if (askYesNo(resources::loadStringOr(FacilityUpdateQuestion,
                                             "The facility data has changed!  Are you sure you want to update "
                                             "the assessment?"),
                     shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
            return;
        }
        CopyFacilityToAssessment(ccptabl, gdbclinicaldata, sessionFlag("TrackingEnabled"), CurrentFacilityID,
                                 gdbdiction, TrackedObjects, gdbtrack, WhoIAm, kind, currentcase, reabstraction);
    } catch (const std::exception&) {
        // Passed over: the assessment then keeps what it had.
    }
}

void EditPatientForAssessment(bool includedelete, const std::string& CurrentPatientId, const std::string& gl_UTDChar,
                              const std::string& ccpdictpath, const std::string& module_id,
                              dao::Database& gdbdiction, const std::string& currentcase,
                              const std::string& reabstraction, dao::Database& gdbclinicaldata,
                              dao::Recordset& ccptabl,
                              const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                              const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                              dao::Database& gdbtrack, const std::string& WhoIAm,
                              const std::shared_ptr<platform::automation::Collection>& tarvo_vars)
{
    // One try covers all the steps, so a failure in the window also skips the comparison and the
    // copy; the facility function guards its window separately and goes on.
    try {
        LookupContext& context = lookupContext();
        context.CurrentPatientId = CurrentPatientId;
        context.itarvo_vars = tarvo_vars;
        storeCallerContext(gl_UTDChar, ccpdictpath, module_id, gdbdiction, currentcase, reabstraction,
                               gdbclinicaldata, MySession, TrackedObjects, gdbtrack, WhoIAm);
        ReadPatient(CurrentPatientId, context.CurrentPatient);
        context.CurrentPatientLastName = context.CurrentPatient.lastname();
        const std::string kind = kindOfAssessment(gdbclinicaldata, module_id, currentcase);
        EditPatientWindow(includedelete, WhoIAm, kind);
        // The two tests that rule out writing come first, so the comparison with the stored row is
        // not even started for them.
        if (sessionFlag("ViewOnly") || kind == "I" ||
            !PatientDataDiffers(gdbclinicaldata, module_id, currentcase, reabstraction)) {
            return;
        }
        showMessage(resources::loadStringOr(
            PatientUpdateNotice, "The patient data has changed!  Therefore, the assessment data will be updated."));
        // Created after the message, so the user answers it without the hourglass; it lasts to the
        // end of the block, also when the copy throws.
        const platform::ui::WaitCursor hourglass;
        CopyPatientToAssessment(ccptabl, gdbclinicaldata, currentcase, sessionFlag("TrackingEnabled"), gdbdiction,
                                TrackedObjects, gdbtrack, WhoIAm, kind, reabstraction);
    } catch (const std::exception& failure) {
        showMessage(failure.what());
    }
}

} // namespace lookup
