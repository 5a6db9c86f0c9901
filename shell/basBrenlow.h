#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QObject;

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

// The exit status of a start-up or login that ends the program on a failure.
inline constexpr int ExitFailure = 1;

// Ends the program: closes the databases, hides the windows and leaves the event loop; exit
// status 0. Nothing runs after it but the return to the event loop. Once ended, a further call
// (of this or of the functions below) changes nothing.
void endProgram();

// Ends the program because start-up or login cannot go on: the reason (what the user was shown)
// goes to the error log with the location and number, and the exit status is ExitFailure.
void endProgramOnFailure(const std::string& location, std::int32_t number, const std::string& reason);

// Ends the program when the process is asked to end from outside (a log-out of the desktop, a
// shut-down): leaves the assessment open in data entry, logs the user off and closes the
// databases, without the questions, refusals and backup of Exit.
void terminateProgram();

// Has the signals that ask the process to end call terminateProgram from the event loop, for the
// life of the returned object.
std::unique_ptr<QObject> handleTerminationSignals();

// Runs the event loop unless start-up has ended the program; the exit status of the process.
int runProgram();

// The title that begins the title of the "Cannot open" boxes.
inline constexpr const char* ApplicationTitle = "QUILLET";

} // namespace shell
