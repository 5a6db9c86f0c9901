#pragma once

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace equations {

// One rule: a row of the dictionary table EQUATIONS (Null read as empty).
struct EquationRule {
    std::string EquationId;
    std::string fieldname;
    std::string eventtype;
    std::int32_t order = 0;
    std::string screenname;
    std::string equation;
    std::string actionfieldname;
    std::string savevalue;
    std::string EditMode;
    std::string message;
    std::string tag;
};

// The module's rules, read once when a case opens and walked in memory in the order of the
// dictionary's indexes, so a rule walk runs no query and nested walks share no cursor.
class RuleTable {
public:
    RuleTable() = default;
    RuleTable(RuleTable&&) noexcept = default;
    RuleTable& operator=(RuleTable&&) noexcept = default;
    // Rules are handed out by address; a copy would hand out the original's.
    RuleTable(const RuleTable&) = delete;
    RuleTable& operator=(const RuleTable&) = delete;

    // Every row of EQUATIONS. Throws the database layer's error when the table cannot be read.
    static RuleTable load(platform::dao::Database& dictionary);

    // In the table's own order.
    const std::vector<EquationRule>& rows() const { return rows_; }

    // The rules of a field (fieldname equal without regard to case), in the order of the index
    // FIELDNAMEEVENTTYPEORDER: by kind, then by order.
    const std::vector<const EquationRule*>& rulesOfField(std::string_view fieldname) const;
    // The rules of a kind (eventtype equal without regard to case), in the order of the index
    // EVENTTYPE.
    const std::vector<const EquationRule*>& rulesOfKind(std::string_view eventtype) const;
    // The rules of a field and kind that apply on a screen: their screenname is the screen
    // (without regard to case) or "allall"; in the order of rulesOfField.
    std::vector<const EquationRule*> rulesFor(std::string_view fieldname, std::string_view eventtype,
                                              std::string_view screenname) const;

private:
    std::vector<EquationRule> rows_;
    std::unordered_map<std::string, std::vector<const EquationRule*>> byField_;
    std::unordered_map<std::string, std::vector<const EquationRule*>> byKind_;
};

} // namespace equations
