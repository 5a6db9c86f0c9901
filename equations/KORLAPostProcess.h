#pragma once

#include "equations/baspostproc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// The warnings window on screen: FOPOSTPROC with the lines, caption and help given.
class FOPOSTPROCWindow : public WarningsWindow {
public:
    bool showWarnings(const WarningsShown& shown) override;
};

// What the data-entry window calls when the user leaves a screen or a grid and when data entry
// of a case stops: the case and screen passes of baspostproc, and showing collected warnings.
class KORLAPostProcess {
public:
    KORLAPostProcess(WarningsWindow& window, ScreenPostProcessHook& hook) : window_(window), hook_(hook) {}

    // Case post-processing (baspostproc's PostProcess_All_Screens).
    bool PostProcess_All_Screens(std::vector<std::string>& arr_warning, const std::string& warning_header,
                                 bool do_base_module, const std::string& locscreensetname,
                                 bool& no_errors_in_module, std::string& cExitCaseMessage,
                                 bool dasmain_pub_postprocess, ProgressLabel& messagelabel,
                                 const KORLArulefire& engine, const RuleTable& rules, RuleCall& call,
                                 RuleValueTarget& target, DerivedCaseRows& derived);

    // Post-processing of the screen or grid (baspostproc's PostProcess_Screen_or_Grid); the
    // window opens the module's general help file (in apppath) while speech is off, at
    // form_helpcontextid, under warningtitle when that is not empty.
    bool PostProcess_Screen_or_Grid(const std::string& locmodule, const std::string& locscreenname, bool& ppcancel,
                                    bool Specialform, bool gridpostproc, const std::string& locfieldname,
                                    const std::string& apppath, bool dasmain_pub_postprocessscreen,
                                    const std::string& warningtitle, std::int16_t form_helpcontextid,
                                    const KORLArulefire& engine, const RuleTable& rules, RuleCall& call,
                                    RuleValueTarget& target, DerivedCaseRows& derived);

    // Shows arr_warning from element 1 on in the window, with help and caption as above. True
    // when the user chose "Return to Data Entry"; false without lines to show and on a failure.
    bool PostProcess_Display_Warnings(const std::vector<std::string>& arr_warning, const std::string& warningtitle,
                                      const std::string& apppath, const std::string& help_general_file,
                                      std::int16_t form_helpcontextid);

private:
    WarningsWindow& window_;
    ScreenPostProcessHook& hook_;
};

} // namespace equations
