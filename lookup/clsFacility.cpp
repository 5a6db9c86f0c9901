/*
 * Checks a facility record before use, compares two such records, and offers both operations and
 * the text properties by name through an automation member table. One property list drives the
 * table's getters and setters, while the rules and comparisons name their fields directly.
 * Validate gathers the messages of every broken rule instead of stopping at the first, so the user
 * can correct them together. Comparison keeps facility and agent differences apart, one as the
 * result and the other through a reference argument.
 */
#include "lookup/clsFacility.h"

#include "lookup/LookupShell.h"

#include "resources/StringTable.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"

#include <algorithm>
#include <cstddef>

namespace lookup {

namespace {

using platform::automation::Arguments;
using platform::automation::MemberTable;
using platform::automation::Variant;

// A single dash, or exactly as many dashes as the field's box holds.
bool isDashOrAllDashes(const std::string& trimmed, std::size_t maximumLength)
{
    if (trimmed == "-") {
        return true;
    }
    // With a box of 20, twenty dashes are caught, but two dashes pass as ordinary text. The caller
    // trims first, so surrounding blanks don't affect the count.
    return trimmed.size() == maximumLength &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c == '-'; });
}

// A string number that can't be loaded gives "". The rule still adds that empty message, so
// validation fails all the same.
std::string text(int stringNumber)
{
    return std::string(resources::loadString(stringNumber).value_or(""));
}

// A required field whose dash rule is tested once it is not empty.
struct DashedRule {
    const std::string clsFacility::*field;
    int emptyMessage; // string-table entry
    std::size_t maximumLength;
    const char* dashMessage;
};

// Messages are appended in the order of the tests, and that is the order the caller receives them
// in.
void applyRules(const clsFacility& facility, std::vector<std::string>& messages)
{
    const auto add = [&messages](std::string message) { messages.push_back(std::move(message)); };
    // The tests exclude each other: an empty field gets only its string-table message, a dashed
    // one only the dash message.
    const auto dashed = [&](const DashedRule& rule) {
        const std::string value = shell::trimBlanks(facility.*(rule.field));
        if (value.empty()) {
            add(text(rule.emptyMessage));
        } else if (isDashOrAllDashes(value, rule.maximumLength)) {
            add(rule.dashMessage);
        }
    };

    if (shell::trimBlanks(facility.FedID).empty()) {
        add("Please enter a facility federal provider number.");
    }
    // Tested on the untrimmed text, so a leading or trailing blank is refused too. A number of two
    // blanks gets both this message and the one above; an empty one gets only the one above.
    if (facility.FedID.find_first_of(" -") != std::string::npos) {
        add("Dashes and/or spaces are not allowed in the facility federal provider number.");
    }
    if (shell::trimBlanks(facility.LocalID).empty()) {
        add(text(238));
    }
    dashed({&clsFacility::Name, 234, 50, "The facility name cannot be a dash or all dashes."});
    dashed({&clsFacility::StreetAddress1, 235, 30, "The facility street address cannot be a dash or all dashes."});
    dashed({&clsFacility::City, 236, 20, "The facility city cannot be a dash or all dashes."});
    const std::string state = shell::trimBlanks(facility.State);
    if (state.empty()) {
        add(text(237));
    }
    if (!isValidStateCode(state)) {
        // The code is checked trimmed, but the message quotes the field as it was entered.
        add(text(239) + " (" + facility.State + ")");
    }
    dashed({&clsFacility::ZipCode, 240, 11, "The facility zip code cannot be a dash or all dashes."});
    dashed({&clsFacility::Contact, 241, 30, "The facility contact person name cannot be a dash or all dashes."});
    dashed({&clsFacility::ContactPhone, 242, 10, "The facility contact phone cannot be a dash or all dashes."});
    const std::string agentState = shell::trimBlanks(facility.AgentState);
    // The agent's state is optional: blank passes, and only a filled one must be a valid code.
    if (!agentState.empty() && !isValidStateCode(agentState)) {
        add(text(243) + " (" + facility.AgentState + ")");
    }
}

// The first difference of the texts, in the order given.
bool anyDifferent(const clsFacility& a, const clsFacility& b, std::initializer_list<std::string clsFacility::*> texts)
{
    return std::any_of(texts.begin(), texts.end(), [&](std::string clsFacility::*t) { return a.*t != b.*t; });
}

