#pragma once

#include <QString>

namespace shell {

// Small routines shared by the data-entry engine, the dictionary layer, the main window, the
// reports window and the libraries. They keep no state.

// True for one of the system columns every case table carries (QID, VERSION, SCREENS, ...).
bool is_system_field(const QString& columnName);

// "S" for the module's own screen set, "MS" for a screen-set table of the module ("<id>S..."),
// "M" for a multiple-entry table ("<id>ML..."), "" otherwise.
QString screen_set_kind(const QString& name, const QString& moduleId);

// The path; the connection is not used.
QString connection_path(const QString& connection, const QString& path);

// From the first occurrence of key (case counts) up to, not including, the next delimiter;
// "" when the key does not occur or no delimiter follows it.
QString get_tag_item(const QString& text, const QString& key, const QString& delimiter);

// The content of a CDATA section: what follows "CDATA[" without its closing "]]>".
QString strip_cdata(const QString& text);

// True for a real calendar date as the system's one date parser reads it (see StrictDate.h).
bool is_valid_date(const QString& text);

// The preferences text handed to data entry when an assessment is opened.
QString build_preferences_xml(bool noTabColors, bool hideAttestationMenu, const QString& firstScreenTopElement,
                              bool checkOnPickOne);

} // namespace shell
