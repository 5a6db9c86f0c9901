/*
 * Connects the identities of the library's creatable classes with the way their objects are made:
 * a factory function for the two interfaces, the type itself for clsError.
 */
#include "validation/ValidationClasses.h"

#include "validation/EasyValidate.h"
#include "validation/TARVOValidate.h"
#include "validation/clsError.h"

namespace validation {

void registerValidationClasses(platform::automation::ClassRegistry& registry)
{
    registry.registerClass(TARVOValidate::identity, [] { return newTARVOValidate(); });
    registry.registerClass(EasyValidate::identity, [] { return newEasyValidate(); });
    registry.registerClass<clsError>(clsError::identity);
}

} // namespace validation
