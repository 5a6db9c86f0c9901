#pragma once

// The checks the build makes before it writes anything: what the system requires of the module's
// data (record widths and fixed columns, unique locations, closed check lists, every variable of
// the record in the main table, storage columns as wide as what fills them, screens, the
// case-status rule, tracking, registry).

#include "data/tool/ModuleLayout.h"
#include "data/tool/ModuleText.h"

#include <string>
#include <vector>

namespace databuild {

// Every problem found, each as one sentence; empty when the module may be built.
std::vector<std::string> validateModule(const ModuleText& module, const ModuleLayout& layout);

// The item locations that the system's checks and routines look up in the assessment layout.
const std::vector<std::string>& requiredLocations();

} // namespace databuild
