#pragma once

#include "platform/automation/ClassRegistry.h"

namespace validation {

// Registers the library's creatable classes (TARVOValidate, EasyValidate, clsError) under their
// ProgIDs and class identifiers. clsTARVOVar objects are made by the layout loaders only.
void registerValidationClasses(platform::automation::ClassRegistry& registry);

} // namespace validation
