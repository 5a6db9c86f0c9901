#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

namespace shell {

// Shared helper routines of every window and module: paths and files, delimited lists and
// fixed-width text. Lists are texts of items each closed by ";". Positions are 1-based, as the
// callers count them. The routines keep no state and absorb their own failures unless noted.

// ---- Paths and files -------------------------------------------------------------------------

// The path with "/" appended unless it already ends with one; "" for an empty path.
QString QualifyPath(const QString& path);

// The folder part up to and including the last "/"; fileName receives the rest, "nofile" when
// the path ends with "/", the whole path when it holds no "/".
QString split_path(const QString& path, QString& fileName);

// True for an existing regular, visible file; the file name is matched without regard to case
// inside its folder. False for blank paths, folders, wildcards and on any failure.
bool fileexists(const QString& path);

// Whether the text is a well-formed absolute folder path. The variable receives the normalised
// form: surrounding blanks removed, a trailing "/" added.
bool IsValidPath(QString& path);

// True when the path is a well-formed folder path (IsValidPath) naming an existing folder.
bool DirExists(const QString& path);

// The whole text file, each line followed by CR LF. Throws shell::Failure when the file is
// missing or unreadable.
QString read_text_file(const QString& path);

// Centres the window on its screen, with the hourglass meanwhile.
void CenterForm(QWidget& window);

// ---- Text and lists --------------------------------------------------------------------------

// Leading and trailing blanks removed (blanks only; other white space stays).
QString trimBlanks(const QString& text);

int count_char(const QString& text, QChar character);

// The item with that index (from 0) among the items closed by the delimiter; "" when missing.
QString get_delimited_field(const QString& text, int index, QChar delimiter);

// The list without the first occurrence of item up to and including the next ";".
QString remove_list_item(const QString& list, const QString& item);

// The text without the first occurrence of item up to and including the next delimiter.
QString remove_delimited_item(const QString& text, const QString& item, const QString& delimiter);

QString pad_right(const QString& text, int width);

// length characters from start; blanks are appended by as many as the part's trimmed form is
// shorter than the length.
QString mid_padded(const QString& text, int start, int length);

// Position of the last occurrence of character at or before start when that is after position 1;
// start itself when the only occurrence is at position 1; 0 when there is none.
int find_char_backward(const QString& text, int start, QChar character);

// One line of the program's text reports. Only the line text is used; the other fields belong to
// the report object.
struct ReportLine {
    QString line;
    QString extra;
    std::int32_t number = 0;
};
using ReportLineArray = std::vector<ReportLine>;

void append_to_array(ReportLineArray& lines, const QString& text);

// Appends the text cut into lines of the width, each trimmed and padded to the width. The text
// is consumed (it receives what was left of it).
void wrap_lines(ReportLineArray& lines, QString& text, int width);

// The text between the first "<tag>" and the first "</tag>"; "" when either is missing.
QString get_xml_element(const QString& xml, const QString& tag);

// True when the code followed by ";" occurs in the list of the 53 state codes (case counts).
bool is_valid_state_code(const QString& code);

} // namespace shell
