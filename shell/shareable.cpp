/*
 * Gathers the helpers the other windows and modules share: path checks, reading and wrapping text,
 * picking items out of delimited lists, probing the database and showing field help. They keep no
 * state between calls and can be used in any order. Several count characters from 1 and return 0
 * or an empty string for "nothing there", so indexes need care where they meet C++ strings. The
 * database helpers turn exceptions into false, while read_text_file throws.
 */
#include "shell/shareable.h"

#include "shell/Failure.h"
#include "shell/basGeneral.h"
#include "shell/ShellState.h"
#include "shell/frmViewText.h"

#include "platform/dao/Database.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/help/Help.h"
#include "platform/win/Folders.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

// Each code, the last included, ends in a semicolon, because is_valid_state_code appends one
// before it searches.
constexpr std::string_view StateCodes =
    "AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;MS;MO;MT;NE;NV;NH;NJ;NM;NY;NC;ND;"
    "OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;";

// Characters a folder name may hold (letters compared in upper case).
const QString FolderNameCharacters =
    QStringLiteral("!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~.\u00FC\u00E4\u00F6\u00C4\u00D6\u00DC\u00DF ");

// At most one dot is allowed, so "data.old" passes while ".." and "a.b.c" are refused. An empty
// element would pass; IsValidPath rules those out beforehand by refusing "//".
bool isValidFolderElement(QStringView element)
{
    if (element.count(u'.') > 1) {
        return false;
    }
    return std::all_of(element.begin(), element.end(),
                       [](QChar c) { return FolderNameCharacters.contains(c.toUpper()); });
}

bool hasWildcard(std::string_view path)
{
    return path.find_first_of("*?") != std::string_view::npos;
}

} // namespace

// An empty path stays empty and does not become "/", which would turn "no folder" into the root.
// Calling it on a qualified path changes nothing.
std::string QualifyPath(const std::string& path)
{
    if (path.empty() || path.back() == '/') {
        return path;
    }
    return path + '/';
}

// The returned folder keeps its slash: "/a/b.txt" gives "/a/" and "b.txt", and "b.txt" gives an
// empty folder. A path that ends in a slash, such as "/a/", sets the file name to "nofile".
std::string split_path(const std::string& path, std::string& fileName)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        fileName = path;
        return std::string();
    }
    fileName = slash == path.size() - 1 ? std::string("nofile") : path.substr(slash + 1);
    return path.substr(0, slash + 1);
}

// Folders and hidden files count as missing, and so does a path with a wildcard, which names no
// single file.
bool fileexists(const std::string& path)
{
    if (trimBlanks(path).empty() || hasWildcard(path)) {
        return false;
    }
    const QFileInfo info(QString::fromStdString(platform::win::resolveFileName(path)));
    return info.isFile() && !info.isHidden();
}

// Checks the form of an absolute path, not whether it exists. The argument is rewritten on the
// way: it comes back trimmed and, once past the first tests, with a closing slash, so " /data/x "
// becomes "/data/x/".
bool IsValidPath(std::string& path)
{
    path = trimBlanks(path);
    if (hasWildcard(path) || path.empty() || path.front() != '/') {
        return false;
    }
    path = QualifyPath(path);
    if (path == "/") {
        return true;
    }
    if (path.find("//") != std::string::npos) {
        return false;
    }
    // Without its outer slashes "/data/x/" is "data/x", which splits into "data" and "x". The
    // elements are views into inner, so inner has to outlive them.
    const QString inner = QString::fromStdString(path.substr(1, path.size() - 2));
    const auto elements = QStringView(inner).split(u'/');
    return std::all_of(elements.begin(), elements.end(), isValidFolderElement);
}

bool DirExists(const std::string& path)
{
    // Works on a copy because IsValidPath alters its argument.
    std::string normalised = path;
    if (!IsValidPath(normalised)) {
        return false;
    }
    return normalised == "/" || QFileInfo(QString::fromStdString(normalised.substr(0, normalised.size() - 1))).isDir();
}

