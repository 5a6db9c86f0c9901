#pragma once

// What the records, storage and windows of this folder use of the shell, chosen by the
// deliverable they run in (lookupContext().variant): in the program the speech-aware boxes, the
// lock rule's own question and the 53 state codes; in the lookup library plain boxes titled
// "tarvolookup", nothing spoken, and 62 state codes.

#include <cstdint>
#include <string>

class QWidget;

namespace lookup {

// The title of the lookup library's boxes.
inline constexpr const char* LibraryTitle = "tarvolookup";

// A message. The program shows it through VelMsg with an empty title (an OK box titled
// "Warning"); the library shows a plain box with the buttons and icon asked for.
void showMessage(const std::string& prompt, int buttons = 0);

// A question; 6 for Yes, 7 for No. The program asks through VelYesNoMsg; the library in a plain
// box under its own title.
int askYesNo(const std::string& prompt, int buttons, const std::string& title);

// The lock rule after a lock error of a step first tried at start (an elapsedSeconds reading):
// a pause of 1 to 5 seconds, then yes while 30 seconds have not passed, else the user's answer to
// "The database is currently locked by another user. Try again (recommended)?".
bool retryAfterLock(std::int32_t number, const std::string& errorText, double start);

// The topic of the context's help file over the window; nothing for topic 0 or without a help
// file, a message when it cannot be shown.
void showHelpTopic(QWidget& window, std::int32_t contextId);

// The state code test of the deliverable: the code followed by ";" occurs in its list of codes
// (letter case counts), so an empty code passes.
bool isValidStateCode(const std::string& code);

} // namespace lookup
