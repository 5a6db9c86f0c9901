// The lookup class of this deliverable: each member stores what its window or routine reads in
// the lookup context and calls it.
#include "lookup/TARVOLookup.h"

#include "lookup/AssessmentEditing.h"
#include "lookup/FacInfo.h"
#include "lookup/ICD9.h"
#include "lookup/LookupContext.h"
#include "lookup/PatientInfo.h"
#include "lookup/StoreAccess.h"
#include "lookup/TARVOfacility.h"
#include "lookup/TARVOpatient.h"
#include "lookup/clsFacility.h"
#include "lookup/clsPatient.h"

#include "shell/ShellState.h"
#include "shell/frmSplash.h"
#include "shell/frmViewText.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"

#include <QPointer>

#include <exception>
#include <functional>

namespace lookup {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

// Error numbers raised to the caller: 13 when an object of another class is passed, 91 when
// RetrievePatient gets no object at all.
constexpr int TypeMismatch = 13;
constexpr int ObjectNotSet = 91;

// A step whose failure is passed over: the member goes on with its next step.
void passingOver(const std::function<void()>& step)
{
    // Only exceptions derived from std::exception stop here. A result assigned inside the step
    // keeps its earlier value when the step throws, which is why the members below set theirs to
    // false or empty first.
    try {
        step();
    } catch (const std::exception&) {
        // Each step's own messages have been shown; the member carries on.
    }
}

// The splash window, open between OpenAboutBox without inInfo and UnloadAboutBox.
QPointer<shell::frmSplash>& splashWindow()
{
    // QPointer turns null by itself when the window is deleted, also when the user closes it, so a
    // later call can test it without touching a dead window.
    static QPointer<shell::frmSplash> window;
    return window;
}

// The help folder is the caller's application folder; the help file follows it unless the
// program speaks, whose help file is the speech help note's.
void setHelpFile(const std::string& apppath)
{
    LookupContext& context = lookupContext();
    // The help file name is appended directly below, so this path has to end with a separator. It
    // is set in both cases, even when HelpFile keeps its earlier value.
    context.HelpPath = shell::QualifyPath(apppath);
    if (context.variant == LookupVariant::Library || shell::shellState().SpeechEnabled != -1) {
        context.HelpFile = context.HelpPath + "keshhelp32.hlp";
    }
}

// The caller's object as a record of class Record: Nothing stays empty, another class is a type
// mismatch.
template <class Record>
std::shared_ptr<Record> recordArgument(const TARVOLookup::ObjectRef& object)
{
    if (!object) {
        return nullptr;
    }
    // The cast shares ownership with the caller's object, so whatever is written to the record
    // shows in the object the caller holds.
    auto record = std::dynamic_pointer_cast<Record>(object);
    if (!record) {
        throw pa::AutomationError(TypeMismatch);
    }
    return record;
}

// Its members use the one lookup context, so values stored by one call remain until a later call
// replaces them. Work run through passingOver reports failure only through its result, while the
// two Retrieve members for records let their errors reach the caller.
class LookupClass final : public TARVOLookup {
public:
    std::string ViewText(std::string& cText, std::string& ctitle, std::int16_t& nMode, std::string& apppath) override
    {
        // A step of its own, so a failure in setting the help file doesn't keep the text from
        // being shown.
        passingOver([&] { setHelpFile(apppath); });
        std::string result;
        passingOver([&] { result = shell::ViewText(cText, ctitle, nMode, apppath, shell::frmViewText::Kind::LookupLibrary); });
        return result;
    }

    bool different_facility_data(Database& locdb, std::string& module_id, std::string& currentcase,
                                 std::string& reabstraction) override
    {
        bool differs = false;
        // A comparison that throws leaves differs false, the same answer as for equal data.
        passingOver([&] { differs = FacilityDataDiffers(locdb, module_id, currentcase, reabstraction); });
        return differs;
    }

    bool update_facility_data(Recordset& ccptabl, Database& gdbclinicaldata, bool& MySessionTrackingEnabled,
                              std::string& CurrentFacilityID, Database& gdbdiction, CollectionRef& TrackedObjects,
                              Database& gdbtrack, std::string& iwhoiam, std::string& TypeOfAssessment) override
    {
        // Stored first because the copy below is given the context's WhoIAm, not the caller's
        // string.
        lookupContext().WhoIAm = iwhoiam;
        bool written = false;
        passingOver([&] {
            // The row the caller stands on is the assessment to write.
            const std::string qid = store::textOf(ccptabl.Fields("qid").Value());
            // Read in the same step as the copy: if either field of the row can't be read, nothing
            // is copied and the result is false.
            const std::string reabstra = store::textOf(ccptabl.Fields("reabstra").Value());
            written = CopyFacilityToAssessment(ccptabl, gdbclinicaldata, MySessionTrackingEnabled, CurrentFacilityID,
                                               gdbdiction, TrackedObjects, gdbtrack, lookupContext().WhoIAm,
                                               TypeOfAssessment, qid, reabstra);
        });
        return written;
    }

