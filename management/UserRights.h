#pragma once

#include <string>

namespace management {

// The right a user's tag gives in the main window. The first that the tag holds wins: "S;", then
// "A;", then "V;"; a tag holding none of them (whether it holds "D;" or nothing known) is a
// data-entry user.
enum class UserRight { SystemsAdministrator, ClinicalSupervisor, DataEntry, ViewOnly };

inline UserRight userRight(const std::string& tag)
{
    if (tag.find("S;") != std::string::npos) {
        return UserRight::SystemsAdministrator;
    }
    if (tag.find("A;") != std::string::npos) {
        return UserRight::ClinicalSupervisor;
    }
    if (tag.find("V;") != std::string::npos) {
        return UserRight::ViewOnly;
    }
    return UserRight::DataEntry;
}

// Systems administrators and clinical supervisors.
inline bool isSupervisor(UserRight right)
{
    return right == UserRight::SystemsAdministrator || right == UserRight::ClinicalSupervisor;
}

} // namespace management
