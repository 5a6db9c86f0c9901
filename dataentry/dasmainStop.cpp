// Stopping data entry: the case checked as a whole, its findings listed, the case-status screen,
// and the window closing with the calling window shown again.

#include "dataentry/dasmain.h"

#include "dataentry/DataEntryEnded.h"
#include "dataentry/SessionDerive.h"
#include "dataentry/SessionPostProcess.h"
#include "dataentry/SessionRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/basSaveCase.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "equations/KORLAPostProcess.h"
#include "equations/basEquation.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>
#include <optional>

namespace dataentry {

namespace ui = platform::ui;
namespace dao = platform::dao;
using platform::automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// The progress box: each text shows at once, during the long work that follows it.
class ProgressBox : public equations::ProgressLabel {
public:
    explicit ProgressBox(QLineEdit& box) : box_(box) {}
    void showProgress(const std::string& text) override
    {
        box_.setText(shell::toQt(text));
        box_.show();
        // An immediate paint is needed because setText and show only queue their drawing, and the
        // event loop does not run again until the long work is over.
        box_.repaint();
    }

private:
    // Held by reference, so the box must outlive this object; Stop_Data_Entry passes its own
    // window's lbmessage_.
    QLineEdit& box_;
};

// Module ids are compared without regard to ASCII case, so "ab1" matches "AB1". Nothing is trimmed
// here, and two empty ids count as the same.
bool sameModule(const std::string& a, const std::string& b)
{
    return toUpperAscii(a) == toUpperAscii(b);
}

// The case of the session may be written: not opened for viewing, or only its status may change.
bool mayEdit(const share_dataentry& s)
{
    return s.gl_view_only == 0 || s.gl_view_only_except_casestatus == -1;
}

// The view-only value handed to SaveCase_Exit. A session that may change only the status passes 0,
// so its save is treated as an editable one; with gl_view_only -1 and the exception at 0, the -1
// goes through unchanged.
std::int16_t exitViewOnlyFlag(const share_dataentry& s)
{
    return s.gl_view_only_except_casestatus == -1 ? std::int16_t{0} : s.gl_view_only;
}

// The session's own module is loaded again over an outside one; failures are the opening's.
void reopenSessionModule(share_dataentry& s, const std::string& dynamicxml)
{
    OpenModule_Case(-1, 0, 0, s.SessionModuleId, s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty(),
                    s.SessionScreenset, s.CurrentUserId, s.gl_view_only != 0, s.SessionAppPath, dynamicxml);
}

// The actionrs value of the case's first recordset. The tests run in this order because each makes
// the next one possible: a list with an entry, then an open recordset, then a current row. If one
// fails, the text is empty.
std::string caseStatusText(share_dataentry& s)
{
    if (s.ado_rs.empty() || !s.ado_rs[0].isOpen() || s.ado_rs[0].EOF_()) {
        return {};
    }
    return s.ado_rs[0].Fields("actionrs").Value().toString();
}

// The screens of the loaded module post-processed for the case; false when errors were found or
// the pass failed.
bool postProcessModule(share_dataentry& s, equations::KORLAPostProcess& post, std::vector<std::string>& warnings,
                       const std::string& header, const std::string& screenset, bool pub_postprocess,
                       equations::ProgressLabel& progress)
{
    SessionRuleRun run(s, s.SessionAppPath);
    SessionRuleTarget target(s);
    SessionDerivedRows derived(s);
    // Starts as false, so a pass that ends without reporting a result counts as one with errors.
    bool noErrors = false;
    const bool ran = post.PostProcess_All_Screens(warnings, header, false, screenset, noErrors, s.cExitCaseMessage,
                                                  pub_postprocess, progress, s.RuleEngine, s.Rules, run.call(),
                                                  target, derived);
    Erase_Array(s.debugarr);
    return ran && noErrors;
}

} // namespace

