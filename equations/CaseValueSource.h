#pragma once

#include "platform/dao/Recordset.h"

#include <optional>
#include <string>

namespace equations {

// What the equation evaluator reads of the open case and its dictionary. The data-entry session
// implements it over the values it already holds in memory, so an evaluation runs no query.
// Field and screen names arrive as the equation writes them; compare them without regard to case.
class CaseValueSource {
public:
    virtual ~CaseValueSource() = default;

    // The stored value of a field of the case, as text; empty for a Null value and for a field
    // the case does not have.
    virtual std::string fieldValue(const std::string& fieldname) = 0;

    // The state of a screen of the set for a screen token, computed without writing anything:
    // filled means post-processing the screen would find no problem, empty that no field of the
    // screen holds data. A screen whose state is being computed already (a screen token met
    // while evaluating that screen) counts as not filled and not empty: ScreenStates does that.
    enum class ScreenTest { Filled, Empty };
    virtual bool screenState(const std::string& screenname, ScreenTest test) = 0;

    // Whether the case holds any row in one of its list (grid) tables; false for a table the case
    // does not have.
    virtual bool hasRows(const std::string& table) = 0;

    // The case's rows of one of its tables, for walking a grid's rows; nullptr for a table the
    // case does not have.
    virtual platform::dao::Recordset* caseTable(const std::string& table) = 0;

    // The dictionary's FieldData of a field (";"-terminated part names of a multi-number field);
    // empty when the field is not in the dictionary.
    virtual std::string fieldData(const std::string& fieldname) = 0;

    // The value of a number-with-units field converted from one unit to another of its unit
    // group and rounded to the field; nothing when the field has no unit group.
    virtual std::optional<std::string> convertUnits(const std::string& fieldname, const std::string& value,
                                                    const std::string& fromUnit, const std::string& toUnit) = 0;
};

} // namespace equations
