// The tarvolookup component: its public classes are registered with the class registry
// when the program or a host loads the library.
#include "lookup/LookupContext.h"

namespace {

// The library's records, storage and windows run as the library's variant from the moment it loads.
[[maybe_unused]] const bool libraryVariant = [] {
    lookup::lookupContext().variant = lookup::LookupVariant::Library;
    return true;
}();

} // namespace

extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvolookup";
}
