#pragma once

#include "platform/automation/AutomationObject.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lookup {

// The facility that uses the installation, and its agent (the firm that prepares its
// submissions): 24 texts, empty in a new record. By name it answers its 24 properties, Validate
// and IsDifferent, as callers in other deliverables reach it.
class clsFacility : public platform::automation::AutomationObject {
public:
    // Key of the facility row; not stored in a column.
    std::string ID;
    std::string FedID;
    std::string StateID;
    std::string LocalID;
    std::string Name;
    std::string StreetAddress1;
    std::string City;
    std::string State;
    std::string ZipCode;
    std::string Contact;
    std::string ContactPhone;
    std::string StreetAddress2;
    std::string ContactPhoneExt;
    std::string AgentID;
    std::string AgentName;
    std::string AgentAddress1;
    std::string AgentAddress2;
    std::string AgentCity;
    std::string AgentState;
    std::string AgentZipCode;
    std::string AgentContact;
    std::string AgentContactPhone;
    std::string AgentContactPhoneExt;
    // No routine sets or stores it.
    std::string VendorID;

    clsFacility() = default;
    clsFacility(const clsFacility&) = default;
    clsFacility& operator=(const clsFacility&) = default;

    // The properties in the order of the class's interface slots.
    struct Property {
        std::string_view name;
        std::string clsFacility::*text;
    };
    static const std::array<Property, 24>& properties();

    // Checks the record: each failed rule appends its message. On failure errmsg holds exactly
    // the messages, in rule order (the array of lower bound 1 as a vector from 0); when every rule
    // passes it is left as the caller passed it.
    bool Validate(std::vector<std::string>& errmsg) const;

    // True when a text of the facility part differs from locfacility (exactly: case and blanks
    // count); isagtdifferent tells the same of the agent part. Both parts are always compared.
    bool IsDifferent(const clsFacility& locfacility, bool& isagtdifferent) const;

    const platform::automation::MemberTable& members() const override;
};

} // namespace lookup
