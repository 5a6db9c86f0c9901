#pragma once

// The small routines the field object, the rule engine and the window share: the display text of
// a stored value by its edit type, code descriptions, a positioned seek on a dictionary table, the
// indent hierarchy of enabled states, the unable-to-determine test, text replacements and widths.

#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>
#include <vector>

class QFont;

namespace dataentry {

// The stored value as text for the case header and the variable list, by the edit type of the
// MASTER row the recordset stands on. On a failure the value is emptied and the text built so far
// comes back.
platform::automation::Variant Format_Field_Value(platform::dao::Recordset& master, std::string& value,
                                                 std::int16_t indent, const std::string& title,
                                                 const std::string& prefix,
                                                 const platform::automation::Variant& lineEnd);

// The description of a diagnosis ("D"), procedure ("P") or CPT ("C") code from ICD9.MDB of the
// medication folder, else of the application folder; "" when there is none.
platform::automation::Variant Get_Code_Description(const std::string& code, const std::string& kind,
                                                   const std::string& medsFolder, const std::string& appFolder);

// Seeks the key (parts separated by ";") on the index of a table recordset; the column's value,
// "-" when no row matches, empty on a failure. The recordset stays on the row found.
platform::automation::Variant Seek_Field_Value(platform::dao::Recordset& table, const std::string& index,
                                               const std::string& column, const std::string& comparison,
                                               const std::string& key);

// Disables the indented fields of the screen (colVariables, clsSuperObject items in screen order)
// that no rule of their own enables, and those whose enclosing field is disabled.
void Apply_Indent_Enable(const std::string& screenname, platform::automation::Collection& fields_collection,
                         platform::automation::Collection& colVariables);

// Whether the text is the unable-to-determine mark for the edit type.
std::int16_t Is_UTD_Value(std::int16_t edittype, const std::string& text, const std::string& utdCharacter);

// Replaces the search text, found without regard to case, again and again; once only when the
// replacement holds the search text itself.
platform::automation::Variant Replace_All(const std::string& text, const std::string& search,
                                          const std::string& replacement);

// Replaces every occurrence (case counts) from left to right; the text unchanged when any of the
// three is empty.
std::string Replace_Text(std::string text, const std::string& search, const std::string& replacement);

// The sum of the characters' widths in the font, as a 16-bit number; empty beyond that range.
platform::automation::Variant Text_Width(const std::string& text, const QFont& font);

// Empties the debug lines of a rule run.
void Erase_Array(std::vector<std::string>& lines);

} // namespace dataentry
