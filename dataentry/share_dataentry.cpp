/*
 * Holds the one session that data entry works on and takes a case into it: databases, recordsets,
 * rules, screens and start time. OpenModule_Case runs the steps in a fixed order, and at several
 * of them the module's hook may step in. Such a hook gets its arguments from sessionHookArguments,
 * and takeBackFromHook then adopts its options and reads the case's rows again. As the options
 * object can change at these points, the code fetches it from the session again after them. The
 * remaining functions look up tables, table kinds and screen sets.
 */
#include "dataentry/share_dataentry.h"

#include "dataentry/SessionRules.h"
#include "dataentry/korla_dataentry.h"

#include "equations/basEquation.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/KorlaModuleObject.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/clock/Clock.h"

#include <exception>

namespace dataentry {

namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// The state is made on first use. The pointer itself is returned by reference so that
// resetDataEntryState can put a new state in its place.
std::unique_ptr<share_dataentry>& statePointer()
{
    static std::unique_ptr<share_dataentry> state = std::make_unique<share_dataentry>();
    return state;
}


// The files a case needs; the message names the first one missing.
bool caseFilesExist(const dictionary::ModuleOptions& options)
{
    // The data file is checked before the dictionary, and the check stops at the first missing
    // one, so the user gets one message at most.
    for (const std::string* file : {&options.conn_data, &options.conn_dict}) {
        if (!shell::fileexists(*file)) {
            shell::VelMsg("Database " + *file + " is missing.", shell::vbOKOnly, "");
            return false;
        }
    }
    return true;
}



} // namespace

// The reference is good until resetDataEntryState destroys the object behind it, so it must not be
// kept across that call.
share_dataentry& dataEntryState()
{
    return *statePointer();
}

// Recordsets are closed before the databases they read from. Failures are swallowed one by one, so
// a recordset that will not close does not keep the others open. Afterwards both lists are empty
// and the three databases are blank objects, so a second call finds nothing to close.
void closeCaseData(share_dataentry& s)
{
    for (auto* recordsets : {&s.ado_rs, &s.DAO_RS}) {
        for (dao::Recordset& recordset : *recordsets) {
            try {
                if (recordset.isOpen()) {
                    recordset.Close();
                }
            } catch (const std::exception&) {
                // A recordset that will not close is dropped all the same.
            }
        }
        recordsets->clear();
    }
    for (dao::Database* db : {&s.gdbdiction, &s.gdbmeds, &s.gdbmmeds}) {
        try {
            if (db->isOpen()) {
                db->Close();
            }
        } catch (const std::exception&) {
            // As above.
        }
        *db = dao::Database();
    }
}

// Fills only what the options and the module name can tell. The case, the user, the path and the
// shared objects stay at their defaults until sessionHookArguments or the caller sets them.
HookArguments optionsHookArguments(const dictionary::ModuleOptions& o, const std::string& option,
                                   const std::string& module_name)
{
    HookArguments a;
    a.function_option = hookFunctionOption(option);
    a.projectpath_filename = o.path_project;
    a.module_name = module_name;
    a.connect_data = o.conn_data;
    a.connect_dict = o.conn_dict;
    a.connect_oldmeds = o.conn_meds;
    a.connect_newmeds = o.conn_mmeds;
    a.connect_employee = o.conn_employee;
    a.connect_clindata = o.conn_clindata;
    a.connect_project = o.conn_project;
    return a;
}

HookArguments sessionHookArguments(share_dataentry& s, const std::string& option, const std::string& module_name)
{
    HookArguments a = optionsHookArguments(*s.goptions, option, module_name);
    a.apppath = s.SessionAppPath;
    a.currentcase = s.SessionQid.toStringOrEmpty();
    a.reabstraction = s.SessionReabstra.toStringOrEmpty();
    a.screensetname = s.SessionScreenset;
    a.userid = s.CurrentUserId;
    a.ViewOnly = s.gl_view_only;
    a.fields_collection = s.fields_collection;
    // The options and the fields are passed as shared pointers, so a hook that changes them in
    // place changes the session's own objects even before takeBackFromHook.
    a.goptions = s.goptions;
    return a;
}

// What a hook handed back becomes the session's; then the case's rows are read again.
void takeBackFromHook(share_dataentry& s, const HookArguments& a)
{
    // A null pointer keeps the session's options. A different one may free the old object, so
    // references to the old options must not be used after this.
    if (a.goptions) {
        s.goptions = a.goptions;
    }
    Requery_Case_Recordsets();
}

void resetDataEntryState()
{
    // The files are closed while the old state still exists; then the new state replaces it and
    // ends all references to it.
    closeCaseData(*statePointer());
    statePointer() = std::make_unique<share_dataentry>();
}

