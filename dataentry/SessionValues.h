#pragma once

#include "dataentry/ScreenTabs.h"
#include "dataentry/share_dataentry.h"

#include "equations/CaseValueSource.h"
#include "equations/ScreenStates.h"

#include <map>
#include <memory>
#include <string>

namespace dataentry {

// The open case as the equation evaluator reads it. The values of the case's one-row tables (the
// module's own table and its split tables) are read once into memory and read again only after
// the session's recordsets were requeried, so an evaluation runs no query. Grid tables hold rows,
// not one value: their fields read as empty here (the grid row being edited reaches the
// evaluator on its own).
class SessionValues : public equations::CaseValueSource {
public:
    // screens: the rules that tell a screen's state; none means no screen is filled or empty.
    explicit SessionValues(share_dataentry& session, std::shared_ptr<ScreenChecks> screens = nullptr);

    std::string fieldValue(const std::string& fieldname) override;
    bool screenState(const std::string& screenname, ScreenTest test) override;
    std::string fieldData(const std::string& fieldname) override;
    // Converting between the units of a field's group belongs to the rule engine's unit
    // conversion, which the session does not do: nothing.
    std::optional<std::string> convertUnits(const std::string& fieldname, const std::string& value,
                                            const std::string& fromUnit, const std::string& toUnit) override;

private:
    void readCase();

    share_dataentry& session_;
    std::shared_ptr<ScreenChecks> screens_;
    std::uint64_t readAt_ = 0;
    bool read_ = false;
    std::map<std::string, std::string> values_;    // upper-case field name -> value
    std::map<std::string, std::string> fieldData_; // upper-case field name -> FieldData
    equations::ScreenStates evaluating_;
};

} // namespace dataentry
