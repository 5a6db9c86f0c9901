#pragma once

#include "platform/automation/AutomationObject.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::automation {

// The two names of a class: its ProgID ("Library.Class") and its class identifier in the
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" form. Either may be left empty, not both.
struct ClassIdentity {
    std::string progId;
    std::string classId;
};

using ClassFactory = std::function<std::shared_ptr<AutomationObject>()>;

class ClassRegistry;

// Every library of classes that a registry may load defines this entry point; it registers
// the library's classes with the registry that loaded it.
using RegistrationEntryPoint = void (*)(ClassRegistry* registry);
inline constexpr const char* registrationEntryPointName = "automation_register_classes";

// The folder of the running executable (empty when it cannot be found out).
std::filesystem::path executableFolder();

// Which factory makes the class of an identifier, and which of our libraries to load for a class
// that is not registered yet. Both tables are filled in code; an identifier taken from data only
// selects among them, and nothing is ever loaded by a name that comes from data. Identifiers are
// compared without regard to case. One registry serves one thread.
class ClassRegistry {
public:
    // Libraries are loaded from this folder.
    explicit ClassRegistry(std::filesystem::path libraryFolder = executableFolder());
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    const std::filesystem::path& libraryFolder() const noexcept { return libraryFolder_; }
    void setLibraryFolder(std::filesystem::path folder) { libraryFolder_ = std::move(folder); }

    // Registers a class under both of its names. A name already registered, or a class
    // identifier not in the braced form, is error 5.
    void registerClass(const ClassIdentity& identity, ClassFactory factory);
    template <std::derived_from<AutomationObject> T>
    void registerClass(const ClassIdentity& identity)
    {
        registerClass(identity, [] { return std::make_shared<T>(); });
    }

    // Names the library that registers the class when its entry point is called: libraryName
    // "widgets" is the file "libwidgets.so" in the library folder. Same rules as registerClass.
    void registerLibraryClass(const ClassIdentity& identity, std::string libraryName);

    // The class is registered now (nothing is loaded to find out).
    bool isRegistered(std::string_view id) const;

    // A new object of the class registered under the ProgID or class identifier, loading the
    // library that provides it on first use. An identifier no one provides, a library that cannot
    // be loaded or that does not register the class, and a factory that makes nothing are
    // error 429, with a description that names the identifier.
    std::shared_ptr<AutomationObject> CreateObject(std::string_view id);

private:
    void loadLibrary(const std::string& libraryName, std::string_view id);

    std::filesystem::path libraryFolder_;
    std::unordered_map<std::string, std::shared_ptr<ClassFactory>> factories_; // folded name -> factory
    std::unordered_map<std::string, std::string> libraryOf_;                  // folded name -> library
    std::unordered_set<std::string> loadedLibraries_;
};

} // namespace platform::automation

extern "C" {
// Defined by each loadable library of classes (see RegistrationEntryPoint).
__attribute__((visibility("default"))) void automation_register_classes(platform::automation::ClassRegistry* registry);
}
