#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Date.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <memory>
#include <string>

namespace shell {
class clsSession;
}

namespace lookup {

// The lookup library's public class as its callers hold it: the facility, patient, ICD-9 and About
// windows for an open assessment. Callers create it through the class registry, use it for one
// call and release it; every window it opens is modal. Arguments passed by reference may be
// changed by the callee.
class TARVOLookup : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvolookup.TARVOLookup",
                                                                     "{C139AF6E-C732-4EC1-A3B6-BEAC2B4F01AA}"};

    // The facility window for the open assessment; when the facility changed, it offers to copy it
    // into the assessment. The session object may be replaced.
    virtual void Edit_facility(std::string& facilityId, std::string& utdCharacter, std::string& dictionaryPath,
                               std::string& moduleId, platform::dao::Database& dictionary, std::string& currentcase,
                               std::string& reabstraction, platform::dao::Database& data,
                               platform::dao::Recordset& assessment, std::shared_ptr<shell::clsSession>& session,
                               std::shared_ptr<platform::automation::Collection>& trackedObjects,
                               platform::dao::Database& tracking, std::string& userid,
                               std::shared_ptr<platform::automation::Collection>& headerVars,
                               std::shared_ptr<platform::automation::Collection>& tarvoVars,
                               std::string& apppath) = 0;

    // The patient window for the assessment's patient; the assessment is updated when the patient
    // changed.
    virtual void Edit_Patient(bool& includedelete, std::string& patientId, std::string& utdCharacter,
                              std::string& dictionaryPath, std::string& moduleId, platform::dao::Database& dictionary,
                              std::string& currentcase, std::string& reabstraction, platform::dao::Database& data,
                              platform::dao::Recordset& assessment, std::shared_ptr<shell::clsSession>& session,
                              std::shared_ptr<platform::automation::Collection>& trackedObjects,
                              platform::dao::Database& tracking, std::string& userid,
                              std::shared_ptr<platform::automation::Collection>& tarvoVars,
                              std::string& apppath) = 0;

    // The ICD-9 search window, when ICD9.MDB exists.
    virtual void RetrieveICD9(std::string apppath) = 0;

    virtual void OpenAboutBox(bool& information, platform::dao::Database& dictionary, std::string& versionId,
                              platform::automation::Date& versionDate, std::string& apppath,
                              std::string& userid) = 0;

protected:
    TARVOLookup() = default;
};

} // namespace lookup
