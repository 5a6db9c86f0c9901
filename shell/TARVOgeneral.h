#pragma once

#include <string>

namespace shell {

// The program's database routines, the log-on bookkeeping and the way to the main window.

// Closes and reopens the four databases and checks the dictionary against the data store.
bool open_module();

// Closes the dictionary, data, archive and tracking databases; closing one that is not open is
// passed over.
void close_all_dbs();

// Opens another study listed in FILES.MDB for a report: DictionaryDb on its dictionary, DataDb on
// its data. False when it did nothing; failed is set when it failed after closing the program's
// databases (the caller then reopens them with open_module).
bool open_study_databases(const std::string& study, std::string& firstScreenSet, bool& failed, bool ignored,
                          std::string& dictionaryPath, std::string& dataFolder);

// After a valid login: what's new, then the main window.
void show_management_screen();

// True when the user may log in; the user is then logged on. False after a message.
bool validate_login(const std::string& folder, const std::string& userId, const std::string& password);

// Logs the user on (the mark set only when the user is not logged on elsewhere, unless several
// log-ons are allowed) or off in table employee of the data store. True when the row was written.
// newPasswordHash, when given, replaces the stored password in the same statement.
bool update_employee(const std::string& userId, bool logOn, const std::string* newPasswordHash = nullptr);

// The highest right a tag holds, for a tag of more than two characters ("S;", "A;", "D;", "V;");
// a shorter tag unchanged.
std::string reducedUserTag(const std::string& tag);

} // namespace shell
