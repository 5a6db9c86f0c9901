#pragma once

// Inside this folder only: what the main window's commands share to speak to the user and to
// hand the program's objects to the libraries.

#include "shell/ShellState.h"
#include "shell/basspeak.h"

#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"
#include "platform/dao/DatabaseObject.h"
#include "resources/StringTable.h"

#include <memory>
#include <string>

namespace management {

// The string table's text; "" when it has none.
inline std::string stringText(int id)
{
    return resources::loadStringOr(id, "");
}

// A message with OK only, titled "Warning".
inline void tell(const std::string& message)
{
    shell::VelMsg(message, shell::vbOKOnly, "");
}

// A question with Yes and No, titled "Warning"; true for Yes.
inline bool askYesNo(const std::string& question)
{
    return shell::VelYesNoMsg(question, shell::vbYesNo + shell::vbQuestion, "Warning") == shell::vbYes;
}

// The application folder as the platform reports it: without its trailing "/".
inline std::string ApplicationFolder()
{
    std::string folder = shell::shellState().AppPath;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// A database handed by reference to a library.
inline platform::automation::Variant databaseArgument(platform::dao::Database& database)
{
    return platform::automation::Variant(std::make_shared<platform::dao::DatabaseObject>(database));
}

} // namespace management
