/*
 * Looks up and changes single values in INI files while keeping the rest of the text as it was. A
 * file is held as a Document of raw lines; parseLine interprets a line whenever its meaning is
 * needed, so no parsed form has to be kept in step with the text. Reading and writing both find
 * their place with findSection and then findKey. A write edits the lines, joins them again with
 * serialise and passes the text to replaceFile, which swaps the whole file. Nothing is cached
 * between calls, so a later call sees what other programs have written in the meantime.
 */
#include "platform/win/Profile.h"

#include "platform/win/Blanks.h"
#include "platform/win/CaseFold.h"
#include "platform/win/Folders.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::win {

namespace {

using detail::equalIgnoringCase;

// The file as lines without their "\n"; a line of a CR LF file keeps its "\r".
struct Document {
    std::vector<std::string> lines;
    bool crlf = false;
    // False when the last line had no "\n", so that serialise does not add one.
    bool finalNewline = true;
};

enum class LineKind { Other, Section, Key };

// The views point into the line given to parseLine, so they last only as long as that string stays
// alive and unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// Classifies one raw line. The first "=" divides key from value, so " Path = a=b" gives the name
// "Path" and the value "a=b". Empty lines, comments, lines without "=" and lines with nothing
// before it come back as Other.
ParsedLine parseLine(std::string_view raw)
{
    // A UTF-8 byte order mark would otherwise hide a "[" or a key at the start of the file.
    if (raw.starts_with("\xEF\xBB\xBF")) {
        raw.remove_prefix(3);
    }
    if (raw.ends_with('\r')) {
        raw.remove_suffix(1);
    }
    const std::string_view text = trimBlanks(raw);
    if (text.empty() || text.front() == ';' || text.front() == '#') {
        return {};
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        // For "[abc] x" the bracket is at 4, so 3 characters are taken: "abc". Without a closing
        // bracket the rest of the line is the name.
        const std::string_view inner = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        return {LineKind::Section, trimBlanks(inner), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view name = trimBlanks(text.substr(0, equals));
    if (name.empty()) {
        return {};
    }
    return {LineKind::Key, name, trimBlanks(text.substr(equals + 1))};
}

// Lines header .. lastKey belong to the section; lines after its last key (blank lines,
// comments that introduce the next section) are left where they are.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t lastKey = 0;
};

// Finds the first section of that name. The span starts as the header alone and grows with each
// key line, so a section without keys has lastKey equal to header.
std::optional<SectionSpan> findSection(const Document& document, std::string_view section)
{
    std::optional<SectionSpan> span;
    for (std::size_t i = 0; i < document.lines.size(); ++i) {
        const ParsedLine line = parseLine(document.lines[i]);
        if (line.kind == LineKind::Section) {
            // The next header ends the section, even one that repeats the same name.
            if (span) {
                break;
            }
            if (equalIgnoringCase(line.name, section)) {
                span = SectionSpan{i, i};
            }
        } else if (line.kind == LineKind::Key && span) {
            span->lastKey = i;
        }
    }
    return span;
}

// Returns the index of the first matching line. For a section without keys the loop does not run,
// as header + 1 is already past lastKey.
std::optional<std::size_t> findKey(const Document& document, const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i <= span.lastKey; ++i) {
        const ParsedLine line = parseLine(document.lines[i]);
        if (line.kind == LineKind::Key && equalIgnoringCase(line.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// Nothing means that the file could not be opened or read. An empty file is a success: a Document
// without lines.
std::optional<Document> readDocument(const std::string& path)
{
    // Read with the system calls themselves: settings are read again at every call of some
    // routines, and a stream's set-up costs more than the small file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    Document document;
    std::size_t start = 0;
    while (start < content.size()) {
        // "a\nb" becomes the lines "a" and "b" with finalNewline false; "a\nb\n" gives the same
        // lines with finalNewline true.
        const std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            document.lines.push_back(content.substr(start));
            document.finalNewline = false;
            break;
        }
        document.lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    // New lines follow the line end of the file's first line.
    document.crlf = !document.lines.empty() && document.lines.front().ends_with('\r');
    return document;
}

// The inverse of readDocument: an unedited Document gives back the exact bytes read, which lets
// the writer detect a change by comparing texts.
std::string serialise(const Document& document)
{
    std::string content;
    for (std::size_t i = 0; i < document.lines.size(); ++i) {
        content += document.lines[i];
        if (i + 1 < document.lines.size() || document.finalNewline) {
            content += '\n';
        }
    }
    return content;
}

// Puts a line before the given index; an index equal to the number of lines appends. The text
// comes without a line end, and the "\r" of a CR LF file is added here.
void insertLine(Document& document, std::size_t index, std::string text)
{
    if (document.crlf) {
        text += '\r';
    }
    if (index == document.lines.size() && !document.finalNewline && !document.lines.empty()) {
        // The old last line had no line end; it gets one of the file's kind.
        if (document.crlf) {
            document.lines.back() += '\r';
        }
        document.finalNewline = true;
    }
    document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
}

// The line with a new value after its "=" and the blanks that followed it.
std::string replaceValue(const std::string& line, std::string_view value)
{
    // The line must contain "=", as those found by findKey do. With the value "new", "Name =
    // old\r" becomes "Name =  new\r": spelling and blanks stay, while everything after them, old
    // quotes included, is replaced.
    const bool cr = line.ends_with('\r');
    std::size_t start = line.find('=') + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    std::string replaced = line.substr(0, start);
    replaced += value;
    if (cr) {
        replaced += '\r';
    }
    return replaced;
}

// A write may take only part of the data, so the loop goes on from the count reached and repeats a
// call interrupted by a signal.
bool writeAll(int fd, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the content beside the target and renames it over the target, so a reader (or a crash)
// sees either the old file or the new one, never a part of it.
bool replaceFile(const fs::path& target, const std::string& content)
{
    std::error_code error;
    const fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
        if (error) {
            return false;
        }
    }

    // The mode is read before the rename, because the new file is a different one and would
    // otherwise lose the permissions of the old.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file lies in the target's folder because a rename cannot cross file
        // systems. For "app.ini" and process 1234 the first name tried is ".app.ini.1234.0.tmp".
        temporary = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
                              + std::to_string(attempt) + ".tmp");
        // O_EXCL refuses a name already in use, and only that error leads to the next attempt. A
        // new file's mode is 0666 less the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }

    bool ok = writeAll(fd, content);
    if (ok && exists) {
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the new
    // name on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier step failed; its own error also counts.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }

    // Make the rename itself durable; a folder that cannot be synced does not undo the write.
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool isBlank(std::string_view raw)
{
    if (raw.ends_with('\r')) {
        raw.remove_suffix(1);
    }
    return trimBlanks(raw).empty();
}

bool isOneLine(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// Checks that what would be written reads back as the same kind of line. The key's first character
// is judged after trimming, since parseLine trims too: " ;x" would be read as a comment.
bool writableNames(std::string_view section, std::optional<std::string_view> key, std::optional<std::string_view> value)
{
    if (!isOneLine(section) || section.find(']') != std::string_view::npos) {
        return false;
    }
    if (key) {
        const std::string_view name = trimBlanks(*key);
        if (name.empty() || !isOneLine(*key) || key->find('=') != std::string_view::npos || name.front() == ';'
            || name.front() == '#' || name.front() == '[') {
            return false;
        }
    }
    return !value || isOneLine(*value);
}

// The file to work on: the existing spelling of its name, and through a link to the file itself,
// so that renaming over it keeps the link.
fs::path targetOf(const std::string& fileName)
{
    fs::path target = resolveFileName(fileName);
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        if (fs::path real = fs::weakly_canonical(target, error); !error) {
            target = real;
        }
    }
    return target;
}

} // namespace

std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& fileName)
{
    const std::optional<Document> document = readDocument(resolveFileName(fileName));
    if (!document) {
        return std::string(defaultValue);
    }
    const std::optional<SectionSpan> span = findSection(*document, section);
    const std::optional<std::size_t> line = span ? findKey(*document, *span, key) : std::nullopt;
    if (!line) {
        return std::string(defaultValue);
    }
    std::string_view value = parseLine(document->lines[*line]).value;
    // Two characters are required so that a value of one lone quote is not taken for a pair.
    // Quotes that differ, as in "a', stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool writePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& fileName)
{
    if (!writableNames(section, key, value)) {
        return false;
    }
    const fs::path target = targetOf(fileName);
    std::error_code error;
    const bool exists = fs::exists(target, error);
    // A missing key takes precedence: the whole section is then deleted, whether or not a value
    // was given.
    const bool deleting = !key || !value;
    if (deleting && !exists) {
        return true;
    }

    // A file that exists but cannot be read must end in failure. Treating it as empty would
    // replace all its contents with the one new entry.
    std::optional<Document> read = exists ? readDocument(target.string()) : Document{};
    if (!read) {
        return false;
    }
    Document document = std::move(*read);
    const std::string before = serialise(document);

    const std::optional<SectionSpan> span = findSection(document, section);
    if (!key) {
        if (span) {
            // The end of an erase is exclusive, hence the + 1. Comments between header and last
            // key go with the section; those after the last key stay.
            document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                                 document.lines.begin() + static_cast<std::ptrdiff_t>(span->lastKey) + 1);
        }
    } else {
        const std::optional<std::size_t> line = span ? findKey(document, *span, *key) : std::nullopt;
        if (!value) {
            if (line) {
                document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(*line));
            }
        } else if (line) {
            document.lines[*line] = replaceValue(document.lines[*line], *value);
        } else {
            // The key is trimmed but the value is written as given, so blanks around it are in the
            // file yet are dropped on reading.
            const std::string entry = std::string(trimBlanks(*key)) + "=" + std::string(*value);
            if (span) {
                insertLine(document, span->lastKey + 1, entry);
            } else {
                // A blank line sets the new section off from the text before it, unless the file
                // is empty or already ends with one.
                if (!document.lines.empty() && !isBlank(document.lines.back())) {
                    insertLine(document, document.lines.size(), "");
                }
                insertLine(document, document.lines.size(), "[" + std::string(section) + "]");
                insertLine(document, document.lines.size(), entry);
            }
        }
    }

    const std::string after = serialise(document);
    // Unchanged text is not written, which leaves the file and its modification time alone. A
    // missing file is still created.
    if (exists && after == before) {
        return true;
    }
    return replaceFile(target, after);
}

} // namespace platform::win
