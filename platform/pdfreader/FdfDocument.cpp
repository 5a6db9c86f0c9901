/*
 * Reads an FDF file into field names, values and a form path in one forward pass, without building
 * a tree of PDF objects. FdfDocument::read loads the bytes and gives them to parse, which checks
 * the header, jumps to the /FDF dictionary and walks it key by key with a Scanner. parseField
 * takes the entries of the field list, and skipObject steps over keys that have no use here. They
 * share the scanner's position, so a call must leave it just after what it consumed. Damage found
 * on the way throws FdfError, so no half-read document is returned.
 */
#include "platform/pdfreader/FdfDocument.h"

#include <fstream>
#include <sstream>

namespace platform::pdfreader {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Names and numbers end before one of these, so /T(abc) yields the name T and leaves the bracket
// for literal().
bool isDelimiter(char c)
{
    return isSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '/' ||
           c == '{' || c == '}' || c == '%';
}

// Latin-1 codes equal their Unicode code points, so two bytes are enough: 0xE9 becomes 0xC3 0xA9
// (0xC0 | 3, then 0x80 | 0x29). The parameter is unsigned because a plain char can be negative
// from 0x80 up and would then pass the ASCII test.
void appendLatin1AsUtf8(std::string& out, unsigned char c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Holds only a view, so the bytes must outlive it. pos_ must not pass the end of text_, because
// substr in accept() throws for a start beyond it.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void skipSpace()
    {
        while (pos_ < text_.size()) {
            if (isSpace(text_[pos_])) {
                ++pos_;
            } else if (text_[pos_] == '%') {
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }
    bool atEnd()
    {
        skipSpace();
        return pos_ >= text_.size();
    }
    // Leading space stays consumed even when the token does not match; the other readers skip it
    // anyway. At the end of the input the result is false.
    bool accept(std::string_view token)
    {
        skipSpace();
        if (text_.substr(pos_, token.size()) == token) {
            pos_ += token.size();
            return true;
        }
        return false;
    }
    void expect(std::string_view token, const char* what)
    {
        if (!accept(token)) {
            fail(std::string("expected ") + what);
        }
    }
    std::string name()
    {
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '/') {
            fail("expected a name");
        }
        const std::size_t start = ++pos_;
        while (pos_ < text_.size() && !isDelimiter(text_[pos_])) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }
    // A literal string, decoded from Latin-1 to UTF-8.
    std::string literal()
    {
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '(') {
            fail("expected a string");
        }
        ++pos_;
        std::string out;
        // Counts open inner brackets, which need no backslash when they balance: in (a(b)c) the
        // depth goes 0, 1, 0, and the last bracket closes the string, giving a(b)c. Inner brackets
        // are text too, so they go on to the append at the end of the loop.
        int depth = 0;
        while (true) {
            if (pos_ >= text_.size()) {
                fail("a string is not closed");
            }
            const char c = text_[pos_++];
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0) {
                    return out;
                }
                --depth;
            } else if (c == '\\') {
                if (pos_ >= text_.size()) {
                    fail("a string ends inside an escape");
                }
                const char e = text_[pos_++];
                // Each continue goes to the while loop, not the switch, so a decoded escape never
                // reaches the append below.
                switch (e) {
                case 'n': out += '\n'; continue;
                case 'r': out += '\r'; continue;
                case 't': out += '\t'; continue;
                case 'b': out += '\b'; continue;
                case 'f': out += '\f'; continue;
                case '(': out += '('; continue;
                case ')': out += ')'; continue;
                case '\\': out += '\\'; continue;
                // A backslash before a line end joins the two lines and adds nothing. CR LF is one
                // line end, so its LF is taken along.
                case '\r':
                    if (pos_ < text_.size() && text_[pos_] == '\n') {
                        ++pos_;
                    }
                    continue;
                case '\n': continue;
                default: break;
                }
                if (e >= '0' && e <= '7') {
                    int code = e - '0';
                    // Takes at most three octal digits and stops early at any other character:
                    // \351 gives 3*64 + 5*8 + 1 = 233, which is 0xE9. \777 gives 511, which the
                    // mask cuts to 255.
                    for (int digits = 1; digits < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7';
                         ++digits) {
                        code = code * 8 + (text_[pos_++] - '0');
                    }
                    appendLatin1AsUtf8(out, static_cast<unsigned char>(code & 0xFF));
                    continue;
                }
                fail(std::string("a string holds the unknown escape \\") + e);
            }
            appendLatin1AsUtf8(out, static_cast<unsigned char>(c));
        }
    }
    // Skips one object of any kind (for keys this reader does not use).
    void skipObject()
    {
        skipSpace();
        if (pos_ >= text_.size()) {
            fail("expected a value");
        }
        // The order of the tests matters: << must be tried before a single <, or a dictionary
        // would pass for a hexadecimal string and be skipped only up to its first >.
        const char c = text_[pos_];
        if (c == '(') {
            literal();
        } else if (c == '/') {
            name();
        } else if (accept("<<")) {
            // At the end of the input accept() keeps returning false, but name() then throws, so
            // an unclosed dictionary cannot loop forever.
            while (!accept(">>")) {
                name();
                skipObject();
            }
        } else if (c == '<') {
            const std::size_t end = text_.find('>', pos_);
            if (end == std::string_view::npos) {
                fail("a hexadecimal string is not closed");
            }
            pos_ = end + 1;
        } else if (accept("[")) {
            while (!accept("]")) {
                skipObject();
            }
        } else {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && !isDelimiter(text_[pos_])) {
                ++pos_;
            }
            // A stray delimiter such as ) consumes nothing. Without this check the array loop
            // above would come back to the same byte endlessly.
            if (pos_ == start) {
                fail("expected a value");
            }
        }
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw FdfError("The FDF file is damaged at byte " + std::to_string(pos_) + ": " + what + ".");
    }
    std::size_t position() const { return pos_; }
    void moveTo(std::size_t pos) { pos_ = pos; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The keys may come in any order, and a repeated one overwrites the earlier. /T is required, while
// a missing /V leaves the value empty. A /V that is no literal string, such as the name /Yes,
// makes literal() throw.
FdfField parseField(Scanner& in)
{
    in.expect("<<", "a field entry");
    FdfField field;
    bool named = false;
    while (!in.accept(">>")) {
        const std::string key = in.name();
        if (key == "T") {
            field.name = in.literal();
            named = true;
        } else if (key == "V") {
            field.value = in.literal();
        } else {
            in.skipObject();
        }
    }
    if (!named) {
        in.fail("a field entry has no name");
    }
    return field;
}

} // namespace

