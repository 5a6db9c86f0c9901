// The facility row of a data-build store: reading, saving with its stamps and events, refusing a
// save over another user's change, and the identifier key filter.

#include "LookupStoreFixture.h"

#include "lookup/TARVOfacility.h"

using lookup::clsFacility;
using lookuptest::Event;
using lookuptest::LookupStoreFixture;
namespace dao = platform::dao;

namespace {

// Drives ReadFacility, SaveFacility and FilterIdKey against a real store and compares the FACILITY
// row and the tracking events with expected values. filledFacility supplies a record with a text
// in each part, and stored() reads row 1 back, so a test can save, reread and compare through
// IsDifferent. A save is given the record, two change flags and the row as its caller last knew
// it; that last argument decides whether the save is refused. Answers for message boxes are set
// before the call that shows the box.
clsFacility filledFacility()
{
    clsFacility f;
    f.ID = "1";
    f.FedID = "123456";
    f.StateID = "ST-9";
    f.LocalID = "LOCAL1";
    f.Name = "SPRINGFIELD REHAB";
    f.StreetAddress1 = "1 MAIN ST";
    f.StreetAddress2 = "SUITE 2";
    f.City = "SPRINGFIELD";
    f.State = "IL";
    f.ZipCode = "62701";
    f.Contact = "PAT DOE";
    f.ContactPhone = "2175550199";
    f.ContactPhoneExt = "12";
    f.AgentID = "987";
    f.AgentName = "AGENCY";
    f.AgentAddress1 = "2 SIDE ST";
    f.AgentAddress2 = "FLOOR 3";
    f.AgentCity = "PEORIA";
    f.AgentState = "IL";
    f.AgentZipCode = "61602";
    f.AgentContact = "SAM ROE";
    f.AgentContactPhone = "3095550100";
    f.AgentContactPhoneExt = "7";
    return f;
}

class FacilityStorageTest : public LookupStoreFixture {
protected:
    // Starts from an empty record on each call, so nothing from an earlier read can hide a column
    // the read missed.
    clsFacility stored()
    {
        clsFacility facility;
        lookup::ReadFacility("1", facility);
        return facility;
    }

    // Saves over what is stored now, as the window does after filling itself.
    bool save(const clsFacility& facility, bool facilityChanged, bool agentChanged)
    {
        // The baseline is read at the moment of saving, so the check for another user's change
        // finds no difference here. A test of that refusal must call SaveFacility itself with an
        // older baseline.
        return lookup::SaveFacility(facility, facilityChanged, agentChanged, stored());
    }