// Called before the window stops. An empty result means the current field refused to be left and
// the window must stay; otherwise the result is true, even when saving or reloading failed.
// Neither argument is used.
Variant dasmain::ValidateReopenModule(bool, bool)
{
    share_dataentry& s = dataEntryState();
    try {
        // The field's leave check runs only if focus is elsewhere than on the exit button or
        // txtDummy_ and the current field is known to the loaded module. With no focused widget
        // the control index is taken as 0.
        QWidget* active = QApplication::focusWidget();
        if (ScreenLoaded_ && active != cmdExit_ && active != txtDummy_ && !pubCurrFieldName.empty() && s.colVariables &&
            s.colVariables->Exists(pubCurrFieldName)) {
            const auto field = s.colVariables->Item(pubCurrFieldName).objectAs<dictionary::clsSuperObject>();
            const auto index = static_cast<std::int16_t>(active != nullptr ? ui::controlIndex(*active) : 0);
            if (!field->Lostfocus(index, -1)) {
                return {};
            }
            // Lostfocus may run while an outside module is loaded; the screen top is refreshed
            // only when the session's own module is the one in memory.
            if (sameModule(s.goptions->module_id, s.SessionModuleId)) {
                Refresh_Screentop(pubCurrFieldName);
            }
        }
    } catch (const std::exception&) {
        // The session's module is loaded again all the same.
    }
    try {
        if (!sameModule(s.goptions->module_id, s.SessionModuleId)) {
            // The outside module is saved before the reload, while s.goptions still describes it;
            // after reopenSessionModule its options would no longer be at hand.
            SaveCase_Exit(s.goptions, s.goptions->module_id, s.SessionQid.toStringOrEmpty(),
                          s.SessionReabstra.toStringOrEmpty(), exitViewOnlyFlag(s), s.SessionStartTime,
                          s.SessionCumulativeTime.toStringOrEmpty(), 0, "");
            reopenSessionModule(s, dynamicxml);
        }
    } catch (const std::exception&) {
        // The screens close all the same.
    }
    Close_All_Forms();
    return Variant(true);
}

// Finds which module a tab's spec points to, either through a variable stored for this case or as
// a literal id. An unknown variable, a missing row, a failed read or any other form of spec gives
// an empty string.
std::string dasmain::Get_Spec_Module(const std::string& spec)
{
    share_dataentry& s = dataEntryState();
    try {
        // This form is tested first because a spec may contain both marks. In "EXTERNAL:FIELD:XYZ"
        // the mark ":FIELD:" starts at position 8, so the name begins at 8 + 7 = 15 and is "XYZ";
        // read as a literal, the same spec would give "FIE".
        const std::size_t field = spec.find(":FIELD:");
        if (field != std::string::npos) {
            const std::string variable = trimBlanks(spec.substr(field + 7));
            if (!s.fields_collection->Exists(variable)) {
                return {};
            }
            const std::string table = s.fields_collection->Item(variable).objectAs<dictionary::ModuleVariable>()->pcfile;
            // The variable's pcfile names the table to read. The case keys are bound as
            // parameters, in the order of the question marks.
            dao::Recordset row = dictionary::KORLATransact().GetClinicalData(
                s.goptions->conn_data, variable, table, "where qid = ? and reabstra = ?",
                {s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty()});
            std::string value;
            if (row.isOpen() && !row.EOF_()) {
                value = row.Fields(0).Value().toString();
            }
            row.Close();
            return value;
        }
        const std::size_t external = spec.find("EXTERNAL:");
        if (external != std::string::npos) {
            // Nine is the length of "EXTERNAL:", so "EXTERNAL:ABC" gives "ABC". Fewer than three
            // characters after the mark give a shorter id, and none gives an empty one.
            return spec.substr(external + 9, 3);
        }
    } catch (const std::exception&) {
        // No module.
    }
    return {};
}

