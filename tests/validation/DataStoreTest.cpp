// The library against the KESH module's own databases, made from data/: an assessment row of the
// data store builds into a record that passes the record check, the dates of a patient's
// assessments are compared in the data store's assessment table, and every member of the
// creatable classes answers a call by name.

#include "validation/EasyValidate.h"
#include "validation/TARVOValidate.h"
#include "validation/ValidationClasses.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "data/tool/DataBuild.h"
#include "platform/automation/AutomationError.h"
#include "tests/support/CompleteAssessment.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/RecordsetObject.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace validation {
namespace {

namespace dao = platform::dao;
namespace pa = platform::automation;
using platform::automation::Collection;

// Each test gets its own dictionary and data store in a temporary folder, while the module they
// are made from is loaded once per suite and reused. Rows added by one test are therefore not seen
// by another.
class ModuleDataStoreTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of a suite. The derived fixture inherits it,
    // so its suite loads the module again after this one has released it.
    static void SetUpTestSuite()
    {
        module_ = std::make_unique<databuild::Module>(databuild::loadModule(QUILLET_DATA_SOURCE));
    }
    static void TearDownTestSuite() { module_.reset(); }

    // The order matters: both databases must be on disk before the data store is opened and the
    // dictionary is loaded, and the layout can be fetched only after that load.
    void SetUp() override
    {
        databuild::writeDictionary(*module_, folder / "KESHDICT.MDB");
        databuild::createDataStore(*module_, folder.path(), {"ADMIN", "pass1"});
        // createDataStore is given only the folder, so the file name here has to be the one it
        // creates there.
        store = dao::OpenDatabase(folder / "KESH.MDB");
        std::string dictionary = (folder / "KESHDICT.MDB").string();
        std::string table;
        validator->LoadCollections(dictionary, table);
        // A validator that has loaded nothing returns an empty layout, as the TARVOVars member
        // check below shows, so this must follow LoadCollections.
        layout = validator->TARVOVars();
    }

    // A new assessment row: the key, then the stored values of the columns given.
    void addAssessment(const std::string& qid, const std::map<std::string, std::string>& values)
    {
        // The row must exist before the updates below, which find it by QID. A QID used twice in
        // one test would make them change both rows.
        store.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES (?, '0')", {qid});
        for (const auto& [column, value] : values) {
            // A column name cannot be bound as a parameter, so it is quoted into the statement,
            // while the value and the key are bound. There is one UPDATE per column, so a column
            // missing from the map keeps what the INSERT left in it.
            store.Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = ?", {value, qid});
        }
    }

    // Returned by value, so a test can change dates in its copy without touching the shared
    // starting set.
    static std::map<std::string, std::string> completeAssessment()
    {
        std::map<std::string, std::string> values = testsupport::completeAssessmentColumns();
        // Assignment through the index replaces a value already in the set or adds a missing one,
        // so the outcome does not depend on what the support function supplies.
        values["KESH52AA"] = "00";
        values["KESH52FA"] = "00";
        // Removing the key means addAssessment never writes this column, which is different from
        // writing an empty text to it.
        values.erase("KESH52FD");
        return values;
    }

    // Every one-character score and code the layout requires, with the first value it allows.
    std::map<std::string, std::string> withScores(std::map<std::string, std::string> values)
    {
        // Reads the layout, so it can run only after SetUp has filled it. The layout's field names
        // serve directly as column names of the KESH table.
        for (const auto& entry : *layout) {
            const auto item = entry.objectAs<clsTARVOVar>();
            // An item whose range contains SP counts as one that may stay blank and is left alone.
            const bool required = item->range.find("SP") == std::string::npos;
            // Values already given win over the generated ones, so a test can fix a score itself
            // and still have the rest filled in.
            if (required && item->length == 1 && item->fld_type == "CODE" && !values.contains(item->fieldname)) {
                // Takes the text before the first comma, so a range of "0,1,2" gives "0". Without
                // a comma, find returns npos and the whole range is taken.
                values[item->fieldname] = item->range.substr(0, item->range.find(','));
            }
        }
        return values;
    }

