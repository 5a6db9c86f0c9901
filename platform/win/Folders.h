#pragma once

#include <string>
#include <string_view>

namespace platform::win {

// The settings folder that stands in for the Windows folder: $QUILLET_WINDIR when set and not
// empty, otherwise $XDG_CONFIG_HOME/quillet when that is an absolute path, otherwise
// $HOME/.config/quillet. Empty when none of them can be determined. The folder need not exist.
std::string windowsFolder();

// The folder of the running executable, without a trailing "/"; empty when it cannot be read.
std::string applicationFolder();

// The folder and the name joined by exactly one "/". An empty folder gives the name alone; the
// parts are otherwise kept as typed (no cleaning, no case change).
std::string joinPath(std::string_view folder, std::string_view name);

// The path whose last element is looked up without regard to case (ASCII letters) inside its
// folder: the path itself when it exists as typed, otherwise the folder joined with the first
// entry (in byte order of names) that matches ignoring case, otherwise the path unchanged.
// The folder part is used as given.
std::string resolveFileName(const std::string& path);

} // namespace platform::win
