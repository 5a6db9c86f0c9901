/*
 * Runs stored rule equations for the rule runners by handing each rule, together with the caller's
 * RuleCall, to the evaluator. The two walks take their rules from the RuleTable in the order it
 * gives them and pass each through evaluate_rule, which also writes the trace. The evaluator's
 * one-entry cache lives in the RuleCall, so startRun has to come before a walk whenever the case,
 * the grid row or the entered value has changed. The remaining methods ask the same evaluator for
 * a rule's wording or for the fields it reads.
 */
#include "equations/KORLArulefire.h"

#include "equations/EquationText.h"
#include "equations/basEquation.h"
#include "shell/shareable.h"

namespace equations {

bool KORLArulefire::evaluate_rule(const EquationRule& rule, RuleCall& call) const
{
    std::string expression;
    std::string raw;
    std::string tokens;
    std::string tokenValues;
    // The cache pair goes in by reference, so neighbouring rules with the same equation text are
    // evaluated once per run.
    const bool holds = equat_.equation_screaming_parse(
        rule.equation, expression, call.values, call.lastequation, call.lastequationresult, call.locdata,
        shell::toUpperAscii(rule.fieldname), raw, tokens, tokenValues, call.multarrayfield, call.multarrayvalue,
        call.gl_UTDchar, call.lgoptionsdebugon);
    if (call.lgoptionsdebugon == -1 && call.debugarr) {
        Add_Debug_Line(text::trim(tokens), *call.debugarr);
        Add_Debug_Line(text::trim(tokenValues), *call.debugarr);
        // A rule R7 that holds and whose filled-in clauses read X is traced as "R7;True;X;".
        Add_Debug_Line(text::trim(rule.EquationId) + ";" + (holds ? "True" : "False") + ";" + text::trim(expression) + ";",
                       *call.debugarr);
    }
    return holds;
}

const EquationRule* KORLArulefire::first_rule_that_holds(const RuleTable& rules, const std::string& locfieldname,
                                                         const std::string& eventtype,
                                                         const std::string& locscreenname, RuleCall& call) const
{
    // Rules after the first that holds are not evaluated, so they leave no trace lines either. The
    // returned pointer is the table's own and is not a copy.
    for (const EquationRule* rule : rules.rulesFor(locfieldname, eventtype, locscreenname)) {
        if (evaluate_rule(*rule, call)) {
            return rule;
        }
    }
    return nullptr;
}

std::vector<const EquationRule*> KORLArulefire::rules_of_kind_that_hold(const RuleTable& rules,
                                                                        const std::string& eventtype,
                                                                        RuleCall& call) const
{
    // Results are collected before the caller acts on any of them, so acting on one rule cannot
    // change how the others of this walk come out.
    std::vector<const EquationRule*> holding;
    for (const EquationRule* rule : rules.rulesOfKind(eventtype)) {
        if (evaluate_rule(*rule, call)) {
            holding.push_back(rule);
        }
    }
    return holding;
}

std::string KORLArulefire::rule_sentence(const EquationRule& rule, const RuleCall& call) const
{
    if (call.MASTER == nullptr) {
        return rule.equation;
    }
    return equat_.equation_screaming_english(rule.equation, *call.MASTER, call.icd9path, call.gl_UTDchar, call.locdir,
                                             call.locapppath);
}

std::vector<std::string> KORLArulefire::Get_Fields_In_Equation(const std::string& eqstrin,
                                                               platform::dao::Recordset& locdrivtabl)
{
    // The evaluator appends and stops at a failure, so the list starts empty here and may come
    // back incomplete.
    std::vector<std::string> arr_token;
    equat_.equation_screaming_fields(eqstrin, locdrivtabl, arr_token);
    return arr_token;
}

} // namespace equations
