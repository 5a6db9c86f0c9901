// The tarvocmg component: registers TARVOCMG with the registry that loads the library, and gives
// the library's own registry the grouper libraries of the folder this library was loaded from.
#include "casemix/CMGTARVOdll.h"
#include "casemix/TARVOCMG.h"

#include "shell/ShellState.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

std::filesystem::path libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname).parent_path() : file.parent_path();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void automation_register_classes(
    platform::automation::ClassRegistry* registry)
{
    casemix::registerCaseMixClasses(*registry);
    platform::automation::ClassRegistry& own = *shell::shellState().Classes;
    own.setLibraryFolder(libraryFolder());
    casemix::registerGrouperLibraries(own);
}
