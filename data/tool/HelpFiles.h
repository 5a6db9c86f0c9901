#pragma once

// The module's help files, in the help-file format of the program (one text file of topics): the
// dictionary help file KESHdict.hlp, made from the help texts of MASTER and SCREENS, and the HTML
// help file, a topic for each help id of HTMLHELP. The program's general help file is written
// by hand (module/keshhelp32.hlp).

#include "data/tool/ModuleText.h"

#include <string>

namespace databuild {

// A topic for each variable with help, under its upper-case field name as keyword, and for each
// screen with help, under the upper-cased first ten characters of its name (as the help look-up
// forms the key of "TAB" and a screen name); topic 1 lists them all.
std::string dictionaryHelpText(const ModuleText& text);

// A topic for each HTMLHELP row, its HTMLHelpID as context id; topic 1 lists them.
std::string htmlHelpText(const ModuleText& text);

// The HTML help file the module definition names (its SpecificHelp); empty when it names none.
std::string htmlHelpFileName(const ModuleText& text);

} // namespace databuild
