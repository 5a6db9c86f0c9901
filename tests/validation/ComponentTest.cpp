// A program that is not Quillet: it knows the validation library only by its file, its class
// identifiers and its member names. It loads libtarvovalidation.so through the class registry,
// creates EasyValidate and checks records late-bound.

#include "DictionaryFixture.h"

#include "platform/automation/Automation.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace pa = platform::automation;
using validation::testing::Dictionary;

constexpr const char* EasyValidateId = "{2CD72ADD-D431-4728-A806-BD08DA0F3533}";
constexpr const char* TARVOValidateId = "{6B123282-F5E4-48FF-BC8F-3317F2926839}";

// The application folder of the build, where the library is.
std::filesystem::path libraryFolder()
{
    return VALIDATION_LIBRARY_FOLDER;
}

class ComponentTest : public ::testing::Test {
protected:
    validation::testing::TempFolder folder;
    // Built from the folder's path, so folder must stay declared before it.
    Dictionary dictionary{folder / "KESHDICT.MDB"};
    pa::ClassRegistry registry{libraryFolder()};

    void SetUp() override
    {
        dictionary.addSmallLayouts();
        // Registers the class under its name and its identifier; the tests below create it once by
        // each.
        registry.registerLibraryClass({"tarvovalidation.EasyValidate", EasyValidateId}, "tarvovalidation");
    }
};

TEST_F(ComponentTest, ChecksARecordThroughTheLoadedLibrary)
{
    const auto easy = registry.CreateObject(EasyValidateId);
    ASSERT_TRUE(easy);

    // The call writes its results back into this vector, so it must outlive the call. Positions 5
    // and 6 are the finding texts and their types; they start with one entry each to show that
    // findings are appended and earlier ones kept.
    std::vector<pa::Variant> args{Dictionary::recordLine("B2", "07"), folder.path().string(), "", true, true,
                                  pa::StringArray{"earlier"}, pa::StringArray{"E"}};
    const pa::Variant result = pa::Invoke(*easy, "EasyTARVOErrorCheck", args);
    EXPECT_TRUE(result.isEmpty());
    // The small layout lacks the items of the record rules: the check ends after the field checks
    // and the silenced failure comes back as a finding.
    const std::string rulesCannotRun = "ERROR:Invalid procedure call or argument";
    // The item value "07" is out of range, so the kept entry is followed by the range finding and
    // then the rules' failure: three texts, matched by three types below.
    EXPECT_EQ(args[5].stringArray(),
              (pa::StringArray{"earlier", "ERROR:The value is out of range. (07) (A.Item A)", rulesCannotRun}));
    EXPECT_EQ(args[6].stringArray(), (pa::StringArray{"E", "ERROR", "ERROR"}));

    std::vector<pa::Variant> good{Dictionary::recordLine("B2", "01"), folder.path().string(), "", true, true,
                                  pa::StringArray{}, pa::StringArray{}};
    // The member name is in lower case here and is still found: late-bound names ignore case.
    pa::Invoke(*easy, "easytarvoerrorcheck", good);
    // "01" passes the field check, which leaves only the failure of the record rules.
    EXPECT_EQ(good[5].stringArray(), pa::StringArray{rulesCannotRun});
}

TEST_F(ComponentTest, ChecksAFileIntoAListing)
{
    const auto easy = registry.CreateObject("tarvovalidation.EasyValidate");
    const auto input = folder / "SUBMIT.TXT";
    {
        std::ofstream out(input, std::ios::binary);
        // Header, one data record and trailer make the three records counted in the listing. The
        // stream is binary so that each line ends in exactly one "\r\n".
        out << Dictionary::headerLine() << "\r\n" << Dictionary::recordLine("B2", "01") << "\r\n"
            << Dictionary::trailerLine("000003") << "\r\n";
    }
    const auto listing = folder / "ERRORS.TXT";
    pa::Invoke(*easy, "Error_Check_TARVO_File", {input.string(), listing.string(), false, folder.path().string()});
    std::ifstream in(listing, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the closing count is checked; the whole listing is printed if it is missing.
    EXPECT_NE(text.find("Error Check Complete.  Checked 3 records.\r\n"), std::string::npos) << text;
}

// The database of the program travels into the library as an object reference.
TEST(ComponentDatabase, ComparesDatesInTheCallersOpenDatabase)
{
    validation::testing::TempFolder folder;
    {
        // The inner block ends the dictionary object's life before the library opens the same file
        // by its path.
        Dictionary dictionary(folder / "KESHDICT.MDB");
        dictionary.addField({.location = "REC_ID", .fieldname = "REC_ID", .len = "2", .type = "TEXT"});
        dictionary.addField({.location = "12", .fieldname = "kesh12", .len = "8", .type = "DATE"});
        dictionary.addField({.location = "40", .fieldname = "kesh40", .len = "8", .type = "DATE"});
        dictionary.addField({.location = "FILLER_END", .fieldname = "FILLER_END", .len = "1239", .type = "FILLER"});
        dictionary.addField({.location = "DATA_END", .fieldname = "DATA_END", .len = "1", .type = "TEXT"});
        dictionary.addField({.location = "CRG_RTN", .fieldname = "CRG_RTN", .len = "1", .type = "TEXT"});
        dictionary.addField({.location = "LN_FD", .fieldname = "LN_FD", .len = "1", .type = "TEXT"});
    }
    platform::dao::Database store = platform::dao::CreateDatabase(folder / "KESH.MDB");
    store.Execute("CREATE TABLE KESH (qid TEXT, corrected TEXT, corr_num TEXT, kesh12 TEXT, kesh13 TEXT, kesh40 TEXT)");
    // The earlier assessment, 1001-00001, runs from 02/25/2005 in kesh12 to 03/05/2005 in kesh40;
    // its kesh13, 02/27/2005, is the date the finding quotes.
    store.Execute("INSERT INTO KESH VALUES ('1001-00001', NULL, '00', '02/25/2005', '02/27/2005', '03/05/2005')");

    pa::ClassRegistry registry{libraryFolder()};
    registry.registerLibraryClass({"tarvovalidation.TARVOValidate", TARVOValidateId}, "tarvovalidation");
    const auto validator = registry.CreateObject(TARVOValidateId);
    // Must come before the comparison: the layout loaded here is what TARVOVars hands over below.
    pa::Invoke(*validator, "LoadCollections", {(folder / "KESHDICT.MDB").string(), ""});
    // Laid out as the dictionary above says: REC_ID "B2", kesh12 20050301, kesh40 20050320. These
    // 18 characters and the filler of 1239 make 1257, so the "%" lands at position 1258, the
    // DATA_END field.
    std::string record = "B22005030120050320";
    record.resize(1257, ' ');
    record += "%";
    auto errors = std::make_shared<pa::Collection>();
    // The record is checked as 1001-00002, another assessment of patient 1001. The errors
    // collection is shared by pointer, so its findings are read from errors itself and not from
    // args.
    std::vector<pa::Variant> args{record, "1001-00002", std::make_shared<platform::dao::DatabaseObject>(store), "KESH",
                                  pa::GetProperty(*validator, "TARVOVars"), errors};
    pa::Invoke(*validator, "Compare_TARVO_Dates", args);
    // The new kesh12, 03/01/2005, falls inside the earlier stay of 02/25 to 03/05, which gives one
    // conflict.
    ASSERT_EQ(errors->Count(), 1);
    EXPECT_EQ(pa::GetProperty(errors->Item(1), "errorstring").toString(),
              "ERROR:Value conflicts with previous dates of 02/27/2005 assessment for this patient. (12.Item 12)");
}

} // namespace
