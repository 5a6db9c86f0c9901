// The tarvointerface component: its public classes are registered with the class registry that
// loads the library.
#include "dataentry/interface/TARVOGeneralFuncs.h"

#include "platform/automation/ClassRegistry.h"

extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvointerface";
}

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    tarvointerface::registerInterfaceClasses(*registry);
}
