/*
 * Exercises the validation objects as callers use them, both through their C++ methods and by
 * member name with variant arguments. The first tests load a small dictionary and look at the
 * layouts, who holds them and how a record is checked. The EasyValidate tests then send single
 * lines through easyCheck and compare the two result arrays. Further tests cover the speech
 * setting, which lives in process-wide shell state and therefore needs a reset around each test,
 * and the class registry, the data classes' members and splitting along changing layouts.
 */
#include "validation/EasyValidate.h"
#include "validation/TARVOValidate.h"
#include "validation/ValidationClasses.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "shell/ShellState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace validation {
namespace {

namespace pa = platform::automation;
using pa::Collection;
using pa::StringArray;
using testing::Dictionary;

class ValidationClassesTest : public ::testing::Test {
protected:
    // The dictionary's path is built from the folder, so the folder has to be declared first and
    // outlive it.
    testing::TempFolder folder;
    Dictionary dictionary{folder / "KESHDICT.MDB"};

    void SetUp() override { dictionary.addSmallLayouts(); }

    // LoadCollections takes the path of the database file itself, while the EasyValidate checks
    // take the folder that contains it.
    std::string dictionaryPath() const { return dictionary.path().string(); }
    std::string dictionaryFolder() const { return folder.path().string(); }
};

TEST_F(ValidationClassesTest, LayoutsBeforeAndAfterLoading)
{
    auto validator = newTARVOValidate();
    auto before = validator->TARVOVars();
    // Before loading, the property gives an empty collection and not null. Loading fills that same
    // object, so a caller who fetched it early sees the six items without asking again.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Count(), 0);
    std::string path = dictionaryPath();
    std::string table;
    validator->LoadCollections(path, table);
    EXPECT_EQ(validator->TARVOVars(), before) << "the collection itself, filled";
    EXPECT_EQ(before->Count(), 6);
    EXPECT_EQ(validator->HeaderVars()->Count(), 5);
    EXPECT_EQ(validator->TrailerVars()->Count(), 4);
}

TEST_F(ValidationClassesTest, LoadingTwiceKeepsTheFirstRecordLayoutAndReloadsHeaderAndTrailer)
{
    auto validator = newTARVOValidate();
    std::string path = dictionaryPath();
    std::string table;
    validator->LoadCollections(path, table);
    const auto header = validator->HeaderVars();
    validator->LoadCollections(path, table);
    // The record layout stays at 6 items; a second load that appended would make 12. The header
    // collection is a new object instead, and the one fetched before keeps its own 5 items.
    EXPECT_EQ(validator->TARVOVars()->Count(), 6);
    EXPECT_NE(validator->HeaderVars(), header);
    EXPECT_EQ(validator->HeaderVars()->Count(), 5);
    EXPECT_EQ(header->Count(), 5) << "a holder keeps the earlier collection";
}

// The layout is fetched inside the block and counted after the validator is gone, so the
// collection must be held by shared ownership and not depend on the object that loaded it.
TEST_F(ValidationClassesTest, CollectionsOutliveTheObject)
{
    std::shared_ptr<Collection> layout;
    {
        auto validator = newTARVOValidate();
        std::string path = dictionaryPath();
        std::string table;
        validator->LoadCollections(path, table);
        layout = validator->TARVOVars();
    }
    EXPECT_EQ(layout->Count(), 6);
}

TEST_F(ValidationClassesTest, RecordCheckThroughTheClass)
{
    auto validator = newTARVOValidate();
    std::string path = dictionaryPath();
    std::string table;
    validator->LoadCollections(path, table);
    auto layout = validator->TARVOVars();
    auto errors = std::make_shared<Collection>();
    bool buildset = true;
    bool ignore = false;
    bool showWarn = false;
    bool complete = true;
    const pa::Variant result =
        validator->Errorcheck_TARVO(Dictionary::recordLine("B2", "03"), layout, errors, buildset, ignore, showWarn, complete);
    // The return value carries nothing; the findings arrive in the errors collection that the
    // caller passes in.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(testing::findings(*errors), std::vector<std::string>{"ERROR:The value is out of range. (03) (A.Item A)"});
}

TEST_F(ValidationClassesTest, LateBoundMembers)
{
    auto validator = newTARVOValidate();
    pa::Invoke(*validator, "LoadCollections", {dictionaryPath(), ""});
    const pa::Variant layout = pa::GetProperty(*validator, "TARVOVars");
    EXPECT_EQ(layout.toCollection()->Count(), 6);

    // Arguments changed by the member come back in the same vector, so the message is read from
    // slot 2 after the call. The result is true although there is a message, because a wrong
    // length alone does not reject a line.
    std::vector<pa::Variant> lineArgs{std::string(1200, ' '), std::int32_t{4}, ""};
    EXPECT_TRUE(pa::Invoke(*validator, "IsValidTARVOString", lineArgs).toBool());
    EXPECT_EQ(lineArgs[2].toString(), "The data on line 4 is not 1260 in length.  Ignoring.");

    auto errors = std::make_shared<Collection>();
    std::vector<pa::Variant> checkArgs{Dictionary::recordLine("B2", "  "), layout, pa::Variant(errors), true, false, false,
                                       true};
    pa::Invoke(*validator, "Errorcheck_TARVO", checkArgs);
    EXPECT_EQ(testing::findings(*errors),
              std::vector<std::string>{"ERROR:A value is required for this field. (A.Item A)"});

    // The split writes into the items of the collection held by the variant, so the new data is
    // visible through the layout without any result being returned.
    std::vector<pa::Variant> splitArgs{Dictionary::recordLine("B2", "02"), layout};
    pa::Invoke(*validator, "Init_ArrayData_from_1260String", splitArgs);
    EXPECT_EQ(testing::itemOf(*layout.toCollection(), "A")->data, "02");
}

// ---- EasyValidate ---------------------------------------------------------------------------

struct EasyResult {
    // The two arrays run in parallel: types[i] is the type of the finding in texts[i].
    StringArray texts;
    StringArray types;
};

// The small layout lacks the items that the record rules name: an assessment record's check ends
// after its field checks, and the silenced failure is reported as a finding.
const std::string rulesCannotRun = "ERROR:Invalid procedure call or argument";

// Runs one line through a new object and returns both arrays as the check left them. The arrays
// come in by value, so entries given by a test stand in front of the new findings while the test's
// own copies stay unchanged. skipHeader takes effect only with version2, since the first form of
// the check has no such argument.
EasyResult easyCheck(const std::string& data, const std::string& folder, bool version2 = false, bool skipHeader = false,
                     StringArray texts = {}, StringArray types = {})
{
    auto easy = newEasyValidate();
    std::string dictionaryFolder = folder;
    std::string application;
    bool ignore = true;
    bool warnings = true;
    if (version2) {
        easy->EasyTARVOErrorCheck2(data, dictionaryFolder, application, ignore, warnings, texts, types, skipHeader, false);
    } else {
        easy->EasyTARVOErrorCheck(data, dictionaryFolder, application, ignore, warnings, texts, types);
    }
    return {texts, types};
}

TEST_F(ValidationClassesTest, EasyCheckOfEachKindOfLine)
{
    // 01 passes the field checks, so the only finding is the one from the record rules; 09 adds
    // its range error in front of that.
    EXPECT_EQ(easyCheck(Dictionary::recordLine("B2", "01"), dictionaryFolder()).texts, StringArray{rulesCannotRun});
    const EasyResult record = easyCheck(Dictionary::recordLine("B2", "09"), dictionaryFolder());
    EXPECT_EQ(record.texts, (StringArray{"ERROR:The value is out of range. (09) (A.Item A)", rulesCannotRun}));
    EXPECT_EQ(record.types, (StringArray{"ERROR", "ERROR"}));
    // 30 February has the right shape but is no date. The position 3 in the text is the column
    // right after the two-character record type.
    EXPECT_EQ(easyCheck(Dictionary::headerLine("20050230"), dictionaryFolder()).texts,
              StringArray{"ERROR:FILE_DT The value at 3(20050230) must be a valid date."});
    // A single line comes without the file around it, so there is nothing to compare the 000009
    // with. The form of the number is still checked: a 9 followed by blanks lacks its leading
    // zeros.
    EXPECT_EQ(easyCheck(Dictionary::trailerLine("000009"), dictionaryFolder()).texts, StringArray{})
        << "no record count is compared";
    EXPECT_EQ(easyCheck(Dictionary::trailerLine("9     "), dictionaryFolder()).texts,
              StringArray{"FATAL:The trailer record count has an incorrect number of leading zeros."});
}

TEST_F(ValidationClassesTest, EasyCheckOfALowerCaseHeaderTypeIsAnAssessment)
{
    // Only the type is replaced, the rest stays a header line. The finding names REC_ID.Item
    // REC_ID, an item of the record layout, which shows that a2 did not select the header check.
    // Later findings are left open and only the first is compared.
    const EasyResult result = easyCheck("a2" + Dictionary::headerLine().substr(2), dictionaryFolder());
    ASSERT_FALSE(result.texts.empty());
    EXPECT_EQ(result.texts.front(), "ERROR:The value is required to be upper case. (a2) (REC_ID.Item REC_ID)");
}

TEST_F(ValidationClassesTest, EasyCheckCanSkipTheHeader)
{
    const std::string badHeader = Dictionary::headerLine("20050230");
    // The seeded entry must come back alone: skipping adds no finding, not even for the bad date,
    // and does not clear the arrays.
    EXPECT_EQ(easyCheck(badHeader, dictionaryFolder(), true, true, {"kept"}, {"kept"}).texts, StringArray{"kept"});
    EXPECT_EQ(easyCheck(badHeader, dictionaryFolder(), true, false).texts.size(), 1u);
}

TEST_F(ValidationClassesTest, EasyCheckAppendsAfterWhatTheArraysHeld)
{
    std::string record = Dictionary::recordLine("B2", "09");
    // Index 1257 is column 1258, where the Data End character stands. The wrong character is
    // reported twice, first by the check of the record as a whole and again as a range error of
    // the DATA_END field, after A because the fields follow layout order.
    record[1257] = '#';
    const EasyResult result = easyCheck(record, dictionaryFolder(), false, false, {"one", "two"}, {"1", "2"});
    EXPECT_EQ(result.texts, (StringArray{"one", "two", "ERROR:The Data End character must be '%'.",
                                         "ERROR:The value is out of range. (09) (A.Item A)",
                                         "ERROR:The value is out of range. (#) (DATA_END.Item DATA_END)",
                                         rulesCannotRun}));
    EXPECT_EQ(result.types, (StringArray{"1", "2", "ERROR", "ERROR", "ERROR", "ERROR"}));
}

TEST_F(ValidationClassesTest, EasyCheckReportsALayoutThatDidNotLoad)
{
    const EasyResult result = easyCheck(Dictionary::recordLine("B2", "01"), (folder / "nowhere").string());
    // Only the presence of a finding and its type are fixed here, not the wording of the failure.
    ASSERT_FALSE(result.texts.empty());
    EXPECT_EQ(result.types.front(), "ERROR");
}

TEST_F(ValidationClassesTest, EasyCheckByName)
{
    auto easy = newEasyValidate();
    // The last argument starts as an empty variant and not as an array; the call must still leave
    // a string array in it.
    std::vector<pa::Variant> args{Dictionary::recordLine("B2", "09"), dictionaryFolder(), "", true, true,
                                  StringArray{}, pa::Variant()};
    pa::Invoke(*easy, "EasyTARVOErrorCheck", args);
    EXPECT_EQ(args[5].stringArray(), (StringArray{"ERROR:The value is out of range. (09) (A.Item A)", rulesCannotRun}));
    EXPECT_EQ(args[6].stringArray(), (StringArray{"ERROR", "ERROR"}));
}

// The speech setting is read afresh by the members, from KESH.INI in the settings folder.
class SpeechSettingTest : public ::testing::Test {
protected:
    testing::TempFolder windows;
    std::string earlier;
    // Tells a variable that was not set from one set to an empty text, so TearDown can restore
    // either state.
    bool hadEarlier = false;

