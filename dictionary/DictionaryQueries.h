#pragma once

// The named dictionary queries: statements over MASTER, VIEWS, SCREENS, SCREENSETS, MULTVIEWS,
// EQUATIONS and fieldclasses, chosen by name, with their values bound.

#include "dictionary/Statement.h"

#include "platform/dao/Database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

// The statement of the named query with its parameters (values in order, then the condition of
// the queries that take one). Nothing for a name not in the table, too few values or a missing
// or unsafe condition. Columns of a join that share a name come as "TABLE.column" (MASTER.fieldname,
// VIEWS.order ...), the others under their own name; the database supplies the column lists.
// columns, when given, is the select list instead (the engine's own constant text).
std::optional<Statement> namedDictionaryQuery(platform::dao::Database& db, std::string_view name,
                                              const std::vector<std::string>& values, const Condition* condition,
                                              const char* columns = nullptr);

} // namespace dictionary