    // One pointer is shared by this fixture and those derived from it. Each suite fills it before
    // its tests and empties it afterwards.
    static inline std::unique_ptr<databuild::Module> module_;
    // Declared before the store because members are destroyed in reverse order: the database
    // object goes first, then the folder holding its file.
    testing::TempFolder folder;
    dao::Database store;
    std::shared_ptr<TARVOValidate> validator = newTARVOValidate();
    std::shared_ptr<Collection> layout;
};

// Follows one row through both halves of the library: it is stored as columns, built into a
// fixed-width record, and that same record is then given to the record check with the same layout.
TEST_F(ModuleDataStoreTest, AnAssessmentRowBuildsIntoARecordThatPassesTheChecks)
{
    addAssessment("1001-00001", withScores(completeAssessment()));
    dao::Recordset row = store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00001'", dao::dbOpenDynaset);
    std::string record;
    // The record comes back through the third argument, and the return value says whether the
    // build succeeded.
    const auto whole = validator->Init_ArrayData_from_TARVO_MDB(row, layout, record, store);
    // The result is a Variant, so its kind is checked as well as its value.
    EXPECT_EQ(whole.kind(), platform::automation::VariantKind::Boolean);
    ASSERT_TRUE(whole.toBool());
    // The length is asserted before the pieces are read, because substr throws when its start lies
    // past the end. The 1260 characters are 1257 of data, the data-end character and a line end of
    // two.
    ASSERT_EQ(record.size(), 1260u);
    EXPECT_EQ(record.substr(0, 4), "B200");
    // Offsets count from 0 and columns from 1, so offset 306 is column 307, and 8 characters reach
    // column 314.
    EXPECT_EQ(record.substr(306, 8), "20050301") << "the admission date at columns 307-314";
    EXPECT_EQ(record.substr(603, 8), "20050320") << "the discharge date at columns 604-611";
    EXPECT_EQ(record.substr(293, 6), "000001") << "the race check list: 9A-9E, then 9F from its first character";
    // Index 1257 holds the data-end character, and 1258 and 1259 hold the carriage return and line
    // feed.
    EXPECT_EQ(record.substr(1257), "%\r\n");

    auto errors = std::make_shared<Collection>();
    bool buildset = false;
    bool ignore = true;
    bool showWarn = true;
    bool complete = true;
    validator->Errorcheck_TARVO(record, layout, errors, buildset, ignore, showWarn, complete);
    // Comparing the texts with an empty list, not just a count with zero, makes a failure print
    // the findings themselves.
    EXPECT_EQ(testing::findings(*errors), std::vector<std::string>{});
}

// The stored stay runs from 02/25/2005 to 03/05/2005, and the record's admission on 03/01/2005
// falls inside it. The finding names the stored assessment by its KESH13 date, 02/27/2005.
TEST_F(ModuleDataStoreTest, DatesAgainstThePatientsOtherAssessments)
{
    auto other = completeAssessment();
    other["KESH12"] = "02/25/2005";
    other["KESH40"] = "03/05/2005";
    other["KESH13"] = "02/27/2005";
    addAssessment("1001-00001", other);
    auto superseded = other;
    // This row has the same conflicting dates as the first, yet one finding is expected: a row
    // marked Y in CORRECTED does not take part in the comparison.
    superseded["CORRECTED"] = "Y";
    addAssessment("1001-00002", superseded);

    std::string record = "B2";
    // The record is padded to full length first, since replace throws when its position lies past
    // the end. Apart from the record type, only the two dates below are filled in.
    record.resize(1260, ' ');
    record.replace(306, 8, "20050301");
    record.replace(603, 8, "20050320");
    auto errors = std::make_shared<Collection>();
    std::string table = "KESH";
    // No stored row has this QID, so both rows count as other assessments and neither can be
    // passed over as the record's own.
    validator->Compare_TARVO_Dates(record, "1001-00003", store, table, layout, errors);
    EXPECT_EQ(testing::findings(*errors),
              std::vector<std::string>{"ERROR:Value conflicts with previous dates of 02/27/2005 assessment for this "
                                       "patient. (12.Admission Date)"});
}

