/*
 * Puts the post-processing passes and their warnings window behind one class for the data-entry
 * window. The case and screen passes hold no logic here: they hand their arguments on to the free
 * functions of the same names, the screen pass adding the window and hook given to the
 * constructor. Title, help file and help topic travel in a WarningsShown, which is built the same
 * way for the screen pass and for warnings shown directly. The window implementation then turns
 * that data into a Qt form and reports the user's choice as a bool.
 */
#include "equations/KORLAPostProcess.h"

#include "equations/FOPOSTPROC.h"

#include "shell/ShellState.h"

#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <exception>
#include <filesystem>
#include <memory>

namespace equations {

namespace {

// Speech mode has its own help; the help file is for readers of the screen.
WarningsShown presentation(const std::string& warningtitle, const std::string& apppath,
                           const std::string& help_general_file, std::int16_t form_helpcontextid)
{
    WarningsShown shown;
    shown.caption = warningtitle;
    // -1 means speech is on; helpFile is then left as WarningsShown sets it up, while caption and
    // topic are filled in either case.
    if (shell::shellState().SpeechEnabled != -1) {
        shown.helpFile = (std::filesystem::path(apppath) / help_general_file).string();
    }
    shown.helpContextId = form_helpcontextid;
    return shown;
}

} // namespace

bool FOPOSTPROCWindow::showWarnings(const WarningsShown& shown)
{
    auto window = std::make_unique<FOPOSTPROC>();
    // An empty caption leaves the title the form was created with.
    if (!shown.caption.empty()) {
        window->setWindowTitle(QString::fromStdString(shown.caption));
    }
    window->setHelpContext(shown.helpFile, shown.helpContextId);
    if (shown.hideContinue) {
        window->MhCommand3().hide();
    }
    for (const std::string& line : shown.lines) {
        window->list1().addItem(QString::fromStdString(line));
    }
    return Show_Warnings_Window(window);
}

bool KORLAPostProcess::PostProcess_All_Screens(std::vector<std::string>& arr_warning,
                                               const std::string& warning_header, bool do_base_module,
                                               const std::string& locscreensetname, bool& no_errors_in_module,
                                               std::string& cExitCaseMessage, bool dasmain_pub_postprocess,
                                               ProgressLabel& messagelabel, const KORLArulefire& engine,
                                               const RuleTable& rules, RuleCall& call, RuleValueTarget& target,
                                               DerivedCaseRows& derived)
{
    // The namespace must be written out. The member has the same name and the same parameters, so
    // an unqualified call would find the member itself and recurse without end.
    return equations::PostProcess_All_Screens(arr_warning, warning_header, do_base_module, locscreensetname,
                                              no_errors_in_module, cExitCaseMessage, dasmain_pub_postprocess,
                                              messagelabel, engine, rules, call, target, derived);
}

bool KORLAPostProcess::PostProcess_Screen_or_Grid(const std::string& locmodule, const std::string& locscreenname,
                                                  bool& ppcancel, bool Specialform, bool gridpostproc,
                                                  const std::string& locfieldname, const std::string& apppath,
                                                  bool dasmain_pub_postprocessscreen, const std::string& warningtitle,
                                                  std::int16_t form_helpcontextid, const KORLArulefire& engine,
                                                  const RuleTable& rules, RuleCall& call, RuleValueTarget& target,
                                                  DerivedCaseRows& derived)
{
    // call.goptions may be null; the help file name is then empty instead of being read through a
    // null pointer.
    const std::string help_general_file = call.goptions != nullptr ? call.goptions->help_general_file : std::string();
    return equations::PostProcess_Screen_or_Grid(
        locmodule, locscreenname, ppcancel, Specialform, gridpostproc, locfieldname, dasmain_pub_postprocessscreen,
        presentation(warningtitle, apppath, help_general_file, form_helpcontextid), window_, hook_, engine, rules,
        call, target, derived);
}

bool KORLAPostProcess::PostProcess_Display_Warnings(const std::vector<std::string>& arr_warning,
                                                    const std::string& warningtitle, const std::string& apppath,
                                                    const std::string& help_general_file,
                                                    std::int16_t form_helpcontextid)
{
    // Element 0 is never shown, so a vector of one element has nothing to display: with {"", "A"}
    // the window lists just "A".
    if (arr_warning.size() < 2) {
        return false;
    }
    // Building the help path is inside the try as well, because the path operations can throw just
    // as the window can.
    try {
        WarningsShown shown = presentation(warningtitle, apppath, help_general_file, form_helpcontextid);
        shown.lines.assign(arr_warning.begin() + 1, arr_warning.end());
        return window_.showWarnings(shown);
    } catch (const std::exception&) {
        // Showing warnings never stops the caller.
        return false;
    }
}

} // namespace equations
