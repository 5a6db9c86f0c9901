/*
 * Runs the rules of the open case when a field of the data-entry window is left or changed, and
 * opens the outside pickers for codes and pictures. Case state is not kept here: it is read
 * through dataEntryState on each call, and the current screen comes from window_. The usual path
 * is to build a SessionRuleRun, hand its call() to an equations function, then empty the trace in
 * debugarr. Failures of the hook and of the pickers are shown to the user instead of being thrown
 * on.
 */
#include "dataentry/SessionFieldRules.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/KORLAicd9code.h"
#include "dataentry/SessionDerive.h"
#include "dataentry/SessionRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/dasmain.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"

#include "equations/EnableDisable.h"
#include "equations/basEquation.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Variant.h"
#include "platform/outside/VelPictureEntry.h"

#include <exception>

namespace dataentry {

namespace automation = platform::automation;
using automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// Gives null both when no field collection is loaded and when it lacks the name, so callers have
// one result to test. Exists is asked first so that Item is not called for a missing name.
std::shared_ptr<dictionary::ModuleVariable> variableOf(share_dataentry& s, const std::string& fieldname)
{
    if (!s.fields_collection || !s.fields_collection->Exists(fieldname)) {
        return nullptr;
    }
    return s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>();
}

// Where the warn-variable hook's arguments stand in its list.
constexpr std::size_t hookWarnings = 1;
// These positions count from 0 in the list built in warnVariableHook: fields_collection is its
// nineteenth entry and goptions its twentieth. Adding or moving an argument there means changing
// them too.
constexpr std::size_t hookFields = 18;
constexpr std::size_t hookOptions = 19;

} // namespace

// A case that is not view-only takes writes to every field. In a view-only case one field is let
// through: ACTIONRS, in any letter case, while casehead is the current form and the exception flag
// is -1.
bool SessionFieldRules::mayWrite(const std::string& fieldname)
{
    const share_dataentry& s = dataEntryState();
    if (s.gl_view_only == 0) {
        return true;
    }
    return s.gl_view_only_except_casestatus == -1 && toUpperAscii(fieldname) == "ACTIONRS" &&
           window_.gfcGetCurrentForm() == "casehead";
}

// Exceptions from creating or calling the hook are not caught here; warnOnLeave turns them into a
// message.
bool SessionFieldRules::warnVariableHook(const std::string& fieldname, const std::string& value)
{
    share_dataentry& s = dataEntryState();
    const dictionary::ModuleOptions& o = *s.goptions;
    const std::string option = o.interface_warnvariablerule;
    const std::shared_ptr<automation::AutomationObject> hook =
        shell::shellState().Classes->CreateObject(hookProgId(option));
    // The hook takes its arguments by position, so their order and count are its contract. Entries
    // 1, 18 and 19 are read back after the call. The string array starts with one blank element
    // because the messages are read from index 1.
    std::vector<Variant> arguments{Variant(hookFunctionOption(option)),
                                   Variant(automation::StringArray{""}),
                                   Variant(false),
                                   Variant(o.path_project),
                                   Variant(o.module_id),
                                   Variant(o.conn_data),
                                   Variant(o.conn_dict),
                                   Variant(o.conn_meds),
                                   Variant(o.conn_mmeds),
                                   Variant(o.conn_employee),
                                   Variant(o.conn_clindata),
                                   Variant(o.conn_project),
                                   Variant(s.SessionAppPath),
                                   Variant(s.SessionQid.toStringOrEmpty()),
                                   Variant(s.SessionReabstra.toStringOrEmpty()),
                                   Variant(fieldname),
                                   Variant(value),
                                   Variant(s.gl_view_only),
                                   Variant(s.fields_collection),
                                   Variant(s.goptions)};
    const Variant kept = automation::Invoke(*hook, "GeneralWarnVariableRuleCall", arguments);
    // The session takes over the options object found in the list after the call. From here on o
    // may refer to the replaced object, so it must not be read again.
    if (const auto options = arguments[hookOptions].objectAs<dictionary::ModuleOptions>()) {
        s.goptions = options;
    }
    // The items are copied into the existing collection instead of swapping the pointer, so
    // whoever holds that collection sees the new values. When the same collection comes back, no
    // copy is needed.
    const auto fields = arguments[hookFields].toCollection();
    if (fields != nullptr && fields != s.fields_collection) {
        *s.fields_collection = *fields;
    }
    // Without a true answer the warnings are dropped unseen and the user may leave the field.
    if (kept.isEmpty() || !kept.toBool()) {
        return false;
    }
    std::string text;
    const Variant& warnings = arguments[hookWarnings];
    if (warnings.kind() == automation::VariantKind::StringArray) {
        const automation::StringArray& lines = warnings.stringArray();
        // Element 0 is the blank start element and is skipped: {"", "A", "B"} shows A and B, each
        // on its own line.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            text += lines[i] + "\r\n";
        }
    }
    shell::VelMsg(text, shell::vbOKOnly, "");
    return true;
}

