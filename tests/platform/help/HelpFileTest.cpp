/*
 * Tests the parsing, lookups and loading of help files without a window. Failed parses go through
 * parseFailure, which checks the error kind and hands back the description for an exact match,
 * while kindOf reduces a failing action to its kind. The lookup tests share a fixture that parses
 * SampleHelp in memory, and the load tests write real files into a temporary folder of their own.
 * The last test needs a process in which no QCoreApplication exists, so these tests cannot share a
 * run with code that keeps one alive.
 */
#include "platform/help/HelpFile.h"

#include "platform/help/Help.h"
#include "platform/help/HelpError.h"

#include "HelpTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <functional>

namespace ph = platform::help;
using ph::HelpError;
using ph::HelpFile;
using testing::HasSubstr;

namespace {

// Runs the action and returns the kind of the HelpError it throws. When nothing is thrown the test
// is already marked as failed, and NoDisplay is returned just to have a value. Exceptions of other
// types pass through to the test framework.
HelpError::Kind kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const HelpError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no HelpError";
    return HelpError::Kind::NoDisplay;
}

// Parses text that must be refused and returns the description of the error, or an empty string
// after recording a failure if the text was accepted. The fixed name test.hlp becomes part of the
// description, so the caller's expected text has to contain it.
std::string parseFailure(const std::string& text)
{
    try {
        HelpFile::parse(text, "test.hlp");
    } catch (const HelpError& error) {
        EXPECT_EQ(error.kind(), HelpError::Kind::Malformed) << text;
        return error.description();
    }
    ADD_FAILURE() << "accepted: " << text;
    return {};
}

TEST(HelpFileFormat, ReadsTitleTopicsKeywordsAndBodies)
{
    // The input starts with a UTF-8 byte order mark, mixes CRLF and LF line ends and stops without
    // a final newline. None of these may show up in a title or body.
    const HelpFile file = HelpFile::parse("\xEF\xBB\xBF@title  Program help \r\n"
                                          "@# a remark before the topics\r\n"
                                          "\r\n"
                                          "@topic 7   First topic \r\n"
                                          "@keywords  one ;two;; \r\n"
                                          "\r\n"
                                          "<p>line one</p>\r\n"
                                          "@# a remark inside a topic\r\n"
                                          "@@home\r\n"
                                          "\r\n"
                                          "  <p>line three</p>\r\n"
                                          "\r\n"
                                          "@keywords three\r\n"
                                          "@topic 2147483647 Last\n"
                                          "@topic 0 Empty",
                                          "test.hlp");
    EXPECT_EQ(file.title(), "Program help");
    EXPECT_EQ(file.name(), "test.hlp");
    EXPECT_EQ(file.path(), "");
    ASSERT_EQ(file.topics().size(), 3u);
    const ph::Topic& first = file.topics()[0];
    EXPECT_EQ(first.contextId, 7);
    EXPECT_EQ(first.title, "First topic");
    // Keywords from both @keywords lines add up. "one ;two;; " gives one and two, because blanks
    // are trimmed and empty parts dropped, and the line after the body adds three.
    EXPECT_EQ(first.keywords, (std::vector<std::string>{"one", "two", "three"}));
    // Blank lines at both ends of the body are dropped, but the one in the middle stays. The
    // remark vanishes without leaving an empty line, "@@home" stands for a literal "@home",
    // indentation is kept and lines are joined by a plain newline.
    EXPECT_EQ(first.html, "<p>line one</p>\n@home\n\n  <p>line three</p>");
    // 2147483647 and 0 are the two ends of the accepted range. Topics stay in file order and are
    // not sorted by id.
    EXPECT_EQ(file.topics()[1].contextId, 2147483647);
    EXPECT_EQ(file.topics()[1].html, "");
    EXPECT_EQ(file.topics()[2].title, "Empty");
    EXPECT_TRUE(file.topics()[2].keywords.empty());
    EXPECT_EQ(file.contentsTopic().contextId, 7) << "without @contents the first topic is the contents";
}

