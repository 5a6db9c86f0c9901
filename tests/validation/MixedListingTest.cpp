// The check of a generated submission file whose thirty records carry faults of nearly every kind
// the checks know (fills, dashes, lower case, dates, numbers, lists, ICD-9 and impairment codes,
// check lists, item and date rules, wrong lengths and types, lines of an unknown type, a second
// header, a trailer count), into error listings kept beside it: one with warnings and the header
// check, one without either and with extra data ignored. Records follow each other with values
// alike and unlike, so that what the check keeps from one record to the next is held to the
// results of checking each record on its own.

#include "validation/EasyValidate.h"

#include "DictionaryFixture.h"

#include "data/tool/DataBuild.h"
#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace validation {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MixedListing, EveryKindOfFaultListsAsKept)
{
    platform::clock::FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(8, 30))};
    testing::TempFolder folder;
    databuild::writeDictionary(databuild::loadModule(QUILLET_DATA_SOURCE), folder / "KESHDICT.MDB");
    const std::filesystem::path fixtures = VALIDATION_FIXTURES;
    const std::string input = (fixtures / "mixed-submission.txt").string();
    std::string application = folder.path().string();
    auto easy = newEasyValidate();

    struct Run {
        bool warnings;
        bool skipHeaderCheck;
        bool ignoreExtraData;
        const char* kept;
    };
    for (const Run run : {Run{true, false, false, "mixed-listing.txt"},
                          Run{false, true, true, "mixed-listing-extra-data-ignored.txt"}}) {
        const auto listing = folder / run.kept;
        easy->Error_Check_TARVO_File_Ver2(input, listing.string(), run.warnings, application, run.skipHeaderCheck,
                                          run.ignoreExtraData);
        const std::string expected = readFile(fixtures / run.kept);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(readFile(listing), expected) << run.kept;
    }
}

} // namespace
} // namespace validation