FdfDocument FdfDocument::parse(std::string_view bytes)
{
    if (bytes.substr(0, 5) != "%FDF-") {
        throw FdfError("The file is not an FDF file (it does not start with %FDF-).");
    }
    // The header has a percent sign and no slash before FDF, so this search cannot hit it.
    // Whatever stands before the first match is passed over unread.
    const std::size_t fdfKey = bytes.find("/FDF");
    if (fdfKey == std::string_view::npos) {
        throw FdfError("The FDF file has no /FDF dictionary.");
    }
    Scanner in(bytes);
    in.moveTo(fdfKey + 4);
    in.expect("<<", "the /FDF dictionary");
    FdfDocument document;
    bool fieldsSeen = false;
    while (!in.accept(">>")) {
        const std::string key = in.name();
        if (key == "Fields") {
            in.expect("[", "the field list");
            while (!in.accept("]")) {
                document.fields.push_back(parseField(in));
            }
            // Tells an empty list, which is accepted, from a missing one, which is an error.
            fieldsSeen = true;
        } else if (key == "F") {
            document.formFile = in.literal();
        } else {
            in.skipObject();
        }
    }
    if (!fieldsSeen) {
        throw FdfError("The FDF file has no field list.");
    }
    if (document.formFile.empty()) {
        throw FdfError("The FDF file names no form (/F).");
    }
    return document;
}

FdfDocument FdfDocument::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw FdfError("The FDF file " + file.string() + " cannot be read.");
    }
    std::ostringstream all;
    all << in.rdbuf();
    return parse(all.str());
}

// With /F (form.pdf), /data/a.fdf leads to /data/form.pdf. A bare a.fdf has an empty parent path,
// so the form is then looked for in the current directory.
std::filesystem::path FdfDocument::formPath(const std::filesystem::path& fdfFile) const
{
    const std::filesystem::path form(formFile);
    return form.is_absolute() ? form : fdfFile.parent_path() / form;
}

} // namespace platform::pdfreader