// Returns the text with CR LF after every line, whichever of LF or CR LF the file uses, and adds
// it to a last line that lacks it: "a\nb" becomes "a\r\nb\r\n". An empty file gives an empty
// string. A missing file and one that cannot be opened throw different error numbers.
std::string read_text_file(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.exists()) {
        throw Failure(ErrFileNotFound, "File not found: " + path);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure(ErrPathFileAccess, "Path/File access error: " + path);
    }
    const QByteArray content = file.readAll();
    std::string text;
    // The extra 1/32 leaves room for added carriage returns, so most growth is avoided; it is no
    // upper limit.
    text.reserve(static_cast<std::size_t>(content.size()) + static_cast<std::size_t>(content.size()) / 32);
    qsizetype lineStart = 0;
    while (lineStart < content.size()) {
        qsizetype lineEnd = content.indexOf('\n', lineStart);
        const qsizetype next = lineEnd < 0 ? content.size() : lineEnd + 1;
        if (lineEnd < 0) {
            lineEnd = content.size();
        }
        // The first test stops an empty line from looking at the character before its own start.
        if (lineEnd > lineStart && content[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        text.append(content.constData() + lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        text += "\r\n";
        lineStart = next;
    }
    return text;
}

// Uses the frame's size, so that title bar and borders are counted where they are known. Adding
// area.left() and area.top() keeps the window on its own screen when that screen does not begin at
// 0,0.
void CenterForm(QWidget& window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        const QSize size = window.frameGeometry().size();
        window.move(area.left() + (area.width() - size.width()) / 2, area.top() + area.height() / 2 - size.height() / 2);
    }
    // Override cursors form a stack, so each set needs its restore; a return added in between
    // would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

// Removes spaces only; tabs and line ends stay. Text made up of spaces gives an empty string.
std::string trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Changes only a to z, independent of the locale. The bytes of multi-byte UTF-8 characters are
// left alone and the length stays the same.
std::string toUpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string toLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

int count_char(const std::string& text, char character)
{
    return static_cast<int>(std::count(text.begin(), text.end(), character));
}

// index counts from 0, and a field counts only when a delimiter follows it: in "A;B;" index 1
// gives "B", in "A;B" it gives an empty string.
std::string get_delimited_field(const std::string& text, int index, char delimiter)
{
    const std::size_t scanned = trimBlanks(text).size();
    int current = 0;
    std::string field;
    for (std::size_t i = 0; i < scanned; ++i) {
        if (text[i] == delimiter) {
            if (current == index) {
                return field;
            }
            ++current;
            field.clear();
        } else {
            field += text[i];
        }
    }
    return std::string();
}

// Removes the first match together with its semicolon: "A;B;C;" without "B" is "A;C;". If no
// semicolon follows, the list is cut at the match.
std::string remove_list_item(const std::string& list, const std::string& item)
{
    const std::size_t at = item.empty() ? std::string::npos : list.find(item);
    if (at == std::string::npos) {
        return list;
    }
    const std::size_t end = list.find(';', at + 1);
    return end == std::string::npos ? list.substr(0, at) : list.substr(0, at) + list.substr(end + 1);
}

// Cuts from the first match through the next delimiter, which may be longer than one character:
// "x, y, z" without "y" and with ", " gives "x, z". With no delimiter after the match, the rest of
// the text goes too.
std::string remove_delimited_item(const std::string& text, const std::string& item, const std::string& delimiter)
{
    const std::size_t at = item.empty() ? std::string::npos : text.find(item);
    if (at == std::string::npos) {
        return text;
    }
    const std::size_t end = delimiter.empty() ? std::string::npos : text.find(delimiter, at);
    return end == std::string::npos ? text.substr(0, at) : text.substr(0, at) + text.substr(end + delimiter.size());
}

// Never shortens: longer text comes back whole. A negative width is caught before the cast, which
// would turn it into a huge count.
std::string pad_right(const std::string& text, int width)
{
    if (width < 0 || text.size() >= static_cast<std::size_t>(width)) {
        return text;
    }
    return text + std::string(static_cast<std::size_t>(width) - text.size(), ' ');
}

// start counts from 1. A start beyond the end gives blanks only, so "abc" from 5 with length 2 is
// two blanks; the size test also keeps substr from throwing.
std::string mid_padded(const std::string& text, int start, int length)
{
    if (start < 1 || length < 0) {
        return std::string();
    }
    std::string part = static_cast<std::size_t>(start - 1) < text.size()
                           ? text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length))
                           : std::string();
    const auto trimmedLength = static_cast<int>(trimBlanks(part).size());
    if (trimmedLength < length) {
        part += std::string(static_cast<std::size_t>(length - trimmedLength), ' ');
    }
    return part;
}