// Appends the outside modules named by the tabs and subtabs to the list, in upper case and in
// order of first appearance. The list is not cleared first, so the caller passes an empty one.
void dasmain::Get_External_Modules(const ScreenTabTable& tabs, std::vector<std::string>& modules)
{
    const std::string session = toUpperAscii(dataEntryState().SessionModuleId);
    std::string seen;
    // An explicit module id wins; the spec is looked at only when that id is blank. That order
    // matters because a ":FIELD:" spec costs a database read.
    auto consider = [&](const std::string& moduleId, const std::string& spec) {
        std::string module = toUpperAscii(trimBlanks(moduleId));
        if (module.empty()) {
            // "EXTERNAL:" followed by the session's own module id names no outside module, though
            // only its first three characters are read.
            const std::size_t external = toUpperAscii(spec).find("EXTERNAL:");
            // With session module "ABCD", the spec "EXTERNAL:ABCD" would otherwise come back from
            // Get_Spec_Module as "ABC" and be listed as an outside module.
            if (external != std::string::npos && spec.find(":FIELD:") == std::string::npos &&
                toUpperAscii(spec.substr(external + 9)).rfind(session, 0) == 0) {
                return;
            }
            module = toUpperAscii(trimBlanks(Get_Spec_Module(spec)));
        }
        if (module.empty() || module == session || seen.find(module + ";") != std::string::npos) {
            return;
        }
        seen += module + ";";
        modules.push_back(module);
    };
    // Tabs are filled from the front, so the first blank screen name ends the list; at most
    // eleven, 0 to 10, are read.
    for (std::size_t tab = 0; tab < tabs.size() && tab < 11; ++tab) {
        const TabRecord& record = tabs[tab];
        if (trimBlanks(record.TabScreenName).empty()) {
            break;
        }
        consider(record.TabModuleId, record.TabSpec);
        // Subtabs count from 1. A blank name ends only this tab's subtabs, and the outer loop goes
        // on with the next tab.
        for (std::size_t sub = 1; sub <= static_cast<std::size_t>(maxSubTabs) && sub < record.SubTabScreenNames.size(); ++sub) {
            if (trimBlanks(record.SubTabScreenNames[sub]).empty()) {
                break;
            }
            consider(record.SubTabModuleIds.at(sub), record.SubTabSpecs.at(sub));
        }
    }
}

