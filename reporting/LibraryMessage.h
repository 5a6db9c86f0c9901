#pragma once

#include <string>

namespace reporting {

// The report library's plain message box: OK only, under the library's own title, not spoken.
inline constexpr const char* LibraryTitle = "tarvoreport";
void showLibraryMessage(const std::string& text);

} // namespace reporting
