#pragma once

#include "dictionary/EquationFields.h"
#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/StorageLayout.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dictionary {

// The loader of a module's variables: their storage tables and position numbers, the rule flags
// of each, the skip lists and the re-derive lists. The dictionary is read with a few queries in
// index order; no query is made per variable.
class ModuleVariables {
public:
    explicit ModuleVariables(EquationFields& equationFields) : equationFields_(equationFields) {}

    // Fills fields_collection (ModuleVariable items keyed by field name, in load order) and
    // returns the storage tables in tables, each followed by ";". False at the first failure to
    // read the dictionary; the variables added so far stay.
    bool LoadVariables(const std::string& moduleid, const ModuleOptions& options,
                       platform::automation::Collection& fields_collection, std::string& tables);

    // The rows that decide the split of the module (no derive pass when withDerive is false).
    static ModuleLayoutRows readLayoutRows(platform::dao::Database& dictionary, const std::string& moduleid,
                                           bool withDerive);

private:
    struct EquationRow {
        std::string EquationId;
        std::string fieldname;
        std::string eventtype;
        std::string actionfieldname;
    };
    // EQUATIONS read once in the order of its index FIELDNAMEEVENTTYPEORDER, grouped by source
    // field and by action field (names in upper case).
    struct EquationIndex {
        std::map<std::string, std::vector<EquationRow>> byField;
        std::map<std::string, std::vector<EquationRow>> byActionField;
        bool anySkip = false;
    };
    static EquationIndex readEquations(platform::dao::Database& dictionary);

    void AddVariable(const Placement& placement, const EquationIndex& equations,
                     platform::automation::Collection& fields_collection, std::string& tables);
    bool loadCompiled(platform::dao::Database& dictionary, platform::automation::Collection& fields_collection,
                      std::string& tables);
    void BuildSkipRules(const EquationIndex& equations);
    void BuildRederiveLists(platform::dao::Database& dictionary, const std::string& moduleid,
                            const platform::automation::Collection& fields_collection);

    EquationFields& equationFields_;
    // The variables added, in collection order: position p is element p - 1.
    std::vector<std::shared_ptr<ModuleVariable>> added_;
    std::map<std::string, std::size_t> positionOf_; // upper-case name -> 1-based position
};

} // namespace dictionary
