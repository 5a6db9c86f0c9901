/*
 * Pins down the helpers for paths, files, delimited lists, fixed-width text and simple markup.
 * They mostly take strings and return new ones, so many tests are tables of input and expected
 * result. The file tests work in a temporary folder filled anew for each test. Several expected
 * values record edge cases that callers may rely on, such as an unclosed last field or a blank in
 * the first position.
 */
#include "shell/Failure.h"
#include "shell/shareable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string q(const char* text)
{
    return text;
}

// A slash is added once and not doubled. An empty path stays empty, because a slash would turn it
// into the root.
TEST(Paths, QualifyPath)
{
    EXPECT_EQ(shell::QualifyPath(q("/data")), q("/data/"));
    EXPECT_EQ(shell::QualifyPath(q("/data/")), q("/data/"));
    EXPECT_EQ(shell::QualifyPath(std::string()), std::string());
}

// The folder keeps its closing slash, and the file comes back through the second argument. A path
// that ends in a slash has no file part and gives the word "nofile".
TEST(Paths, SplitPath)
{
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {{"/a/b/KESH.MDB", "/a/b/", "KESH.MDB"}, {"KESH.MDB", "", "KESH.MDB"}, {"/a/b/", "/a/b/", "nofile"},
                 {"/x", "/", "x"}};
    for (const auto& c : cases) {
        std::string file;
        EXPECT_EQ(shell::split_path(q(c.path), file), q(c.folder)) << c.path;
        EXPECT_EQ(file, q(c.file)) << c.path;
    }
}

// The path is changed in place: "  /data/kesh " becomes "/data/kesh/". One dot in a name passes,
// but the second dot in "v1.2.3" is refused. The literal with the umlaut is split because the "b"
// after it would be read as one more hexadecimal digit.
TEST(Paths, IsValidPathNormalisesAndRefuses)
{
    const struct {
        const char* path;
        bool valid;
        const char* normalised;
    } cases[] = {
        {"  /data/kesh ", true, "/data/kesh/"},
        {"/", true, "/"},
        {"/data/Ab-c_1 (x)/", true, "/data/Ab-c_1 (x)/"},
        {"/data/v1.2/", true, "/data/v1.2/"},
        {"/data/v1.2.3/", false, nullptr},
        {"/data//kesh", false, nullptr},
        {"/data/ke*sh", false, nullptr},
        {"/data/k?", false, nullptr},
        {"data/kesh", false, nullptr},
        {"", false, nullptr},
        {"/data/a+b", false, nullptr},
        {"/data/\xc3\xbc" "ber", true, "/data/\xc3\xbc" "ber/"},
    };
    for (const auto& c : cases) {
        std::string path = q(c.path);
        EXPECT_EQ(shell::IsValidPath(path), c.valid) << c.path;
        // For a refused path the table holds null, so the test does not fix what the variable
        // contains afterwards.
        if (c.normalised != nullptr) {
            EXPECT_EQ(path, q(c.normalised)) << c.path;
        }
    }
}