// Runs the whole stop and ends in one of five ways: the exit hook keeps the user here, the
// findings send the user back to subtabnumb, the case-status screen takes over, a viewed case
// closes unsaved, or the case is saved and the window closed. An exception also leaves the case
// and closes.
void dasmain::Stop_Data_Entry(std::int16_t subtabnumb)
{
    share_dataentry& s = dataEntryState();
    ProgressBox progress(*lbmessage_);
    // The hourglass while the case is checked, not while its findings are read.
    std::optional<ui::WaitCursor> hourglass;
    try {
        // 1. The title of outside modules' findings, the list, the post-processing.
        std::string title = shell::get_xml_element(s.goptions->dictionary_xml, "WarningExternalError");
        if (title.empty()) {
            title = "Errors/Warnings for Module=" + s.goptions->module_id;
        }
        // The list starts with one empty entry, so a size of 1 means no findings; step 9 relies on
        // this when it tests for more than 1.
        std::vector<std::string> warnings{""};
        equations::FOPOSTPROCWindow warningsWindow;
        SessionScreenHook screenHook(s);
        equations::KORLAPostProcess post(warningsWindow, screenHook);
        bool errorsFound = false;
        bool cancel = false;

        // 2. The exit-case hook may keep the user in data entry.
        if (!s.goptions->interface_exitcase.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_exitcase, s.goptions->module_id);
            const bool goOn = s.InterfaceObject->GeneralExitCaseCall(a);
            // The hook's changes are taken back before its answer is looked at, so they hold even
            // when it refuses the exit.
            takeBackFromHook(s, a);
            if (!goOn) {
                return;
            }
        }

        // 3.
        hourglass.emplace();
        std::vector<std::string> outside;
        Get_External_Modules(s.ScreenTabs, outside);
        lbmessage_->show();

        // 4. The case's own check; a hook that fails has found errors.
        std::string functionOption;
        std::string statusText;
        if (!s.goptions->interface_postproccase.empty()) {
            functionOption = hookFunctionOption(s.goptions->interface_postproccase);
            progress.showProgress("Loading Dictionary for Module " + s.goptions->module_id + ".");
            progress.showProgress("Starting Validation Check for Module " + s.goptions->module_id + ".");
            try {
                statusText = caseStatusText(s);
            } catch (const std::exception&) {
                statusText.clear();
            }
            bool noErrors = false;
            try {
                if (!s.InterfaceObject) {
                    // A configured hook without an object goes to the same handler as a hook that
                    // fails, so the case is not taken as complete.
                    throw std::runtime_error("No hook object.");
                }
                HookArguments a = sessionHookArguments(s, s.goptions->interface_postproccase, s.goptions->module_id);
                bool checkForDupe = true;
                bool calledFromDataEntry = true;
                s.InterfaceObject->GeneralPostProcessorCaseCall(warnings, noErrors, hiddenlabel_, checkForDupe,
                                                                calledFromDataEntry, statusText, a);
                if (a.goptions) {
                    s.goptions = a.goptions;
                }
            } catch (const std::exception&) {
                // Reset because the hook may already have reported success before it threw.
                noErrors = false;
            }
            if (!hiddenlabel_->text().isEmpty()) {
                progress.showProgress(hiddenlabel_->text().toStdString());
            }
            // With this option the hook decides the status itself. Turning CaseStatus off is meant
            // for step 13, and the hook's text either says "CANCEL", to go back to data entry, or
            // is saved with the case in the last step.
            if (functionOption == "PPALLEXIT") {
                s.goptions->CaseStatus = false;
                if (statusText == "CANCEL") {
                    cancel = true;
                }
            }
            errorsFound = errorsFound || !noErrors;
            // The hook may have written to the case, so the recordsets are read again before later
            // steps use them.
            Requery_Case_Recordsets();
        }

        // 5. The module's own screens.
        if (!s.goptions->skipmodulepostproc) {
            progress.showProgress("Starting Validation Check for Module " + s.goptions->module_id);
            const std::string header = "Errors/Warnings for Module=" + s.goptions->module_id;
            if (!postProcessModule(s, post, warnings, header, s.SessionScreenset, pub_postprocess, progress)) {
                errorsFound = true;
            }
        }

        // 6. Each outside module once.
        if (!s.goptions->skipexternalmodulepostproc) {
            // Read before the loop because opening an outside module changes s.goptions, and this
            // setting must not come from the outside module.
            const bool preventsCompletion = s.goptions->external_module_error_prevents_completion;
            for (const std::string& module : outside) {
                progress.showProgress("Opening Module " + module);
                // A module that cannot be opened is reported and skipped. For example, with the
                // option off, one such module brings the list from 1 entry to 3, so the findings
                // are shown, yet the case can still be complete.
                if (!OpenModule_Case(-1, 0, 0, module, s.SessionQid.toStringOrEmpty(),
                                     s.SessionReabstra.toStringOrEmpty(), "", s.CurrentUserId, s.gl_view_only != 0,
                                     s.SessionAppPath, dynamicxml)) {
                    warnings.push_back(title);
                    warnings.push_back("WARNING: No Entry done on " + module);
                    errorsFound = errorsFound || preventsCompletion;
                    continue;
                }
                std::int32_t number = 0;
                try {
                    // The screens value picks the screenset by number. Text such as "2" gives 2;
                    // blank or unreadable text makes stol throw and gives 0.
                    number = static_cast<std::int32_t>(std::stol(trimBlanks(s.ado_rs.at(0).Fields("screens").Value().toString())));
                } catch (const std::exception&) {
                    number = 0;
                }
                const std::string screenset =
                    Get_Screenset_By_Number(number, s.goptions->module_id, *s.goptions).toStringOrEmpty();
                progress.showProgress("Starting Validation Check for Module " + module);
                if (postProcessModule(s, post, warnings, title, screenset, pub_postprocess, progress)) {
                    // The outside module's case action is set only after a pass without errors,
                    // and while that module is still the loaded one.
                    Set_Case_Action();
                } else {
                    errorsFound = errorsFound || preventsCompletion;
                }
            }
        }

        // 7. The session's module again.
        if (!sameModule(s.goptions->module_id, s.SessionModuleId)) {
            try {
                progress.showProgress("Re-Opening Module " + s.SessionModuleId);
                reopenSessionModule(s, dynamicxml);
            } catch (const std::exception&) {
                // Data entry goes on in what is loaded.
            }
        }

        // 8.
        lbmessage_->hide();
        lbmessage_->setText("Starting Data Validation");
        hourglass.reset();

        // 9. The findings, with the choice to go back.
        if (warnings.size() > 1) {
            cancel = post.PostProcess_Display_Warnings(warnings, s.goptions->warningtitle, s.SessionAppPath,
                                                       s.goptions->help_general_file, s.goptions->hlpid_postproc);
        }
        // 10., 11.
        const bool casecomplete = !errorsFound;
        // A request to stay that holds for one stop only; it is cleared here so that the next
        // attempt can go through.
        if (s.goptions->cancel_on_postprocess) {
            cancel = true;
            s.goptions->cancel_on_postprocess = false;
        }
        // 12.
        if (cancel) {
            Reload_Screens(subtabnumb);
            return;
        }
        // 13.
        if (s.goptions->CaseStatus) {
            // The window stays open here; leaving the case is then up to cmdExit_Click.
            openCaseStatusScreen(casecomplete);
            return;
        }
        if (s.gl_view_only != 0 && s.gl_view_only_except_casestatus != -1) {
            closeWindow();
            return;
        }
        // A set_status of -1 tells SaveCase_Exit to use the hook's status text; in other cases 0
        // is passed.
        saveAndLeaveCase(functionOption == "PPALLEXIT" ? -1 : 0, statusText);
        closeWindow();
    } catch (const std::exception& failure) {
        lbmessage_->hide();
        hourglass.reset();
        shell::VelMsg(std::string("PostProcessor Error (") + failure.what() + ")", shell::vbOKOnly, "");
        // A failed stop still leaves the case and shows the calling window.
        leaveCase();
    }
}

