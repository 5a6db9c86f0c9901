/*
 * Runs the post-processing passes over a whole case or over one screen or grid and gathers the
 * warning lines they yield. The case pass and the screen pass both run the derived variables
 * first, so that the checks after them meet the derived values. The case pass then hands over to
 * the pass through a screen set, which appends lines to a shared list and counts empty mandatory
 * fields; count and outcome together decide whether the case is complete. Standard exceptions are
 * reported at these entry functions, and the caller keeps what was reached by then.
 */
#include "equations/baspostproc.h"

#include "equations/EnableDisable.h"
#include "equations/EquationText.h"
#include "equations/GridRules.h"
#include "equations/PostProcess.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/StorageLayout.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QCursor>
#include <QGuiApplication>

#include <exception>
#include <stdexcept>
#include <string_view>

namespace equations {

namespace {

// The one error number repeatWhileChanged answers with another try; a failure with any other
// number is thrown on at once.
constexpr std::int32_t changedByAnotherUser = 3197;
// A step whose data another user keeps changing is tried this often, then fails.
constexpr int changedAttempts = 3;

// Both markers are in capitals because they are sought in an upper-cased copy of the tag. A tag
// with the longer marker also contains the shorter one, so the longer one has to be tested first.
constexpr std::string_view externalMarker = "EXTERNAL:";
constexpr std::string_view externalFieldMarker = "EXTERNAL:FIELD:";
constexpr std::size_t externalCodeLength = 3;

// The hourglass while a pass runs; the default pointer again on every way out.
class BusyPointer {
public:
    BusyPointer() = default;
    // A copy would take the pointer off Qt's stack of override cursors a second time.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    ~BusyPointer() { stop(); }

    // Calling it again while active does nothing, so one object holds at most one entry on Qt's
    // stack of override cursors.
    void start()
    {
        // Passes also run where no window system is, from batch checks and tests.
        if (!active_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            active_ = true;
        }
    }

    // The flag is cleared even when there was nothing to restore, so the destructor's later call
    // cannot remove an override that someone else has set since.
    void stop()
    {
        // The warnings window may have put the pointer back already.
        if (active_ && QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        active_ = false;
    }

private:
    bool active_ = false;
};

// The step is run again from its start, so it must bear repetition: whatever it did before failing
// is done once more. With three attempts, the third failure with number 3197 reaches the caller.
template <class Step>
auto repeatWhileChanged(Step step)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return step();
        } catch (const std::exception& failure) {
            if (shell::errorNumberOf(failure) != changedByAnotherUser || attempt == changedAttempts) {
                throw;
            }
        }
    }
}

void reportFailure(const char* procedure, const std::exception& failure)
{
    shell::report_error("Function", std::string("baspostproc.") + procedure, shell::errorNumberOf(failure),
                        failure.what());
}

// Both passes call this inside their try block, so a call without options ends as a reported
// failure.
const dictionary::ModuleOptions& optionsOf(const RuleCall& call)
{
    if (call.goptions == nullptr) {
        throw std::runtime_error("post-processing needs the module's options");
    }
    return *call.goptions;
}

// The list of screens exists here only because the callee takes one; what it holds afterwards is
// dropped.
bool runAllDerivedVariables(const RuleTable& rules, RuleCall& call, DerivedCaseRows& derived)
{
    std::vector<std::string> screensOfDerived;
    return Run_Derive_Updates_Onscreen(optionsOf(call).conn_live_data, "ALL", "", screensOfDerived, derived, rules,
                                       call);
}

struct SetScreen {
    std::string screenname;
    std::string tag;
};

// All rows are read before it returns, so no recordset stays open while the caller's rules read
// and write data.
std::vector<SetScreen> screensOfSet(platform::dao::Database& dictionaryDb, const std::string& screensetname)
{
    const auto statement = dictionary::namedDictionaryQuery(dictionaryDb, "SCREENSETSSCREENS", {screensetname}, nullptr);
    // An empty list would look to the caller like a screen set with nothing to check, so this case
    // throws instead.
    if (!statement) {
        throw std::runtime_error("the screens of a screen set cannot be queried");
    }
    platform::dao::Recordset rows =
        dictionaryDb.OpenRecordset(statement->sql, platform::dao::dbOpenSnapshot, statement->params);
    const auto text = [&rows](const char* column) {
        const platform::dao::Variant value = rows.Fields(column).Value();
        return value.isNull() ? std::string() : value.toString();
    };
    std::vector<SetScreen> screens;
    for (; !rows.EOF_(); rows.MoveNext()) {
        screens.push_back({text("screenname"), text("tag")});
    }
    return screens;
}

bool isExternalScreen(const std::string& tag)
{
    return shell::toUpperAscii(tag).find(externalMarker) != std::string::npos;
}

