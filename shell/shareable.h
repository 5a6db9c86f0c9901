#pragma once

#include <string>
#include <string_view>

#include "platform/dao/Database.h"

#include <cstdint>
#include <vector>

class QWidget;


namespace shell {

// Shared helper routines of every window and module: paths and files, delimited lists and
// fixed-width text. Lists are texts of items each closed by ";". Positions are 1-based, as the
// callers count them. The routines keep no state and absorb their own failures unless noted.

// ---- Paths and files -------------------------------------------------------------------------

// The path with "/" appended unless it already ends with one; "" for an empty path.
std::string QualifyPath(const std::string& path);

// The folder part up to and including the last "/"; fileName receives the rest, "nofile" when
// the path ends with "/", the whole path when it holds no "/".
std::string split_path(const std::string& path, std::string& fileName);

// True for an existing regular, visible file; the file name is matched without regard to case
// inside its folder. False for blank paths, folders, wildcards and on any failure.
bool fileexists(const std::string& path);

// Whether the text is a well-formed absolute folder path. The variable receives the normalised
// form: surrounding blanks removed, a trailing "/" added.
bool IsValidPath(std::string& path);

// True when the path is a well-formed folder path (IsValidPath) naming an existing folder.
bool DirExists(const std::string& path);

// The whole text file, each line followed by CR LF. Throws shell::Failure when the file is
// missing or unreadable.
std::string read_text_file(const std::string& path);

// Centres the window on its screen, with the hourglass meanwhile.
void CenterForm(QWidget& window);

// ---- Text and lists --------------------------------------------------------------------------

// Leading and trailing blanks removed (blanks only; other white space stays).
std::string trimBlanks(std::string_view text);

// ASCII letters in upper (lower) case; other bytes unchanged.
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

int count_char(const std::string& text, char character);

// The item with that index (from 0) among the items closed by the delimiter; "" when missing.
std::string get_delimited_field(const std::string& text, int index, char delimiter);

// The list without the first occurrence of item up to and including the next ";".
std::string remove_list_item(const std::string& list, const std::string& item);

// The text without the first occurrence of item up to and including the next delimiter.
std::string remove_delimited_item(const std::string& text, const std::string& item, const std::string& delimiter);

std::string pad_right(const std::string& text, int width);

// length characters from start; blanks are appended by as many as the part's trimmed form is
// shorter than the length.
std::string mid_padded(const std::string& text, int start, int length);

// The number's digits preceded by "0" up to the width; "" (after an error report) when the number
// does not fit.
std::string bldzeropad(std::int32_t number, int width);

// Position of the last occurrence of character at or before start when that is after position 1;
// start itself when the only occurrence is at position 1; 0 when there is none.
int find_char_backward(const std::string& text, int start, char character);

// One line of the program's text reports. Only the line text is used; the other fields belong to
// the report object.
struct ReportLine {
    std::string line;
    std::string extra;
    std::int32_t number = 0;
};
using ReportLineArray = std::vector<ReportLine>;

void append_to_array(ReportLineArray& lines, const std::string& text);

// Appends the text cut into lines of the width, each trimmed and padded to the width. The text
// is consumed (it receives what was left of it).
void wrap_lines(ReportLineArray& lines, std::string& text, int width);

// The text between the first "<tag>" and the first "</tag>"; "" when either is missing.
std::string get_xml_element(const std::string& xml, const std::string& tag);

// True when the code followed by ";" occurs in the list of the 53 state codes (case counts).
bool is_valid_state_code(const std::string& code);

// ---- Database and lookups -------------------------------------------------------------------

// True when the table can be read on the database.
bool table_exists(const std::string& tableName, platform::dao::Database& database);

// True when the table exists and has the column.
bool field_exists(const std::string& fieldName, const std::string& tableName, platform::dao::Database& database);

// Looks the first five characters of the ZIP code up in table ZipCodes of the database (the
// dictionary). True with city, state and county (Null as "") when found; false, with the out
// values untouched, for an empty code, no row or a failure.
bool lookup_zip_code(platform::dao::Database& database, const std::string& zipCode, std::string& city,
                     std::string& state, std::string& county);

// The dictionary the lookup windows were last opened with: field help is read from there.
struct FieldHelpContext {
    platform::dao::Database dictionary;
    std::string dictionaryPath;
    std::string moduleId;
};

// The help of a dictionary item, or of a screen for a name beginning with "TAB" (its characters
// 4 to 13 are the screen's name in the screen set). Mode 99 gives the text back through helpText
// and shows nothing. Any other mode opens the module's help file (<dictionary folder><module id>
// dict.hlp) at the item's or screen's keyword when that file exists, else shows the text in the
// text viewer under its title. True when the item or screen has a help row and its help was shown.
bool show_field_help(const FieldHelpContext& context, const std::string& name, std::int16_t mode,
                     std::string& helpText, const std::string& screenSet);

} // namespace shell
