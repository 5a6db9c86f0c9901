#pragma once

#include "platform/win/Process.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace shell {

// Small routines shared by the data-entry engine, the dictionary layer, the main window, the
// reports window and the libraries. They keep no state.

// True for one of the system columns every case table carries (QID, VERSION, SCREENS, ...).
bool is_system_field(const std::string& columnName);

// "S" for the module's own screen set, "MS" for a screen-set table of the module ("<id>S..."),
// "M" for a multiple-entry table ("<id>ML..."), "" otherwise.
std::string screen_set_kind(const std::string& name, const std::string& moduleId);

// The path; the connection is not used.
std::string connection_path(const std::string& connection, const std::string& path);

// From the first occurrence of key (case counts) up to, not including, the next delimiter;
// "" when the key does not occur or no delimiter follows it.
std::string get_tag_item(const std::string& text, const std::string& key, const std::string& delimiter);

// The content of a CDATA section: what follows "CDATA[" without its closing "]]>".
std::string strip_cdata(const std::string& text);

// True for a text that the system's one date parser accepts (platform::automation::Date::parse).
bool is_valid_date(const std::string& text);

// Opens the HTML help file at the topic of the context id, in the help viewer over the window
// (platform::help). A failure (missing file, no such topic) shows its description in an OK box.
void show_html_help(QWidget* owner, const std::string& helpFile, std::int32_t contextId);

// Starts another program by its path with an argument vector (no shell, no inherited handles)
// and does not wait for it. The result owns the running program; started() is false when it could
// not be started.
platform::win::ChildProcess run_program(const std::string& program, const std::vector<std::string>& arguments);

// The preferences text handed to data entry when an assessment is opened.
std::string build_preferences_xml(bool noTabColors, bool hideAttestationMenu, const std::string& firstScreenTopElement,
                              bool checkOnPickOne);

} // namespace shell
