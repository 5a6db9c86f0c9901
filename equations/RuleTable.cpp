/*
 * Reads the EQUATIONS rows once into a vector and builds two maps of pointers into it, one keyed
 * by upper-case fieldname and one by upper-case eventtype. The order inside each list comes from
 * walking the same recordset again under a table index and translating the ids back to the rows in
 * memory. After loading, lookups touch only these containers; rulesFor filters the list that
 * rulesOfField returns. The pointers hold only as long as the row vector is neither changed nor
 * destroyed.
 */
#include "equations/RuleTable.h"

#include "equations/EquationText.h"
#include "equations/RowValues.h"
#include "shell/shareable.h"

namespace equations {

namespace {

EquationRule ruleOf(platform::dao::Recordset& rs)
{
    EquationRule rule;
    rule.EquationId = textOf(rs, "EquationId");
    rule.fieldname = textOf(rs, "fieldname");
    rule.eventtype = textOf(rs, "eventtype");
    rule.order = static_cast<std::int32_t>(numberOf(rs, "order"));
    rule.screenname = textOf(rs, "screenname");
    rule.equation = textOf(rs, "equation");
    rule.actionfieldname = textOf(rs, "actionfieldname");
    rule.savevalue = textOf(rs, "savevalue");
    rule.EditMode = textOf(rs, "EditMode");
    rule.message = textOf(rs, "message");
    rule.tag = textOf(rs, "tag");
    return rule;
}

// The EquationIds of the table's rows in the order of one of its indexes.
std::vector<std::string> idsInIndexOrder(platform::dao::Recordset& rs, std::string_view index)
{
    // Ids are collected rather than rows, so that the index walk can be mapped to the rows already
    // held instead of reading them twice.
    std::vector<std::string> ids;
    rs.setIndex(index);
    if (rs.EOF_()) {
        return ids;
    }
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        ids.push_back(shell::toUpperAscii(textOf(rs, "EquationId")));
    }
    return ids;
}

// The lookups return references, so a miss needs an empty list that outlives the call.
const std::vector<const EquationRule*> noRules;

} // namespace

RuleTable RuleTable::load(platform::dao::Database& dictionary)
{
    RuleTable table;
    platform::dao::Recordset rs = dictionary.OpenRecordset("EQUATIONS", platform::dao::dbOpenTable);
    std::unordered_map<std::string, const EquationRule*> byId;
    for (; !rs.EOF_(); rs.MoveNext()) {
        table.rows_.push_back(ruleOf(rs));
    }
    // Addresses may be taken only now that rows_ has stopped growing: a later push_back could move
    // the rows and leave the maps dangling. Returning the table is harmless, since moving a vector
    // keeps its elements in place.
    for (const EquationRule& rule : table.rows_) {
        byId.emplace(shell::toUpperAscii(rule.EquationId), &rule);
    }
    for (const std::string& id : idsInIndexOrder(rs, "FIELDNAMEEVENTTYPEORDER")) {
        const EquationRule* rule = byId.at(id);
        table.byField_[shell::toUpperAscii(rule->fieldname)].push_back(rule);
    }
    for (const std::string& id : idsInIndexOrder(rs, "EVENTTYPE")) {
        const EquationRule* rule = byId.at(id);
        table.byKind_[shell::toUpperAscii(rule->eventtype)].push_back(rule);
    }
    rs.Close();
    return table;
}

const std::vector<const EquationRule*>& RuleTable::rulesOfField(std::string_view fieldname) const
{
    const auto found = byField_.find(shell::toUpperAscii(fieldname));
    return found == byField_.end() ? noRules : found->second;
}

const std::vector<const EquationRule*>& RuleTable::rulesOfKind(std::string_view eventtype) const
{
    const auto found = byKind_.find(shell::toUpperAscii(eventtype));
    return found == byKind_.end() ? noRules : found->second;
}

std::vector<const EquationRule*> RuleTable::rulesFor(std::string_view fieldname, std::string_view eventtype,
                                                     std::string_view screenname) const
{
    std::vector<const EquationRule*> rules;
    const std::string kind = shell::toUpperAscii(eventtype);
    const std::string screen = shell::toUpperAscii(screenname);
    // The candidates come in index order and are only filtered, so the result keeps that order.
    // The text "allall" is matched exactly as written, while screen names are matched without
    // regard to case.
    for (const EquationRule* rule : rulesOfField(fieldname)) {
        const bool onScreen = rule->screenname == "allall" || shell::toUpperAscii(rule->screenname) == screen;
        if (shell::toUpperAscii(rule->eventtype) == kind && onScreen) {
            rules.push_back(rule);
        }
    }
    return rules;
}

} // namespace equations
