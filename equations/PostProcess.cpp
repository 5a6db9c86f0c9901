#include "equations/PostProcess.h"

#include "equations/EquationText.h"

#include "shell/shareable.h"

#include <exception>

namespace equations {

bool Is_Field_Mandatory(const std::string& fieldname, const KORLArulefire& engine, const RuleTable& rules,
                        RuleCall& call)
{
    try {
        call.locdata = "GETVALUE";
        for (const EquationRule* rule : rules.rulesOfField(text::trim(fieldname))) {
            if (shell::toUpperAscii(rule->eventtype) == "PPMANDATORY" && engine.evaluate_rule(*rule, call)) {
                return true;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

void Run_Equation_Postproc(std::vector<std::string>& loclist, const std::string& locscreenname, bool additemstolist,
                           const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    try {
        call.locdata = "GETVALUE";
        const std::string screen = shell::toLowerAscii(locscreenname);
        for (const EquationRule* rule : rules.rulesOfKind("PPWARN")) {
            if (shell::toLowerAscii(rule->screenname) != screen) {
                continue;
            }
            // This pass writes its own trace: two empty lines and the raw equation.
            const std::int16_t traced = call.lgoptionsdebugon;
            call.lgoptionsdebugon = 0;
            const bool holds = engine.evaluate_rule(*rule, call);
            call.lgoptionsdebugon = traced;
            if (traced == -1 && call.debugarr) {
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line(text::trim(rule->EquationId) + ";" + (holds ? "True" : "False") + ";" + rule->equation +
                                   ";",
                               *call.debugarr);
            }
            if (!holds || !additemstolist) {
                continue;
            }
            std::string line = "WARNING: " + rule->message;
            if (shell::toUpperAscii(rule->tag).find("EDITMSGONLY;") == std::string::npos) {
                line += " (" + engine.rule_sentence(*rule, call) + ")";
            }
            loclist.push_back(line);
        }
    } catch (const std::exception&) {
        // The list keeps the lines written so far.
    }
}

} // namespace equations
