// The grouper of grouping version 200: registers its class with the registry that loads the library.
#include "platform/grouper/CaseMixGrouper.h"

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    platform::grouper::registerGrouperClass(*registry, "200");
}