// The return value says whether a warning holds, focusBack whether the user must go back to the
// field. With a hook the two are the same; with the equations they can differ.
bool SessionFieldRules::warnOnLeave(const std::string& fieldname, const std::string& value, std::int16_t multiple,
                                    bool runEquations, bool& focusBack)
{
    share_dataentry& s = dataEntryState();
    focusBack = false;
    // A configured hook replaces the warn equations altogether, and it runs even when runEquations
    // is false.
    if (!trimBlanks(s.goptions->interface_warnvariablerule).empty()) {
        try {
            // A throwing call leaves focusBack at false, so a failing hook shows its error but
            // does not lock the user in the field.
            focusBack = warnVariableHook(fieldname, value);
        } catch (const std::exception& failure) {
            shell::VelMsg(failure.what(), shell::vbExclamation, "");
        }
        return focusBack;
    }
    if (!runEquations) {
        return false;
    }
    SessionRuleRun run(s, s.SessionAppPath);
    std::int16_t focus = 0;
    // With multiple at -1 the caller's value is passed on; otherwise the word GETVALUE goes in its
    // place.
    const bool kept = equations::Run_Equation_Warn(focus, fieldname, window_.pubCurrScreen,
                                                   multiple == -1 ? value : "GETVALUE", multiple, s.RuleEngine,
                                                   s.Rules, run.call());
    Erase_Array(s.debugarr);
    // Going back needs both signs. A focus of 0 with kept true returns true but lets the user move
    // on.
    focusBack = focus == -1 && kept;
    return kept;
}

// The rules get a SessionRuleTarget, through which the values they set are stored in the session's
// case and shown on the screen.
void SessionFieldRules::saveRules(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    SessionRuleRun run(s, s.SessionAppPath);
    SessionRuleTarget target(s);
    equations::Run_Equation_Save(fieldname, window_.pubCurrScreen, "GETVALUE", s.gl_view_only, target, s.RuleEngine,
                                 s.Rules, run.call());
    Erase_Array(s.debugarr);
}

// Hands over cExitCaseMessage, the same session text that tellExitCase shows.
void SessionFieldRules::exitCaseRules(const std::string& actionFieldname)
{
    share_dataentry& s = dataEntryState();
    SessionRuleRun run(s, s.SessionAppPath);
    // The rules get a local copy, so a change to the name would not reach the caller.
    std::string action = actionFieldname;
    equations::Run_Equation_Exitcase("ALL", "ALL", s.cExitCaseMessage, "GETVALUE", action, s.RuleEngine, s.Rules,
                                     run.call());
    Erase_Array(s.debugarr);
}

// The variable's rederive list names what must be derived again after it changes. An unknown field
// or an empty list ends here, before a rule run is built.
void SessionFieldRules::deriveDependents(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    const auto variable = variableOf(s, fieldname);
    if (!variable || variable->rederive.empty()) {
        return;
    }
    // The screens received here are not used afterwards; the call is made for its effect on the
    // case.
    std::vector<std::string> screens(1);
    Session_RunDerivedVariables(s, variable->rederive, window_.pubCurrScreen, screens);
}

void SessionFieldRules::deriveAll()
{
    share_dataentry& s = dataEntryState();
    std::vector<std::string> screens;
    Session_Run_Derive_Updates_Onscreen(s, "ALL", window_.pubCurrScreen, screens);
    Erase_Array(s.debugarr);
}

// The main tab is set before the sub-tab because sub-tabs belong to a main tab. A subScreenIndex
// of -1 means the main screen alone: (3, -1) touches only the main strip, while (3, 2) also sets
// sub-tab 2.
void SessionFieldRules::showScreenOf(std::int16_t screenIndex, std::int16_t subScreenIndex)
{
    try {
        if (window_.tabScreens().active() != screenIndex) {
            window_.tabScreens().setActive(screenIndex);
        }
        if (subScreenIndex != -1) {
            window_.tabsubtabs().setActive(subScreenIndex);
        }
    } catch (const std::exception&) {
        // The strips stay where they are.
    }
}

// Says nothing on the casehead form or when the message holds only blanks.
void SessionFieldRules::tellExitCase()
{
    const share_dataentry& s = dataEntryState();
    if (window_.gfcGetCurrentForm() != "casehead" && !trimBlanks(s.cExitCaseMessage).empty()) {
        shell::VelMsg("Exit this case. " + s.cExitCaseMessage, shell::vbOKOnly, "");
    }
}

// A field that is unknown or has no hotkey mark returns false before a rule run is built, which
// keeps ordinary typing cheap. Otherwise the result is that of the hotkey rules, which work on the
// caller's value.
bool SessionFieldRules::hotkeyValue(std::int16_t character, const std::string& fieldname, std::int16_t multiple,
                                    std::int16_t edittype, std::string& value)
{
    share_dataentry& s = dataEntryState();
    const auto variable = variableOf(s, fieldname);
    if (!variable || !variable->hotkey) {
        return false;
    }
    SessionRuleRun run(s, s.SessionAppPath);
    const bool held = equations::Run_Equation_Hotkey(character, fieldname, value, multiple == -1, edittype,
                                                     window_.pubCurrScreen, s.Rules, run.call());
    Erase_Array(s.debugarr);
    return held;
}

