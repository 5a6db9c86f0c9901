// The tarvoprint component: registers TARVOPrint with the registry that loads the library, and
// gives the library's own registry the validation library of the same folder.
#include "reporting/tarvoprint/TARVOPrint.h"

#include "shell/Neighbours.h"
#include "shell/ShellState.h"

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    printing::registerPrintingClasses(*registry);
    platform::automation::ClassRegistry& own = *shell::shellState().Classes;
    own.setLibraryFolder(registry->libraryFolder());
    if (!own.isRegistered(shell::TARVOValidateClassId)) {
        own.registerLibraryClass({"tarvovalidation.TARVOValidate", shell::TARVOValidateClassId}, "tarvovalidation");
    }
}

extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvoprint";
}