    void SetUp() override
    {
        // The value is copied at once because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv("QUILLET_WINDIR")) {
            earlier = value;
            hadEarlier = true;
        }
        ::setenv("QUILLET_WINDIR", windows.path().c_str(), 1);
        // The flag is shared by the whole process; without the reset, a value left by another test
        // could pass for one read here.
        shell::resetShellState();
    }
    void TearDown() override
    {
        if (hadEarlier) {
            ::setenv("QUILLET_WINDIR", earlier.c_str(), 1);
        } else {
            ::unsetenv("QUILLET_WINDIR");
        }
        shell::resetShellState();
    }

    // Replaces the whole file on each call, so exactly one SAPI line is in force.
    void writeSetting(const std::string& value)
    {
        std::filesystem::create_directories(windows / "KESHPRINT");
        std::ofstream(windows / "KESHPRINT" / "KESH.INI") << "[KESH]\nSAPI=" << value << "\n";
    }

    // Uses a line test as the trigger because it needs no dictionary. The validator is new each
    // time, so the flag can carry over between calls only through the shell state.
    static void lineTest()
    {
        auto validator = newTARVOValidate();
        std::string message;
        validator->IsValidTARVOString("B2", 2, message);
    }
};

TEST_F(SpeechSettingTest, MembersReadTheSettingAfresh)
{
    lineTest();
    EXPECT_EQ(shell::shellState().SpeechEnabled, 0) << "no settings file";
    writeSetting("YES");
    lineTest();
    EXPECT_EQ(shell::shellState().SpeechEnabled, -1);
    writeSetting("no");
    lineTest();
    EXPECT_EQ(shell::shellState().SpeechEnabled, 0);
    // The flag is 0 at this point, so the -1 below must come from this read: YES is recognised
    // with other text before it. It also shows that TrailerVars reads the setting.
    writeSetting("ALWAYS YES");
    newTARVOValidate()->TrailerVars();
    EXPECT_EQ(shell::shellState().SpeechEnabled, -1);
    std::filesystem::remove(windows / "KESHPRINT" / "KESH.INI");
    lineTest();
    // The first step also had no file but gave 0, the value after the reset. Here the last value
    // read was -1, and it stays.
    EXPECT_EQ(shell::shellState().SpeechEnabled, -1) << "a missing file leaves the flag";
}

