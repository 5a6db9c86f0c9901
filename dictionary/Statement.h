#pragma once

#include "platform/dao/Variant.h"

#include <string>
#include <string_view>

namespace dictionary {

// One SQL statement with its values as bound parameters ("?").
struct Statement {
    std::string sql;
    platform::dao::Params params;
};

// A condition a caller builds from its own constants (rule kinds, flags), placed in a statement
// in parentheses; its values travel as "?" parameters, never as text inside it.
struct Condition {
    std::string text;
    platform::dao::Params params;
};

// A condition text that carries no values of its own: not empty, no quotes, no statement
// separator, no comment.
bool isBoundCondition(std::string_view text);

} // namespace dictionary
