#pragma once

#include "dataentry/ScreenTabs.h"
#include "dataentry/share_dataentry.h"

#include "equations/CaseValueSource.h"
#include "equations/ScreenStates.h"
#include "equations/UnitConversion.h"

#include <map>
#include <memory>
#include <optional>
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
    // evaluating: the screens whose state is being computed, shared by the nested runs that
    // compute it; none gives the values a guard of their own.
    explicit SessionValues(share_dataentry& session, std::shared_ptr<ScreenChecks> screens = nullptr,
                           std::shared_ptr<equations::ScreenStates> evaluating = nullptr);

    std::string fieldValue(const std::string& fieldname) override;
    bool screenState(const std::string& screenname, ScreenTest test) override;
    bool hasRows(const std::string& table) override;
    platform::dao::Recordset* caseTable(const std::string& table) override;
    std::string fieldData(const std::string& fieldname) override;
    // The rule engine's unit conversion over the session's dictionary, rounded to the field.
    // The dictionary's unit groups and factors are read at the first conversion and held with
    // the MASTER rows already read, so later evaluations convert without a query.
    std::optional<std::string> convertUnits(const std::string& fieldname, const std::string& value,
                                            const std::string& fromUnit, const std::string& toUnit) override;

private:
    // What the evaluator reads of a field's MASTER row, read once per field.
    struct MasterRow {
        std::string fieldData;
        std::optional<equations::UnitField> unitField;
    };
    void readCase();
    const MasterRow& masterRow(const std::string& fieldname);

    share_dataentry& session_;
    std::shared_ptr<ScreenChecks> screens_;
    std::uint64_t readAt_ = 0;
    bool read_ = false;
    std::map<std::string, std::string> values_;    // upper-case field name -> value
    std::map<std::string, MasterRow> masterRows_; // upper-case field name -> its row
    std::unique_ptr<equations::HeldUnitTables> unitTables_;
    std::shared_ptr<equations::ScreenStates> evaluating_;
};

} // namespace dataentry
