// The facility record: its checks in rule order and its comparison by parts.

#include "RecordTestSupport.h"

#include "lookup/clsFacility.h"

#include "platform/automation/AutomationObject.h"

#include <functional>

using lookup::clsFacility;
using lookuptest::RecordTest;

namespace {

// A facility that passes every rule.
clsFacility validFacility()
{
    clsFacility f;
    f.ID = "1";
    f.FedID = "123456";
    f.LocalID = "LOCAL1";
    f.Name = "SPRINGFIELD REHAB";
    f.StreetAddress1 = "1 MAIN ST";
    f.City = "SPRINGFIELD";
    f.State = "IL";
    f.ZipCode = "62701";
    f.Contact = "PAT DOE";
    f.ContactPhone = "2175550199";
    return f;
}

// Also checks for each caller that the returned flag and the list agree: true goes with no
// messages, false with at least one. The list starts empty, because a passing call does not clear
// it.
std::vector<std::string> messagesOf(const clsFacility& facility)
{
    std::vector<std::string> messages;
    const bool valid = facility.Validate(messages);
    EXPECT_EQ(valid, messages.empty());
    return messages;
}

struct ValidateCase {
    const char* what;
    // Applied to a fresh validFacility(), so cases do not affect each other.
    std::function<void(clsFacility&)> change;
    // The complete list in order, so an additional message fails the case just as a missing one
    // does.
    std::vector<std::string> messages;
};

// Dash rules refuse a lone dash, or dashes at one exact length for the field: 50 for the name, 30
// for street address and contact, 20 for the city, 11 for the zip code and 10 for the phone. Other
// lengths pass, such as 3 or 49 dashes in the name.
const std::vector<ValidateCase>& validateCases()
{
    // The federal number is stricter than the other fields, as a blank or dash anywhere in it is
    // refused. Three blanks break two rules and give two messages, while a single dash gives one.
    // States are compared with regard to case, and the message repeats the value as typed, so "
    // ZZ" keeps its blank.
    static const std::vector<ValidateCase> cases = {
        {"valid record", [](clsFacility&) {}, {}},
        {"federal number of four digits after a blank", [](clsFacility& f) { f.FedID = " 1234"; },
         {"Dashes and/or spaces are not allowed in the facility federal provider number."}},
        {"federal number of a dash", [](clsFacility& f) { f.FedID = "-"; },
         {"Dashes and/or spaces are not allowed in the facility federal provider number."}},
        {"federal number of blanks", [](clsFacility& f) { f.FedID = "   "; },
         {"Please enter a facility federal provider number.",
          "Dashes and/or spaces are not allowed in the facility federal provider number."}},
        {"federal number with an inner dash", [](clsFacility& f) { f.FedID = "12-34"; },
         {"Dashes and/or spaces are not allowed in the facility federal provider number."}},
        {"facility id of blanks", [](clsFacility& f) { f.LocalID = "  "; }, {"Please enter a facility ID."}},
        {"name of three dashes", [](clsFacility& f) { f.Name = "---"; }, {}},
        {"name of one dash", [](clsFacility& f) { f.Name = " - "; },
         {"The facility name cannot be a dash or all dashes."}},
        {"name of 50 dashes", [](clsFacility& f) { f.Name = std::string(50, '-'); },
         {"The facility name cannot be a dash or all dashes."}},
        {"name of 49 dashes", [](clsFacility& f) { f.Name = std::string(49, '-'); }, {}},
        {"address of 30 dashes", [](clsFacility& f) { f.StreetAddress1 = std::string(30, '-'); },
         {"The facility street address cannot be a dash or all dashes."}},
        {"address of a dash", [](clsFacility& f) { f.StreetAddress1 = "-"; },
         {"The facility street address cannot be a dash or all dashes."}},
        {"city of 20 dashes", [](clsFacility& f) { f.City = std::string(20, '-'); },
         {"The facility city cannot be a dash or all dashes."}},
        {"city of 19 dashes", [](clsFacility& f) { f.City = std::string(19, '-'); }, {}},
        {"state ZZ", [](clsFacility& f) { f.State = "ZZ"; },
         {"The value for facility state is not a valid state. (ZZ)"}},
        {"state in small letters", [](clsFacility& f) { f.State = "il"; },
         {"The value for facility state is not a valid state. (il)"}},
        {"state with blanks, shown untrimmed", [](clsFacility& f) { f.State = " ZZ"; },
         {"The value for facility state is not a valid state. ( ZZ)"}},
        {"state of one letter that ends a code", [](clsFacility& f) { f.State = "L"; }, {}},
        {"state of blanks", [](clsFacility& f) { f.State = "  "; }, {"Please enter a facility state."}},
        {"zip of 11 dashes", [](clsFacility& f) { f.ZipCode = std::string(11, '-'); },
         {"The facility zip code cannot be a dash or all dashes."}},
        {"zip of a dash", [](clsFacility& f) { f.ZipCode = "-"; },
         {"The facility zip code cannot be a dash or all dashes."}},
        {"contact of 30 dashes", [](clsFacility& f) { f.Contact = std::string(30, '-'); },
         {"The facility contact person name cannot be a dash or all dashes."}},
        {"phone of 10 dashes", [](clsFacility& f) { f.ContactPhone = std::string(10, '-'); },
         {"The facility contact phone cannot be a dash or all dashes."}},
        {"phone of 9 dashes", [](clsFacility& f) { f.ContactPhone = std::string(9, '-'); }, {}},
        {"agent state empty", [](clsFacility& f) { f.AgentState = ""; }, {}},
        {"agent state QQ", [](clsFacility& f) { f.AgentState = "QQ"; },
         {"The value for agent state is not a valid state. (QQ)"}},
        {"agent state of blanks", [](clsFacility& f) { f.AgentState = "  "; }, {}},
        {"unchecked fields hold anything",
         [](clsFacility& f) {
             // These fields have no rule of their own. The same 30 dashes that are refused in
             // StreetAddress1 pass in StreetAddress2.
             f.StateID = "-";
             f.StreetAddress2 = std::string(30, '-');
             f.ContactPhoneExt = "-----";
             f.AgentName = std::string(30, '-');
             f.AgentID = "- -";
         },
         {}},
        {"several fields in rule order",
         [](clsFacility& f) {
             // The fields are set in the reverse of the rule order, so the expected list shows
             // that messages follow the rules and not the order of the changes.
             f.AgentState = "QQ";
             f.ContactPhone = "";
             f.City = "-";
             f.FedID = "";
         },
         {"Please enter a facility federal provider number.", "The facility city cannot be a dash or all dashes.",
          "Please enter a facility phone number.", "The value for agent state is not a valid state. (QQ)"}},
    };
    return cases;
}

// Takes the variant as its parameter, so each test below runs once for Program and once for
// Library.
class FacilityRecordTest : public RecordTest {};

TEST_P(FacilityRecordTest, NewRecordYieldsNineMessagesInRuleOrder)
{
    // Nine fields are required. An empty federal number gives just the request to enter one,
    // without the message about dashes and spaces, and the empty agent state gives nothing.
    EXPECT_EQ(messagesOf(clsFacility{}),
              (std::vector<std::string>{"Please enter a facility federal provider number.",
                                        "Please enter a facility ID.", "Please enter a facility name.",
                                        "Please enter a facility address.",
                                        "Please enter a facility city.", "Please enter a facility state.",
                                        "Please enter a facility zip code.", "Please enter a facility contact person.",
                                        "Please enter a facility phone number."}));
}

TEST_P(FacilityRecordTest, EachRuleGivesItsMessage)
{
    for (const ValidateCase& c : validateCases()) {
        clsFacility facility = validFacility();
        c.change(facility);
        EXPECT_EQ(messagesOf(facility), c.messages) << c.what;
    }
}

// A caller must go by the returned flag, since after a pass the array may still hold messages from
// an earlier call. A failure replaces the content, so "kept" is gone and not followed by the new
// message.
TEST_P(FacilityRecordTest, PassingLeavesTheArrayAsPassedAndFailingReplacesIt)
{
    std::vector<std::string> messages{"kept"};
    EXPECT_TRUE(validFacility().Validate(messages));
    EXPECT_EQ(messages, std::vector<std::string>{"kept"});

    clsFacility facility = validFacility();
    facility.Name = "";
    EXPECT_FALSE(facility.Validate(messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter a facility name."});
}

TEST_P(FacilityRecordTest, TerritoryCodesPassOnlyInTheLibrary)
{
    // The two variants accept different lists of state codes, so this is the one test here whose
    // expected result depends on the parameter.
    const bool library = GetParam() == lookup::LookupVariant::Library;
    for (const char* code : {"AA", "AE", "AP", "FM", "MH", "PW", "GU", "MP", "AS"}) {
        clsFacility facility = validFacility();
        facility.State = code;
        // The code goes into both state fields, so Program must give two messages, facility first,
        // and Library none.
        facility.AgentState = code;
        const auto messages = messagesOf(facility);
        if (library) {
            EXPECT_TRUE(messages.empty()) << code;
        } else {
            EXPECT_EQ(messages, (std::vector<std::string>{
                                    "The value for facility state is not a valid state. (" + std::string(code) + ")",
                                    "The value for agent state is not a valid state. (" + std::string(code) + ")"}))
                << code;
        }
    }
}

// IsDifferent answers twice: its return value covers the facility's own fields, and the bool
// passed in receives the answer for the agent's fields.
struct DifferenceCase {
    const char* what;
    std::function<void(clsFacility&)> change;
    bool facilityDifferent;
    bool agentDifferent;
};

TEST_P(FacilityRecordTest, IsDifferentComparesBothPartsExactly)
{
    // The comparison is exact, so letter case and a trailing blank count. An agent field changes
    // the second answer alone, which lets a caller tell which part was edited.
    const std::vector<DifferenceCase> cases = {
        {"itself", [](clsFacility&) {}, false, false},
        {"city in other case", [](clsFacility& f) { f.City = "Springfield"; }, true, false},
        {"trailing blank in the name", [](clsFacility& f) { f.Name += " "; }, true, false},
        {"id", [](clsFacility& f) { f.ID = "2"; }, true, false},
        {"vendor id", [](clsFacility& f) { f.VendorID = "9"; }, true, false},
        {"extension", [](clsFacility& f) { f.ContactPhoneExt = "12"; }, true, false},
        {"agent city only", [](clsFacility& f) { f.AgentCity = "PEORIA"; }, false, true},
        {"agent extension only", [](clsFacility& f) { f.AgentContactPhoneExt = "1"; }, false, true},
        {"both parts",
         [](clsFacility& f) {
             f.FedID = "9";
             f.AgentName = "AGENT";
         },
         true, true},
    };
    for (const DifferenceCase& c : cases) {
        const clsFacility stored = validFacility();
        clsFacility edited = stored;
        c.change(edited);
        // Starts as the opposite of the expected answer, so a call that failed to set it would be
        // noticed, even where false is expected.
        bool agent = !c.agentDifferent;
        EXPECT_EQ(edited.IsDifferent(stored, agent), c.facilityDifferent) << c.what;
        EXPECT_EQ(agent, c.agentDifferent) << c.what;
    }
}

TEST_P(FacilityRecordTest, AnswersItsPropertiesAndMethodsByName)
{
    auto facility = std::make_shared<clsFacility>();
    // The numbers below depend on the count and order of this table. A property inserted in the
    // middle shifts the later values and the expectations with them.
    ASSERT_EQ(clsFacility::properties().size(), 24u);
    int slot = 0;
    for (const auto& property : clsFacility::properties()) {
        // Puts "value 1" into the first property, "value 2" into the second and so on, so a name
        // tied to the wrong field shows up as a wrong number.
        platform::automation::PutProperty(*facility, property.name, "value " + std::to_string(++slot));
    }
    EXPECT_EQ(facility->ID, "value 1");
    EXPECT_EQ(facility->StreetAddress2, "value 12");
    EXPECT_EQ(facility->VendorID, "value 24");
    // Asked for in small letters, so names are found whatever their case.
    EXPECT_EQ(platform::automation::GetProperty(*facility, "agentname").toString(), "value 15");

    // A full copy that differs in one agent field, so the facility answer must be false and the
    // agent answer true.
    auto other = std::make_shared<clsFacility>(*facility);
    other->AgentZipCode = "1";
    // The second argument goes in as false and is read again after the call, which shows that
    // Invoke writes the method's output back into the argument list.
    std::vector<platform::automation::Variant> args{platform::automation::Variant(other),
                                                    platform::automation::Variant(false)};
    EXPECT_FALSE(platform::automation::Invoke(*facility, "IsDifferent", args).toBool());
    EXPECT_TRUE(args[1].toBool());

    // The messages return the same way, in the array passed in. The record is bound to fail,
    // because each field holds text like "value 2" and its blank alone breaks the federal number
    // rule.
    std::vector<platform::automation::Variant> errmsg{
        platform::automation::Variant(platform::automation::StringArray{})};
    EXPECT_FALSE(platform::automation::Invoke(*facility, "Validate", errmsg).toBool());
    EXPECT_FALSE(errmsg[0].stringArray().empty());
}

// A new variant has to be listed here to be tested, and the territory code test would then need to
// know which list it uses.
INSTANTIATE_TEST_SUITE_P(Variants, FacilityRecordTest,
                         ::testing::Values(lookup::LookupVariant::Program, lookup::LookupVariant::Library),
                         lookuptest::variantName);

} // namespace