class FilesTest : public ::testing::Test {
protected:
    // The set-up is not in a constructor because ASSERT needs a function that returns void.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root ends in a slash, so names can be appended to it directly.
        root = shell::QualifyPath(dir.path().toStdString());
        QDir(QString::fromStdString(root)).mkdir(QStringLiteral("sub"));
        // Mixes both line ends and leaves the last line open, for the test of read_text_file.
        write("plain.txt", "one\r\ntwo\nthree");
        write(".hidden", "x");
    }

    void write(const std::string& name, const QByteArray& content)
    {
        QFile file(QString::fromStdString(root + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    std::string root;
};

// Case does not matter, so PLAIN.TXT finds plain.txt. Folders, hidden files, patterns and blank
// names all count as not existing.
TEST_F(FilesTest, FileExistsOnlyForVisibleFiles)
{
    EXPECT_TRUE(shell::fileexists(root + q("plain.txt")));
    EXPECT_TRUE(shell::fileexists(root + q("PLAIN.TXT")));
    EXPECT_FALSE(shell::fileexists(root + q("missing.txt")));
    EXPECT_FALSE(shell::fileexists(root + q("sub")));
    EXPECT_FALSE(shell::fileexists(root + q(".hidden")));
    EXPECT_FALSE(shell::fileexists(root + q("*.txt")));
    EXPECT_FALSE(shell::fileexists(q("   ")));
}

TEST_F(FilesTest, DirExists)
{
    EXPECT_TRUE(shell::DirExists(root));
    EXPECT_TRUE(shell::DirExists(root + q("sub")));
    EXPECT_TRUE(shell::DirExists(q("/")));
    EXPECT_FALSE(shell::DirExists(root + q("none")));
    EXPECT_FALSE(shell::DirExists(root + q("plain.txt")));
    EXPECT_FALSE(shell::DirExists(root + q("a..b")));
}

// A lone line feed and an unclosed last line both get CrLf, but an empty file stays empty and does
// not become one empty line.
TEST_F(FilesTest, ReadTextFileEndsEveryLineWithCrLf)
{
    EXPECT_EQ(shell::read_text_file(root + q("plain.txt")), q("one\r\ntwo\r\nthree\r\n"));
    write("empty.txt", "");
    EXPECT_EQ(shell::read_text_file(root + q("empty.txt")), std::string());
    try {
        shell::read_text_file(root + q("missing.txt"));
        FAIL() << "a missing file must fail";
    } catch (const shell::Failure& failure) {
        EXPECT_EQ(failure.number(), shell::ErrFileNotFound);
    }
}

TEST(Lists, CountChar)
{
    EXPECT_EQ(shell::count_char(q("a;b;c;"), u';'), 3);
    EXPECT_EQ(shell::count_char(std::string(), u';'), 0);
}

// Fields are counted from 0 and count only when the delimiter closes them. In "A;BB;;C" field 2 is
// empty between two delimiters, and field 3 is empty because nothing follows the C.
TEST(Lists, GetDelimitedField)
{
    const std::string list = q("A;BB;;C");
    EXPECT_EQ(shell::get_delimited_field(list, 0, u';'), q("A"));
    EXPECT_EQ(shell::get_delimited_field(list, 1, u';'), q("BB"));
    EXPECT_EQ(shell::get_delimited_field(list, 2, u';'), std::string());
    EXPECT_EQ(shell::get_delimited_field(list, 3, u';'), std::string()); // not closed by the delimiter
    EXPECT_EQ(shell::get_delimited_field(std::string(), 0, u';'), std::string());
    EXPECT_EQ(shell::get_delimited_field(q(" A;B;"), 0, u';'), q(" A"));
    // Leading blanks shorten the scan by their number: the last ";" is not reached.
    EXPECT_EQ(shell::get_delimited_field(q(" A;B;"), 1, u';'), std::string());
}

// The item goes together with the semicolon after it, if there is one. In "Q1;0;Q2;0;" only "Q2;"
// is removed, so the 0 behind it stays and gives "Q1;0;0;".
TEST(Lists, RemoveItems)
{
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;Q2;0;"), q("Q2")), q("Q1;0;0;"));
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;Q2"), q("Q2")), q("Q1;0;"));
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;"), q("Q3")), q("Q1;0;"));
    EXPECT_EQ(shell::remove_list_item(q(";A;B;"), q(";A;")), q("B;"));
    // Here the item already carries its delimiter, while in the next call it does not. Both must
    // leave the remaining items properly separated.
    EXPECT_EQ(shell::remove_delimited_item(q("DISPWARN;SILENT;TRACKING;"), q("SILENT;"), q(";")),
              q("DISPWARN;TRACKING;"));
    EXPECT_EQ(shell::remove_delimited_item(q("A,B,C"), q("B"), q(",")), q("A,C"));
    EXPECT_EQ(shell::remove_delimited_item(q("A,B"), q("X"), q(",")), q("A,B"));
}

// pad_right fills up but never cuts, so "abcdef" stays whole at width 3. mid_padded counts from 1:
// three characters from position 2 of "abcdef" are "bcd", and "abc" from 2 at width 4 is "bc" with
// two blanks.
TEST(FixedWidth, PadAndMid)
{
    EXPECT_EQ(shell::pad_right(q("ab"), 5), q("ab   "));
    EXPECT_EQ(shell::pad_right(q("abcdef"), 3), q("abcdef"));
    EXPECT_EQ(shell::mid_padded(q("abcdef"), 2, 3), q("bcd"));
    EXPECT_EQ(shell::mid_padded(q("abc"), 2, 4), q("bc  "));
    EXPECT_EQ(shell::mid_padded(q("ab  cd"), 2, 3), q("b    "));
}

// Positions count from 1, and the search runs from the given position towards the front: from 7 in
// "ab cd ef" it stops at 6. No match gives 0. A blank in position 1 gives back the starting
// position, 5.
TEST(FixedWidth, FindCharBackward)
{
    EXPECT_EQ(shell::find_char_backward(q("ab cd ef"), 7, u' '), 6);
    EXPECT_EQ(shell::find_char_backward(q("ab cd ef"), 5, u' '), 3);
    EXPECT_EQ(shell::find_char_backward(q(" abcdef"), 5, u' '), 5);
    EXPECT_EQ(shell::find_char_backward(q("abcdef"), 5, u' '), 0);
}

// Takes just the text out of each report line, so that a whole array can be compared at once.
std::vector<std::string> linesOf(const shell::ReportLineArray& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        texts.push_back(line.line);
    }
    return texts;
}

// Each line is filled to the width. A line breaks after a blank where it can, so "one two three"
// at width 8 gives "one two " and "three   ". A word with no blank is cut at the width. An empty
// text still gives one line of blanks, and " abcdefgh" loses its leading blank.
TEST(FixedWidth, WrapLines)
{
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 4, {q("    ")}},
        {"abcdefghij", 4, {q("abcd"), q("efgh"), q("ij  ")}},
        {"one two three", 8, {q("one two "), q("three   ")}},
        {"ab\r\ncd", 8, {q("ab      "), q("cd      ")}},
        {"  x  ", 3, {q("   "), q("x  ")}},
        {" abcdefgh", 4, {q("abc "), q("defg"), q("h   ")}},
    };
    for (const auto& c : cases) {
        shell::ReportLineArray lines;
        std::string text = q(c.text);
        shell::wrap_lines(lines, text, c.width);
        EXPECT_EQ(linesOf(lines), c.lines) << c.text;
    }
}

