// The check of a submission file against the KESH module's own dictionary, into the error listing
// that is kept beside the fixture: header, three assessments, a short line, a line of an unknown
// type, an inactivation and the trailer.

#include "validation/EasyValidate.h"

#include "DictionaryFixture.h"

#include "data/tool/DataBuild.h"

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

TEST(GoldenListing, SubmissionFileChecksIntoTheKeptListing)
{
    testing::TempFolder folder;
    databuild::writeDictionary(databuild::loadModule(QUILLET_DATA_SOURCE), folder / "KESHDICT.MDB");
    const std::filesystem::path fixtures = VALIDATION_FIXTURES;
    const auto listing = folder / "submission-listing.txt";

    auto easy = newEasyValidate();
    std::string application = folder.path().string();
    easy->Error_Check_TARVO_File((fixtures / "submission.txt").string(), listing.string(), true, application);

    const std::string expected = readFile(fixtures / "submission-listing.txt");
    const std::string actual = readFile(listing);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace validation
