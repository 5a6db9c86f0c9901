// The four grouper libraries as a caller meets them: loaded from the application folder through
// the class registry and called through the slot table of the grouper contract, over the grouping
// tables the data build writes beside them.

#include "platform/automation/Automation.h"
#include "platform/grouper/GrouperClasses.h"
#include "platform/grouper/GrouperMembers.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace pa = platform::automation;
namespace pg = platform::grouper;
using pg::Slot;

// The macro must name the folder that holds both the libraries and their tables;
// GrouperWithoutTables copies a single library out of it.
const std::filesystem::path applicationFolder = GROUPER_LIBRARY_FOLDER;

// A discharged assessment record (1258 characters) of the module's layout: admission impairment
// group 21A at 336, the motor items at 444-455 and 457, the cognitive at 458, 460, 462-464, the
// birth date at 276 and the admission date at 307.
struct Record {
    // The defaults make a valid record that groups to A0103 in version 210: motor 13 x 3 = 39,
    // cognition 5 x 4 = 20, and age 64, as the 65th birthday in March 2005 comes after admission.
    std::string impairment = "0001.1";
    std::string motor = "3333333333333"; // the thirteen motor digits in record order
    std::string cognitive = "44444";
    std::string birth = "19400315";
    std::string admission = "20050110";
    // The length of the finished text; any other value cuts the record or lengthens it with line
    // ends.
    std::size_t length = 1258;

    // Starts from blanks and overwrites fixed columns, so a short value such as "0009" leaves
    // blanks behind it and shifts nothing. motor must have thirteen characters and cognitive five,
    // as they are taken one by one.
    std::string text() const
    {
        std::string r(1258, ' ');
        r.replace(0, 2, "B2");
        // Columns count from 1, as in the record's layout, and string positions from 0.
        const auto put = [&r](std::size_t column, const std::string& value) { r.replace(column - 1, value.size(), value); };
        put(336, impairment);
        // Column 456 lies among the motor items but is not one of them, so it is left out here and
        // filled separately.
        const std::size_t motorColumns[] = {444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 457};
        for (std::size_t i = 0; i < 13; ++i)
            put(motorColumns[i], motor.substr(i, 1));
        put(456, "W");
        const std::size_t cognitiveColumns[] = {458, 460, 462, 463, 464};
        for (std::size_t i = 0; i < 5; ++i)
            put(cognitiveColumns[i], cognitive.substr(i, 1));
        put(276, birth);
        put(307, admission);
        put(1258, "%");
        // The size is changed last, after every column is in place: 1257 loses the closing "%",
        // and 1260 gains two line ends behind it.
        if (length > r.size())
            r += std::string(length - r.size(), '\n');
        r.resize(length);
        return r;
    }
};

// The order of these members matters: group() and the expected values fill them by position, and
// all are strings, so a swap would still compile.
struct Results {
    std::string errorCode, cmgVersion, grouperVersion, category, cell, motor, cognitive, age, cmg;
    friend bool operator==(const Results&, const Results&) = default;
};

// GoogleTest prints both sides of a failed comparison with this operator, which it finds because
// it stands in the namespace of Results. A blank result shows as two bars in a row.
std::ostream& operator<<(std::ostream& out, const Results& r)
{
    return out << r.errorCode << "|" << r.cmgVersion << "|" << r.grouperVersion << "|" << r.category << "|" << r.cell
               << "|" << r.motor << "|" << r.cognitive << "|" << r.age << "|" << r.cmg;
}

class GrouperLibraries : public ::testing::Test {
protected:
    pa::ClassRegistry registry{applicationFolder};

    // Runs before each test of the fixture; CreateObject can only find a class by its id once it
    // is registered.
    void SetUp() override
    {
        for (const pg::GrouperClass& grouper : pg::grouperClasses)
            registry.registerLibraryClass(grouper.identity, grouper.library);
    }

    // An unknown version throws, so a mistyped one in a case table cannot pass for another
    // grouper.
    static std::string classOf(const std::string& version)
    {
        for (const pg::GrouperClass& grouper : pg::grouperClasses) {
            if (grouper.version == version)
                return grouper.identity.classId;
        }
        throw std::logic_error("no version " + version);
    }

    // The slot is turned into its member name and the call goes by that name.
    static pa::Variant call(pa::AutomationObject& grouper, Slot slot, std::initializer_list<pa::Variant> args = {})
    {
        return pa::Invoke(grouper, pg::memberName(slot), args);
    }

    // Each call makes a new object, so nothing of an earlier record can show in the results. The
    // order is fixed: SetRecord, then Compute, and only then the results, read in the order of the
    // members of Results.
    Results group(const std::string& version, const std::string& record)
    {
        const auto grouper = registry.CreateObject(classOf(version));
        call(*grouper, Slot::SetRecord, {record});
        call(*grouper, Slot::Compute);
        const auto text = [&](Slot slot) { return call(*grouper, slot).toString(); };
        return {text(Slot::ErrorCode),  text(Slot::CmgVersion), text(Slot::GrouperVersion),
                text(Slot::Category),   text(Slot::CellNumber), text(Slot::MotorScore),
                text(Slot::CognitiveScore), text(Slot::Age),    text(Slot::Cmg)};
    }
};

