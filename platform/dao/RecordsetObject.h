#pragma once

// A recordset as an automation object reference: what a member called by name receives for an
// argument that is the engine's recordset. The object owns the recordset; the caller goes on
// using it through recordset() after the call.

#include "platform/automation/AutomationObject.h"
#include "platform/dao/Recordset.h"

namespace platform::dao {

class RecordsetObject final : public automation::AutomationObject {
public:
    explicit RecordsetObject(Recordset recordset);
    // Out of line, so that the type is defined once for every library that passes or reads one.
    ~RecordsetObject() override;

    Recordset& recordset() noexcept { return recordset_; }

private:
    Recordset recordset_;
};

} // namespace platform::dao
