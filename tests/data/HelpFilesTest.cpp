/*
 * Checks that the generated help files answer every look-up the generated databases and
 * dictionary.xml can cause. The keys come from KESHDICT.MDB and the HelpIDs section of
 * dictionary.xml, and each is looked up in the matching help file by keyword or by context number.
 * The files come from the shared application folder, so the first test to ask for it pays for the
 * build.
 */
#include "GeneratedFiles.h"
#include "SqliteReader.h"

#include "platform/help/HelpFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cctype>
#include <regex>
#include <set>
#include <string>

namespace {

namespace help = platform::help;
using datatest::Row;
using datatest::SqliteReader;

// The first column of the rows of the statement.
std::vector<std::string> column(const SqliteReader& db, const std::string& sql)
{
    std::vector<std::string> values;
    for (const Row& row : db.rows(sql)) {
        // A null value becomes an empty string, so the result has one entry for each row.
        values.push_back(row.front().value_or(""));
    }
    return values;
}

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string upper(std::string s)
{
    // toupper is undefined for negative values, so each character is passed as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

TEST(HelpFiles, EveryItemAndScreenWithHelpHasATopicUnderItsKey)
{
    const help::HelpFile file = help::HelpFile::load((datatest::appFolder() / "KESHdict.hlp").string());
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    std::size_t items = 0;
    for (const std::string& name : column(dictionary, "SELECT fieldname FROM MASTER WHERE help IS NOT NULL")) {
        ++items;
        EXPECT_NE(file.topicByKeyword(upper(name)), nullptr) << name;
    }
    // Without a minimum count, a query that found no rows would pass with nothing checked.
    EXPECT_GT(items, 100u);
    // A screen name longer than ten characters is cut to its first ten, so the topic must be filed
    // under the cut name.
    for (const std::string& screen : column(dictionary, "SELECT screenname FROM SCREENS WHERE help IS NOT NULL")) {
        // The look-up's key of "TAB" and the screen's name: its characters 4 to 13.
        const std::string key = upper(("TAB" + screen).substr(3, 10));
        EXPECT_NE(file.topicByKeyword(key), nullptr) << screen;
    }
    const help::Topic* kesh12 = file.topicByKeyword("KESH12");
    ASSERT_NE(kesh12, nullptr);
    // Finding a topic is not enough: its text must hold the item's own help.
    EXPECT_NE(kesh12->html.find(dictionary.value("SELECT help FROM MASTER WHERE fieldname = 'KESH12'")),
              std::string::npos);
}

TEST(HelpFiles, EveryHelpIdTheModuleUsesHasATopic)
{
    const help::HelpFile general = help::HelpFile::load((datatest::appFolder() / "keshhelp32.hlp").string());
    const std::string definition = readText(datatest::appFolder() / "dictionary.xml");
    // In this regex syntax a dot does not match a line break, so [\s\S] is used to span the lines
    // of the section.
    const std::regex id(R"(<HelpIDs>([\s\S]*)</HelpIDs>)");
    std::smatch section;
    ASSERT_TRUE(std::regex_search(definition, section, id));
    // Kept in a named string because the regex iterators below point into it.
    const std::string ids = section[1].str();
    // The back reference \1 accepts a number only when the closing tag has the same name as the
    // opening one.
    const std::regex element(R"(<(\w+)>(\d+)</\1>)");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(ids.begin(), ids.end(), element); it != std::sregex_iterator(); ++it) {
        ++count;
        EXPECT_NE(general.topicByContext(std::stoi((*it)[2].str())), nullptr) << (*it)[1].str();
    }
    EXPECT_GE(count, 9u);

    const help::HelpFile html = help::HelpFile::load((datatest::appFolder() / "KESH.chm").string());
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    for (const std::string& helpId : column(dictionary, "SELECT HTMLHelpID FROM HTMLHELP")) {
        // stoi throws on an empty or non-numeric id, which also fails the test.
        EXPECT_NE(html.topicByContext(std::stoi(helpId)), nullptr) << helpId;
    }
}

} // namespace
