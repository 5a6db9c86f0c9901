/*
 * Finds the settings and program folders and builds or looks up file paths inside them. Failures
 * come back as values, an empty string or the path as given, and the file system calls take an
 * error code for that reason. Nothing here creates a folder or a file.
 */
#include "platform/win/Folders.h"

#include "platform/win/CaseFold.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::win {

namespace {

using detail::equalIgnoringCase;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // Constructing a string from a null pointer is undefined, so an unset variable becomes empty;
    // callers treat unset and empty alike.
    return value ? std::string(value) : std::string();
}

} // namespace

std::string windowsFolder()
{
    if (std::string folder = environment("QUILLET_WINDIR"); !folder.empty()) {
        return folder;
    }
    // A relative XDG_CONFIG_HOME is invalid by its own rules and is ignored.
    if (std::string config = environment("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/') {
        return joinPath(config, "quillet");
    }
    if (std::string home = environment("HOME"); !home.empty()) {
        return joinPath(joinPath(home, ".config"), "quillet");
    }
    return {};
}

std::string applicationFolder()
{
    std::error_code error;
    // On Linux this link names the running executable, whatever the current folder or argv[0].
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path().string();
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty()) {
        return std::string(name);
    }
    // Stops at one character so that the root survives: "/" and "a" give "/a", while "/etc//" and
    // "/x" give "/etc/x".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    std::string joined(folder);
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

std::string resolveFileName(const std::string& path)
{
    std::error_code error;
    // Looks at the entry itself without following a link, so a link whose target is gone still
    // counts as existing.
    if (path.empty() || fs::exists(fs::symlink_status(path, error))) {
        return path;
    }
    const std::size_t slash = path.rfind('/');
    // Keeps its slash, so folder + best needs no separator; a bare name has an empty folder and is
    // looked up in the current one.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        return path;
    }

    std::string best;
    // A folder that cannot be opened or read ends the loop through error instead of throwing; a
    // match found by then is still used.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        // Directory order is unspecified, so the smallest name wins: for "a.INI", "A.ini" is taken
        // before "a.ini".
        if (equalIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    return best.empty() ? path : folder + best;
}

} // namespace platform::win
