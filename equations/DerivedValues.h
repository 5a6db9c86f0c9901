#pragma once

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"

#include "platform/dao/Variant.h"

#include <string>
#include <vector>

namespace equations {

// Derived values: the DERIVEIF and DERIVALL rules of a variable carry in their tag an UPDATE of
// the variable's storage table, which runs on the open case's rows only.

// Told when derive statements have changed the open case's rows, so that whatever holds values
// read from those tables reads them again. Called once per run, after its last statement.
class DerivedCaseRows {
public:
    virtual ~DerivedCaseRows() = default;
    // The storage tables written to, each named once, in the order they were first written.
    virtual void caseRowsChanged(const std::vector<std::string>& tables) = 0;
};

// The statement of a derive rule's tag: what follows its first ":", or the whole tag without one.
std::string Derive_Statement_Of(const std::string& tag);

// A derive statement limited to one case, ready to run, or the reason it may not run.
struct CaseStatement {
    bool accepted = false;
    std::string sql;
    platform::dao::Params params;
    std::string refusal;
};

// Accepts only one UPDATE of the table (no other table, schema or conflict clause, no alias, no
// comments, no parameters or RETURNING, ORDER BY or LIMIT clause of its own) and adds the case
// condition: "WHERE (<its condition>) AND QID = ? AND REABSTRA = ?", or " WHERE QID = ? AND
// REABSTRA = ?" without a condition. When the statement reads other tables in a FROM clause
// (where its INNER JOINs stand) both columns are qualified with the table. Keywords are found
// without regard to case, never inside texts, quoted names or parentheses.
CaseStatement Scope_Derive_Statement(const std::string& statement, const std::string& table,
                                     const std::string& currentcase, const std::string& reabstraction);

// Runs the derive rules of the variable locopt, or of every variable when locopt is "ALL", on the
// case of call (currentcase, reabstraction) in the case-data file locdataconnect. Rules of the
// module's derive screen (module id in lower case, "deriv") and rules with an empty statement are
// passed by. One variable's rules run in the dictionary's order of that variable's rules; "ALL"
// runs in the order of the table. For one variable, the screenname of each rule that ran on the
// screen currscreen (without regard to case) is appended to arr_fields. A statement that is
// refused or fails is reported and the next rule runs. Nothing runs in a view-only case. When
// anything ran, changed hears of it. True when every rule selected ran.
bool Run_Derive_Updates_Onscreen(const std::string& locdataconnect, const std::string& locopt,
                                 const std::string& currscreen, std::vector<std::string>& arr_fields,
                                 DerivedCaseRows& changed, const RuleTable& rules, RuleCall& call);

// Runs the derive rules of every variable of the rederive list locfieldnames (names each followed
// by ";"; text after the last ";" is no name) in the list's order, as Run_Derive_Updates_Onscreen
// does for one variable; changed hears once, at the end. True when every rule selected ran.
bool RunDerivedVariables(const std::string& locfieldnames, const std::string& currentscreen,
                         std::vector<std::string>& arr_fields, const std::string& locdataconnect,
                         DerivedCaseRows& changed, const RuleTable& rules, RuleCall& call);

} // namespace equations
