#pragma once

// A case-mix grouper of one grouping version: it takes a whole fixed-width record, reads the
// items its tables name, and gives the group with the scores it came from. It never fails on a
// record; a record it cannot group gets an error code and a blank group. A missing grouping
// table is a failure of Compute.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/grouper/GroupingTables.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::grouper {

// What one computation gives.
struct Grouping {
    std::string errorCode;
    std::string category;
    std::string cellNumber;
    std::optional<int> motorScore;
    std::optional<int> cognitiveScore;
    std::optional<int> age;
    std::string cmg;
};

// Groups the record by the tables; pure, for callers that hold the tables.
Grouping groupRecord(const std::string& record, const GroupingTables& tables);

class CaseMixGrouper : public automation::AutomationObject {
public:
    using TablesSource = std::function<const GroupingTables&()>;

    // The grouper of the version, reading CMG.MDB beside its library.
    explicit CaseMixGrouper(std::string version);
    // The same over other tables (for tests).
    explicit CaseMixGrouper(TablesSource tables);

    const automation::MemberTable& members() const override;

    // The members, in slot order.
    void Clear();
    void SetRecord(const std::string& record);
    void Compute();
    std::string ErrorCode() const { return result_.errorCode; }
    std::string CmgVersion() const { return cmgVersion_; }
    std::string GrouperVersion() const { return grouperVersion_; }
    std::string Category() const { return result_.category; }
    std::string CellNumber() const { return result_.cellNumber; }
    automation::Variant MotorScore() const;
    automation::Variant CognitiveScore() const;
    automation::Variant Age() const;
    std::string Cmg() const { return result_.cmg; }

private:
    TablesSource tables_;
    std::string record_;
    Grouping result_;
    std::string cmgVersion_;
    std::string grouperVersion_;
};

// Registers the class of the version under its identity (see GrouperClasses.h).
void registerGrouperClass(automation::ClassRegistry& registry, const std::string& version);

} // namespace platform::grouper
