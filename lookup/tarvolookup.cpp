// The tarvolookup component: its public class is registered with the class registry when a host
// loads the library.
#include "lookup/LookupContext.h"
#include "lookup/TARVOLookup.h"

namespace {

// The library's records, storage and windows run as the library's variant from the moment it loads.
[[maybe_unused]] const bool libraryVariant = [] {
    lookup::lookupContext().variant = lookup::LookupVariant::Library;
    return true;
}();

} // namespace

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    lookup::registerLookupClasses(*registry);
}

extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvolookup";
}
