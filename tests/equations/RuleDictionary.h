#pragma once

#include "platform/dao/dao.h"

#include <filesystem>
#include <string>

namespace equationstest {

// A dictionary database in a temporary folder with the product's EQUATIONS, MASTER, VIEWS,
// MULTVIEWS and SCREENS tables, holding the rows of the fixture tables beside these tests (a table
// without a fixture stays empty). The folder goes with it.
class RuleDictionary {
public:
    RuleDictionary();
    ~RuleDictionary();
    RuleDictionary(const RuleDictionary&) = delete;
    RuleDictionary& operator=(const RuleDictionary&) = delete;

    platform::dao::Database& database() { return db_; }
    // Adds one more rule row.
    void addRule(const std::string& id, const std::string& field, const std::string& kind, int order,
                 const std::string& screen, const std::string& equation);

private:
    std::filesystem::path folder_;
    platform::dao::Database db_;
};

} // namespace equationstest
