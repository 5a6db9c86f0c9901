#pragma once

#include "equations/CaseValueSource.h"
#include "equations/KORLArulefire.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace equationstest {

// A case held in maps: field values, screen states, multi-number parts and one unit factor.
class FakeCase : public equations::CaseValueSource {
public:
    std::map<std::string, std::string> fields;
    std::set<std::string> filledScreens;
    std::set<std::string> emptyScreens;
    std::map<std::string, std::string> fieldDataOf;
    // List tables that hold rows.
    std::set<std::string> tablesWithRows;
    // Case tables by name, for grid walks.
    std::map<std::string, platform::dao::Recordset*> tables;
    // Fields with units: pounds to kilograms.
    std::set<std::string> unitFields;
    int reads = 0;

    std::string fieldValue(const std::string& fieldname) override
    {
        ++reads;
        auto found = fields.find(fieldname);
        return found == fields.end() ? std::string() : found->second;
    }

    bool screenState(const std::string& screenname, ScreenTest test) override
    {
        return (test == ScreenTest::Filled ? filledScreens : emptyScreens).count(screenname) > 0;
    }

    bool hasRows(const std::string& table) override { return tablesWithRows.count(table) > 0; }

    platform::dao::Recordset* caseTable(const std::string& table) override
    {
        auto found = tables.find(table);
        return found == tables.end() ? nullptr : found->second;
    }

    std::string fieldData(const std::string& fieldname) override
    {
        auto found = fieldDataOf.find(fieldname);
        return found == fieldDataOf.end() ? std::string() : found->second;
    }

    std::optional<std::string> convertUnits(const std::string& fieldname, const std::string& value,
                                            const std::string& fromUnit, const std::string& toUnit) override
    {
        if (!unitFields.count(fieldname) || fromUnit != "LB" || toUnit != "KG") {
            return std::nullopt;
        }
        try {
            return std::to_string(std::stod(value) * 0.5);
        } catch (const std::exception&) {
            return std::string("bad");
        }
    }
};

// A runner call over the case with "X" for unable to determine and the trace into debugarr.
inline equations::RuleCall ruleCallOver(FakeCase& values, std::vector<std::string>& debugarr, std::int16_t debug = 0)
{
    equations::RuleCall call{values};
    call.gl_UTDchar = "X";
    call.lgoptionsdebugon = debug;
    call.debugarr = &debugarr;
    return call;
}

} // namespace equationstest
