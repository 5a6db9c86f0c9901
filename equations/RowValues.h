#pragma once

#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace equations {

// A column of the current row of a dictionary table as the rule engine holds it: Null reads as
// empty text, 0 or false.
inline std::string textOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return value.isNull() ? std::string() : value.toString();
}

inline std::int64_t numberOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return value.isNull() ? 0 : value.toInteger();
}

inline bool flagOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return !value.isNull() && value.toBool();
}

} // namespace equations