// The file says YES, so a read by either property would turn the flag to -1. TrailerVars is left
// out because it does read the setting, as the test above shows.
TEST_F(SpeechSettingTest, LayoutPropertiesAndLoadingDoNotReadIt)
{
    writeSetting("YES");
    auto validator = newTARVOValidate();
    validator->TARVOVars();
    validator->HeaderVars();
    EXPECT_EQ(shell::shellState().SpeechEnabled, 0);
}

TEST(ValidationClasses, LayoutItemsAndFindingsByMemberName)
{
    auto item = std::make_shared<clsTARVOVar>();
    // Member names match in any case: DATA sets data, and StartPos is read back as startpos.
    pa::PutProperty(*item, "location", "20A");
    pa::PutProperty(*item, "StartPos", std::int32_t{332});
    pa::PutProperty(*item, "DATA", "02");
    EXPECT_EQ(item->location, "20A");
    EXPECT_EQ(item->data, "02");
    EXPECT_EQ(pa::GetProperty(*item, "startpos").toInt32(), 332);
    for (const char* member : {"location", "form_desc", "range", "TARVOpict", "fld_type", "status_x", "status_adm",
                               "skipme", "checklistcnt", "fieldname", "edittype", "PCFile", "data", "StartPos", "length",
                               "ExportOrder", "EndPos"}) {
        EXPECT_NO_THROW(pa::GetProperty(*item, member)) << member;
    }

    pa::ClassRegistry registry;
    registerValidationClasses(registry);
    // The finding is made through the registry by its program name, here with a lower-case library
    // part, while the layout item above is made directly because its class is not creatable by
    // identifier.
    const auto finding = registry.CreateObject("tarvovalidation.clsError");
    pa::PutProperty(*finding, "errororder", std::int32_t{-2});
    pa::PutProperty(*finding, "errorstring", "WARNING:text");
    pa::PutProperty(*finding, "errortype", "WARNING");
    EXPECT_EQ(pa::GetProperty(*finding, "errororder").toInt32(), -2);
    EXPECT_EQ(pa::GetProperty(*finding, "ErrorString").toString(), "WARNING:text");

    auto header = std::make_shared<clsHeaderTrailer>();
    pa::PutProperty(*header, "TARVOlen", std::int32_t{6});
    EXPECT_EQ(pa::GetProperty(*header, "tarvolen").toInt32(), 6);
}