    bool Different_Patient_data(Database& gdbclinicaldata, std::string& module_id, std::string& currentcase,
                                std::string& reabstraction) override
    {
        bool differs = false;
        passingOver([&] { differs = PatientDataDiffers(gdbclinicaldata, module_id, currentcase, reabstraction); });
        return differs;
    }

    bool Update_Patient_data(Recordset& ccptabl, Database& gdbclinicaldata, std::string& currentcase,
                             bool& MySessionTrackingEnabled, Database& gdbdiction, CollectionRef& TrackedObjects,
                             Database& gdbtrack, std::string& iwhoiam, std::string& TypeOfAssessment) override
    {
        lookupContext().WhoIAm = iwhoiam;
        bool written = false;
        passingOver([&] {
            // Unlike the facility copy, the case comes from the caller's currentcase; only
            // reabstra is taken from the row the caller stands on.
            written = CopyPatientToAssessment(ccptabl, gdbclinicaldata, currentcase, MySessionTrackingEnabled,
                                              gdbdiction, TrackedObjects, gdbtrack, lookupContext().WhoIAm,
                                              TypeOfAssessment, store::textOf(ccptabl.Fields("reabstra").Value()));
        });
        return written;
    }

    void Edit_facility(std::string& iCurrentFacilityID, std::string& igl_UTDChar, std::string& iccpdictpath,
                       std::string& imodule_id, Database& igdbdiction, std::string& icurrentcase,
                       std::string& ireabstraction, Database& igdbclinicaldata, Recordset& ccptabl,
                       ObjectRef& iMySession, CollectionRef& iTrackedObjects, Database& igdbtrack,
                       std::string& iwhoiam, CollectionRef& itarvo_header_set, CollectionRef& itarvo_vars,
                       std::string& apppath) override
    {
        passingOver([&] { setHelpFile(apppath); });
        // Set outside the steps, so it is in place even if the help file step failed; the call
        // below takes it from the context.
        lookupContext().WhoIAm = iwhoiam;
        passingOver([&] {
            // The caller's values go straight to the routine as arguments, whereas
            // Maintain_facility puts them in the context and opens its window without arguments.
            EditFacilityForAssessment(iCurrentFacilityID, igl_UTDChar, iccpdictpath, imodule_id, igdbdiction,
                                      icurrentcase, ireabstraction, igdbclinicaldata, ccptabl, iMySession,
                                      iTrackedObjects, igdbtrack, lookupContext().WhoIAm, itarvo_header_set,
                                      itarvo_vars);
        });
    }

    void Maintain_facility(std::string& iCurrentFacilityID, std::string& igl_UTDChar, std::string& iccpdictpath,
                           std::string& imodule_id, Database& igdbdiction, std::string& icurrentcase,
                           std::string& ireabstraction, Database& igdbclinicaldata, ObjectRef& iMySession,
                           CollectionRef& iTrackedObjects, Database& igdbtrack, CollectionRef& itarvo_header_set,
                           CollectionRef& itarvo_vars, std::string& apppath, std::string& iwhoiam) override
    {
        LookupContext& context = lookupContext();
        // The window takes no arguments and reads what it needs from the context, so everything
        // from here to the window call has to be stored first.
        context.CurrentFacilityID = iCurrentFacilityID;
        passingOver([&] { setHelpFile(apppath); });
        storeCallerContext(igl_UTDChar, iccpdictpath, imodule_id, igdbdiction, icurrentcase, ireabstraction,
                           igdbclinicaldata, iMySession, iTrackedObjects, igdbtrack, iwhoiam);
        context.itarvo_header_set = itarvo_header_set;
        context.itarvo_vars = itarvo_vars;
        // The window is modal, so this returns once it has closed. The facility id isn't copied
        // back to the caller, unlike the patient id in Maintain_Patient.
        passingOver([] { MaintainFacilityWindow(); });
    }

    void Edit_Patient(bool& includedelete, std::string& iCurrentPatientId, std::string& igl_UTDChar,
                      std::string& iccpdictpath, std::string& imodule_id, Database& igdbdiction,
                      std::string& icurrentcase, std::string& ireabstraction, Database& igdbclinicaldata,
                      Recordset& ccptabl, ObjectRef& iMySession, CollectionRef& iTrackedObjects, Database& igdbtrack,
                      std::string& WhoIAm, CollectionRef& itarvo_vars, std::string& igapppath) override
    {
        passingOver([&] { setHelpFile(igapppath); });
        passingOver([&] {
            // WhoIAm is handed over directly here; this member doesn't put it in the context
            // itself.
            EditPatientForAssessment(includedelete, iCurrentPatientId, igl_UTDChar, iccpdictpath, imodule_id,
                                     igdbdiction, icurrentcase, ireabstraction, igdbclinicaldata, ccptabl,
                                     iMySession, iTrackedObjects, igdbtrack, WhoIAm, itarvo_vars);
        });
    }