// The outside module's code of an external screen: the value of the variable its tag names, or
// the characters that follow the marker.
std::string externalModuleCode(const std::string& tag, RuleCall& call)
{
    // Positions found in the upper-cased copy are used to cut the original tag, which relies on
    // both having the same length. "EXTERNAL:FIELD:abc;x" leads to the value of variable "abc",
    // while "EXTERNAL:abcd" gives "ABC".
    const std::string upper = shell::toUpperAscii(tag);
    if (const std::size_t at = upper.find(externalFieldMarker); at != std::string::npos) {
        std::string fieldname = tag.substr(at + externalFieldMarker.size());
        if (const std::size_t end = fieldname.find(';'); end != std::string::npos) {
            fieldname.resize(end);
        }
        return shell::toUpperAscii(text::trim(call.values.fieldValue(text::trim(fieldname))));
    }
    // The caller has checked isExternalScreen, so the marker is there. If fewer than three
    // characters follow it, the code comes out shorter and the caller drops it.
    const std::size_t at = upper.find(externalMarker);
    return shell::toUpperAscii(text::trim(tag.substr(at + externalMarker.size(), externalCodeLength)));
}

// Empties what disabled variables still hold; list tables keep their rows.
void clearDisabledValues(RuleCall& call, RuleValueTarget& target)
{
    if (call.gl_view_only != 0 || call.fields_collection == nullptr) {
        return;
    }
    const std::string moduleId = text::trim(call.module_id);
    for (const platform::automation::Variant& item : *call.fields_collection) {
        const auto variable = item.objectAs<dictionary::ModuleVariable>();
        // Only "N" counts as disabled. Variables that are empty already are passed over, which
        // spares a save.
        if (variable->Enabled != "N" || dictionary::isGridTable(text::trim(variable->pcfile), moduleId) ||
            call.values.fieldValue(variable->fieldname).empty()) {
            continue;
        }
        // The retry covers one save, so a conflict on this variable does not repeat the saves
        // before it.
        repeatWhileChanged([&] { target.saveValue(variable->fieldname, ""); });
    }
}

bool isCaseHeader(const std::string& screenname)
{
    return shell::toLowerAscii(text::trim(screenname)) == "casehead";
}

} // namespace

bool Post_Process_All_Sreens(std::vector<std::string>& loclist1, const std::string& locscreensetname,
                             std::int32_t& maxcnt, std::string& externalscreenlist, const KORLArulefire& engine,
                             const RuleTable& rules, RuleCall& call, RuleValueTarget& target)
{
    BusyPointer busy;
    busy.start();
    bool checkedThrough = true;
    try {
        if (call.gdbdiction == nullptr) {
            throw std::runtime_error("post-processing needs the dictionary");
        }
        const std::vector<SetScreen> screens =
            repeatWhileChanged([&] { return screensOfSet(*call.gdbdiction, locscreensetname); });
        for (const SetScreen& screen : screens) {
            bool statesChanged = false;
            bool resetvalue = false;
            // These rules run before the screen is checked, so the check meets the states they
            // leave. The two flags only receive results and are not read here.
            Run_Equation_Enable_Disable("", screen.screenname, false, statesChanged, "GETVALUE", false, false,
                                        resetvalue, target, engine, rules, call);
            if (isExternalScreen(screen.tag)) {
                const std::string code = externalModuleCode(screen.tag, call);
                // "ABC" and "XYZ" give "ABC;XYZ;". A code cut short or an empty field value adds
                // nothing; a code met twice is added twice.
                if (code.size() == externalCodeLength) {
                    externalscreenlist += code + ";";
                }
            } else if (!Post_Process_Screen(loclist1, screen.screenname, maxcnt, false, "", true, engine, rules, call,
                                            target)) {
                // The remaining screens are still checked, but the pass can no longer return true.
                checkedThrough = false;
                shell::report_error("Function", "baspostproc.Post_Process_All_Sreens", 0,
                                    "The screen " + screen.screenname + " could not be post-processed.");
            }
            // Screens left out because the list is full do not turn the result false, and the two
            // steps after the loop still run.
            if (loclist1.size() >= static_cast<std::size_t>(postProcessLimit)) {
                break;
            }
        }
        // Clearing follows the loop because the rules run there can change which variables are
        // disabled. The case-wide rules come last and meet the emptied values.
        clearDisabledValues(call, target);
        Run_Equation_Postproc(loclist1, "allall", true, engine, rules, call);
    } catch (const std::exception& failure) {
        reportFailure("Post_Process_All_Sreens", failure);
        checkedThrough = false;
    }
    return checkedThrough;
}

