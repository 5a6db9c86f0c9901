/*
 * Answers the host's hooks from state the object keeps between calls: the open databases, the
 * case's row and the record layouts. GeneralGlobalObjectCreateCall fills that state and has to
 * come before the hooks that use it. The menu hook and the case check then point the data database
 * and the case's row at the current case and hand them, with the layouts, to a lookup or
 * validation object made for that one call. Hooks with nothing of their own to do go straight to
 * KORLAGeneralFunctions. The functions at the end register the class twice, with different menu
 * commands.
 */
#include "dataentry/interface/TARVOGeneralFuncs.h"

#include "lookup/TARVOLookup.h"
#include "validation/TARVOValidate.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/clsSession.h"
#include "shell/clsTrack.h"
#include "shell/shareable.h"
#include "shell/tracking.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Folders.h"

#include <QLabel>

#include <exception>
#include <stdexcept>

namespace tarvointerface {

namespace automation = platform::automation;
namespace dao = platform::dao;
using dataentry::HookArguments;
using automation::StringArray;
using automation::Variant;
using shell::trimBlanks;

namespace {

// Ends with the dot, so that a failure in GeneralMenuCall is reported as
// "TARVOGeneralFuncs.GeneralMenuCall".
constexpr const char* moduleName = "TARVOGeneralFuncs.";

void reportFailure(const std::string& procedure, const std::exception& failure)
{
    shell::report_error("Function", moduleName + procedure, shell::errorNumberOf(failure), failure.what());
}

// A host without a message label passes null, and the text is then skipped. repaint draws at once;
// the update setText asks for would wait for the event loop, which does not run while the checks
// hold the thread.
void showProgress(QLabel* label, const char* text)
{
    if (label != nullptr) {
        label->setText(QString::fromUtf8(text));
        label->repaint();
    }
}

// Made by class id through the registry, so that a class registered beforehand and one named for
// loading from a library are reached the same way.
std::shared_ptr<lookup::TARVOLookup> newLookup(automation::ClassRegistry& registry)
{
    return Variant(registry.CreateObject(lookup::TARVOLookup::identity.classId)).objectAs<lookup::TARVOLookup>();
}

std::shared_ptr<validation::TARVOValidate> newValidator(automation::ClassRegistry& registry)
{
    return Variant(registry.CreateObject(validation::TARVOValidate::identity.classId))
        .objectAs<validation::TARVOValidate>();
}

// A folder or file of the registry: as typed when absolute, otherwise in the application folder.
std::string inApplicationFolder(const std::string& applicationFolder, const std::string& typed)
{
    // Nothing is put between the two parts, so applicationFolder must end with its separator
    // already: "/opt/app/" and "dict/a.mdb" give "/opt/app/dict/a.mdb", while "/srv/a.mdb" stays
    // as it is.
    return !typed.empty() && typed.front() == '/' ? typed : applicationFolder + typed;
}

// Serves databases and recordsets alike. The destructor relies on it: an exception leaving a
// destructor would end the program.
template <class Handle>
void closeQuietly(Handle& handle)
{
    try {
        if (handle.isOpen()) {
            handle.Close();
        }
    } catch (const std::exception&) {
        // Whatever will not close is dropped all the same.
    }
}

} // namespace

// The registry is kept as a reference, so it must outlive this object.
TARVOGeneralFuncs::TARVOGeneralFuncs(automation::ClassRegistry& registry, MenuCommands menu)
    : registry_(registry)
    , menu_(menu)
{
}

TARVOGeneralFuncs::~TARVOGeneralFuncs()
{
    // The recordsets go before the databases they were opened from: assessment_ comes from data_,
    // master_ from dictionary_.
    closeQuietly(assessment_);
    closeQuietly(master_);
    closeQuietly(data_);
    closeQuietly(dictionary_);
    closeQuietly(tracking_);
}

void TARVOGeneralFuncs::GeneralAboutBoxCall(HookArguments& a)
{
    try {
        // The session is built for this call and supplies the version number and date for the box;
        // it is dropped when the hook returns.
        std::shared_ptr<shell::clsSession> session;
        LoadSessionObject(dictionary_, session, a.ViewOnly, a.userid);
        bool information = true;
        std::string versionId = session->SoftwareVersionID;
        automation::Date versionDate = session->SoftwareVersionDate;
        newLookup(registry_)->OpenAboutBox(information, dictionary_, versionId, versionDate, a.apppath, a.userid);
    } catch (const std::exception& failure) {
        reportFailure("GeneralAboutBoxCall", failure);
    }
}

bool TARVOGeneralFuncs::GeneralAfterMultipleEntryCall(HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralAfterMultipleEntryCall(a);
}

bool TARVOGeneralFuncs::GeneralBeforeMultipleEntryCall(HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralBeforeMultipleEntryCall(a);
}

void TARVOGeneralFuncs::GeneralButtonBar3Call(bool&, QWidget*, HookArguments& a)
{
    // Other options are ignored without a report. Unlike the menu hook, this one does not look at
    // menu_, so the search opens for both registered classes.
    if (a.function_option != "ICD9") {
        return;
    }
    try {
        newLookup(registry_)->RetrieveICD9(a.apppath);
    } catch (const std::exception& failure) {
        reportFailure("GeneralButtonBar3Call", failure);
    }
}

bool TARVOGeneralFuncs::GeneralCreateCaseCall(bool& perform_calling_object_case_create, HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralCreateCaseCall(perform_calling_object_case_create, a);
}

bool TARVOGeneralFuncs::GeneralExitCaseCall(HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralExitCaseCall(a);
}

void TARVOGeneralFuncs::GeneralGlobalObjectCreateCall(std::string&, HookArguments& a)
{
    // Reports its own failures and throws none of them on, so what it reached has to be judged by
    // the members it set.
    Read_System_Settings(a.apppath, a.projectpath_filename);
    // What needs a dictionary the reading did not find is left out: its failure is reported once.
    if (dictionaryPath_.empty()) {
        return;
    }
    try {
        const auto validator = newValidator(registry_);
        std::string dictionaryPath = dictionaryPath_;
        std::string standardTables;
        // The layouts are taken from the validator after LoadCollections has been given the
        // dictionary's path. They are kept because later hooks make new validators and pass these
        // collections in.
        validator->LoadCollections(dictionaryPath, standardTables);
        tarvoVars_ = validator->TARVOVars();
        headerVars_ = validator->HeaderVars();
    } catch (const std::exception& failure) {
        reportFailure("GeneralGlobalObjectCreateCall", failure);
    }
    // The path is set before the database is opened, so a path alone does not prove an open
    // dictionary. This step stands outside the try block, so that tracked objects are read even
    // when the layouts failed.
    if (dictionary_.isOpen()) {
        trackedObjects_ = InitTrackedObjectsArray(dictionary_);
    }
}

void TARVOGeneralFuncs::GeneralLoadCaseCall(std::int16_t& do_not_do_next_step, HookArguments& a)
{
    KORLAGeneralFunctions::GeneralLoadCaseCall(do_not_do_next_step, a);
}

Variant TARVOGeneralFuncs::GeneralLoadScreenCall(std::string& screenname, HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralLoadScreenCall(screenname, a);
}

void TARVOGeneralFuncs::GeneralLoadWindowCall(HookArguments& a)
{
    KORLAGeneralFunctions::GeneralLoadWindowCall(a);
}

void TARVOGeneralFuncs::GeneralMenuCall(bool&, QWidget*, std::int16_t&, HookArguments& a)
{
    try {
        // Comes before LoadSessionObject, which looks up the user's rights in data_; the other way
        // round they would be read from the database of the previous call.
        Open_Assessment_Record(a.currentcase, a.connect_data);
        std::shared_ptr<shell::clsSession> session;
        LoadSessionObject(dictionary_, session, a.ViewOnly, a.userid);
        std::shared_ptr<automation::AutomationObject> sessionObject = session;
        const std::string& command = a.function_option;
        if (command == "FACILITY") {
            // The facility window gets this fixed id whatever the current case is.
            std::string facilityId = "1";
            newLookup(registry_)->Edit_facility(facilityId, utdCharacter_, dictionaryPath_, a.module_name, dictionary_,
                                                a.currentcase, a.reabstraction, data_, assessment_, sessionObject,
                                                trackedObjects_, tracking_, a.userid, headerVars_, tarvoVars_,
                                                a.apppath);
        } else if (command == "PATIENT") {
            bool includedelete = false;
            // The patient is the part of the case number before its first dash: "1234-2" gives
            // "1234". Without a dash find returns npos and the whole number is taken.
            std::string patientId = a.currentcase.substr(0, a.currentcase.find('-'));
            newLookup(registry_)->Edit_Patient(includedelete, patientId, utdCharacter_, dictionaryPath_, a.module_name,
                                               dictionary_, a.currentcase, a.reabstraction, data_, assessment_,
                                               sessionObject, trackedObjects_, tracking_, a.userid, tarvoVars_, a.apppath);
        } else if (command == "ICD9" && menu_ == MenuCommands::FacilityPatientAndICD9) {
            newLookup(registry_)->RetrieveICD9(a.apppath);
        }
    } catch (const std::exception& failure) {
        reportFailure("GeneralMenuCall", failure);
    }
}

void TARVOGeneralFuncs::GeneralOpenModuleCall(HookArguments& a)
{
    KORLAGeneralFunctions::GeneralOpenModuleCall(a);
}

void TARVOGeneralFuncs::GeneralPostProcessorCaseCall(StringArray& array_warnings, bool& no_errors_in_module,
                                                     QLabel* messagelabel, bool&, bool&, std::string&,
                                                     HookArguments& a)
{
    // Set before anything can fail, so that a case whose check breaks off does not count as free
    // of errors.
    no_errors_in_module = false;
    try {
        Open_Assessment_Record(a.currentcase, a.connect_data);
        // A case number without a row gives an empty recordset, not an exception. Throwing here
        // sends it through the same report as other failures, before the validator reads a row
        // that is not there.
        if (assessment_.EOF_()) {
            throw std::runtime_error("No assessment " + a.currentcase + " in " + a.connect_data);
        }
        bool showWarnings = systemTag().find("DISPWARN") != std::string::npos;
        bool admissionCompleteFlag = admissionComplete(a.module_name, a.currentcase);

        // Slot 0 is kept and emptied of nothing; the heading goes to slot 1 and the findings start
        // at slot 2.
        array_warnings.resize(1);
        array_warnings.push_back("Errors/Warnings for Assessment:");
        showProgress(messagelabel, "Loading Tarvo Data Into Memory");
        const auto validator = newValidator(registry_);
        std::string record;
        // Turns the current row into the record text by the layouts in tarvoVars_. Both checks
        // below read that text, so it has to be built first.
        validator->Init_ArrayData_from_TARVO_MDB(assessment_, tarvoVars_, record, data_);

        showProgress(messagelabel, "Running Tarvo Validation Checks...");
        // Lives to the end of the try block, so it spans both checks and the copying and is also
        // released when one of them throws.
        const platform::ui::WaitCursor hourglass;
        // Both checks get this same collection, so the count and the limit in copyFindings apply
        // to their findings together.
        auto findings = std::make_shared<automation::Collection>();
        bool buildset = false;
        bool ignoreValueShouldBeBlank = false;
        validator->Errorcheck_TARVO(record, tarvoVars_, findings, buildset, ignoreValueShouldBeBlank, showWarnings,
                                    admissionCompleteFlag);
        validator->Compare_TARVO_Dates(record, a.currentcase, data_, a.module_name, tarvoVars_, findings);
        copyFindings(*findings, array_warnings, no_errors_in_module);
    } catch (const std::exception& failure) {
        no_errors_in_module = false;
        reportFailure("GeneralPostProcessorCaseCall", failure);
    }
}

// Counts and lists in one pass. With 35 findings, two of them of order -2, errors becomes 33, 30
// texts are listed and the closing line is added.
void TARVOGeneralFuncs::copyFindings(const automation::Collection& findings, StringArray& array_warnings,
                                     bool& no_errors_in_module)
{
    // Every error counts, also those past the listed ones.
    std::int32_t errors = 0;
    std::size_t listed = 0;
    for (const Variant& finding : findings) {
        // A finding of order -2 is listed but not counted, so a case with nothing but such
        // findings shows its list and still passes.
        if (automation::GetProperty(finding, "errororder").toInt32() != -2) {
            ++errors;
        }
        if (listed < listedFindingsLimit) {
            array_warnings.push_back(automation::GetProperty(finding, "errorstring").toString());
            ++listed;
        }
    }
    // Exactly 30 findings add no closing line, 31 do. The number is written out in the text, so it
    // has to be changed together with listedFindingsLimit.
    if (findings.Count() > static_cast<std::int32_t>(listedFindingsLimit)) {
        array_warnings.push_back("Stopped at 30 errors. Fix Case to continue.");
    }
    // Without findings the heading is taken off again and slot 0 alone remains.
    if (listed == 0) {
        array_warnings.resize(1);
    }
    no_errors_in_module = errors == 0;
}

void TARVOGeneralFuncs::GeneralPostProcessorScreenCall(StringArray& array_warnings, std::string& screenname,
                                                       HookArguments& a)
{
    KORLAGeneralFunctions::GeneralPostProcessorScreenCall(array_warnings, screenname, a);
}

void TARVOGeneralFuncs::GeneralSaveCaseExitCall(std::int16_t& return_do_not_do_next_step, HookArguments& a)
{
    KORLAGeneralFunctions::GeneralSaveCaseExitCall(return_do_not_do_next_step, a);
}

void TARVOGeneralFuncs::GeneralSaveCaseStartCall(std::int16_t& return_do_not_do_next_step, HookArguments& a)
{
    KORLAGeneralFunctions::GeneralSaveCaseStartCall(return_do_not_do_next_step, a);
}

void TARVOGeneralFuncs::GeneralSaveVariableCall(std::string& variable_to_save, std::string& data_to_save,
                                                std::string& table_to_save_to, HookArguments& a)
{
    KORLAGeneralFunctions::GeneralSaveVariableCall(variable_to_save, data_to_save, table_to_save_to, a);
}

bool TARVOGeneralFuncs::GeneralWarnVariableRuleCall(StringArray& array_warnings, bool& do_not_do_std_warn,
                                                    std::string& fieldname, std::string& data_of_fieldname,
                                                    HookArguments& a)
{
    return KORLAGeneralFunctions::GeneralWarnVariableRuleCall(array_warnings, do_not_do_std_warn, fieldname,
                                                              data_of_fieldname, a);
}

std::shared_ptr<automation::Collection> TARVOGeneralFuncs::InitTrackedObjectsArray(dao::Database& gdbdiction)
{
    try {
        return shell::read_tracked_objects(gdbdiction);
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        // The hook stores this null as it is, and the menu hook passes it on to the lookup
        // windows.
        return nullptr;
    }
}

// The members are filled one after another, so a failure leaves those already set in place: with a
// missing data database the dictionary and MASTER are still open.
void TARVOGeneralFuncs::Read_System_Settings(const std::string& apppath, const std::string& projectpath_filename)
{
    try {
        const std::string applicationFolder = Ensure_Backslash(apppath);
        dao::Database registry =
            dao::OpenDatabase(platform::win::resolveFileName(projectpath_filename), false, true);
        // The stored name is put in upper case for the comparison, so a row named "Kesh" is found
        // too.
        dao::Recordset study =
            registry.OpenRecordset("SELECT dictionpath, datastorpath FROM sampreas WHERE UPPER(studyname) = ?",
                                   dao::dbOpenSnapshot, {dao::Variant("KESH")});
        if (study.EOF_()) {
            throw std::runtime_error("The module registry " + projectpath_filename + " has no KESH row");
        }
        const std::string dictionpath = trimBlanks(study.Fields("dictionpath").Value().toString());
        const std::string datastorpath = trimBlanks(study.Fields("datastorpath").Value().toString());
        study.Close();
        registry.Close();

        // Assigned before the opening, so that it remains known when the dictionary will not open.
        // With the application in "/opt/app", a blank entry gives "/opt/app/KESHDICT.MDB".
        dictionaryPath_ = platform::win::resolveFileName(dictionpath.empty()
                                                             ? applicationFolder + "KESHDICT.MDB"
                                                             : inApplicationFolder(applicationFolder, dictionpath));
        dictionary_ = dao::OpenDatabase(dictionaryPath_);
        master_ = dictionary_.OpenRecordset("MASTER", dao::dbOpenTable);
        // An index can be chosen on a recordset opened as a table, which is why MASTER is not read
        // through a query.
        master_.setIndex("FIELDNAME");

        // Must end with the separator, since the file names are appended directly: "data" becomes
        // "/opt/app/data/". A blank entry means the application folder, which has its separator
        // already.
        const std::string dataFolder = datastorpath.empty()
                                           ? applicationFolder
                                           : Ensure_Backslash(inApplicationFolder(applicationFolder, datastorpath));
        data_ = dao::OpenDatabase(platform::win::resolveFileName(dataFolder + "KESH.MDB"));
        tracking_ = dao::OpenDatabase(platform::win::resolveFileName(dataFolder + "KESHTRACK.MDB"));

        dao::Recordset system = dictionary_.OpenRecordset("SELECT UTDCharacter FROM SYSTEM", dao::dbOpenSnapshot);
        // A SYSTEM table without a row is no failure; the character then keeps its earlier value,
        // at first empty.
        if (!system.EOF_()) {
            utdCharacter_ = system.Fields("UTDCharacter").Value().toString();
        }
    } catch (const std::exception& failure) {
        reportFailure("Read_System_Settings", failure);
    }
}

void TARVOGeneralFuncs::Open_Assessment_Record(const std::string& currentcase, const std::string& connect_data)
{
    // The old row belongs to the database that the next line replaces, so it is closed first.
    closeQuietly(assessment_);
    data_ = dao::OpenDatabase(platform::win::resolveFileName(connect_data));
    // A dynaset, because a snapshot could not be updated. The case number is bound as a parameter
    // and needs no quoting.
    assessment_ = data_.OpenRecordset("SELECT * FROM KESH WHERE QID = ?", dao::dbOpenDynaset,
                                      {dao::Variant(currentcase)});
}

// The two lookups have a try block each, so that an unreadable dictionary does not cost the user
// the rights tag, nor the other way round.
void TARVOGeneralFuncs::LoadSessionObject(dao::Database& gdbdiction, std::shared_ptr<shell::clsSession>& mysession,
                                          std::int16_t ViewOnly, const std::string& userid)
{
    mysession = std::make_shared<shell::clsSession>();
    mysession->ViewOnly = ViewOnly != 0;
    try {
        dao::Recordset system = gdbdiction.OpenRecordset("SELECT TAG FROM SYSTEM", dao::dbOpenSnapshot);
        const std::string tag = system.EOF_() ? std::string() : system.Fields("TAG").Value().toString();
        // The flags are words anywhere within one text: "TRACKING;DISPWARN" turns on both.
        mysession->DisplayAssessmentWarnings = tag.find("DISPWARN") != std::string::npos;
        mysession->TrackingEnabled = tag.find("TRACKING") != std::string::npos;
    } catch (const std::exception&) {
        // The flags stay off.
    }
    try {
        // The typed name is trimmed and put in upper case, so " jdoe " is looked up as "JDOE". The
        // table is read from whichever database data_ holds at the time of the call.
        dao::Recordset user = data_.OpenRecordset("SELECT tag FROM employee WHERE logname = ?", dao::dbOpenSnapshot,
                                                  {dao::Variant(shell::toUpperAscii(trimBlanks(userid)))});
        if (!user.EOF_()) {
            mysession->UserTag = user.Fields("tag").Value().toString();
        }
    } catch (const std::exception&) {
        // No rights then.
    }
}

std::string TARVOGeneralFuncs::Ensure_Backslash(const std::string& path)
{
    try {
        // "/opt/app" becomes "/opt/app/" and "/opt/app/" stays. An empty path becomes "/", so an
        // entry whose blank means a default has to be tested before the call.
        return !path.empty() && path.back() == '/' ? path : path + "/";
    } catch (const std::exception&) {
        return std::string();
    }
}

// Unlike the reading in LoadSessionObject, a failure here leaves the function; in the case check
// it ends in the report and the case does not pass.
std::string TARVOGeneralFuncs::systemTag()
{
    dao::Recordset system = dictionary_.OpenRecordset("SELECT TAG FROM SYSTEM", dao::dbOpenSnapshot);
    return system.EOF_() ? std::string() : system.Fields("TAG").Value().toString();
}

bool TARVOGeneralFuncs::admissionComplete(const std::string& module_name, const std::string& currentcase)
{
    // The table name comes from the caller: it must be a table of the data store.
    const std::string table = data_.TableDefs(module_name).name;
    // A table name cannot be bound as a parameter, so it is quoted into the statement; the case
    // number is bound.
    dao::Recordset row = data_.OpenRecordset("SELECT adm_comp FROM " + dao::quoteName(table) + " WHERE QID = ?",
                                             dao::dbOpenSnapshot, {dao::Variant(currentcase)});
    // Just the text "Y" counts as complete; a missing row or another value means not complete.
    return !row.EOF_() && row.Fields("adm_comp").Value().toString() == "Y";
}

// The factories hold the registry by reference and pass it to each object they make, so it must
// outlive both.
void registerInterfaceClasses(automation::ClassRegistry& registry)
{
    using Menu = TARVOGeneralFuncs::MenuCommands;
    registry.registerClass(TARVOGeneralFuncs::identity, [&registry] {
        return std::make_shared<TARVOGeneralFuncs>(registry, Menu::FacilityAndPatient);
    });
    registry.registerClass({dataentry::assessmentHookClassProgId, dataentry::assessmentHookClassId}, [&registry] {
        return std::make_shared<TARVOGeneralFuncs>(registry, Menu::FacilityPatientAndICD9);
    });
    // Pairs each class with the library it is loaded from; another class used through the registry
    // needs its own entry here.
    const struct {
        const automation::ClassIdentity& identity;
        const char* library;
    } used[] = {{validation::TARVOValidate::identity, "tarvovalidation"},
                {lookup::TARVOLookup::identity, "tarvolookup"}};
    for (const auto& entry : used) {
        // A class registered earlier keeps its source, so a program that brings its own validator
        // or lookup has to register it before this call.
        if (registry.isRegistered(entry.identity.classId)) {
            continue;
        }
        try {
            registry.registerLibraryClass(entry.identity, entry.library);
        } catch (const automation::AutomationError&) {
            // The registry knows where the class comes from already.
        }
    }
}

} // namespace tarvointerface