// Passes the name of the current form as the screen, where saveRules and warnOnLeave pass
// pubCurrScreen. bEDChange and resetvalue are the caller's own variables, handed through to the
// rules.
void SessionFieldRules::enableDisable(const std::string& fieldname, const std::string& value, bool displaywarning,
                                      bool& bEDChange, bool& resetvalue)
{
    share_dataentry& s = dataEntryState();
    SessionRuleRun run(s, s.SessionAppPath);
    SessionRuleTarget target(s);
    equations::Run_Equation_Enable_Disable(fieldname, window_.gfcGetCurrentForm(), true, bEDChange, value, false,
                                           displaywarning, resetvalue, target, s.RuleEngine, s.Rules, run.call());
    Erase_Array(s.debugarr);
}

// An empty optional means the picker failed and its error was shown; a returned string, even an
// empty one, is the picker's answer.
std::optional<std::string> SessionFieldRules::pickCodes(const dictionary::CodePickRequest& request)
{
    share_dataentry& s = dataEntryState();
    const dictionary::ModuleOptions& o = *s.goptions;
    try {
        // The picker works on local copies, so nothing it changes reaches the request or the
        // options. Only returnCode is read afterwards.
        std::string meds = o.path_meds;
        std::string app = shell::QualifyPath(s.SessionAppPath);
        std::string fieldname = request.fieldname;
        std::string returnCode;
        std::string mode = request.FormMode;
        std::int16_t style = request.FormStyle;
        bool setOrRange = false;
        std::string equation;
        std::int16_t maxSelect = request.MaxSelect;
        bool decimal = request.pubicd9decimal;
        std::string help = o.help_general_file;
        std::string context = std::to_string(o.hlpid_icd9);
        // at throws when the session has no DAO recordset, and the catch below turns that into a
        // message and an empty optional.
        platform::dao::Recordset& master = s.DAO_RS.at(0);
        KORLAicd9code picker;
        if (!request.FilterDef.empty()) {
            std::string filter = request.FilterDef;
            picker.GetICD9CodeWithFilter(meds, master, app, fieldname, returnCode, mode, style, setOrRange, equation,
                                         maxSelect, decimal, help, context, filter);
        } else {
            picker.GetICD9Code(meds, master, app, fieldname, returnCode, mode, style, setOrRange, equation, maxSelect,
                               decimal, help, context);
        }
        return returnCode;
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbExclamation, "");
        return std::nullopt;
    }
}

// Finds the picture that belongs to the chosen list entry, works out which folder holds it and
// returns the editor's answer. As in pickCodes, a failure is shown and gives an empty optional.
std::optional<std::string> SessionFieldRules::editPicture(const dictionary::PictureRequest& request)
{
    share_dataentry& s = dataEntryState();
    const dictionary::ModuleOptions& o = *s.goptions;
    try {
        const std::shared_ptr<automation::AutomationObject> entry =
            shell::shellState().Classes->CreateObject(outside::pictureEntryProgId);
        std::string fieldvalue;
        platform::dao::Recordset row = s.gdbdiction.OpenRecordset(
            "SELECT fieldvalue FROM MASTER WHERE fieldname = ?", platform::dao::dbOpenSnapshot,
            {platform::dao::Variant(request.fieldname)});
        // Without a row for the field, fieldvalue stays empty and the editor is still called.
        if (!row.EOF_()) {
            fieldvalue = row.Fields(0).Value().toString();
        }
        const std::string picture = shell::get_delimited_field(fieldvalue, request.listIndex, ';');
        std::string dictionaryFile;
        // split_path returns the folder and puts the file name in dictionaryFile, which is not
        // needed here. The folder is qualified because the picture's name is appended to it
        // directly.
        const std::string dictionaryFolder = shell::QualifyPath(shell::split_path(o.path_diction, dictionaryFile));
        const std::string appFolder = shell::QualifyPath(s.SessionAppPath);
        std::string folder;
        // The dictionary's folder wins when both folders hold the picture. If neither does, folder
        // stays empty.
        if (!picture.empty() && shell::fileexists(dictionaryFolder + picture)) {
            folder = dictionaryFolder;
        } else if (!picture.empty() && shell::fileexists(appFolder + picture)) {
            folder = appFolder;
        }
        std::vector<Variant> arguments{Variant(request.storedValue), Variant(fieldvalue),
                                       Variant(request.itemText),    Variant(request.listIndex),
                                       Variant(folder),              Variant(true),
                                       Variant(appFolder),           Variant(o.help_general_file),
                                       Variant(o.hlpid_picture)};
        return automation::Invoke(*entry, "EditPicture", arguments).toStringOrEmpty();
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbExclamation, "");
        return std::nullopt;
    }
}

} // namespace dataentry