bool PostProcess_All_Screens(std::vector<std::string>& arr_warning, const std::string& warning_header,
                             bool do_base_module, const std::string& locscreensetname, bool& no_errors_in_module,
                             std::string& cExitCaseMessage, bool dasmain_pub_postprocess,
                             ProgressLabel& messagelabel, const KORLArulefire& engine,
                             const RuleTable& rules, RuleCall& call, RuleValueTarget& target,
                             DerivedCaseRows& derived)
{
    // Starts as false so that an early end through an exception leaves the case incomplete.
    no_errors_in_module = false;
    bool result = false;
    BusyPointer busy;
    try {
        messagelabel.showProgress("Running derived variables");
        const bool derivedRan = runAllDerivedVariables(rules, call, derived);
        // Set once the derived variables have run, whatever they returned; their own outcome
        // counts only towards no_errors_in_module.
        result = true;
        busy.start();
        const dictionary::ModuleOptions& options = optionsOf(call);
        if (do_base_module && options.DisableIfExitRule && !cExitCaseMessage.empty()) {
            // Any answer but yes ends the pass here, with the case still marked incomplete and no
            // screen checked.
            if (shell::VelYesNoMsg("Clear values after question that caused you to exit case?",
                                   shell::vbYesNo | shell::vbQuestion, "Warning") != shell::vbYes) {
                return result;
            }
            Clear_Variables_After(cExitCaseMessage, target, engine, rules, call);
        }
        if (!text::trim(cExitCaseMessage).empty() || !dasmain_pub_postprocess) {
            no_errors_in_module = true;
            return result;
        }
        // Without do_base_module a list already begun is kept, so the lines of several modules can
        // gather in it under their own headers.
        if (do_base_module || arr_warning.empty()) {
            // Element 0 is never shown.
            arr_warning.assign(1, std::string());
        }
        std::vector<std::string> lines;
        std::int32_t emptyMandatory = 0;
        std::string externalscreenlist;
        const bool checkedThrough =
            Post_Process_All_Sreens(lines, locscreensetname, emptyMandatory, externalscreenlist, engine, rules, call,
                                    target);
        // Warning lines alone do not make the case incomplete: three lines with no empty mandatory
        // field, and all checks run through, still give true.
        no_errors_in_module = emptyMandatory == 0 && checkedThrough && derivedRan;
        if (!lines.empty()) {
            arr_warning.push_back(warning_header);
            arr_warning.insert(arr_warning.end(), lines.begin(), lines.end());
        }
    } catch (const std::exception& failure) {
        reportFailure("PostProcess_All_Screens", failure);
    }
    return result;
}

bool PostProcess_Screen_or_Grid(const std::string& locmodule, const std::string& locscreenname, bool& ppcancel,
                                bool Specialform, bool gridpostproc, const std::string& locfieldname,
                                bool dasmain_pub_postprocessscreen, WarningsShown shown, WarningsWindow& window,
                                ScreenPostProcessHook& hook, const KORLArulefire& engine, const RuleTable& rules,
                                RuleCall& call, RuleValueTarget& target, DerivedCaseRows& derived)
{
    ppcancel = false;
    bool result = false;
    BusyPointer busy;
    try {
        runAllDerivedVariables(rules, call, derived);
        result = true;
        busy.start();
        const dictionary::ModuleOptions& options = optionsOf(call);
        const bool caseHeader = isCaseHeader(locscreenname);
        std::vector<std::string> lines{"Screen Warnings"};
        if (!text::trim(options.interface_postprocscreen).empty() && !caseHeader) {
            // The lines are returned by the step and added afterwards; adding them inside it could
            // put them in twice when the call is repeated.
            const std::vector<std::string> hookLines = repeatWhileChanged([&] {
                return hook.GeneralPostProcessorScreenCall(options.interface_postprocscreen, locmodule,
                                                           locscreenname);
            });
            lines.insert(lines.end(), hookLines.begin(), hookLines.end());
        }
        std::int32_t emptyMandatory = 0;
        bool checkedThrough = true;
        if (gridpostproc) {
            checkedThrough = Post_Process_Screen(lines, locscreenname, emptyMandatory, true, locfieldname, true,
                                                 engine, rules, call, target);
        } else {
            if (!Specialform && !dasmain_pub_postprocessscreen) {
                // Lines the hook has delivered are dropped on this way out, and no window opens.
                return result;
            }
            shown.hideContinue = Specialform;
            checkedThrough =
                Post_Process_Screen(lines, locscreenname, emptyMandatory, false, "", true, engine, rules, call, target);
            if (caseHeader) {
                // While the case-wide rules run, the call carries the options' character instead
                // of the screen's own.
                const std::string screenCharacter = call.gl_UTDchar;
                call.gl_UTDchar = options.UTDCharacter;
                Run_Equation_Postproc(lines, "allall", true, engine, rules, call);
                call.gl_UTDchar = screenCharacter;
            }
        }
        if (!checkedThrough) {
            shell::report_error("Function", "baspostproc.PostProcess_Screen_or_Grid", 0,
                                "The screen " + locscreenname + " could not be post-processed.");
        }
        // The window is modal, so the hourglass has to go first or the user would face it while
        // reading.
        busy.stop();
        // Element 0 is the heading, so findings exist only from the second element on.
        if (lines.size() > 1) {
            shown.lines = std::move(lines);
            ppcancel = window.showWarnings(shown);
        }
    } catch (const std::exception& failure) {
        reportFailure("PostProcess_Screen_or_Grid", failure);
    }
    return result;
}

} // namespace equations
