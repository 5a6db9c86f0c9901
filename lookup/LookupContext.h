#pragma once

#include "lookup/clsFacility.h"
#include "lookup/clsPatient.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <memory>
#include <string>

namespace lookup {

// Which deliverable the records, storage and windows of this folder run in. The program speaks
// and uses the speech-aware boxes; the lookup library has no speech, shows plain boxes under its
// own title, accepts 62 state codes and names two patient properties its own way.
enum class LookupVariant { Program, Library };

// The one set of values through which the facility, patient and ICD-9 windows and the storage
// routines work. The lookup class stores its caller's databases, session, tracked objects, keys
// and user id here before it opens a window. Database and collection members are the caller's
// handles: the context neither opens nor closes them. Values keep what was last stored in them;
// creating a lookup object does not reset them.
struct LookupContext {
    // Key of the FACILITY row (callers pass "1").
    std::string CurrentFacilityID;
    // The stored facility record last read.
    clsFacility CurrentFacility;
    // The patient shown or chosen, and its last name.
    std::string CurrentPatientId;
    std::string CurrentPatientLastName;
    // The patient record last read.
    clsPatient CurrentPatient;
    // qid and reabstra of the assessment in work.
    std::string currentcase;
    std::string reabstraction;
    // The unable-to-determine character typed into ZIP and insurance-number boxes.
    std::string gl_UTDChar;
    // Full name of the dictionary database; its folder holds the module's help file.
    std::string ccpdictpath;
    // The module id, which is also the name of the assessment table.
    std::string module_id;
    platform::dao::Database gdbdiction;
    // The data store: FACILITY, Patients and the assessment table.
    platform::dao::Database gdbclinicaldata;
    platform::dao::Database gdbtrack;
    std::shared_ptr<platform::automation::Collection> TrackedObjects;
    // The session object, read by member name, so that an outside host's session serves.
    std::shared_ptr<platform::automation::AutomationObject> MySession;
    // The user id written into tracking events.
    std::string WhoIAm;
    // The record layouts; kept for the windows' callers.
    std::shared_ptr<platform::automation::Collection> itarvo_vars;
    std::shared_ptr<platform::automation::Collection> itarvo_header_set;
    // The application folder with a trailing "/".
    std::string HelpPath;
    // The help file the windows open their topics in (the application's help file).
    std::string HelpFile;

    // The deliverable this context belongs to; set when the deliverable loads.
    LookupVariant variant = LookupVariant::Program;
};

// The context of this deliverable.
LookupContext& lookupContext();

// A fresh, empty context for the variant (tests; the deliverables never reset it).
void resetLookupContext(LookupVariant variant = LookupVariant::Program);

// What the lookup class stores from its caller before a window opens: the caller's settings,
// databases, session, tracked objects and user id.
void storeCallerContext(const std::string& gl_UTDChar, const std::string& ccpdictpath, const std::string& module_id,
                        platform::dao::Database& gdbdiction, const std::string& currentcase,
                        const std::string& reabstraction, platform::dao::Database& gdbclinicaldata,
                        const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                        const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                        platform::dao::Database& gdbtrack, const std::string& WhoIAm);

// The session's property of that name as a flag or a text; false or "" without a session or when
// the session has no such property.
bool sessionFlag(const std::string& name);
std::string sessionText(const std::string& name);

} // namespace lookup