TEST(HelpFileFormat, RefusesWhatIsNotAHelpFile)
{
    const struct {
        std::string text;
        std::string description;
    } cases[] = {
        {"", "it has no topics"},
        {"@title Only a title\n", "it has no topics"},
        {"\nwelcome\n@topic 1 A\n", "line 2: text before the first topic"},
        {"@topic x A\n", "line 1: the context id is not a whole number from 0 to 2147483647"},
        {"@topic -1 A\n", "line 1: the context id is not a whole number from 0 to 2147483647"},
        {"@topic 2147483648 A\n", "line 1: the context id is not a whole number from 0 to 2147483647"},
        {"@topic\n", "line 1: the context id is not a whole number from 0 to 2147483647"},
        {"@topic 1\n", "line 1: the topic has no title"},
        {"@topic 1 A\n@topic 2 B\n@topic 1 C\n", "line 3: context id 1 is used by an earlier topic"},
        {"@topic 1 A\n@index x\n", "line 2: unknown directive @index"},
        {"@Topic 1 A\n", "line 1: unknown directive @Topic"},
        {"@topic 1 A\n@title Late\n", "line 2: @title after the first topic"},
        {"@title A\n@title B\n@topic 1 A\n", "line 2: @title given twice"},
        {"@contents\n@topic 1 A\n", "line 1: @contents without a value"},
        {"@keywords early\n@topic 1 A\n", "line 1: @keywords before the first topic"},
        {"@contents 5\n@topic 1 A\n", "@contents names 5, which is no topic's context id"},
        {"@topic 1 A\n<p>\xC3\x28</p>\n", "it is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        // The table holds just the middle of the message; the prefix with the file name and the
        // closing period are the same for every row.
        EXPECT_EQ(parseFailure(c.text), "The help file test.hlp is not a valid help file: " + c.description + ".")
            << c.text;
    }
}

// A new fixture object is built for each test, so no test sees a file changed by another. The
// sample has topics 10, 20 and 30, with 20 named as contents.
class HelpFileLookups : public testing::Test {
protected:
    HelpFile file = HelpFile::parse(ph::test::SampleHelp, "sample.hlp");
};

TEST_F(HelpFileLookups, FindTopicsByContextIdAndKeyword)
{
    ASSERT_NE(file.topicByContext(30), nullptr);
    EXPECT_EQ(file.topicByContext(30)->title, "Changing your password");
    EXPECT_EQ(file.topicByContext(31), nullptr);

    // A keyword matches without regard to case or surrounding blanks, but only as a whole: "log"
    // does not find "log on", and the title "Logging on" is no keyword. "password" belongs to
    // topics 10 and 30, and the earlier topic wins. Using 0 for "no topic" works here because the
    // sample has no topic 0, although 0 is a valid id.
    const struct {
        const char* keyword;
        std::int32_t contextId; // 0: no topic
    } keywords[] = {{"log on", 10}, {"LOG ON", 10}, {" password ", 10}, {"Passwords", 30},
                    {"log", 0},     {"", 0},        {"Logging on", 0}};
    for (const auto& k : keywords) {
        const ph::Topic* topic = file.topicByKeyword(k.keyword);
        EXPECT_EQ(topic ? topic->contextId : 0, k.contextId) << k.keyword;
    }
    // The @contents line decides here, although topic 10 comes first in the file.
    EXPECT_EQ(file.contentsTopic().contextId, 20);
}

TEST_F(HelpFileLookups, IndexListsEveryKeywordOnceInOrder)
{
    // "Password" of topic 10 and "password" of topic 30 share one entry that keeps the first
    // spelling and lists both ids. Comparing by plain byte values would put "Password" before "log
    // on".
    EXPECT_EQ(file.keywordIndex(), (std::vector<ph::IndexEntry>{
                                       {"log on", {10}}, {"Password", {10, 30}}, {"passwords", {30}}}));
}

TEST_F(HelpFileLookups, PagesOfTheLookups)
{
    EXPECT_EQ(file.contextPage(10), (ph::Page{"Logging on", file.topicByContext(10)->html, 10}));
    EXPECT_EQ(file.contentsPage().contextId, 20);
    EXPECT_EQ(file.keywordPage("passwords").contextId, 30);

    // The index is generated and belongs to no topic, so its page has no context id.
    const ph::Page index = file.indexPage();
    EXPECT_EQ(index.title, "Index");
    EXPECT_EQ(index.contextId, std::nullopt);
    EXPECT_THAT(index.html, HasSubstr("<li>Password: <a href=\"context:10\">Logging on</a>, "
                                      "<a href=\"context:30\">Changing your password</a></li>"));
    // A missed keyword shows the same list under a "No topic" line, which the plain index must not
    // contain.
    EXPECT_THAT(index.html, testing::Not(HasSubstr("No topic")));

    // An unknown keyword is no error, unlike an unknown context id: it gives the index with a
    // message on top. The keyword is trimmed and its markup escaped, so "<b>" appears as text
    // instead of turning the page bold.
    const ph::Page missed = file.keywordPage(" <b>backup</b> ");
    EXPECT_EQ(missed.contextId, std::nullopt);
    EXPECT_THAT(missed.html, HasSubstr("<p>No topic has the keyword \"&lt;b&gt;backup&lt;/b&gt;\".</p>"));
    EXPECT_THAT(missed.html, HasSubstr("<li>log on: "));

    try {
        static_cast<void>(file.contextPage(99));
        ADD_FAILURE() << "context 99 has no topic";
    } catch (const HelpError& error) {
        EXPECT_EQ(error.kind(), HelpError::Kind::UnknownContext);
        EXPECT_STREQ(error.what(), "The help file sample.hlp has no topic for context id 99.");
    }
}

TEST_F(HelpFileLookups, CaptionsAndAnIndexWithoutKeywords)
{
    EXPECT_EQ(ph::caption(file, file.contextPage(10)), "Logging on - Sample help");
    // Without a @title the caption falls back to the file name without its folder, so
    // "help/plain.chm" gives "plain.chm". The file need not exist, because parse works on the text
    // it is given.
    const HelpFile untitled = HelpFile::parse("@topic 1 Only\n", "help/plain.chm");
    EXPECT_EQ(ph::caption(untitled, untitled.indexPage()), "Index - plain.chm");
    EXPECT_THAT(untitled.indexPage().html, HasSubstr("This help file has no keywords."));
    EXPECT_THAT(untitled.keywordPage("x").html, HasSubstr("No topic has the keyword \"x\"."));
}

TEST(HelpFileLoad, FindsTheFileWithoutRegardToCase)
{
    const ph::test::HelpFolder folder;
    const std::string written = folder.write("programhelp32.hlp", ph::test::SampleHelp);
    const HelpFile file = HelpFile::load(folder.path("PROGRAMHELP32.HLP"));
    // path() has the spelling found on disk, while name() keeps the spelling the caller asked for.
    EXPECT_EQ(file.path(), written);
    EXPECT_EQ(file.name(), folder.path("PROGRAMHELP32.HLP"));
    EXPECT_EQ(file.title(), "Sample help");
}

TEST(HelpFileLoad, ReportsMissingAndMalformedFiles)
{
    const ph::test::HelpFolder folder;
    // A folder with a help file's name must count as not found, not as unreadable.
    std::filesystem::create_directory(folder.path("folder.hlp"));
    folder.write("bad.hlp", "no topic here\n");
    const std::string missing = folder.path("missing.hlp");
    try {
        HelpFile::load(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const HelpError& error) {
        EXPECT_EQ(error.kind(), HelpError::Kind::NotFound);
        EXPECT_EQ(error.description(), "The help file " + missing + " could not be found.");
    }
    EXPECT_EQ(kindOf([&] { HelpFile::load(""); }), HelpError::Kind::NotFound);
    EXPECT_EQ(kindOf([&] { HelpFile::load(folder.path("folder.hlp")); }), HelpError::Kind::NotFound);
    // Malformed instead of NotFound shows that BAD.hlp was matched to bad.hlp and its text then
    // parsed.
    EXPECT_EQ(kindOf([&] { HelpFile::load(folder.path("BAD.hlp")); }), HelpError::Kind::Malformed);
}

TEST(HelpFileLoad, ReportsAnUnreadableFile)
{
    const ph::test::HelpFolder folder;
    const std::string locked = folder.write("locked.hlp", ph::test::SampleHelp);
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::Permissions());
    // Some users, such as root, can open the file even without permissions. The failure cannot be
    // provoked for them, so the test is skipped.
    if (QFile(QString::fromStdString(locked)).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "this user reads files without read permission";
    }
    try {
        HelpFile::load(locked);
        ADD_FAILURE() << "loaded a file without read permission";
    } catch (const HelpError& error) {
        EXPECT_EQ(error.kind(), HelpError::Kind::Unreadable);
        EXPECT_EQ(error.description(), "The help file " + locked + " could not be read.");
    }
}

TEST(HelpWithoutWindowSystem, FailsAfterReadingTheFile)
{
    // The expected NoDisplay error depends on there being no application object, so stop here if
    // one exists.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const ph::test::HelpFolder folder;
    const std::string file = folder.write("sample.hlp", ph::test::SampleHelp);

    const std::optional<HelpError> shown = ph::showContext(nullptr, file, 10);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind(), HelpError::Kind::NoDisplay);
    EXPECT_EQ(shown->description(), "The help file " + file + " cannot be shown without a window system.");

    // Topic 11 is missing, and that is reported instead of the missing window system. The file is
    // therefore read and the topic looked up before the display is checked.
    const std::optional<HelpError> unknown = ph::showContext(nullptr, file, 11);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->kind(), HelpError::Kind::UnknownContext);
    EXPECT_EQ(ph::findViewer(file), nullptr);
}

} // namespace
