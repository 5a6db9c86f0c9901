/*
 * Holds the CASESTATUS rule of the dictionary against the field it names: the rule's tag must
 * carry one 0 or 1 for each choice of that field, under COMPLETE: and under ADMISSION: alike.
 */
#include "GeneratedFiles.h"
#include "SqliteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using datatest::Row;
using datatest::SqliteReader;

// The flags after key in the rule's tag, up to the next ";".
std::string flags(const std::string& tag, const std::string& key)
{
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) {
        return {};
    }
    // In "COMPLETE:111;ADMISSION:110;" the key "ADMISSION:" is found at 13 and the next ";" at 26,
    // which gives "110". A missing key or a missing closing ";" gives an empty text.
    const std::size_t end = tag.find(';', at);
    return end == std::string::npos ? std::string() : tag.substr(at + key.size(), end - at - key.size());
}

TEST(CaseStatusRule, ItsChoicesMatchTheStatusFieldsChoices)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    const std::vector<Row> rules =
        dictionary.rows("SELECT e.fieldname, e.tag, m.FieldData, m.fieldvalue FROM EQUATIONS e "
                        "JOIN MASTER m ON m.fieldname = e.fieldname WHERE e.eventtype = 'CASESTATUS'");
    ASSERT_EQ(rules.size(), 1u);
    const std::string tag = rules[0][1].value_or("");
    const std::string choices = rules[0][2].value_or("");
    // Each choice in FieldData ends with a semicolon, so counting them counts the choices.
    const auto count = static_cast<std::size_t>(std::count(choices.begin(), choices.end(), ';'));
    EXPECT_EQ(rules[0][0].value_or(""), "ACTIONRS");
    EXPECT_EQ(count, 3u);
    for (const char* key : {"COMPLETE:", "ADMISSION:"}) {
        const std::string set = flags(tag, key);
        EXPECT_EQ(set.size(), count) << key << " names a flag for each choice";
        EXPECT_EQ(set.find_first_not_of("01"), std::string::npos) << key;
        EXPECT_EQ(set.substr(0, 1), "1") << key << " always offers In Use";
    }
    // The second choice is the status stopping data entry leaves a case without errors.
    EXPECT_EQ(rules[0][3].value_or("").substr(0, 4), "0;1;");
}

} // namespace
