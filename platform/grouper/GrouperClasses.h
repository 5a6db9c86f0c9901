#pragma once

// The four grouper classes: one library per grouping version, each registering one class.

#include "platform/automation/ClassRegistry.h"

#include <array>

namespace platform::grouper {

struct GrouperClass {
    const char* version;  // the version of the grouping tables the class reads
    const char* library;  // libcmg_<version>.so
    automation::ClassIdentity identity;
};

inline const std::array<GrouperClass, 4> grouperClasses = {{
    {"100", "cmg_100", {"cmg_100.CaseMixGrouper", "{97EF2EC9-8FCD-11D5-93CB-00045A0C1842}"}},
    {"200", "cmg_200", {"cmg_200.CaseMixGrouper", "{1639C04E-4B33-47B6-90D1-9A7FF66FE4F2}"}},
    {"210", "cmg_210", {"cmg_210.CaseMixGrouper", "{9456E5DC-8A5A-4820-8DE6-79CDD9345855}"}},
    {"220", "cmg_220", {"cmg_220.CaseMixGrouper", "{E7C6539F-6B19-4CED-8AEF-B0B660856629}"}},
}};

} // namespace platform::grouper