// Every member of the data classes, written and read back by name.
struct DataMember {
    // Shared ownership lets many rows refer to one object, so the values written by earlier rows
    // are still in place when a later member is tested.
    std::shared_ptr<pa::AutomationObject> object;
    const char* member;
    pa::Variant value;
};

TEST(ValidationClasses, EveryMemberOfTheDataClassesIsWrittenAndReadByName)
{
    pa::ClassRegistry registry;
    registerValidationClasses(registry);
    const auto finding = registry.CreateObject("tarvovalidation.clsError");
    const auto item = std::make_shared<clsTARVOVar>();
    const auto header = std::make_shared<clsHeaderTrailer>();
    const pa::Variant text = "20A";
    const pa::Variant number = std::int32_t{7};
    const std::vector<DataMember> members{
        {finding, "errororder", number}, {finding, "errorstring", text}, {finding, "errortype", text},
        {item, "location", text},        {item, "form_desc", text},      {item, "range", text},
        {item, "TARVOpict", text},       {item, "fld_type", text},       {item, "status_x", text},
        {item, "status_adm", text},      {item, "skipme", text},         {item, "checklistcnt", number},
        {item, "fieldname", text},       {item, "edittype", number},     {item, "PCFile", text},
        {item, "data", text},            {item, "StartPos", number},     {item, "length", number},
        {item, "ExportOrder", number},   {item, "EndPos", number},       {header, "location", text},
        {header, "form_desc", text},     {header, "TARVOlen", number},   {header, "range", text},
        {header, "TARVOpict", text},     {header, "fld_type", text},     {header, "start_pos", number},
    };
    for (const DataMember& m : members) {
        // Adds the member's name to a failure, which would otherwise point at the same two lines
        // for every row.
        SCOPED_TRACE(m.member);
        EXPECT_NO_THROW(pa::PutProperty(*m.object, m.member, m.value));
        // Compares whole variants, so a number has to come back equal to the number 7 and a text
        // equal to 20A.
        EXPECT_EQ(pa::GetProperty(*m.object, m.member), m.value);
    }
}

