#include "shell/Failure.h"
#include "shell/shareable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(Paths, QualifyPath)
{
    EXPECT_EQ(shell::QualifyPath(q("/data")), q("/data/"));
    EXPECT_EQ(shell::QualifyPath(q("/data/")), q("/data/"));
    EXPECT_EQ(shell::QualifyPath(QString()), QString());
}

TEST(Paths, SplitPath)
{
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {{"/a/b/KESH.MDB", "/a/b/", "KESH.MDB"}, {"KESH.MDB", "", "KESH.MDB"}, {"/a/b/", "/a/b/", "nofile"},
                 {"/x", "/", "x"}};
    for (const auto& c : cases) {
        QString file;
        EXPECT_EQ(shell::split_path(q(c.path), file), q(c.folder)) << c.path;
        EXPECT_EQ(file, q(c.file)) << c.path;
    }
}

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
        {"/data/\u00fcber", true, "/data/\u00fcber/"},
    };
    for (const auto& c : cases) {
        QString path = q(c.path);
        EXPECT_EQ(shell::IsValidPath(path), c.valid) << c.path;
        if (c.normalised != nullptr) {
            EXPECT_EQ(path, q(c.normalised)) << c.path;
        }
    }
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QualifiedRoot();
        QDir(root).mkdir(QStringLiteral("sub"));
        write(QStringLiteral("plain.txt"), "one\r\ntwo\nthree");
        write(QStringLiteral(".hidden"), "x");
    }

    QString QualifiedRoot() const { return shell::QualifyPath(dir.path()); }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(root + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(FilesTest, FileExistsOnlyForVisibleFiles)
{
    EXPECT_TRUE(shell::fileexists(root + q("plain.txt")));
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

TEST_F(FilesTest, ReadTextFileEndsEveryLineWithCrLf)
{
    EXPECT_EQ(shell::read_text_file(root + q("plain.txt")), q("one\r\ntwo\r\nthree\r\n"));
    write(QStringLiteral("empty.txt"), "");
    EXPECT_EQ(shell::read_text_file(root + q("empty.txt")), QString());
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
    EXPECT_EQ(shell::count_char(QString(), u';'), 0);
}

TEST(Lists, GetDelimitedField)
{
    const QString list = q("A;BB;;C");
    EXPECT_EQ(shell::get_delimited_field(list, 0, u';'), q("A"));
    EXPECT_EQ(shell::get_delimited_field(list, 1, u';'), q("BB"));
    EXPECT_EQ(shell::get_delimited_field(list, 2, u';'), QString());
    EXPECT_EQ(shell::get_delimited_field(list, 3, u';'), QString()); // not closed by the delimiter
    EXPECT_EQ(shell::get_delimited_field(QString(), 0, u';'), QString());
    EXPECT_EQ(shell::get_delimited_field(q(" A;B;"), 0, u';'), q(" A"));
    // Leading blanks shorten the scan by their number: the last ";" is not reached.
    EXPECT_EQ(shell::get_delimited_field(q(" A;B;"), 1, u';'), QString());
}

TEST(Lists, RemoveItems)
{
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;Q2;0;"), q("Q2")), q("Q1;0;0;"));
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;Q2"), q("Q2")), q("Q1;0;"));
    EXPECT_EQ(shell::remove_list_item(q("Q1;0;"), q("Q3")), q("Q1;0;"));
    EXPECT_EQ(shell::remove_list_item(q(";A;B;"), q(";A;")), q("B;"));
    EXPECT_EQ(shell::remove_delimited_item(q("DISPWARN;SILENT;TRACKING;"), q("SILENT;"), q(";")),
              q("DISPWARN;TRACKING;"));
    EXPECT_EQ(shell::remove_delimited_item(q("A,B,C"), q("B"), q(",")), q("A,C"));
    EXPECT_EQ(shell::remove_delimited_item(q("A,B"), q("X"), q(",")), q("A,B"));
}

TEST(FixedWidth, PadAndMid)
{
    EXPECT_EQ(shell::pad_right(q("ab"), 5), q("ab   "));
    EXPECT_EQ(shell::pad_right(q("abcdef"), 3), q("abcdef"));
    EXPECT_EQ(shell::mid_padded(q("abcdef"), 2, 3), q("bcd"));
    EXPECT_EQ(shell::mid_padded(q("abc"), 2, 4), q("bc  "));
    EXPECT_EQ(shell::mid_padded(q("ab  cd"), 2, 3), q("b    "));
}

TEST(FixedWidth, FindCharBackward)
{
    EXPECT_EQ(shell::find_char_backward(q("ab cd ef"), 7, u' '), 6);
    EXPECT_EQ(shell::find_char_backward(q("ab cd ef"), 5, u' '), 3);
    EXPECT_EQ(shell::find_char_backward(q(" abcdef"), 5, u' '), 5);
    EXPECT_EQ(shell::find_char_backward(q("abcdef"), 5, u' '), 0);
}

QStringList linesOf(const shell::ReportLineArray& lines)
{
    QStringList texts;
    for (const auto& line : lines) {
        texts << line.line;
    }
    return texts;
}

TEST(FixedWidth, WrapLines)
{
    const struct {
        const char* text;
        int width;
        QStringList lines;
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
        QString text = q(c.text);
        shell::wrap_lines(lines, text, c.width);
        EXPECT_EQ(linesOf(lines), c.lines) << c.text;
    }
}

TEST(FixedWidth, AppendToArrayKeepsOrder)
{
    shell::ReportLineArray lines;
    shell::append_to_array(lines, q("first"));
    shell::append_to_array(lines, q("second"));
    EXPECT_EQ(linesOf(lines), (QStringList{q("first"), q("second")}));
}

TEST(Text, XmlElement)
{
    const QString xml = q("<a><Name>KESH</Name><b></b></a>");
    EXPECT_EQ(shell::get_xml_element(xml, q("Name")), q("KESH"));
    EXPECT_EQ(shell::get_xml_element(xml, q("b")), QString());
    EXPECT_EQ(shell::get_xml_element(xml, q("name")), QString());
    EXPECT_EQ(shell::get_xml_element(q("</x><x>"), q("x")), QString());
}

TEST(Text, StateCodes)
{
    EXPECT_TRUE(shell::is_valid_state_code(q("NY")));
    EXPECT_TRUE(shell::is_valid_state_code(q("VI")));
    EXPECT_FALSE(shell::is_valid_state_code(q("ny")));
    EXPECT_FALSE(shell::is_valid_state_code(q("GU")));
    EXPECT_FALSE(shell::is_valid_state_code(q("XX")));
}

TEST(Text, TrimBlanksOnlyRemovesBlanks)
{
    EXPECT_EQ(shell::trimBlanks(q("  a b  ")), q("a b"));
    EXPECT_EQ(shell::trimBlanks(q("\ta\n")), q("\ta\n"));
}

} // namespace
