#pragma once

// The assessment rows of the program's data database (shellState().DataDb) apart from their
// bookkeeping columns' meaning (AssessmentStatus.h): the module's screen sets for the main
// window's hidden list.

#include <string>
#include <vector>

class QListWidget;

namespace management {

// The module of this system: its id, which is also the name of its assessment table.
inline constexpr const char* ModuleId = "KESH";

// The titles (Null as "") of the module's screen sets that are not its header set, in their
// order, from the program's dictionary (shellState().DictionaryDb). A read failure reaches the
// caller as the database layer's error.
std::vector<std::string> ScreenSetTitles();

// Refills lstConsult with ScreenSetTitles() when there is at least one: item i (from 0) holds
// title i with item data (Qt::UserRole) i + 1; with none the list is left as it was. Data entry
// opens originals with item 0 and corrections with item 1. No failure handling of its own: a
// failure reaches the caller, and the list is then left as it was.
void LoadScreenSetList(QListWidget& lstConsult);

} // namespace management