    // Reads the column directly instead of through ReadFacility, which turns NULL into an empty
    // text; here NULL comes back as "<null>".
    std::string facilityColumn(const std::string& name) { return column("FACILITY", name, "ID = ?", {"1"}); }
};

TEST_F(FacilityStorageTest, DeliveredRowReadsWithItsKeyAndEmptyTexts)
{
    const clsFacility facility = stored();
    EXPECT_EQ(facility.ID, "1");
    // Walking the property list instead of naming fields means a property added to the list is
    // checked here too.
    for (const auto& property : clsFacility::properties()) {
        if (property.name != "ID") {
            EXPECT_EQ(facility.*(property.text), "") << property.name;
        }
    }
}

TEST_F(FacilityStorageTest, AKeyNoRowHasReadsAnEmptyRecord)
{
    // The record starts full, so the test fails if a read that finds no row leaves old texts
    // standing.
    clsFacility facility = filledFacility();
    lookup::ReadFacility("2", facility);
    // Preset to true so that the false expected below must have been written by IsDifferent, which
    // reports the agent part through this argument.
    bool agent = true;
    EXPECT_FALSE(facility.IsDifferent(clsFacility{}, agent));
    EXPECT_FALSE(agent);
}

TEST_F(FacilityStorageTest, EmptyTextsAreStoredAsNullAndReadBackEmpty)
{
    clsFacility facility = filledFacility();
    facility.StreetAddress2 = "";
    facility.ContactPhoneExt = "";
    // Pointers to members let one loop clear the ten agent texts; with the two facility texts
    // above, twelve columns must end up NULL.
    for (auto text : {&clsFacility::AgentID, &clsFacility::AgentName, &clsFacility::AgentAddress1,
                      &clsFacility::AgentAddress2, &clsFacility::AgentCity, &clsFacility::AgentState,
                      &clsFacility::AgentZipCode, &clsFacility::AgentContact, &clsFacility::AgentContactPhone,
                      &clsFacility::AgentContactPhoneExt}) {
        facility.*text = "";
    }
    ASSERT_TRUE(save(facility, true, true));

    for (const char* name : {"fac_addr_2", "fac_exten", "agt_id", "agt_name", "agt_addr_1", "agt_addr_2", "agt_city",
                             "agt_st", "agt_zip", "agt_cntct", "agt_phone", "agt_exten"}) {
        EXPECT_EQ(facilityColumn(name), "<null>") << name;
    }
    bool agent = true;
    EXPECT_FALSE(stored().IsDifferent(facility, agent));
    EXPECT_FALSE(agent);
}

TEST_F(FacilityStorageTest, EveryTextGoesToItsColumn)
{
    // The texts of the two parts differ almost throughout, so a value sent to the wrong column
    // shows up; only the state, IL, is the same for both.
    ASSERT_TRUE(save(filledFacility(), true, true));
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"fed_id", "123456"},        {"st_id", "ST-9"},          {"fac_id", "LOCAL1"},
        {"fac_name", "SPRINGFIELD REHAB"}, {"fac_addr_1", "1 MAIN ST"}, {"fac_addr_2", "SUITE 2"},
        {"fac_city", "SPRINGFIELD"}, {"fac_st", "IL"},           {"fac_zip", "62701"},
        {"fac_cntct", "PAT DOE"},    {"fac_phone", "2175550199"}, {"fac_exten", "12"},
        {"agt_id", "987"},           {"agt_name", "AGENCY"},      {"agt_addr_1", "2 SIDE ST"},
        {"agt_addr_2", "FLOOR 3"},   {"agt_city", "PEORIA"},      {"agt_st", "IL"},
        {"agt_zip", "61602"},        {"agt_cntct", "SAM ROE"},    {"agt_phone", "3095550100"},
        {"agt_exten", "7"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(facilityColumn(name), value) << name;
    }
    bool agent = true;
    EXPECT_FALSE(stored().IsDifferent(filledFacility(), agent));
    EXPECT_FALSE(agent);
}

TEST_F(FacilityStorageTest, SavingStampsTheRowEvenWhenNothingElseChanged)
{
    // Puts the stamps in a state the save must change. SFW_ID gets a recognisable value because
    // sftw_id is expected to hold the same one after the save.
    store.Execute("UPDATE FACILITY SET curfacil = NULL, sft_ver = '9', sftw_id = NULL, version_cd1 = NULL, "
                  "version_cd2 = NULL, SFW_ID = '111222333'");
    // The record equals the row and both flags are false, yet sft_ver must go from 9 to 17:
    // stamping does not depend on a change.
    ASSERT_TRUE(save(stored(), false, false));
    EXPECT_EQ(facilityColumn("curfacil"), "*");
    EXPECT_EQ(facilityColumn("sft_ver"), "17");
    EXPECT_EQ(facilityColumn("sftw_id"), "111222333");
    EXPECT_EQ(facilityColumn("version_cd1"), "1.0A");
    EXPECT_EQ(facilityColumn("version_cd2"), "1.01A");
    EXPECT_TRUE(events("Facility", "ID").empty());
}

TEST_F(FacilityStorageTest, EventsFollowTheChangedPartsAgentFirst)
{
    struct Case {
        bool facilityChanged;
        bool agentChanged;
        bool tracking;
        std::vector<int> events;
    };
    // Number 5 stands for a changed agent part and 4 for a changed facility part. With both flags
    // set the order is 5, 4; with tracking off the same save records nothing.
    const std::vector<Case> cases = {
        {false, true, true, {5}},  {true, false, true, {4}},  {true, true, true, {5, 4}},
        {false, false, true, {}},  {true, true, false, {}},
    };
    for (const Case& c : cases) {
        // Clears the events of the previous case, since the cases share one tracking table.
        tracking.Execute("DELETE FROM Facility");
        session->TrackingEnabled = c.tracking;
        // By the third case the row already equals this record, yet 5 and 4 are still expected:
        // the events follow the flags passed in, not a comparison with the row.
        ASSERT_TRUE(save(filledFacility(), c.facilityChanged, c.agentChanged));
        std::vector<Event> expected;
        for (int number : c.events) {
            expected.push_back({"1", number, "CLERK", "<null>"});
        }
        EXPECT_EQ(events("Facility", "ID"), expected)
            << c.facilityChanged << c.agentChanged << c.tracking;
    }
}