TEST(FixedWidth, AppendToArrayKeepsOrder)
{
    shell::ReportLineArray lines;
    shell::append_to_array(lines, q("first"));
    shell::append_to_array(lines, q("second"));
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{q("first"), q("second")}));
}

// Names are matched with their case. An empty element, an absent one and a closing tag that comes
// before the opening one all give an empty string, so a caller cannot tell them apart.
TEST(Text, XmlElement)
{
    const std::string xml = q("<a><Name>KESH</Name><b></b></a>");
    EXPECT_EQ(shell::get_xml_element(xml, q("Name")), q("KESH"));
    EXPECT_EQ(shell::get_xml_element(xml, q("b")), std::string());
    EXPECT_EQ(shell::get_xml_element(xml, q("name")), std::string());
    EXPECT_EQ(shell::get_xml_element(q("</x><x>"), q("x")), std::string());
}

// Codes must be in upper case. The list includes VI but not GU.
TEST(Text, StateCodes)
{
    EXPECT_TRUE(shell::is_valid_state_code(q("NY")));
    EXPECT_TRUE(shell::is_valid_state_code(q("VI")));
    EXPECT_FALSE(shell::is_valid_state_code(q("ny")));
    EXPECT_FALSE(shell::is_valid_state_code(q("GU")));
    EXPECT_FALSE(shell::is_valid_state_code(q("XX")));
}

// Tabs and line ends are kept, unlike with a general whitespace trim.
TEST(Text, TrimBlanksOnlyRemovesBlanks)
{
    EXPECT_EQ(shell::trimBlanks(q("  a b  ")), q("a b"));
    EXPECT_EQ(shell::trimBlanks(q("\ta\n")), q("\ta\n"));
}

} // namespace
