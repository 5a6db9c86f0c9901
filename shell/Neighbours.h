#pragma once

// What start-up and the main window need of subsystems that are not part of the shell: the
// data-entry engine and the record layouts. Each is
// reached through one function here, so that the subsystem's own form replaces it in one place.

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>

namespace shell {

// Class identities the program binds to.
inline constexpr const char* DataEntryEngineProgId = "kesh32.korla_dataentry";
inline constexpr const char* TARVOValidateClassId = "{6B123282-F5E4-48FF-BC8F-3317F2926839}";
inline constexpr const char* QUILLETReportClassId = "{2B37FC1E-1636-4A64-B3F9-15D1D08BF58D}";
inline constexpr const char* TARVOPrintClassId = "{EB56DE55-FDE7-4698-A141-04A01A3AEC06}";
inline constexpr const char* TARVOCMGClassId = "{FAA42C90-B18F-4CBC-8564-618527681D1B}";

// Registers the library classes the program creates, by their identities, with the state's
// class registry (libraries load from the application folder).
void registerLibraryClasses();

// Creates the data-entry engine into the state and has it load module KESH from the definition
// text (on the active archive in archive mode); false when the engine cannot be created.
bool loadDataEntryEngine(const std::string& definitionText);
// Releases the engine's session objects and the engine.
void releaseDataEntryEngine();

// Loads the three record layouts through the validation library into the state; false when the
// library or its class cannot be created or loading failed.
bool loadRecordLayouts(const std::string& dictionaryPath);

} // namespace shell
