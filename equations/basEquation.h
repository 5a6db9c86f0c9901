#pragma once

#include "platform/dao/Database.h"

#include <string>
#include <vector>

namespace equations {

// Appends one line to the debug trace.
void Add_Debug_Line(const std::string& text, std::vector<std::string>& debugarr);

// The first field of a screen that is not a heading (edit type 4 in MASTER), in the order of
// the screen's VIEWS rows; a field missing from MASTER counts as no heading. Empty when the
// screen has no such field or the dictionary cannot be read.
std::string Get_Screen_Views(platform::dao::Database& dictionary, platform::dao::Recordset& MASTER,
                             const std::string& screenname);

} // namespace equations