// The CMG version and the grouper version that each library must report, by the version number
// used in the cases.
const std::map<std::string, std::pair<std::string, std::string>> versionsOf = {
    {"100", {"V01.00", "1.0.0"}}, {"200", {"V02.00", "2.0.0"}}, {"210", {"V02.10", "2.1.0"}}, {"220", {"V02.20", "2.2.0"}}};

// One record can fall into different cells by version, because the cut points moved. Motor 44 is
// in cell 02 in version 100 but in 03 from 200 on; 46 reaches 02 in 200 and no longer in 210; 48
// reaches it in 210 and no longer in 220.
TEST_F(GrouperLibraries, GroupKnownRecordsByTheCutPointsOfTheirVersion)
{
    struct Case {
        const char* what;
        Record record;
        const char* version;
        const char* cmg;
        const char* motor;
        const char* cognitive;
        const char* age;
    };
    // The motor score is the sum of the thirteen items: five 4s and eight 3s make 20 + 24 = 44.
    // Two more 4s in place of 3s make 46, and another two make 48.
    Record motor44;
    motor44.motor = "4444433333333";
    Record motor46;
    motor46.motor = "4444444333333";
    Record motor48;
    motor48.motor = "4444444443333";
    // Six items at 0 count 1 each: 6 + 7 x 2 = 20, in the lowest motor cells, split by age.
    Record lowMotorAged77;
    lowMotorAged77.motor = "0000002222222";
    // From June 1927 to January 2005 is 77 full years, since the birthday of 2005 is still to
    // come. That lies between the age cuts 75 and 80 of versions 200 and 210.
    lowMotorAged77.birth = "19270601";
    lowMotorAged77.admission = "20050110";
    Record lowCognition;
    lowCognition.cognitive = "33333";
    lowCognition.impairment = "0009";
    Record yearOfBirthOnly;
    // Taken as January 1, 1940, this gives 65 on January 10, 2005, where the default birth date in
    // March gives 64.
    yearOfBirthOnly.birth = "1940    ";
    Record birthMonthOnly;
    birthMonthOnly.birth = "194002  ";
    // Admission on the very first of the month: only a birth date taken as February 1 gives 65,
    // any later day would give 64.
    birthMonthOnly.admission = "20050201";
    const Case cases[] = {
        {"motor 44", motor44, "100", "A0102", "44", "20", "64"},
        {"motor 44", motor44, "200", "A0103", "44", "20", "64"},
        {"motor 44", motor44, "210", "A0103", "44", "20", "64"},
        {"motor 44", motor44, "220", "A0103", "44", "20", "64"},
        {"motor 46", motor46, "200", "A0102", "46", "20", "64"},
        {"motor 46", motor46, "210", "A0103", "46", "20", "64"},
        {"motor 48", motor48, "210", "A0102", "48", "20", "64"},
        {"motor 48", motor48, "220", "A0103", "48", "20", "64"},
        {"age 77 over the age cut of 75", lowMotorAged77, "200", "A0106", "20", "20", "77"},
        {"age 77 under the age cut of 80", lowMotorAged77, "210", "A0105", "20", "20", "77"},
        {"cardiac, cognition 15 under its cut of 20", lowCognition, "100", "A1404", "39", "15", "64"},
        {"a year of birth stands for January 1", yearOfBirthOnly, "220", "A0103", "39", "20", "65"},
        {"a year and month of birth stand for the first", birthMonthOnly, "220", "A0103", "39", "20", "65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", version " + c.version);
        const auto& [cmgVersion, grouperVersion] = versionsOf.at(c.version);
        const std::string cmg = c.cmg;
        // The expected category and cell are cut from the group itself: "A0102" gives "01" from
        // position 1 and "02" from position 3.
        EXPECT_EQ(group(c.version, c.record.text()),
                  (Results{"00", cmgVersion, grouperVersion, cmg.substr(1, 2), cmg.substr(3, 2), c.motor, c.cognitive,
                           c.age, cmg}));
    }
}

// A refused record does not raise an error: Compute ends normally and ErrorCode tells the reason.
// Both version texts are filled in all the same, while group, scores and age stay blank.
TEST_F(GrouperLibraries, GiveEveryErrorCodeWithABlankGroup)
{
    struct Case {
        const char* what;
        Record record;
        const char* code;
    };
    // Changes one thing in an otherwise valid record, so the code can only come from that change.
    const auto with = [](auto change) {
        Record r;
        change(r);
        return r;
    };
    // The code tells the kind of fault: 01 the length, 02 the impairment group, 03 a motor or
    // cognitive item, 04 a date. Several cases sit right at a limit: 1257 and 1261 characters, and
    // a birth one day after admission.
    const Case cases[] = {
        {"a short record", with([](Record& r) { r.length = 1257; }), "01"},
        {"an over-long record", with([](Record& r) { r.length = 1261; }), "01"},
        {"an impairment group not in the table", with([](Record& r) { r.impairment = "0099.9"; }), "02"},
        {"a blank impairment group", with([](Record& r) { r.impairment = "      "; }), "02"},
        {"a blank motor item", with([](Record& r) { r.motor = "333333 333333"; }), "03"},
        {"a motor item of 8", with([](Record& r) { r.motor = "3333333333338"; }), "03"},
        {"a letter in a cognitive item", with([](Record& r) { r.cognitive = "4444X"; }), "03"},
        {"letters in the birth date", with([](Record& r) { r.birth = "1940AB15"; }), "04"},
        {"a birth date that is no calendar date", with([](Record& r) { r.birth = "19400230"; }), "04"},
        {"a blank admission date", with([](Record& r) { r.admission = "        "; }), "04"},
        {"born after admission", with([](Record& r) { r.birth = "20050111"; }), "04"},
        {"older than 150", with([](Record& r) { r.birth = "18540101"; }), "04"},
    };
    for (const Case& c : cases) {
        // Each version must judge the record alike; only the version texts differ.
        for (const auto& [version, names] : versionsOf) {
            SCOPED_TRACE(std::string(c.what) + ", version " + version);
            EXPECT_EQ(group(version, c.record.text()), (Results{c.code, names.first, names.second, "", "", "", "", "", ""}));
        }
    }
    // The limit itself is grouped: 150 years at admission.
    EXPECT_EQ(group("220", with([](Record& r) { r.birth = "18550110"; }).text()).errorCode, "00");
    // A record of 1260 characters (with its line end) is grouped like one of 1258.
    EXPECT_EQ(group("100", with([](Record& r) { r.length = 1260; }).text()).cmg, "A0103");
}

TEST_F(GrouperLibraries, ClearForgetsTheRecordAndTheResults)
{
    const auto grouper = registry.CreateObject(classOf("210"));
    call(*grouper, Slot::SetRecord, {Record().text()});
    call(*grouper, Slot::Compute);
    ASSERT_EQ(call(*grouper, Slot::Cmg).toString(), "A0103");
    call(*grouper, Slot::Clear);
    EXPECT_EQ(call(*grouper, Slot::Cmg).toString(), "");
    EXPECT_EQ(call(*grouper, Slot::ErrorCode).toString(), "");
    // Computing again without a new record shows that the record is gone too, and not just its
    // results: no record gives the same code 01 as one of the wrong length.
    call(*grouper, Slot::Compute);
    EXPECT_EQ(call(*grouper, Slot::ErrorCode).toString(), "01");
}

// Without its tables beside it a grouper fails its computation; it does not guess a group.
TEST(GrouperWithoutTables, FailsTheComputation)
{
    testsupport::TempFolder folder;
    // Only the library is copied, not the tables. It must be the one that entry 1 of
    // grouperClasses names, as the registry made below looks in this folder.
    std::filesystem::copy_file(applicationFolder / "libcmg_200.so", folder / "libcmg_200.so");
    pa::ClassRegistry registry{folder.path()};
    registry.registerLibraryClass(pg::grouperClasses[1].identity, pg::grouperClasses[1].library);
    const auto grouper = registry.CreateObject(pg::grouperClasses[1].identity.classId);
    pa::Invoke(*grouper, pg::memberName(Slot::SetRecord), {Record().text()});
    // Missing tables are no fault of the record, so Compute raises an error here where a bad
    // record would set ErrorCode.
    try {
        pa::Invoke(*grouper, pg::memberName(Slot::Compute), {});
        FAIL() << "computed without tables";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), 53);
        EXPECT_NE(error.description().find("CMG.MDB are missing"), std::string::npos) << error.description();
    }
    // The object can still be asked after the failure, and it holds no group.
    EXPECT_EQ(pa::Invoke(*grouper, pg::memberName(Slot::Cmg), {}).toString(), "");
}

// Invoke is given these names, and the value 12 fixes the place of Cmg, so a renamed member or a
// shifted last slot shows up here.
TEST(GrouperSlots, NameTheTwelveMembersInContractOrder)
{
    EXPECT_EQ(pg::memberName(Slot::SetRecord), "SetRecord");
    EXPECT_EQ(pg::memberName(Slot::Compute), "Compute");
    EXPECT_EQ(pg::memberName(Slot::CmgVersion), "CmgVersion");
    EXPECT_EQ(pg::memberName(Slot::Cmg), "Cmg");
    EXPECT_EQ(static_cast<int>(Slot::Cmg), 12);
}

} // namespace
