#pragma once

// The state of the one case in data entry and the routines that open it. One set per process,
// read and written by the engine's classes, the data-entry window and the field objects in the
// user-interface thread; tests build it afresh with resetDataEntryState().

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/ScreenTabs.h"

#include "dictionary/EquationFields.h"
#include "dictionary/ModuleOptions.h"

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"

#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dataentry {

class dasmain;

struct share_dataentry {
    std::shared_ptr<KORLAGeneralFunctions> InterfaceObject;
    std::shared_ptr<dictionary::ModuleOptions> goptions = std::make_shared<dictionary::ModuleOptions>();
    // ModuleVariable items keyed by field name.
    std::shared_ptr<platform::automation::Collection> fields_collection =
        std::make_shared<platform::automation::Collection>();
    // clsSuperObject items of the screen on display, keyed by field name.
    std::shared_ptr<platform::automation::Collection> colVariables;
    // clsScreens items of the open screen set, keyed by screen name.
    std::shared_ptr<platform::automation::Collection> colScreens;
    ScreenTabTable ScreenTabs;
    std::vector<std::string> debugarr;

    std::string SessionAppPath;
    std::string SessionModuleId;
    platform::automation::Variant SessionQid;
    platform::automation::Variant SessionReabstra;
    std::string SessionScreenset;
    std::string SessionOpenScreenset;
    std::int16_t gl_view_only = 0;
    std::int16_t gl_view_only_except_casestatus = 0;
    std::string cExitCaseMessage;
    platform::automation::Variant SessionStartTime;
    platform::automation::Variant SessionCumulativeTime;
    // The module whose table holds the in-use mark that this session wrote when it started its
    // case; empty when there is none or SaveCase_Exit has left the case.
    std::string ModuleMarkedInUse;
    // The logged-in user, handed to every hook.
    std::string CurrentUserId;

    // Element 0 MASTER on its index fieldname, element 1 EQUATIONS.
    std::vector<platform::dao::Recordset> DAO_RS;
    // The case's rows, one recordset per storage table, named in ADO_NAME (element 0 the module).
    std::vector<platform::dao::Recordset> ado_rs;
    std::vector<std::string> ADO_NAME;
    platform::dao::Database gdbdiction;
    platform::dao::Database gdbmeds;
    platform::dao::Database gdbmmeds;
    // The module's rules, read when the case opens; every rule walk uses them.
    equations::RuleTable Rules;
    // The screens' fields, read with the rules.
    equations::ViewTable Views;
    // The one rule engine of the run.
    equations::KORLArulefire RuleEngine;

    // The rule engine's reading of equations, which a reload of the module needs for its
    // re-derive lists; without it a reload fails.
    std::shared_ptr<dictionary::EquationFields> EquationReader;

    // The data-entry window of the case; one at a time, replaced by the next start of data entry.
    std::shared_ptr<dasmain> window;

    // Counts the requeries of the case's recordsets, so that what was read of them is known to be
    // current.
    std::uint64_t CaseReadings = 0;
};

share_dataentry& dataEntryState();
// A fresh state (closing the previous case's recordsets and databases).
void resetDataEntryState();

// Closes the case's recordsets and databases (each one that will not close is dropped all the
// same).
void closeCaseData(share_dataentry& s);

// The hook arguments an options object gives: the function option of the hook option, the
// project path, the module name and the seven connections.
HookArguments optionsHookArguments(const dictionary::ModuleOptions& o, const std::string& option,
                                   const std::string& module_name);
// The common hook arguments from the session, for a hook option and a module name.
HookArguments sessionHookArguments(share_dataentry& s, const std::string& option, const std::string& module_name);
// Takes back the options object a hook handed back, then reads the case's recordsets again.
void takeBackFromHook(share_dataentry& s, const HookArguments& a);

// Opens the session's case of the module: files, hooks, reload, creation, tables, in-use mark and
// timing, the screens of the screen set, then its opening and exit rules in value mode (whose
// findings are not kept: the screens are loaded already, and the exit message is emptied). True
// when the case is open. The user and view-only
// arguments are not read: the session's own are used.
bool OpenModule_Case(std::int16_t loadmodule, std::int16_t createcase, std::int16_t startcase,
                     const std::string& module_name, const std::string& locqid, const std::string& locreab,
                     const std::string& locscreensetname, const std::string& user, bool viewonly,
                     const std::string& apppath, const std::string& dynamicxml);

// Requeries every recordset of the case; one that fails is skipped.
void Requery_Case_Recordsets();

// The first index whose name equals the table's without regard to case; 0 when none does.
std::int16_t Find_Table_Index(const std::string& table, const std::vector<std::string>& names);

// True with kind "S" (the module's own table), "MS" (a split table) or "M" (a list table);
// empty with an empty kind for any other table.
platform::automation::Variant Get_Table_Kind(const std::string& table, const std::string& module_id,
                                             std::string& kind);

// The path; the connection is not used.
std::string Get_Live_Connection(const std::string& connection, const std::string& path);

// The name of the screen set stored as the number with a case: the number-th (from 0; -1 counts as
// 0) screen set of the module that is not a header set; empty when there is none.
platform::automation::Variant Get_Screenset_By_Number(std::int32_t number, const std::string& module_id,
                                                      const dictionary::ModuleOptions& options);

} // namespace dataentry