MemberTable buildMembers()
{
    auto table = MemberTable::of<clsFacility>();
    for (const clsFacility::Property& property : clsFacility::properties()) {
        // The handlers capture this member pointer by value and receive the facility at each call,
        // so one table can serve many objects.
        const auto member = property.text;
        table.get(property.name, [member](clsFacility& facility) { return Variant(facility.*member); });
        table.put(property.name,
                  [member](clsFacility& facility, const Variant& value) { facility.*member = value.toString(); });
    }
    table.method("Validate", 1, [](clsFacility& facility, Arguments args) {
        // The first argument works both ways: messages are taken from a string array, and any
        // other kind of value starts as an empty list.
        std::vector<std::string> messages =
            args[0].kind() == platform::automation::VariantKind::StringArray ? args[0].stringArray()
                                                                              : std::vector<std::string>{};
        const bool valid = facility.Validate(messages);
        if (!valid) {
            // Written back only on failure; a valid facility leaves the caller's argument as it
            // was.
            args[0] = Variant(std::move(messages));
        }
        return Variant(valid);
    });
    table.method("IsDifferent", 2, [](clsFacility& facility, Arguments args) {
        const auto other = args[0].objectAs<clsFacility>();
        if (!other) {
            // The comparison dereferences the other facility, so an argument that yields no
            // clsFacility must end here with an error.
            throw platform::automation::AutomationError(platform::automation::errors::ObjectNotSet);
        }
        bool agentDifferent = false;
        const bool different = facility.IsDifferent(*other, agentDifferent);
        // This argument is output only; whatever the caller passed in it is ignored.
        args[1] = Variant(agentDifferent);
        return Variant(different);
    });
    return table;
}

} // namespace

// The array size is fixed at 24, so adding a property means changing the size here and in the
// class, and adding the field to one of the lists in IsDifferent.
const std::array<clsFacility::Property, 24>& clsFacility::properties()
{
    static const std::array<Property, 24> slots{{
        {"ID", &clsFacility::ID},
        {"FedID", &clsFacility::FedID},
        {"StateID", &clsFacility::StateID},
        {"LocalID", &clsFacility::LocalID},
        {"Name", &clsFacility::Name},
        {"StreetAddress1", &clsFacility::StreetAddress1},
        {"City", &clsFacility::City},
        {"State", &clsFacility::State},
        {"ZipCode", &clsFacility::ZipCode},
        {"Contact", &clsFacility::Contact},
        {"ContactPhone", &clsFacility::ContactPhone},
        {"StreetAddress2", &clsFacility::StreetAddress2},
        {"ContactPhoneExt", &clsFacility::ContactPhoneExt},
        {"AgentID", &clsFacility::AgentID},
        {"AgentName", &clsFacility::AgentName},
        {"AgentAddress1", &clsFacility::AgentAddress1},
        {"AgentAddress2", &clsFacility::AgentAddress2},
        {"AgentCity", &clsFacility::AgentCity},
        {"AgentState", &clsFacility::AgentState},
        {"AgentZipCode", &clsFacility::AgentZipCode},
        {"AgentContact", &clsFacility::AgentContact},
        {"AgentContactPhone", &clsFacility::AgentContactPhone},
        {"AgentContactPhoneExt", &clsFacility::AgentContactPhoneExt},
        {"VendorID", &clsFacility::VendorID},
    }};
    return slots;
}

// Messages are gathered locally and replace errmsg only on failure, so earlier contents are
// neither appended to nor cleared on success.
bool clsFacility::Validate(std::vector<std::string>& errmsg) const
{
    std::vector<std::string> messages;
    try {
        applyRules(*this, messages);
    } catch (const std::exception& failure) {
        // Messages found before the exception are still handed over; if there were none, errmsg
        // keeps its old contents although the result is false.
        if (!messages.empty()) {
            errmsg = messages;
        }
        showMessage(std::string("Error occurred in function clsFacility.Validate:  ") + failure.what());
        return false;
    }
    if (messages.empty()) {
        return true;
    }
    errmsg = std::move(messages);
    return false;
}

// The result covers the facility's own fields only, so a caller must also look at isagtdifferent:
// if only AgentCity differs, the result is false and the flag true. Texts are compared exactly, so
// letter case and blanks count.
bool clsFacility::IsDifferent(const clsFacility& locfacility, bool& isagtdifferent) const
{
    const bool facilityDifferent =
        anyDifferent(*this, locfacility,
                     {&clsFacility::ID, &clsFacility::FedID, &clsFacility::StateID, &clsFacility::LocalID,
                      &clsFacility::Name, &clsFacility::StreetAddress1, &clsFacility::StreetAddress2,
                      &clsFacility::City, &clsFacility::State, &clsFacility::ZipCode, &clsFacility::Contact,
                      &clsFacility::ContactPhone, &clsFacility::ContactPhoneExt, &clsFacility::VendorID});
    isagtdifferent = anyDifferent(*this, locfacility,
                                  {&clsFacility::AgentID, &clsFacility::AgentName, &clsFacility::AgentAddress1,
                                   &clsFacility::AgentAddress2, &clsFacility::AgentCity, &clsFacility::AgentState,
                                   &clsFacility::AgentZipCode, &clsFacility::AgentContact,
                                   &clsFacility::AgentContactPhone, &clsFacility::AgentContactPhoneExt});
    return facilityDifferent;
}

const MemberTable& clsFacility::members() const
{
    // Built on the first call and then shared by all facilities.
    static const MemberTable table = buildMembers();
    return table;
}

} // namespace lookup
