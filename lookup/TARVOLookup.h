#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Date.h"
#include "platform/automation/InterfaceDescription.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lookup {

// The lookup class: the facility, patient, ICD-9 and About windows, the text viewer and the
// copying of facility and patient data into an open assessment, for everything outside this
// folder. Callers create it through the class registry, use it for one call and release it; all
// state lives in the lookup context. Members in interface order; every argument is passed by
// reference and may be changed by the callee. Database, recordset and collection arguments are
// the caller's open objects, which the class only uses. By name, databases and recordsets travel
// as DatabaseObject and RecordsetObject references.
class TARVOLookup : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvolookup.TARVOLookup",
                                                                     "{292FD61C-A2CE-4F25-ABD0-082D1F9CA639}"};
    static inline const char* const interfaceName = "_TARVOLookup";
    static inline const char* const interfaceId = "{4ADF76BA-92C1-4612-96A5-DDFA1EB02072}";

    using Database = platform::dao::Database;
    using Recordset = platform::dao::Recordset;
    using CollectionRef = std::shared_ptr<platform::automation::Collection>;
    using ObjectRef = std::shared_ptr<platform::automation::AutomationObject>;

    // 1. The text (modes 3 and 6: the file named) in the text viewer; the viewer's text back.
    virtual std::string ViewText(std::string& cText, std::string& ctitle, std::int16_t& nMode,
                                 std::string& apppath) = 0;
    // 2. Whether the current facility differs from the assessment row.
    virtual bool different_facility_data(Database& locdb, std::string& module_id, std::string& currentcase,
                                         std::string& reabstraction) = 0;
    // 3. Copies the current facility into the assessment row on which ccptabl stands.
    virtual bool update_facility_data(Recordset& ccptabl, Database& gdbclinicaldata, bool& MySessionTrackingEnabled,
                                      std::string& CurrentFacilityID, Database& gdbdiction,
                                      CollectionRef& TrackedObjects, Database& gdbtrack, std::string& iwhoiam,
                                      std::string& TypeOfAssessment) = 0;
    // 4. Whether the assessment's patient differs from the assessment row.
    virtual bool Different_Patient_data(Database& gdbclinicaldata, std::string& module_id,
                                        std::string& currentcase, std::string& reabstraction) = 0;
    // 5. Copies the patient of currentcase into the assessment row on which ccptabl stands.
    virtual bool Update_Patient_data(Recordset& ccptabl, Database& gdbclinicaldata, std::string& currentcase,
                                     bool& MySessionTrackingEnabled, Database& gdbdiction,
                                     CollectionRef& TrackedObjects, Database& gdbtrack, std::string& iwhoiam,
                                     std::string& TypeOfAssessment) = 0;
    // 6. The facility window for the open assessment; when the facility changed, it offers to copy
    // it into the assessment.
    virtual void Edit_facility(std::string& iCurrentFacilityID, std::string& igl_UTDChar, std::string& iccpdictpath,
                               std::string& imodule_id, Database& igdbdiction, std::string& icurrentcase,
                               std::string& ireabstraction, Database& igdbclinicaldata, Recordset& ccptabl,
                               ObjectRef& iMySession, CollectionRef& iTrackedObjects, Database& igdbtrack,
                               std::string& iwhoiam, CollectionRef& itarvo_header_set, CollectionRef& itarvo_vars,
                               std::string& apppath) = 0;
    // 7. The facility window for maintenance: everything may be edited.
    virtual void Maintain_facility(std::string& iCurrentFacilityID, std::string& igl_UTDChar,
                                   std::string& iccpdictpath, std::string& imodule_id, Database& igdbdiction,
                                   std::string& icurrentcase, std::string& ireabstraction, Database& igdbclinicaldata,
                                   ObjectRef& iMySession, CollectionRef& iTrackedObjects, Database& igdbtrack,
                                   CollectionRef& itarvo_header_set, CollectionRef& itarvo_vars, std::string& apppath,
                                   std::string& iwhoiam) = 0;
    // 8. The patient window for the assessment's patient; the assessment is updated when the
    // patient changed.
    virtual void Edit_Patient(bool& includedelete, std::string& iCurrentPatientId, std::string& igl_UTDChar,
                              std::string& iccpdictpath, std::string& imodule_id, Database& igdbdiction,
                              std::string& icurrentcase, std::string& ireabstraction, Database& igdbclinicaldata,
                              Recordset& ccptabl, ObjectRef& iMySession, CollectionRef& iTrackedObjects,
                              Database& igdbtrack, std::string& WhoIAm, CollectionRef& itarvo_vars,
                              std::string& igapppath) = 0;
    // 9. With inInfo the about box, modally; without, the splash window, left open.
    virtual void OpenAboutBox(bool& inInfo, Database& igdbdiction, std::string& MySessionSoftwareVersionID,
                              platform::automation::Date& MySessionSoftwareVersionDate, std::string& igapppath,
                              std::string& userid) = 0;
    // 10. The patient window for adding one patient (addonly) or for maintenance; the patient it
    // left current comes back in iCurrentPatientId and iCurrentPatientLastName.
    virtual void Maintain_Patient(bool& addonly, std::string& iCurrentPatientId, std::string& iCurrentPatientLastName,
                                  std::string& igl_UTDChar, std::string& iccpdictpath, std::string& imodule_id,
                                  Database& igdbdiction, std::string& icurrentcase, std::string& ireabstraction,
                                  Database& igdbclinicaldata, ObjectRef& iMySession, CollectionRef& iTrackedObjects,
                                  Database& igdbtrack, CollectionRef& itarvo_vars, std::string& igapppath,
                                  std::string& iwhoiam) = 0;
    // 11. Fills the caller's clsPatient from the stored patient; another class is error 13.
    virtual void RetrievePatient(std::string& locvel_patid, ObjectRef& locpatient) = 0;
    // 12. Hands a new clsFacility with the stored facility of that key back; the result is always
    // empty. An object of another class passed in is error 13.
    virtual platform::automation::Variant RetrieveFacility(std::string& CurrentFacilityID,
                                                           ObjectRef& CurrentFacility) = 0;
    // 13. Closes the splash window.
    virtual void UnloadAboutBox() = 0;
    // 14. The ICD-9 search window, when ICD9.MDB exists in the folder.
    virtual void RetrieveICD9(std::string& apppath) = 0;

    // The interface as the type library lists it.
    static const platform::automation::InterfaceDescription& description();

    // Every member by name, as late-bound callers reach them. Inline, so that the class's type
    // stays known to libraries that only hold its objects.
    const platform::automation::MemberTable& members() const override { return memberTable(); }

protected:
    TARVOLookup() = default;

private:
    static const platform::automation::MemberTable& memberTable();
};

// The lookup class of this deliverable (the program's or the lookup library's variant, as the
// lookup context says).
std::shared_ptr<TARVOLookup> newTARVOLookup();

// Registers the lookup class under its identity.
void registerLookupClasses(platform::automation::ClassRegistry& registry);

} // namespace lookup
