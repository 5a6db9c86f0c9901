#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <memory>
#include <string>

namespace lookup {

// The facility window for the assessment currentcase under data entry (its kind taken from its
// correction number); afterwards, when the assessment may be written and the facility now
// differs from it, the user is asked whether to update it, and Yes copies the facility into the
// row on which ccptabl stands. Everything is stored in the lookup context first. Failures are
// passed over step by step.
void EditFacilityForAssessment(const std::string& CurrentFacilityID, const std::string& gl_UTDChar,
                               const std::string& ccpdictpath, const std::string& module_id,
                               platform::dao::Database& gdbdiction, const std::string& currentcase,
                               const std::string& reabstraction, platform::dao::Database& gdbclinicaldata,
                               platform::dao::Recordset& ccptabl,
                               const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                               const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                               platform::dao::Database& gdbtrack, const std::string& WhoIAm,
                               const std::shared_ptr<platform::automation::Collection>& tarvo_header_set,
                               const std::shared_ptr<platform::automation::Collection>& tarvo_vars);

// The patient window for the patient of the assessment; afterwards, when the assessment may be
// written and the patient now differs from it, the user is told so and the patient is copied into
// the row on which ccptabl stands. An unexpected failure is shown.
void EditPatientForAssessment(bool includedelete, const std::string& CurrentPatientId, const std::string& gl_UTDChar,
                              const std::string& ccpdictpath, const std::string& module_id,
                              platform::dao::Database& gdbdiction, const std::string& currentcase,
                              const std::string& reabstraction, platform::dao::Database& gdbclinicaldata,
                              platform::dao::Recordset& ccptabl,
                              const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                              const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                              platform::dao::Database& gdbtrack, const std::string& WhoIAm,
                              const std::shared_ptr<platform::automation::Collection>& tarvo_vars);

} // namespace lookup
