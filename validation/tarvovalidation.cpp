// The tarvovalidation component: its public classes are registered with the class registry that
// loads the library.
#include "platform/automation/ClassRegistry.h"
#include "validation/ValidationClasses.h"

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    validation::registerValidationClasses(*registry);
}
