#pragma once

#include <string>

namespace casemix {

// The case-mix library's own state, one per loaded library. Its speech flag is the shell state's
// SpeechEnabled of this library's copy, read again at every call.
struct CaseMixState {
    // The help file the library names while speech is off: the caller's folder + keshhelp32.hlp.
    std::string HelpFile;
};

CaseMixState& caseMixState();

// Back to the state at load (for tests).
void resetCaseMixState();

} // namespace casemix
