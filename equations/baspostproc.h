#pragma once

// The post-processing passes over a whole case and over one screen or grid, with what they need
// from the window that shows their lines and from the session that calls the outside hook.

#include "equations/DerivedValues.h"
#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// What the warnings window is given: its lines, and how it presents itself.
struct WarningsShown {
    std::vector<std::string> lines;
    // The window's own caption when empty.
    std::string caption;
    // No help while empty (speech on).
    std::string helpFile;
    std::int32_t helpContextId = 0;
    bool hideContinue = false;
};

// Shows the warnings window modally. Asked only when there are lines.
class WarningsWindow {
public:
    virtual ~WarningsWindow() = default;
    // True when the user chose "Return to Data Entry".
    virtual bool showWarnings(const WarningsShown& shown) = 0;
};

// The module's outside screen post-processor (interface_postprocscreen: class identifier, ":",
// function option). Only the session holds the connections and classes it is called with.
class ScreenPostProcessHook {
public:
    virtual ~ScreenPostProcessHook() = default;
    // Calls GeneralPostProcessorScreenCall of a new object of the option's class for the screen;
    // the hook's warning lines (its array from element 1 on). Throws when the call fails.
    virtual std::vector<std::string> GeneralPostProcessorScreenCall(const std::string& interfaceOption,
                                                                    const std::string& locmodule,
                                                                    const std::string& screenname) = 0;
};

// Where the case pass says what it is doing.
class ProgressLabel {
public:
    virtual ~ProgressLabel() = default;
    virtual void showProgress(const std::string& text) = 0;
};

// Post-processes every screen of the screen set locscreensetname (SCREENS in order, read from
// call.gdbdiction) into loclist1, counting in maxcnt: each screen's enable and disable rules run
// first; a screen tagged "EXTERNAL:" belongs to an outside module and only its three-character
// module code (the value of the variable named after "EXTERNAL:FIELD:", else the three
// characters after "EXTERNAL:") is appended with ";" to externalscreenlist. Screens stop once
// the list holds 15 lines. Then every disabled variable that holds a value is emptied through
// target (not a list-table one, nothing in a view-only case), and the case's "allall" warning
// rules add their lines. False when a screen could not be checked through or a step failed; what
// was found stays.
bool Post_Process_All_Sreens(std::vector<std::string>& loclist1, const std::string& locscreensetname,
                             std::int32_t& maxcnt, std::string& externalscreenlist, const KORLArulefire& engine,
                             const RuleTable& rules, RuleCall& call, RuleValueTarget& target);

// Case post-processing: runs every derived variable, asks whether to clear the values after an
// exit question (do_base_module with DisableIfExitRule), then post-processes every screen of the
// set. A case left through an exit rule, or with case post-processing off
// (dasmain_pub_postprocess false), counts as complete unchecked. With do_base_module arr_warning
// starts again as one empty element; the lines found follow warning_header in it.
// no_errors_in_module is true only when no screen holds an empty mandatory field and every check
// ran through. True once the derived variables have run; a failure is reported and ends it with
// what was reached.
bool PostProcess_All_Screens(std::vector<std::string>& arr_warning, const std::string& warning_header,
                             bool do_base_module, const std::string& locscreensetname, bool& no_errors_in_module,
                             std::string& cExitCaseMessage, bool dasmain_pub_postprocess,
                             ProgressLabel& messagelabel, const KORLArulefire& engine,
                             const RuleTable& rules, RuleCall& call, RuleValueTarget& target,
                             DerivedCaseRows& derived);

// Screen post-processing: runs every derived variable, lists "Screen Warnings" with the outside
// hook's lines (not on "casehead"), then the findings of the grid locfieldname (gridpostproc) or,
// when Specialform or dasmain_pub_postprocessscreen is set, of the whole screen ("casehead" adds
// the case's "allall" warning rules); otherwise it ends showing nothing. Specialform hides
// "Continue". With findings the window shows them under shown's caption and help; ppcancel is
// true when the user chose "Return to Data Entry", false otherwise. True once the derived
// variables have run; a failure is reported and ends it.
bool PostProcess_Screen_or_Grid(const std::string& locmodule, const std::string& locscreenname, bool& ppcancel,
                                bool Specialform, bool gridpostproc, const std::string& locfieldname,
                                bool dasmain_pub_postprocessscreen, WarningsShown shown, WarningsWindow& window,
                                ScreenPostProcessHook& hook, const KORLArulefire& engine, const RuleTable& rules,
                                RuleCall& call, RuleValueTarget& target, DerivedCaseRows& derived);

} // namespace equations