// ---- Every member by name --------------------------------------------------------------------

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are on disk, so two files compare byte for byte. A file
    // that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An outside program's view: objects made by class identifier, members reached by name, the
// engine's database and recordset passed as object references.
class MembersByNameTest : public ModuleDataStoreTest {
protected:
    pa::ClassRegistry registry;
    std::string dictionary;
    std::string record; // the clean assessment 1001-00001 as built through the typed interface

    // Leaves two stored rows and the finished record for the member checks. The record comes from
    // the typed interface, so calls by name can be measured against it.
    void SetUp() override
    {
        // The base step comes first because the rows below need the open store and the loaded
        // layout.
        ModuleDataStoreTest::SetUp();
        // The class identifiers are known to the registry only after this, so it must come before
        // any CreateObject.
        registerValidationClasses(registry);
        dictionary = (folder / "KESHDICT.MDB").string();
        // The scores are filled in here because this row becomes the reference record. The earlier
        // stay below serves only for its dates and goes without them.
        addAssessment("1001-00001", withScores(completeAssessment()));
        // The patient's earlier stay, which the admission of 1001-00001 falls into.
        auto earlier = completeAssessment();
        earlier["KESH12"] = "02/25/2005";
        earlier["KESH13"] = "02/27/2005";
        earlier["KESH40"] = "03/05/2005";
        addAssessment("1001-00002", earlier);
        dao::Recordset row = assessmentRow();
        validator->Init_ArrayData_from_TARVO_MDB(row, layout, record, store);
        // A fatal failure in SetUp keeps the test body from running. The length matters later,
        // where recordWithBadDataEnd writes to index 1257 without a check of its own.
        ASSERT_EQ(record.size(), 1260u);
    }

    // Opens a new recordset on each call, so moving through one does not shift the position of
    // another. Selecting by QID leaves out the earlier stay.
    dao::Recordset assessmentRow()
    {
        return store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00001'", dao::dbOpenDynaset);
    }

    // Makes a new object on each call, with no layout loaded. Members that need a layout are
    // called on loadedValidator or are handed one as an argument.
    std::shared_ptr<pa::AutomationObject> newValidator()
    {
        return registry.CreateObject("{6B123282-F5E4-48FF-BC8F-3317F2926839}");
    }

    // A validator made by name and loaded by name.
    std::shared_ptr<pa::AutomationObject> loadedValidator()
    {
        auto object = newValidator();
        pa::Invoke(*object, "LoadCollections", {dictionary, ""});
        return object;
    }

    // The record with another data-end character: findings from the record check's first steps.
    std::string recordWithBadDataEnd() const
    {
        std::string changed = record;
        changed[1257] = '#';
        return changed;
    }

    // What the typed interface finds in the record with the same flags.
    std::vector<std::string> typedRecordFindings(const std::string& data, bool ignoreExtraData)
    {
        // The four flags are all true to match the four true arguments of the calls by name. With
        // ignoreExtraData false, the result also stands for Errorcheck_TARVO, which takes no such
        // argument.
        auto errors = std::make_shared<Collection>();
        bool buildset = true;
        bool ignore = true;
        bool showWarn = true;
        bool complete = true;
        validator->Errorcheck_TARVO_Ver2(data, layout, errors, buildset, ignore, showWarn, complete, ignoreExtraData);
        return testing::findings(*errors);
    }
};

// Pairs a member's name, used to label failures, with a call that does its own checking. The
// function returns void, which the ASSERT macros require of the function they are used in.
struct MemberCall {
    const char* member;
    std::function<void()> callAndCheck;
};