TEST_F(FacilityStorageTest, NamesWithQuotesAndPercentSignsAreStoredAsTyped)
{
    clsFacility facility = filledFacility();
    // The apostrophe, semicolon and percent sign all have meanings in SQL text, so the name must
    // come back character for character.
    facility.Name = "O'HARE; 100% CARE";
    facility.Contact = "D'ARCY";
    ASSERT_TRUE(save(facility, true, false));
    EXPECT_EQ(stored().Name, "O'HARE; 100% CARE");
    EXPECT_EQ(stored().Contact, "D'ARCY");
}

TEST_F(FacilityStorageTest, AnotherUsersChangeSinceFillingRefusesTheSave)
{
    // Must be read before the UPDATE below; it plays the part of what a window was filled with.
    const clsFacility whenFilled = stored();
    store.Execute("UPDATE FACILITY SET fac_name = 'CHANGED ELSEWHERE' WHERE ID = '1'");
    boxes.answer(platform::ui::Answer::Ok);

    EXPECT_FALSE(lookup::SaveFacility(filledFacility(), true, true, whenFilled));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The facility data has been changed by another user."});
    EXPECT_EQ(facilityColumn("fac_name"), "CHANGED ELSEWHERE");
    // Still NULL, so the refused save wrote none of its other columns either, not just the
    // contested name.
    EXPECT_EQ(facilityColumn("fed_id"), "<null>");
    // The refusal also loads the row as it now stands into CurrentFacility, which gives a later
    // attempt a current baseline.
    EXPECT_EQ(context().CurrentFacility.Name, "CHANGED ELSEWHERE");
    EXPECT_TRUE(events("Facility", "ID").empty());
}

TEST_F(FacilityStorageTest, AMissingRowFailsTheSaveWithAMessage)
{
    store.Execute("DELETE FROM FACILITY");
    boxes.answer(platform::ui::Answer::Ok);
    // The empty baseline matches what reading a missing row gives, so the save gets past the
    // comparison and fails on the missing record instead.
    EXPECT_FALSE(lookup::SaveFacility(filledFacility(), true, true, clsFacility{}));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"No current record."});
    EXPECT_TRUE(events("Facility", "ID").empty());
    // An empty ID shows that the failed save did not insert a row.
    EXPECT_EQ(stored().ID, "");
}

TEST_F(FacilityStorageTest, AClosedDatabaseReadsNothingAndFailsASave)
{
    store.Close();
    clsFacility facility = filledFacility();
    lookup::ReadFacility("1", facility);
    EXPECT_EQ(facility.Name, "");
    boxes.answer(platform::ui::Answer::Ok);
    EXPECT_FALSE(lookup::SaveFacility(filledFacility(), true, true, clsFacility{}));
    // Only the number of boxes is checked: one failed save must report once, whatever the database
    // says.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(FilterIdKey, KeepsDigitsCapitalsAndBackspaceRaisesSmallLettersDropsTheRest)
{
    struct Case {
        int key;
        bool replaced;
        int newkey;
    };
    // Key 8 is backspace and 13 is carriage return. A replacement of 0 means the key is dropped,
    // while 'a' (97) becomes 'A' (65).
    const std::vector<Case> cases = {
        {'0', false, -1}, {'9', false, -1}, {'A', false, -1}, {'Z', false, -1}, {8, false, -1},
        {'a', true, 'A'}, {'z', true, 'Z'}, {' ', true, 0},   {'-', true, 0},   {'+', true, 0},
        {'/', true, 0},   {'?', true, 0},   {13, true, 0},    {'_', true, 0},
    };
    for (const Case& c : cases) {
        // No replacement is -1, so finding it afterwards proves that an accepted key left newkey
        // untouched.
        std::int16_t newkey = -1;
        EXPECT_EQ(lookup::FilterIdKey(static_cast<std::int16_t>(c.key), newkey), c.replaced) << c.key;
        EXPECT_EQ(newkey, c.newkey) << c.key;
    }
}

} // namespace