// One object splits and checks record after record; what it keeps of a layout never serves another.
TEST(ValidationClasses, OneObjectSplitsAlongWhicheverLayoutItIsGiven)
{
    const auto dataOf = [](const Collection& layout) {
        std::vector<std::string> data;
        for (const auto& entry : layout) {
            data.push_back(entry.objectAs<clsTARVOVar>()->data);
        }
        return data;
    };
    // One validator serves all the splits below. The two layouts have the same item names, item
    // count and total width and differ only in where the first field ends: 12345 gives 12 and 345
    // along one, 123 and 45 along the other. Field positions kept from the previous layout would
    // therefore give wrong data without any error.
    const auto validator = newTARVOValidate();
    auto narrowFirst = testing::makeLayout({testing::field("A", 2), testing::field("B", 3)});
    auto wideFirst = testing::makeLayout({testing::field("A", 3), testing::field("B", 2)});
    std::string record = "12345";
    validator->Init_ArrayData_from_1260String(record, narrowFirst);
    EXPECT_EQ(dataOf(*narrowFirst), (std::vector<std::string>{"12", "345"}));
    validator->Init_ArrayData_from_1260String(record, wideFirst);
    EXPECT_EQ(dataOf(*wideFirst), (std::vector<std::string>{"123", "45"}));
    record = "67890";
    validator->Init_ArrayData_from_1260String(record, narrowFirst);
    EXPECT_EQ(dataOf(*narrowFirst), (std::vector<std::string>{"67", "890"}));
    const auto longer = testing::makeLayout({testing::field("A", 2), testing::field("B", 3), testing::field("C", 1)});
    // Item counts from 1, so Item(3) is C. The collection is the same object as before but now has
    // three items, so recognising a layout by its identity alone would miss the new field and
    // leave the f unread.
    narrowFirst->Add(longer->Item(3), "C");
    record = "abcdef";
    validator->Init_ArrayData_from_1260String(record, narrowFirst);
    EXPECT_EQ(dataOf(*narrowFirst), (std::vector<std::string>{"ab", "cde", "f"})) << "an item added";
}

TEST(ValidationClasses, RegisteredByTheirIdentifiers)
{
    pa::ClassRegistry registry;
    registerValidationClasses(registry);
    // CreateObject returns a general object, and the cast gives null for any other class, so each
    // line checks the type behind the identifier and not just that something was created.
    EXPECT_TRUE(std::dynamic_pointer_cast<TARVOValidate>(registry.CreateObject("{6B123282-F5E4-48FF-BC8F-3317F2926839}")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TARVOValidate>(registry.CreateObject("TARVOValidation.TARVOValidate")));
    EXPECT_TRUE(std::dynamic_pointer_cast<EasyValidate>(registry.CreateObject("{2CD72ADD-D431-4728-A806-BD08DA0F3533}")));
    EXPECT_TRUE(std::dynamic_pointer_cast<clsError>(registry.CreateObject("{AFDB37BD-1574-4CFC-966D-538CA28990BD}")));
    EXPECT_FALSE(registry.isRegistered("{47CF3FDC-0926-4B55-856C-6CAE092C0B7E}")) << "clsTARVOVar is not creatable";
}

} // namespace
} // namespace validation
