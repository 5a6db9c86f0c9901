#pragma once

#include <string>

namespace shell {

// The start procedure: from nothing to the login window. The program ignores its command line;
// the application folder is the folder of the running program.
void Main();
// The same with the application folder given (the program's own folder in the program).
void Main(const std::string& applicationFolder);

// Opens the dictionary, tracking, data and archive databases of the study ("KESH"); data and
// archive swap roles in archive mode. False after it has shown why not.
bool DES_Open_Databases(const std::string& study);

// True when the dictionary and the data store's KESH.MDB exist; otherwise the program ends.
bool check_databases_present(const std::string& dictionaryPath);

// Ends the program: closes the databases, hides the windows and leaves the event loop. Nothing
// runs after it but the return to the event loop.
void endProgram();

// The title that begins the title of the "Cannot open" boxes.
inline constexpr const char* ApplicationTitle = "QUILLET";

} // namespace shell