// 42 at width 5 gives "00042". A number with too many digits is reported as an overflow and gives
// an empty string, not a shortened number.
std::string bldzeropad(std::int32_t number, int width)
{
    const std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) > width) {
        report_error("Function", "basGeneral.bldzeropad", 6, "Overflow");
        return std::string();
    }
    return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// Positions count from 1, and 0 means not found. A hit at position 1 returns start instead, so
// that wrap_lines fills a whole line and does not break after a single leading blank: " abcd" from
// 4 gives 4, while "ab cd" from 4 gives 3.
int find_char_backward(const std::string& text, int start, char character)
{
    for (int position = std::min(start, static_cast<int>(text.size())); position >= 1; --position) {
        if (text[static_cast<std::size_t>(position - 1)] == character) {
            return position > 1 ? position : start;
        }
    }
    return 0;
}

void append_to_array(ReportLineArray& lines, const std::string& text)
{
    lines.push_back(ReportLine{text, std::string(), 0});
}

// Splits text into lines padded to the width, breaking at line ends or else at the last blank that
// fits. With width 10, "one two three" is cut after position 8 into "one two   " and "three     ".
// text is used up on the way and holds only the last piece afterwards. Empty text still adds one
// blank line.
void wrap_lines(ReportLineArray& lines, std::string& text, int width)
{
    // A width of at least 1 makes every pass remove something, so the loop comes to an end.
    const int lineWidth = std::max(width, 1);
    const auto widthSize = static_cast<std::size_t>(lineWidth);
    while (text.size() > widthSize || text.find('\r') != std::string::npos) {
        std::size_t cut = 0;
        const std::size_t cr = text.find('\r');
        const std::size_t lf = text.find('\n');
        // A line end is used only if it fits, both characters included, within the width;
        // otherwise the text before it is too long and is wrapped first.
        if (cr != std::string::npos && lf == cr + 1 && lf + 1 <= widthSize) {
            cut = lf + 1;
        } else {
            const int blank = find_char_backward(text, lineWidth, ' ');
            // A word longer than the line has no blank to break at and is split at the full width.
            cut = static_cast<std::size_t>(blank == 0 ? lineWidth : blank);
        }
        std::string line = text.substr(0, cut);
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            line.resize(line.size() - 2);
        }
        append_to_array(lines, pad_right(trimBlanks(line), lineWidth));
        text = cut < text.size() ? text.substr(cut, 9999) : std::string();
    }
    std::string rest = text;
    if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\r\n") == 0) {
        rest.resize(rest.size() - 2);
    }
    append_to_array(lines, pad_right(trimBlanks(rest), lineWidth));
}

// Takes the first opening tag written exactly as <tag>, without attributes. For tag "a",
// "<a>5</a>" gives "5": the end tag is at 4, and 4 - 0 - 3 is a length of 1.
std::string get_xml_element(const std::string& xml, const std::string& tag)
{
    const std::string open = '<' + tag + '>';
    const std::size_t start = xml.find(open);
    const std::size_t end = xml.find("</" + tag + '>');
    // An end tag ahead of the content would make the unsigned length below wrap round.
    if (start == std::string::npos || end == std::string::npos || end < start + open.size()) {
        return std::string();
    }
    return xml.substr(start + open.size(), end - start - open.size());
}

bool is_valid_state_code(const std::string& code)
{
    // The search is case sensitive: "TX" is looked up as "TX;" and found, "tx" is not.
    return StateCodes.find(code + ';') != std::string_view::npos;
}