// The three flags are numbers, with 0 for no and anything else for yes. User, view-only mode and
// dynamic XML are unnamed here because the steps read the session's values instead, so the caller
// must set those first, as DataEntryStart does.
bool OpenModule_Case(std::int16_t loadmodule, std::int16_t createcase, std::int16_t startcase,
                     const std::string& module_name, const std::string& locqid, const std::string& locreab,
                     const std::string& locscreensetname, const std::string&, bool, const std::string& apppath,
                     const std::string&)
{
    share_dataentry& s = dataEntryState();
    try {
        if (!caseFilesExist(*s.goptions)) {
            return false;
        }
        if (!s.goptions->interface_openmodule.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_openmodule, module_name);
            s.InterfaceObject->GeneralOpenModuleCall(a);
            takeBackFromHook(s, a);
        }
        if (loadmodule != 0) {
            const dictionary::ModuleOptions& o = *s.goptions;
            // The search runs on an upper-case copy, so the spelling of the file name does not
            // matter. For D:\app\files.mdb it finds 7, and the part before it is D:\app\. If the
            // name is absent, substr gets npos and passes the whole path on.
            const std::size_t registry = shell::toUpperAscii(o.path_project).find("FILES.MDB");
            // The reload passes false for the hook object, so the session's present one stays and
            // is not told again.
            const Variant loaded = korla_dataentry().ModuleLoad(
                o.path_project.substr(0, registry), module_name, apppath, o.dictionary_xml, false, o.data_file_base,
                o.path_data_base, o.data_file_external_extension, s.SessionModuleId);
            if (loaded.isEmpty()) {
                return false;
            }
        }
        // Checked a second time because the hook or the reload may have changed the connections
        // since the first check.
        if (!caseFilesExist(*s.goptions)) {
            return false;
        }
        // Bound again because the steps above may have replaced the options object.
        dictionary::ModuleOptions& o = *s.goptions;
        o.conn_live_data = Get_Live_Connection(o.conn_data, o.path_data + o.data_file);
        dictionary::KORLATransact transact;
        // Only an empty answer stops the opening; an answer such as "EXISTS" goes on with the case
        // that is there.
        if (createcase != 0 && korla_dataentry().CaseCreate(false, false, locqid, locreab, "", "", apppath).isEmpty()) {
            shell::VelMsg("Cannot continue with load, no case exists", shell::vbOKOnly, "");
            return false;
        }
        s.goptions->path_meds = shell::QualifyPath(s.goptions->path_meds);
        s.SessionOpenScreenset = locscreensetname;

        // The value carries over from the load-case hook to the start step. Here -1 ends the
        // opening, while another non-zero value lets the case load but skips UpdateCaseStart,
        // unless the save-case-start hook sets it back to 0.
        std::int16_t do_not_do_next_step = 0;
        if (!s.goptions->interface_loadcase.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_loadcase, s.goptions->module_id);
            s.InterfaceObject->GeneralLoadCaseCall(do_not_do_next_step, a);
            takeBackFromHook(s, a);
            if (do_not_do_next_step == -1) {
                return false;
            }
        }

        const dictionary::ModuleOptions& opened = *s.goptions;
        const std::string dataFile = shell::QualifyPath(opened.path_data) + opened.data_file;
        ++s.CaseReadings;
        if (!transact.GetModuleDatabases_Tables(opened.module_id, s.SessionQid.toStringOrEmpty(),
                                                s.SessionReabstra.toStringOrEmpty(), opened.MedicationDatabase,
                                                opened.path_data, opened.path_diction, opened.path_meds, s.gdbdiction,
                                                s.gdbmmeds, s.gdbmeds, s.DAO_RS, s.ado_rs, s.ADO_NAME, opened,
                                                dataFile)) {
            return false;
        }
        // Rules and views are read from the dictionary database, so they can be loaded only after
        // the call above has opened it.
        s.Rules = equations::RuleTable::load(s.gdbdiction);
        s.Views = equations::ViewTable::load(s.gdbdiction);

        if (startcase != 0) {
            if (!s.goptions->interface_savecasestart.empty() && s.InterfaceObject) {
                HookArguments a = sessionHookArguments(s, s.goptions->interface_savecasestart, s.goptions->module_id);
                s.InterfaceObject->GeneralSaveCaseStartCall(do_not_do_next_step, a);
                takeBackFromHook(s, a);
            }
            // Cleared before the marking, so the name of an earlier module does not remain when
            // this step is skipped, fails or runs in view-only mode.
            s.ModuleMarkedInUse.clear();
            if (do_not_do_next_step == 0) {
                // A case that could not be marked in use is not opened: another workstation could
                // open it at the same time. The failure has been reported.
                if (!transact.UpdateCaseStart(s.CurrentUserId, s.SessionQid.toStringOrEmpty(),
                                              s.SessionReabstra.toStringOrEmpty(), s.gl_view_only != 0, s.gdbdiction,
                                              s.goptions->module_id, locscreensetname, s.goptions->conn_live_data)) {
                    return false;
                }
                if (s.gl_view_only == 0) {
                    s.ModuleMarkedInUse = s.goptions->module_id;
                }
                // The rows are read again after UpdateCaseStart, so the revtime taken below comes
                // from the case as it stands now.
                Requery_Case_Recordsets();
            }
            const QDateTime now = platform::clock::now();
            const auto start = platform::automation::Date::fromCalendar(
                now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                now.time().second());
            s.SessionStartTime = start ? Variant(*start) : Variant();
            std::string cumulative;
            if (!s.ado_rs.empty() && s.ado_rs[0].isOpen() && !s.ado_rs[0].EOF_()) {
                cumulative = trimBlanks(s.ado_rs[0].Fields("revtime").Value().toString());
            }
            // A blank or missing time counts as zero, so the session has a time to add to.
            s.SessionCumulativeTime = Variant(cumulative.empty() ? std::string("00:00:00") : cumulative);
        }

        // The collection is missing on the first case and after TerminateClasss; otherwise the
        // existing one is handed on.
        if (!s.colScreens) {
            s.colScreens = std::make_shared<Collection>();
        }
        // This needs the rules loaded above, so it cannot move before them.
        Load_Screen_Objects(locscreensetname, *s.goptions, *s.colScreens, s.Rules);
        if (!s.colVariables) {
            s.colVariables = std::make_shared<Collection>();
        }

        SessionRuleRun openingRules(s, apppath);
        std::string chosenScreenset = locscreensetname;
        equations::Run_Equation_Openscreenset("GETVALUE", chosenScreenset, s.RuleEngine, s.Rules, openingRules.call());
        SessionRuleRun exitRules(s, apppath);
        std::string exitQuestion;
        equations::Run_Equation_Exitcase("ALL", "ALL", s.cExitCaseMessage, "GETVALUE", exitQuestion, s.RuleEngine,
                                         s.Rules, exitRules.call());
        // The run above may have written a message here; it is dropped so that the case starts
        // without one.
        s.cExitCaseMessage.clear();
        return true;
    } catch (const std::exception&) {
        // This also catches the error that ModuleLoad raises before the release date. Databases
        // opened before a failure stay in the session until closeCaseData.
        return false;
    }
}