// Opens the "casehead" screen and limits which statuses can be chosen. A case-status equation, if
// it gives a result, decides alone; otherwise an incomplete case loses choice 2, and a complete
// one keeps its choices as they are.
void dasmain::openCaseStatusScreen(bool casecomplete)
{
    share_dataentry& s = dataEntryState();
    ui::WaitCursor hourglass;
    DES_FormVar_Open(-1, "casehead", true);
    AdjustDisplay();
    // The status choices are the first choices of their kind on the screen.
    auto choice = [&](int n) -> QAbstractButton* {
        if (s.goptions->CheckonPickone) {
            return arrays_->CheckBox.exists(n) ? &arrays_->CheckBox[n] : nullptr;
        }
        return arrays_->Radio.exists(n) ? static_cast<QAbstractButton*>(&arrays_->Radio[n]) : nullptr;
    };
    std::vector<bool> flags;
    if (equations::Run_Equation_CaseStatus(flags, s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty(),
                                           casecomplete, s.ado_rs.at(0), s.gl_view_only,
                                           s.gl_view_only_except_casestatus, s.Rules)) {
        // Entry 0 is not used, so flags of size 4 set choices 1, 2 and 3.
        for (std::size_t n = 1; n < flags.size(); ++n) {
            if (QAbstractButton* button = choice(static_cast<int>(n))) {
                button->setEnabled(flags[n]);
            }
        }
        return;
    }
    if (casecomplete) {
        return;
    }
    // A stored status of 1 must not stand while the case has errors. It is set to NULL, the
    // recordsets are read again to match, and choice 2 is unchecked; a view-only session writes
    // nothing.
    if (mayEdit(s) && trimBlanks(caseStatusText(s)) == "1") {
        // The module id is also the table name. It has to be quoted into the text because an
        // identifier cannot be bound, while the two case keys are bound.
        dictionary::KORLATransact().ADO_Execute(
            s.goptions->conn_live_data,
            "UPDATE " + dao::quoteName(s.goptions->module_id) + " SET actionrs = NULL WHERE QID = ? AND REABSTRA = ?",
            {s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty()});
        Requery_Case_Recordsets();
        if (QAbstractButton* second = choice(2)) {
            // An exclusive choice is unchecked only with its exclusiveness set aside.
            const bool exclusive = second->autoExclusive();
            second->setAutoExclusive(false);
            second->setChecked(false);
            second->setAutoExclusive(exclusive);
        }
    }
    if (QAbstractButton* second = choice(2)) {
        second->setEnabled(false);
    }
}

