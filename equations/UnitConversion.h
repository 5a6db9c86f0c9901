#pragma once

// What converting a number between the units of a unit group reads of the dictionary: the unit
// field's MASTER row, the groups (tblConvertGroups) and the factors (tblConvertFactors).

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace equations {

// The MASTER columns of a field that a conversion uses.
struct UnitField {
    std::string group;  // MASTER.convert: the unit group's name
    std::int16_t length = 0;
    std::string format; // MASTER.Fieldformat
};

// The unit field of the MASTER row the recordset stands on; nothing when it names no group.
std::optional<UnitField> unitFieldOf(platform::dao::Recordset& master);

class UnitTables {
public:
    virtual ~UnitTables() = default;
    // The group number of a group name; nothing when the dictionary has no such group.
    virtual std::optional<std::int16_t> groupNumber(const std::string& name) = 0;
    // The factor from one unit to another of a group; nothing when the pair is not there.
    virtual std::optional<double> factor(std::int16_t group, const std::string& fromUnit,
                                         const std::string& toUnit) = 0;
};

// Asks the dictionary on every call.
class DictionaryUnitTables : public UnitTables {
public:
    explicit DictionaryUnitTables(platform::dao::Database& dictionary) : dictionary_(dictionary) {}
    std::optional<std::int16_t> groupNumber(const std::string& name) override;
    std::optional<double> factor(std::int16_t group, const std::string& fromUnit, const std::string& toUnit) override;

private:
    platform::dao::Database& dictionary_;
};

// Both tables read once and held, for a session that converts while it evaluates. Tables that
// cannot be read hold nothing, so every conversion over them finds no group.
class HeldUnitTables : public UnitTables {
public:
    explicit HeldUnitTables(platform::dao::Database& dictionary);
    std::optional<std::int16_t> groupNumber(const std::string& name) override;
    std::optional<double> factor(std::int16_t group, const std::string& fromUnit, const std::string& toUnit) override;

private:
    std::map<std::string, std::int16_t> groups_; // upper-case name -> number
    std::map<std::tuple<std::int16_t, std::string, std::string>, double> factors_; // units in upper case
};

} // namespace equations
