#pragma once

// What a class's type library says of one of its interfaces: its name, its identifier and its
// members in interface order, each with its parameters' names and types as late-bound callers see
// them.

#include <string>
#include <vector>

namespace platform::automation {

struct ParameterDescription {
    std::string name;
    std::string type;
};

struct MemberDescription {
    std::string name;
    std::vector<ParameterDescription> parameters;
    // Empty for a member that returns nothing.
    std::string result;
};

struct InterfaceDescription {
    std::string name;
    std::string interfaceId;
    std::vector<MemberDescription> members;
};

} // namespace platform::automation
