#pragma once

// An open database as an automation object reference: what a member called by name receives for
// an argument that is the engine's database. It refers to the same open file as the handle it was
// made from.

#include "platform/automation/AutomationObject.h"
#include "platform/dao/Database.h"

namespace platform::dao {

class DatabaseObject final : public automation::AutomationObject {
public:
    explicit DatabaseObject(Database database);
    // Out of line, so that the type is defined once for every library that passes or reads one.
    ~DatabaseObject() override;

    Database& database() noexcept { return database_; }

private:
    Database database_;
};

} // namespace platform::dao