// Leaves from the case-status screen: "casehead" is post-processed, the screens close, and the
// case is saved before the window goes.
void dasmain::cmdExit_Click()
{
    share_dataentry& s = dataEntryState();
    try {
        equations::FOPOSTPROCWindow warningsWindow;
        SessionScreenHook screenHook(s);
        equations::KORLAPostProcess post(warningsWindow, screenHook);
        SessionRuleRun run(s, s.SessionAppPath);
        SessionRuleTarget target(s);
        SessionDerivedRows derived(s);
        bool ppcancel = false;
        post.PostProcess_Screen_or_Grid(s.goptions->module_id, "casehead", ppcancel, true, false, "", s.SessionAppPath,
                                        pub_postprocessscreen, s.goptions->warningtitle, s.goptions->hlpid_postproc,
                                        s.RuleEngine, s.Rules, run.call(), target, derived);
        Erase_Array(s.debugarr);
        if (mayEdit(s)) {
            Close_All_Forms();
            // The user chose to go back, so nothing is saved and the window stays. A view-only
            // session does not reach this test and closes whatever the answer was.
            if (ppcancel) {
                return;
            }
        }
        Close_All_Forms();
        if (mayEdit(s)) {
            saveAndLeaveCase(0, "");
        }
        closeWindow();
    } catch (const std::exception&) {
        // The click ends quietly.
    }
}

// The last save of the session's own module, with the start time and cumulative time kept by this
// window. When the session holds no mark it returns quietly, and callers close the window
// regardless.
void dasmain::saveAndLeaveCase(std::int16_t set_status, const std::string& status_text)
{
    share_dataentry& s = dataEntryState();
    // A case another user has in data entry keeps that user's mark: only the session that
    // marked the case leaves it.
    if (!sameModule(s.ModuleMarkedInUse, s.SessionModuleId)) {
        return;
    }
    SaveCase_Exit(s.goptions, s.SessionModuleId, s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty(),
                  exitViewOnlyFlag(s), data_entry_start_date_time, cumulative_time_at_data_entry_start, set_status,
                  status_text);
}