// Two tables, one per creatable class, hold a call for each member, and the loop at the end runs
// them. The lambdas capture by reference, so they rely on the fixture and the locals above them
// still being alive when the loop runs.
TEST_F(MembersByNameTest, EveryMemberOfTheCreatableClassesAnswersByName)
{
    const std::filesystem::path fixtures = VALIDATION_FIXTURES;
    const std::string golden = readFile(fixtures / "submission-listing.txt");
    const std::string submission = (fixtures / "submission.txt").string();
    const std::string trailer = [] {
        std::string line = "Z2000005";
        // Padding to 1257 characters puts the added % at index 1257, the same place as in an
        // assessment record.
        line.resize(1257, ' ');
        return line + "%";
    }();

    const std::vector<MemberCall> validatorMembers{
        {"TARVOVars",
         [&] {
             EXPECT_EQ(pa::Invoke(*newValidator(), "TARVOVars").toCollection()->Count(), 0);
             EXPECT_EQ(pa::Invoke(*loadedValidator(), "TARVOVars").toCollection()->Count(), layout->Count());
         }},
        {"HeaderVars",
         [&] {
             EXPECT_EQ(pa::Invoke(*loadedValidator(), "HeaderVars").toCollection()->Count(),
                       validator->HeaderVars()->Count());
         }},
        {"TrailerVars",
         [&] {
             EXPECT_EQ(pa::Invoke(*loadedValidator(), "TrailerVars").toCollection()->Count(), 4);
         }},
        {"LoadCollections",
         [&] {
             auto object = newValidator();
             // The arguments are held in a named vector here, the form of call that lets a member
             // hand values back through them. The next line then shows that the loaded layout
             // stays with the object.
             std::vector<pa::Variant> args{dictionary, ""};
             pa::Invoke(*object, "LoadCollections", args);
             EXPECT_EQ(pa::GetProperty(*object, "TARVOVars").toCollection()->Count(), layout->Count());
         }},
        {"Init_ArrayData_from_TARVO_MDB",
         [&] {
             auto row = std::make_shared<dao::RecordsetObject>(assessmentRow());
             // The layout comes from a loaded validator, but the build is called on a new one,
             // which shows that the method works from the layout it is handed.
             auto fresh = pa::Invoke(*loadedValidator(), "TARVOVars");
             std::vector<pa::Variant> args{row, fresh, "", std::make_shared<dao::DatabaseObject>(store)};
             const pa::Variant whole = pa::Invoke(*newValidator(), "Init_ArrayData_from_TARVO_MDB", args);
             EXPECT_EQ(whole, pa::Variant(true));
             EXPECT_EQ(args[2].toString(), record) << "the record comes back in its argument";
             EXPECT_FALSE(row->recordset().EOF_()) << "the caller's recordset stays on its row";
         }},
        {"IsValidTARVOString2",
         [&] {
             std::vector<pa::Variant> args{record, std::int32_t{1}, "", false};
             EXPECT_EQ(pa::Invoke(*newValidator(), "IsValidTARVOString2", args), pa::Variant(false));
             EXPECT_EQ(args[2].toString(), "Line 1 should start with A2.  The A2 record contains facility information.");
             // The list is set up afresh because the first call left its message in the third
             // argument.
             args = {record, std::int32_t{1}, "", true};
             EXPECT_EQ(pa::Invoke(*newValidator(), "IsValidTARVOString2", args), pa::Variant(true));
         }},
        {"IsValidTARVOString",
         [&] {
             std::vector<pa::Variant> args{record, std::int32_t{3}, ""};
             // Swapping only the first two characters keeps the length, so the record type is the
             // one thing that differs.
             args[0] = "A2" + record.substr(2);
             EXPECT_EQ(pa::Invoke(*newValidator(), "IsValidTARVOString", args), pa::Variant(false));
             EXPECT_EQ(args[2].toString(), "Line 3 starts with A2; only line 1 should start with A2.");
         }},
        {"Errorcheck_TARVO_Header",
         [&] {
             auto object = loadedValidator();
             std::string header = "A2";
             header.resize(1258, ' ');
             auto errors = std::make_shared<Collection>();
             pa::Invoke(*object, "Errorcheck_TARVO_Header", {header, pa::GetProperty(*object, "HeaderVars"), errors});
             // The typed call gets a collection of its own, so the two lists can be compared
             // instead of running together.
             auto typedErrors = std::make_shared<Collection>();
             auto headerLayout = validator->HeaderVars();
             validator->Errorcheck_TARVO_Header(header, headerLayout, typedErrors);
             // Two empty lists would also compare equal, so at least one finding is required
             // first.
             EXPECT_FALSE(errors->Count() == 0);
             EXPECT_EQ(testing::findings(*errors), testing::findings(*typedErrors));
         }},
        {"Errorcheck_TARVO_Trailer",
         [&] {
             auto object = loadedValidator();
             auto errors = std::make_shared<Collection>();
             // Three records are reported as imported, while the trailer carries 000005 after its
             // Z2, hence the mismatch.
             pa::Invoke(*object, "Errorcheck_TARVO_Trailer",
                        {std::int32_t{3}, trailer, pa::GetProperty(*object, "TrailerVars"), errors});
             EXPECT_EQ(testing::findings(*errors),
                       std::vector<std::string>{
                           "FATAL:The trailer record count does not match the number of records imported."});
         }},
        {"Errorcheck_TARVO",
         [&] {
             auto object = loadedValidator();
             auto errors = std::make_shared<Collection>();
             pa::Invoke(*object, "Errorcheck_TARVO",
                        {recordWithBadDataEnd(), pa::GetProperty(*object, "TARVOVars"), errors, true, true, true, true});
             const auto expected = typedRecordFindings(recordWithBadDataEnd(), false);
             // front on an empty vector is undefined, so this must stop the lambda first. It
             // leaves only this lambda, and the loop goes on to the next member.
             ASSERT_FALSE(expected.empty());
             EXPECT_EQ(expected.front(), "ERROR:The Data End character must be '%'.");
             EXPECT_EQ(testing::findings(*errors), expected);
         }},
        {"Errorcheck_TARVO_Ver2",
         [&] {
             auto object = loadedValidator();
             auto errors = std::make_shared<Collection>();
             pa::Invoke(*object, "Errorcheck_TARVO_Ver2",
                        {recordWithBadDataEnd(), pa::GetProperty(*object, "TARVOVars"), errors, true, true, true, true,
                         true});
             EXPECT_EQ(testing::findings(*errors), typedRecordFindings(recordWithBadDataEnd(), true));
         }},
        {"Init_ArrayData_from_1260String",
         [&] {
             auto object = loadedValidator();
             const pa::Variant fields = pa::GetProperty(*object, "TARVOVars");
             // The values are written into the collection passed in, which is why the check
             // afterwards reads the same fields variable.
             pa::Invoke(*object, "Init_ArrayData_from_1260String", {record, fields});
             EXPECT_EQ(testing::itemOf(*fields.toCollection(), "12")->data, "20050301");
         }},
        {"Compare_TARVO_Dates",
         [&] {
             auto object = loadedValidator();
             auto errors = std::make_shared<Collection>();
             // Here the record's own row is in the table too. Its QID is passed along, and the one
             // finding expected is about the earlier stay.
             std::vector<pa::Variant> args{record, "1001-00001", std::make_shared<dao::DatabaseObject>(store),
                                           "KESH", pa::GetProperty(*object, "TARVOVars"), errors};
             pa::Invoke(*object, "Compare_TARVO_Dates", args);
             EXPECT_EQ(testing::findings(*errors),
                       std::vector<std::string>{"ERROR:Value conflicts with previous dates of 02/27/2005 assessment "
                                                "for this patient. (12.Admission Date)"});

             args[2] = pa::Variant::nothing();
             pa::Invoke(*object, "Compare_TARVO_Dates", args);
             // The same error collection is used again, so the count staying at 1 means this call
             // added nothing.
             EXPECT_EQ(errors->Count(), 1) << "without a database the comparison ends without a finding";
             // An object of the wrong class is treated differently from no object: it must raise a
             // type mismatch, not end quietly.
             args[2] = std::make_shared<Collection>();
             try {
                 pa::Invoke(*object, "Compare_TARVO_Dates", args);
                 ADD_FAILURE() << "a collection is no database";
             } catch (const pa::AutomationError& error) {
                 // Only an AutomationError is caught here. An exception of another type would
                 // reach EXPECT_NO_THROW in the loop and fail there.
                 EXPECT_EQ(error.number(), pa::errors::TypeMismatch);
             }
         }},
    };

    const std::vector<MemberCall> easyMembers{
        {"Error_Check_TARVO_File",
         [&] {
             const auto listing = folder / "listing.txt";
             // The last argument is the temporary folder, where SetUp wrote the dictionary.
             pa::Invoke(*registry.CreateObject("{2CD72ADD-D431-4728-A806-BD08DA0F3533}"), "Error_Check_TARVO_File",
                        {submission, listing.string(), true, folder.path().string()});
             EXPECT_EQ(readFile(listing), golden);
         }},
        {"Error_Check_TARVO_File_Ver2",
         [&] {
             // A file name of its own keeps this check from passing on the listing written by the
             // member before it.
             const auto listing = folder / "listing2.txt";
             pa::Invoke(*registry.CreateObject("{2CD72ADD-D431-4728-A806-BD08DA0F3533}"),
                        "Error_Check_TARVO_File_Ver2",
                        {submission, listing.string(), true, folder.path().string(), false, false});
             EXPECT_EQ(readFile(listing), golden);
         }},
        {"EasyTARVOErrorCheck",
         [&] {
             // Both arrays start with one entry, to show that findings are appended and earlier
             // contents are kept.
             std::vector<pa::Variant> args{recordWithBadDataEnd(), folder.path().string(), "", true, true,
                                           pa::StringArray{"kept"}, pa::StringArray{"kept"}};
             pa::Invoke(*registry.CreateObject("{2CD72ADD-D431-4728-A806-BD08DA0F3533}"), "EasyTARVOErrorCheck",
                        args);
             pa::StringArray expected{"kept"};
             for (const std::string& finding : typedRecordFindings(recordWithBadDataEnd(), false)) {
                 expected.push_back(finding);
             }
             EXPECT_EQ(args[5].stringArray(), expected);
             // Only the length of the second array is checked: it must grow in step with the
             // first.
             EXPECT_EQ(args[6].stringArray().size(), expected.size());
         }},
        {"EasyTARVOErrorCheck2",
         [&] {
             std::vector<pa::Variant> args{recordWithBadDataEnd(), folder.path().string(), "", true, true,
                                           pa::StringArray{}, pa::StringArray{}, false, true};
             pa::Invoke(*registry.CreateObject("{2CD72ADD-D431-4728-A806-BD08DA0F3533}"), "EasyTARVOErrorCheck2",
                        args);
             // The arrays started empty, so the first must equal the typed findings exactly, here
             // with ignoreExtraData on.
             EXPECT_EQ(args[5].stringArray(), typedRecordFindings(recordWithBadDataEnd(), true));
         }},
    };

    for (const auto* members : {&validatorMembers, &easyMembers}) {
        for (const MemberCall& call : *members) {
            SCOPED_TRACE(call.member);
            // An exception is recorded as a failure of this one member, and the remaining members
            // are still called.
            EXPECT_NO_THROW(call.callAndCheck());
        }
    }
}

} // namespace
} // namespace validation