void Requery_Case_Recordsets()
{
    // Counted even when a recordset fails, and also raised by OpenModule_Case when it reads the
    // tables for the first time.
    ++dataEntryState().CaseReadings;
    for (dao::Recordset& recordset : dataEntryState().ado_rs) {
        try {
            recordset.Requery();
        } catch (const std::exception&) {
            // A table that cannot be read again keeps what it had.
        }
    }
}

std::int16_t Find_Table_Index(const std::string& table, const std::vector<std::string>& names)
{
    const std::string wanted = toUpperAscii(table);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (toUpperAscii(names[i]) == wanted) {
            return static_cast<std::int16_t>(i);
        }
    }
    // Without a match the answer is 0, the same as for the first name in the list.
    return 0;
}

// For module ABC, "abc " gives S because both names are trimmed and compared without case. ABCS1
// gives MS and ABCML gives M. ABCS gives nothing, as it is shorter than the module name plus two.
Variant Get_Table_Kind(const std::string& table, const std::string& module_id, std::string& kind)
{
    kind.clear();
    const std::string name = toUpperAscii(trimBlanks(table));
    const std::string module = toUpperAscii(trimBlanks(module_id));
    if (name == module) {
        kind = "S";
        return Variant(true);
    }
    const std::string upperTable = toUpperAscii(table);
    const std::string upperModule = toUpperAscii(module_id);
    // The length test comes first because the checks inside read up to two characters behind the
    // module name. This comparison uses the untrimmed names.
    if (table.size() >= module_id.size() + 2 && upperTable.compare(0, upperModule.size(), upperModule) == 0) {
        if (upperTable[upperModule.size()] == 'S') {
            kind = "MS";
            return Variant(true);
        }
        if (upperTable.compare(upperModule.size(), 2, "ML") == 0) {
            kind = "M";
            return Variant(true);
        }
    }
    return Variant();
}

std::string Get_Live_Connection(const std::string&, const std::string& path)
{
    // The connection is simply the path; the first argument has no effect.
    return path;
}

Variant Get_Screenset_By_Number(std::int32_t number, const std::string& module_id,
                                const dictionary::ModuleOptions& options)
{
    // -1 asks for the first set, the same as 0. Other negative numbers match nothing, since the
    // count starts at 0 and only grows.
    const std::int32_t wanted = number == -1 ? 0 : number;
    try {
        dao::Recordset rows = dictionary::KORLATransact().GetDictionaryRecordset("MODULESCREENSETS", options.conn_dict,
                                                                                 options.path_diction, {module_id});
        if (!rows.isOpen()) {
            return Variant();
        }
        std::int32_t count = 0;
        for (; !rows.EOF_(); rows.MoveNext()) {
            const dao::Variant header = rows.Fields("header").Value();
            // Header rows are passed over without being counted, and a null header counts as an
            // ordinary row. With the rows header, A, B, number 1 gives B.
            if (!header.isNull() && header.toBool()) {
                continue;
            }
            if (count == wanted) {
                return Variant(rows.Fields("screensetname").Value().toString());
            }
            ++count;
        }
    } catch (const std::exception&) {
        // No screen set then.
    }
    // Reached when the number lies beyond the last set or when reading failed.
    return Variant();
}

} // namespace dataentry
