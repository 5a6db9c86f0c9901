// The tarvoreport component: registers QUILLETReport with the registry that loads the library.
#include "reporting/QUILLETReport.h"

extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvoreport";
}

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    reporting::registerReportClasses(*registry);
}
