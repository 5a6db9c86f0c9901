/*
 * Creates objects from a ProgID or class identifier, loading the shared library that provides the
 * class when needed. CreateObject looks for a factory first; failing that, it finds the library
 * name in libraryOf_, has loadLibrary open the file and call its entry point, and looks again,
 * since the entry point is expected to call registerClass on this same registry. Names are folded
 * before they are stored or looked up, so both tables depend on foldCase being applied on each
 * path.
 */
#include "platform/automation/ClassRegistry.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"

#include <dlfcn.h>

#include <system_error>

namespace platform::automation {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
bool isBracedClassId(std::string_view id)
{
    constexpr std::string_view pattern = "{HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH}";
    if (id.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        // An H in the pattern stands for one hex digit of either case; braces and hyphens must
        // match exactly.
        if (pattern[i] == 'H' ? !isHexDigit(id[i]) : id[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// Letters, digits, underscore and hyphen only: without dots or slashes, the name cannot point
// outside the library folder once it is made into a file name.
bool isLibraryName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void throwInvalid(const std::string& what)
{
    throw AutomationError(errors::InvalidProcedureCall,
                          standardDescription(errors::InvalidProcedureCall) + ": " + what);
}

[[noreturn]] void throwCannotCreate(std::string_view id, const std::string& reason)
{
    throw AutomationError(errors::CannotCreateObject, standardDescription(errors::CannotCreateObject) + ": " +
                                                          std::string(id) + " (" + reason + ")");
}

// The folded names of a class, checked.
std::vector<std::string> namesOf(const ClassIdentity& identity)
{
    if (identity.progId.empty() && identity.classId.empty()) {
        throwInvalid("a class needs a ProgID or a class identifier");
    }
    if (!identity.classId.empty() && !isBracedClassId(identity.classId)) {
        throwInvalid("not a class identifier: " + identity.classId);
    }
    // A leading brace is kept for class identifiers, so the two kinds of name cannot collide in
    // the shared table.
    if (!identity.progId.empty() && identity.progId.front() == '{') {
        throwInvalid("not a ProgID: " + identity.progId);
    }
    std::vector<std::string> names;
    for (const std::string* name : {&identity.progId, &identity.classId}) {
        // An empty name is left out; otherwise two classes without a ProgID would clash under the
        // same empty key.
        if (!name->empty()) {
            names.push_back(foldCase(*name));
        }
    }
    return names;
}

} // namespace

std::filesystem::path executableFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // On failure the path is empty, which loadLibrary later reports as an unknown folder.
    return error ? std::filesystem::path() : executable.parent_path();
}

ClassRegistry::ClassRegistry(std::filesystem::path libraryFolder)
    : libraryFolder_(std::move(libraryFolder))
{
}

void ClassRegistry::registerClass(const ClassIdentity& identity, ClassFactory factory)
{
    const auto names = namesOf(identity);
    // All names are checked before any is added, so a refused registration leaves the table
    // unchanged.
    for (const auto& name : names) {
        if (factories_.contains(name)) {
            throwInvalid("class already registered: " + name);
        }
    }
    // Both names point to one factory object, so any state the factory keeps is shared between
    // them.
    auto shared = std::make_shared<ClassFactory>(std::move(factory));
    for (const auto& name : names) {
        factories_.emplace(name, shared);
    }
}

void ClassRegistry::registerLibraryClass(const ClassIdentity& identity, std::string libraryName)
{
    if (!isLibraryName(libraryName)) {
        throwInvalid("not a library name: " + libraryName);
    }
    const auto names = namesOf(identity);
    for (const auto& name : names) {
        // Only libraryOf_ is checked here: a name may stand in both tables, as it does once its
        // library has registered the class, and CreateObject then uses the factory.
        if (libraryOf_.contains(name)) {
            throwInvalid("class already has a library: " + name);
        }
    }
    for (const auto& name : names) {
        libraryOf_.emplace(name, libraryName);
    }
}

bool ClassRegistry::isRegistered(std::string_view id) const
{
    return factories_.contains(foldCase(id));
}

std::shared_ptr<AutomationObject> ClassRegistry::CreateObject(std::string_view id)
{
    const std::string name = foldCase(id);
    auto found = factories_.find(name);
    if (found == factories_.end()) {
        const auto library = libraryOf_.find(name);
        if (library == libraryOf_.end()) {
            throwCannotCreate(id, "no class is registered under this name");
        }
        // A library already loaded is not asked again; if it did not register this class, the
        // second lookup below fails with error 429.
        if (!loadedLibraries_.contains(library->second)) {
            loadLibrary(library->second, id);
        }
        // Looked up afresh because the entry point may have added factories, and the earlier
        // result was the end iterator.
        found = factories_.find(name);
        if (found == factories_.end()) {
            throwCannotCreate(id, "library " + library->second + " does not register it");
        }
    }
    // The factory stays alive even if it registers further classes while it runs.
    const std::shared_ptr<ClassFactory> factory = found->second;
    auto object = (*factory)();
    if (!object) {
        throwCannotCreate(id, "the class made no object");
    }
    return object;
}

void ClassRegistry::loadLibrary(const std::string& libraryName, std::string_view id)
{
    if (libraryFolder_.empty()) {
        throwCannotCreate(id, "the folder of the libraries is not known");
    }
    // Always a full path: a bare file name would make the loader search its own path list.
    const auto file = std::filesystem::absolute(libraryFolder_) / ("lib" + libraryName + ".so");
    // Never closed: the objects, factories and code of the library live as long as the process.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throwCannotCreate(id, reason != nullptr ? reason : "cannot load " + file.string());
    }
    // Looked up through this handle, since each library defines the entry point under the same
    // name.
    auto entryPoint = reinterpret_cast<RegistrationEntryPoint>(dlsym(handle, registrationEntryPointName));
    if (entryPoint == nullptr) {
        throwCannotCreate(id, file.filename().string() + " has no " + registrationEntryPointName);
    }
    // Marked first, so that a library is asked to register once even if its entry point fails.
    loadedLibraries_.insert(libraryName);
    entryPoint(this);
}

} // namespace platform::automation