// Opens the table to find out, so false means it could not be read for whatever reason. The name
// is quoted because a table name cannot be passed as a parameter.
bool table_exists(const std::string& tableName, platform::dao::Database& database)
{
    try {
        database.OpenRecordset("SELECT * FROM " + platform::dao::quoteName(tableName), platform::dao::dbOpenSnapshot)
            .Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool field_exists(const std::string& fieldName, const std::string& tableName, platform::dao::Database& database)
{
    // Testing the table first means a failure below concerns the field.
    if (!table_exists(tableName, database)) {
        return false;
    }
    try {
        database
            .OpenRecordset("SELECT " + platform::dao::quoteName(trimBlanks(fieldName)) + " FROM " +
                               platform::dao::quoteName(tableName),
                           platform::dao::dbOpenSnapshot)
            .Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Only the first five characters are looked up, so "12345-6789" is searched as "12345". When no
// row is found the three output strings keep their old values.
bool lookup_zip_code(platform::dao::Database& database, const std::string& zipCode, std::string& city,
                     std::string& state, std::string& county)
{
    if (zipCode.empty()) {
        return false;
    }
    try {
        platform::dao::Recordset row = database.OpenRecordset("SELECT * FROM ZipCodes WHERE ZipCode = ?",
                                                              platform::dao::dbOpenSnapshot,
                                                              {platform::dao::Variant(zipCode.substr(0, 5))});
        if (row.EOF_()) {
            return false;
        }
        city = row.Fields("City").Value().toString();
        state = row.Fields("State").Value().toString();
        county = row.Fields("County").Value().toString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace shell

namespace shell {

bool show_field_help(const FieldHelpContext& context, const std::string& name, std::int16_t mode,
                     std::string& helpText, const std::string& screenSet)
{
    try {
        platform::dao::Database dictionary = context.dictionary;
        std::string help;
        std::string title;
        const std::string upperName = toUpperAscii(name);
        std::string unusedFileName;
        // The help file lies beside the dictionary: "/data/main.mdb" with module "ab " gives
        // "/data/abdict.hlp".
        const std::string helpFile =
            QualifyPath(split_path(context.dictionaryPath, unusedFileName)) + trimBlanks(context.moduleId) + "dict.hlp";
        std::string keyword = upperName;
        // A name that begins with TAB asks for a screen, any other for a field. "tabintake"
        // becomes screen "INTAKE"; at most ten characters after the prefix are used.
        if (upperName.rfind("TAB", 0) == 0) {
            const std::string screen = upperName.size() > 3 ? upperName.substr(3, 10) : std::string();
            keyword = screen;
            platform::dao::Recordset row = dictionary.OpenRecordset(
                "SELECT * FROM SCREENS WHERE screensetname = ? AND screenname = ? ORDER BY \"order\"",
                platform::dao::dbOpenSnapshot, {platform::dao::Variant(screenSet), platform::dao::Variant(screen)});
            // The row must exist even when the text will come from the help file, so a name
            // unknown to the dictionary always ends here.
            if (row.EOF_()) {
                return false;
            }
            help = row.Fields("help").Value().toString();
            title = "Help for screen " + row.Fields("FieldTitle").Value().toString();
        } else {
            platform::dao::Recordset row =
                dictionary.OpenRecordset("SELECT help, fieldname, fieldtitle FROM master WHERE fieldname = ?",
                                         platform::dao::dbOpenSnapshot, {platform::dao::Variant(upperName)});
            if (row.EOF_()) {
                return false;
            }
            help = row.Fields("help").Value().toString();
            title = "Help for variable (" + toUpperAscii(row.Fields("fieldname").Value().toString()) + ") :" +
                    row.Fields("fieldtitle").Value().toString();
        }
        // Mode 99 only hands the text back through helpText and opens no window. In other modes an
        // existing help file takes precedence over the dictionary's text, and helpText is left
        // untouched.
        if (mode != 99 && fileexists(helpFile)) {
            return !platform::help::showKeyword(QApplication::activeWindow(), helpFile, keyword);
        }
        if (mode == 99) {
            helpText = help;
            return true;
        }
        ViewText(help, title, 2, shellState().AppPath);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace shell
