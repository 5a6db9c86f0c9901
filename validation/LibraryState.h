#pragma once

#include <string>
#include <vector>

namespace validation {

// The library-wide state: one copy per loaded library, in the user-interface thread.
struct LibraryState {
    // True while an EasyValidate method runs: the library then shows no message box.
    bool SilentMode = false;
    // The messages not shown while silent, kept for the batch check that runs, which reports them
    // as findings.
    std::vector<std::string> silencedMessages;
};

LibraryState& libraryState();

// Back to the state at load (for tests).
void resetLibraryState();

} // namespace validation