    void OpenAboutBox(bool& inInfo, Database& igdbdiction, std::string& MySessionSoftwareVersionID,
                      pa::Date& MySessionSoftwareVersionDate, std::string& igapppath, std::string& userid) override
    {
        passingOver([&] { setHelpFile(igapppath); });
        passingOver([&] {
            if (inInfo) {
                // With inInfo the window is a local object and is gone when this call ends;
                // splashWindow is left alone.
                shell::frmSplash about;
                about.load_about_box(true, igdbdiction, MySessionSoftwareVersionID, MySessionSoftwareVersionDate,
                                     userid);
                return;
            }
            QPointer<shell::frmSplash>& splash = splashWindow();
            // A splash that is still open is reused and loaded again, so repeated calls don't
            // stack up windows.
            if (!splash) {
                splash = new shell::frmSplash;
                // Closing then deletes the window, which empties the QPointer, and the next call
                // creates a new one.
                splash->setAttribute(Qt::WA_DeleteOnClose);
            }
            splash->load_about_box(false, igdbdiction, MySessionSoftwareVersionID, MySessionSoftwareVersionDate,
                                   userid);
        });
    }

    void Maintain_Patient(bool& addonly, std::string& iCurrentPatientId, std::string& iCurrentPatientLastName,
                          std::string& igl_UTDChar, std::string& iccpdictpath, std::string& imodule_id,
                          Database& igdbdiction, std::string& icurrentcase, std::string& ireabstraction,
                          Database& igdbclinicaldata, ObjectRef& iMySession, CollectionRef& iTrackedObjects,
                          Database& igdbtrack, CollectionRef& itarvo_vars, std::string& igapppath,
                          std::string& iwhoiam) override
    {
        LookupContext& context = lookupContext();
        // The patient id and last name travel both ways: stored here for the window, and copied
        // back to the caller at the end.
        context.CurrentPatientId = iCurrentPatientId;
        context.CurrentPatientLastName = iCurrentPatientLastName;
        passingOver([&] { setHelpFile(igapppath); });
        // Starts from an empty record, so no data of a patient from an earlier call is left in the
        // context.
        context.CurrentPatient = clsPatient{};
        storeCallerContext(igl_UTDChar, iccpdictpath, imodule_id, igdbdiction, icurrentcase, ireabstraction,
                           igdbclinicaldata, iMySession, iTrackedObjects, igdbtrack, iwhoiam);
        context.itarvo_vars = itarvo_vars;
        passingOver([&] {
            if (addonly) {
                AddPatientWindow(context.WhoIAm);
            } else {
                MaintainPatientWindow(context.WhoIAm);
            }
        });
        // Done outside the step, so the caller gets the context's values even when the window
        // failed. If nothing changed them, they are the ones he passed in.
        iCurrentPatientId = context.CurrentPatientId;
        iCurrentPatientLastName = context.CurrentPatientLastName;
    }

    void RetrievePatient(std::string& locvel_patid, ObjectRef& locpatient) override
    {
        // Another class raises error 13 inside recordArgument; a null result therefore means that
        // no object was passed, which is error 91.
        const auto patient = recordArgument<clsPatient>(locpatient);
        if (!patient) {
            throw pa::AutomationError(ObjectNotSet);
        }
        // Fills the caller's own object in place. A failure in reading isn't passed over, so it
        // reaches the caller.
        ReadPatient(locvel_patid, *patient);
    }

    pa::Variant RetrieveFacility(std::string& CurrentFacilityID, ObjectRef& CurrentFacility) override
    {
        // Called only for its type check; the result is dropped. Passing no object is accepted
        // here, because a new record is created anyway.
        recordArgument<clsFacility>(CurrentFacility);
        auto facility = std::make_shared<clsFacility>();
        ReadFacility(CurrentFacilityID, *facility);
        // Replaces the caller's reference only after the read has returned. If the read throws,
        // the caller keeps the object he had, and other holders of the old record don't see the
        // new data.
        CurrentFacility = facility;
        return {};
    }

    void UnloadAboutBox() override
    {
        if (QPointer<shell::frmSplash>& splash = splashWindow()) {
            splash->close();
            // close() alone would leave the deletion to the event loop; this removes the window at
            // once. If it is already gone, the QPointer is null and the delete does nothing.
            delete splash.data();
        }
    }

    void RetrieveICD9(std::string& apppath) override
    {
        // Returns after the search window has closed, or at once when the code file isn't there.
        passingOver([&] { RetrieveICD9Code(apppath); });
    }
};

} // namespace

std::shared_ptr<TARVOLookup> newTARVOLookup()
{
    // Each call makes a separate object, but all of them share the one splash window, so one
    // object can close what another opened.
    return std::make_shared<LookupClass>();
}

void registerLookupClasses(pa::ClassRegistry& registry)
{
    // Registers a factory, not an instance, so an object is made only when the registry calls for
    // one.
    registry.registerClass(TARVOLookup::identity, [] { return newTARVOLookup(); });
}

} // namespace lookup
