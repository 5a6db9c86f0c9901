#pragma once

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/interface/VelFunctionCall.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace shell {
class clsSession;
}

namespace tarvointerface {

// The Tarvo assessment's hooks: at module load it reads the installation's databases and the record
// layouts; when data entry stops it builds the assessment's record and runs the validation
// library's checks; its menu, button-bar and About hooks open the lookup library's windows. The
// engine holds it as its hook interface, an outside host as VelFunctionCall. The validation and
// lookup classes are made through the registry that made this object. No failure leaves a hook: a
// hook that fails reports it and returns what it has (for the case check: not without errors).
class TARVOGeneralFuncs : public dataentry::KORLAGeneralFunctions, public VelFunctionCall {
public:
    // The outside host's class, whose menu knows "FACILITY" and "PATIENT".
    static inline const platform::automation::ClassIdentity identity{"tarvointerface.TARVOGeneralFuncs",
                                                                     "{6713A0DE-BC87-4D7F-B99D-2AFC98DF7A42}"};

    // Which commands the menu hook answers: the program's hook object also opens the ICD-9 search.
    enum class MenuCommands { FacilityPatientAndICD9, FacilityAndPatient };

    TARVOGeneralFuncs(platform::automation::ClassRegistry& registry, MenuCommands menu);
    // Closes the recordsets and databases it holds, each failure skipped.
    ~TARVOGeneralFuncs() override;
    TARVOGeneralFuncs(const TARVOGeneralFuncs&) = delete;
    TARVOGeneralFuncs& operator=(const TARVOGeneralFuncs&) = delete;

    void GeneralAboutBoxCall(dataentry::HookArguments& arguments) override;
    bool GeneralAfterMultipleEntryCall(dataentry::HookArguments& arguments) override;
    bool GeneralBeforeMultipleEntryCall(dataentry::HookArguments& arguments) override;
    void GeneralButtonBar3Call(bool& exit_mainform, QWidget* mainform, dataentry::HookArguments& arguments) override;
    bool GeneralCreateCaseCall(bool& perform_calling_object_case_create, dataentry::HookArguments& arguments) override;
    bool GeneralExitCaseCall(dataentry::HookArguments& arguments) override;
    void GeneralGlobalObjectCreateCall(std::string& dictionary_xml, dataentry::HookArguments& arguments) override;
    void GeneralLoadCaseCall(std::int16_t& do_not_do_next_step, dataentry::HookArguments& arguments) override;
    platform::automation::Variant GeneralLoadScreenCall(std::string& screenname,
                                                        dataentry::HookArguments& arguments) override;
    void GeneralLoadWindowCall(dataentry::HookArguments& arguments) override;
    void GeneralMenuCall(bool& exit_mainform, QWidget* mainform, std::int16_t& gl_view_only_except_casestatus,
                         dataentry::HookArguments& arguments) override;
    void GeneralOpenModuleCall(dataentry::HookArguments& arguments) override;
    void GeneralPostProcessorCaseCall(platform::automation::StringArray& array_warnings, bool& no_errors_in_module,
                                      QLabel* messagelabel, bool& CheckForDupe, bool& CalledFromDataEntry,
                                      std::string& CaseStatus, dataentry::HookArguments& arguments) override;
    void GeneralPostProcessorScreenCall(platform::automation::StringArray& array_warnings, std::string& screenname,
                                        dataentry::HookArguments& arguments) override;
    void GeneralSaveCaseExitCall(std::int16_t& return_do_not_do_next_step,
                                 dataentry::HookArguments& arguments) override;
    void GeneralSaveCaseStartCall(std::int16_t& return_do_not_do_next_step,
                                  dataentry::HookArguments& arguments) override;
    void GeneralSaveVariableCall(std::string& variable_to_save, std::string& data_to_save,
                                 std::string& table_to_save_to, dataentry::HookArguments& arguments) override;
    bool GeneralWarnVariableRuleCall(platform::automation::StringArray& array_warnings, bool& do_not_do_std_warn,
                                     std::string& fieldname, std::string& data_of_fieldname,
                                     dataentry::HookArguments& arguments) override;

    // One clsTrack per row of the dictionary's TRACKED_OBJECTS, keyed by the text of its ID; on a
    // failure its text is shown and the result is empty.
    std::shared_ptr<platform::automation::Collection> InitTrackedObjectsArray(platform::dao::Database& gdbdiction);

private:
    // The registry's KESH row: the dictionary (with MASTER on its FIELDNAME index), data and
    // tracking databases and the unable-to-determine character. A failure ends the reading there.
    void Read_System_Settings(const std::string& apppath, const std::string& projectpath_filename);
    // The database connect_data becomes the data database, the assessment's row of KESH the
    // current row (updatable, optimistic).
    void Open_Assessment_Record(const std::string& currentcase, const std::string& connect_data);
    // A session object with the installation's warning and tracking flags and the user's rights tag
    // from the data store in use; every failure is skipped.
    void LoadSessionObject(platform::dao::Database& gdbdiction, std::shared_ptr<shell::clsSession>& mysession,
                           std::int16_t ViewOnly, const std::string& userid);
    // The path with the folder separator added unless it ends with one; empty on a failure.
    static std::string Ensure_Backslash(const std::string& path);

    std::string systemTag();
    bool admissionComplete(const std::string& module_name, const std::string& currentcase);
    void copyFindings(const platform::automation::Collection& findings,
                      platform::automation::StringArray& array_warnings, bool& no_errors_in_module);

    platform::automation::ClassRegistry& registry_;
    MenuCommands menu_;
    platform::dao::Database data_;
    platform::dao::Database dictionary_;
    std::string dictionaryPath_;
    platform::dao::Recordset master_;
    platform::dao::Database tracking_;
    std::string utdCharacter_;
    std::shared_ptr<platform::automation::Collection> tarvoVars_;
    std::shared_ptr<platform::automation::Collection> headerVars_;
    std::shared_ptr<platform::automation::Collection> trackedObjects_;
    platform::dao::Recordset assessment_;
};

// At most this many findings of the case check are listed.
inline constexpr std::size_t listedFindingsLimit = 30;

// Registers the library's hook classes with the registry: the outside host's TARVOGeneralFuncs and
// the program's session hook object. The validation and lookup classes they use are named for
// loading from their libraries unless the registry knows them already.
void registerInterfaceClasses(platform::automation::ClassRegistry& registry);

} // namespace tarvointerface