// Leaves without checking the case, for a failed stop and for closes by the program. It does
// nothing once the window has closed, and a failed save still reaches closeWindow.
void dasmain::leaveCase()
{
    if (left_) {
        return;
    }
    Close_All_Forms();
    try {
        share_dataentry& s = dataEntryState();
        // A stop that failed midway can leave an outside module loaded; that one is saved under
        // its own id before the session's module.
        if (!sameModule(s.goptions->module_id, s.SessionModuleId)) {
            SaveCase_Exit(s.goptions, s.goptions->module_id, s.SessionQid.toStringOrEmpty(),
                          s.SessionReabstra.toStringOrEmpty(), exitViewOnlyFlag(s), s.SessionStartTime,
                          s.SessionCumulativeTime.toStringOrEmpty(), 0, "");
        }
        saveAndLeaveCase(0, "");
    } catch (const std::exception&) {
        // SaveCase_Exit has told the user.
    }
    closeWindow();
}

void dasmain::closeWindow()
{
    if (left_) {
        return;
    }
    // Set before anything else because processEvents below can deliver another close, which then
    // finds the window already left and returns at once.
    left_ = true;
    Close_All_Forms();
    unloading_ = true;
    hide();
    QCoreApplication::processEvents();
    // A guarded pointer, since the calling window may be destroyed while events are processed; it
    // turns null then, which is why it is tested again after each such call.
    QPointer<QWidget> caller = Calling_Form;
    if (caller) {
        if (Show_Calling_Form_Upon_Exit) {
            caller->show();
            QCoreApplication::processEvents();
            if (caller && Refresh_Calling_Form_Upon_Exit) {
                ui::WaitCursor hourglass;
                const bool updates = caller->updatesEnabled();
                // Switching updates off and back on makes the whole window due for redrawing, and
                // the caller's earlier setting is kept.
                caller->setUpdatesEnabled(false);
                caller->setUpdatesEnabled(updates);
                caller->repaint();
                caller->show();
            }
        } else if (Refresh_Calling_Form_Upon_Exit) {
            caller->update();
        }
    }
    Calling_Form = nullptr;
    unloading_ = false;
    // Told last, after the window has gone, so that what the caller does then runs outside it.
    if (caller) {
        // The event must be on the heap: the queue takes ownership and deletes it after delivery,
        // which comes once control is back in the event loop.
        QCoreApplication::postEvent(caller, new QEvent(dataEntryEndedEventType()));
    }
}

// Decides whether a close may go ahead. Mode 0, the user's close, is refused even when the stop
// succeeds, because Stop_Data_Entry closes the window itself; mode 1 passes without validation.
void dasmain::Form_QueryUnload(bool& Cancel, std::int16_t UnloadMode)
{
    Cancel = false;
    std::int16_t subtab = 0;
    try {
        if (SubTabsShown_) {
            subtab = static_cast<std::int16_t>(tabsubtabs_->active());
        }
        if (UnloadMode == 1) {
            return;
        }
        showMaximized();
        if (ValidateReopenModule(true, true).isEmpty()) {
            Cancel = true;
            return;
        }
        if (UnloadMode == 0) {
            // Set before the stop begins, so that an exception out of it still keeps the window
            // system from closing the window.
            Cancel = true;
            Stop_Data_Entry(subtab);
        }
    } catch (const std::exception&) {
        // The window does as decided so far.
    }
}

void dasmain::closeEvent(QCloseEvent* event)
{
    // A close arriving during or after closeWindow is accepted directly, without a second
    // validation or save.
    if (unloading_ || left_) {
        event->accept();
        return;
    }
    // The close button of the window system asks to stop; a program that is ending closes at
    // once; any other close is the program's own.
    const std::int16_t mode = shell::shellState().ProgramEnded ? 3 : event->spontaneous() ? 0 : 1;
    bool cancel = false;
    if (mode == 3) {
        // Unvalidated and unsaved; the in-use mark this session set is cleared all the same.
        Close_All_Forms();
        leaveCaseMarkedInUse();
        closeWindow();
        event->accept();
        return;
    }
    Form_QueryUnload(cancel, mode);
    if (cancel) {
        event->ignore();
        return;
    }
    // Reached by a close that was not refused, such as the program's own; the case is saved here
    // before the event is accepted.
    leaveCase();
    event->accept();
}

} // namespace dataentry
