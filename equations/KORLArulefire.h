#pragma once

#include "equations/CaseValueSource.h"
#include "equations/KORLAequat.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"

#include "dictionary/EquationFields.h"
#include "dictionary/ModuleOptions.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// What every rule evaluation of one runner call shares: the open case, the value being entered
// (or "GETVALUE"), the grid row being edited, the unable-to-determine character and the trace.
struct RuleCall {
    explicit RuleCall(CaseValueSource& source) : values(source) {}

    // Every runner call starts here: the value being entered, and an empty evaluator cache, since
    // the case, the grid row or the value may have changed since the last call.
    void startRun(const std::string& data)
    {
        locdata = data;
        lastequation.clear();
        lastequationresult = 0;
    }

    CaseValueSource& values;
    std::string locdata = "GETVALUE";
    std::vector<std::string> multarrayfield;
    std::vector<std::string> multarrayvalue;
    std::string gl_UTDchar;
    // -1 writes three trace lines per evaluated rule into debugarr.
    std::int16_t lgoptionsdebugon = 0;
    std::vector<std::string>* debugarr = nullptr;
    // The one-entry cache of the evaluator; emptied by startRun.
    std::string lastequation;
    std::int16_t lastequationresult = 0;

    // What wording a rule for the user needs: the dictionary's MASTER, the ICD-9 database
    // (Find_ICD9_Database) and the folders searched for outside option files, each with a
    // trailing separator. Without MASTER a rule reads as its equation text.
    platform::dao::Recordset* MASTER = nullptr;
    std::string icd9path;
    std::string locdir;
    std::string locapppath;

    // The open module and case, for the runners that change what is enabled, shown or stored:
    // the module's options, the screens' fields, its variables (ModuleVariable items), the field objects of the screen
    // shown (clsSuperObject), the screens of the set (clsScreens), the dictionary and medication
    // databases, the medication folder and the case key. Unset outside a data-entry session.
    const dictionary::ModuleOptions* goptions = nullptr;
    const ViewTable* views = nullptr;
    platform::automation::Collection* fields_collection = nullptr;
    platform::automation::Collection* colVariables = nullptr;
    platform::automation::Collection* colScreens = nullptr;
    platform::dao::Database* gdbdiction = nullptr;
    platform::dao::Database* gdbmmeds = nullptr;
    std::string medsPath;
    std::string module_id;
    std::string currentcase;
    std::string reabstraction;
    std::int16_t gl_view_only = 0;
};

// The one entry to the rule engine: finds rules by kind and field in the dictionary's order and
// evaluates them. Holds no state; the engine keeps one for the whole run.
class KORLArulefire : public dictionary::EquationFields {
public:
    // Evaluates one rule's equation with the rule's field (upper case) as the field being
    // entered; with the trace on, appends the tokens, their values and
    // "EquationId;result;expression;".
    bool evaluate_rule(const EquationRule& rule, RuleCall& call) const;

    // The walk of most runners: the rules of a field and kind on a screen, in order, evaluated
    // until one holds; that one, or nullptr.
    const EquationRule* first_rule_that_holds(const RuleTable& rules, const std::string& locfieldname,
                                              const std::string& eventtype, const std::string& locscreenname,
                                              RuleCall& call) const;
    // The walk over a whole kind: every rule of the kind that holds, in order.
    std::vector<const EquationRule*> rules_of_kind_that_hold(const RuleTable& rules, const std::string& eventtype,
                                                             RuleCall& call) const;

    // The rule's equation as a sentence for the user (KORLAequat::equation_screaming_english).
    std::string rule_sentence(const EquationRule& rule, const RuleCall& call) const;

    // The fields an equation reads (KORLAequat::equation_screaming_fields).
    std::vector<std::string> Get_Fields_In_Equation(const std::string& eqstrin,
                                                    platform::dao::Recordset& locdrivtabl) override;

private:
    KORLAequat equat_;
};

} // namespace equations
