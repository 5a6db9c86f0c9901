// Patient and facility rows as the main window and imported records reach them: a page of
// patients, the facility's identification, whether a patient exists.

#include "ManagementFixture.h"

#include "management/basTransaction.h"

#include "validation/RecordLayout.h"
#include "validation/clsTARVOVar.h"

#include "platform/automation/AutomationObject.h"

#include <gtest/gtest.h>

#include <map>

namespace managementtest {
namespace {

using platform::ui::Answer;
namespace automation = platform::automation;

// Record items as the import splits a record into them, keyed by location code.
std::shared_ptr<automation::Collection> recordItems(const std::map<std::string, std::string>& data)
{
    // Each item is stored under its location, the key by which the code under test asks for it. A
    // location left out of the map has no item at all, which differs from one with empty text.
    auto items = std::make_shared<automation::Collection>();
    for (const auto& [location, text] : data) {
        auto item = std::make_shared<validation::clsTARVOVar>();
        item->location = location;
        item->data = text;
        items->Add(automation::Variant(std::move(item)), location);
    }
    return items;
}

// A patient of the record as a test states it: born 17 May 1950, last name SMITH, gender 2.
std::map<std::string, std::string> smith(const std::string& first, const std::string& ssn)
{
    // The last name carries a trailing blank, while the stored rows have SMITH without one, so a
    // match also depends on trimming.
    return {{"4", first}, {"5A", "SMITH "}, {"6", "19500517"}, {"7", ssn}, {"8", "2"}};
}

// Calls the management functions directly, without a window, and checks what they return, store,
// ask and record as events. Patient tests pass items from recordItems(), facility tests a text
// line from headerRecord(). Failures are provoked by renaming a table, adding a trigger or giving
// a value the row refuses.
class RowsFromRecordsTest : public ManagementFixture {
protected:
    RowsFromRecordsTest()
    {
        // Fills the header layout that headerRecord() looks its positions up in, so it must run
        // before a test builds a record.
        validation::LoadHeaderTrailerLayout(appFolder() + "KESHDICT.MDB", shell::shellState().TarvoHeaderVars, true);
    }

    // A header record with these field texts, every other field blank.
    std::string headerRecord(const std::map<std::string, std::string>& fields)
    {
        // Unset fields stay blank, which the facility update writes as Null. The text replaces
        // blanks of equal number, so later fields do not shift.
        std::string record(700, ' ');
        for (const auto& [location, text] : fields) {
            const automation::Variant& field = shell::shellState().TarvoHeaderVars->Item(location);
            const auto start = static_cast<std::size_t>(automation::GetProperty(field, "start_pos").toInt32());
            // start_pos counts from 1 and the string from 0, hence the subtraction.
            record.replace(start - 1, text.size(), text);
        }
        return record;
    }

    // Has no condition and reads the first row, so it relies on the table holding a single
    // facility.
    std::string facility(const std::string& column) { return value("SELECT " + column + " FROM FACILITY"); }

    // The birth date is stored as 05/17/1950, while the record items carry 19500517, so the
    // searches have to convert between the two forms.
    void storedPatient(const std::string& id, const std::string& first, const dao::Variant& ssn)
    {
        store().Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh6, kesh7, kesh8) VALUES "
                        "(?, ?, 'SMITH', '05/17/1950', ?, '2')",
                        {dao::Variant(id), dao::Variant(first), ssn});
    }
    std::string patient(const std::string& id, const std::string& column)
    {
        return value("SELECT " + column + " FROM PATIENTS WHERE vel_patid = ?", {dao::Variant(id)});
    }

    // The count goes in as the number of rows wanted and comes out as the number read. Each
    // patient is given as name and id, such as BAKER/2, so that equal names can be told apart.
    std::vector<std::string> page(const lookup::PatientPageStart& start, std::int32_t wanted,
                                  std::int32_t* read = nullptr)
    {
        std::vector<lookup::clsPatient> patients;
        std::int32_t count = wanted;
        management::LoadPatientPage(patients, start, "lastname", count);
        if (read != nullptr) {
            *read = count;
        }
        std::vector<std::string> names;
        for (const auto& patient : patients) {
            names.push_back(patient.lastname() + "/" + std::to_string(patient.ID()));
        }
        return names;
    }

    // Sets the columns the tests use for a complete facility; a test that blanks one of them makes
    // it incomplete again.
    void fillFacility()
    {
        store().Execute("UPDATE FACILITY SET fac_id = 'F1', fac_st = 'IL', fed_id = '123456', fac_name = 'QUILL', "
                        "fac_addr_1 = '1 MAIN', fac_city = 'SPRINGFIELD', fac_zip = '62701'");
    }
};

// Rows are ordered by name and then by id as a number. Starting at "B", three rows give BAKER 2, 3
// and 10, so the next start is BAKER after id 10 and yields COLE/4. By text order 10 would come
// before 2, and the next page would repeat rows.
TEST_F(RowsFromRecordsTest, APageGoesOnAfterTheLastRowRead)
{
    addPatient("3", "BAKER");
    addPatient("1", "ADAMS");
    addPatient("2", "BAKER");
    addPatient("10", "BAKER");
    addPatient("4", "COLE");
    std::vector<lookup::clsPatient> patients;
    std::int32_t count = 3;
    management::LoadPatientPage(patients, {"B", std::nullopt}, "lastname", count);
    ASSERT_EQ(count, 3);
    const auto next = management::NextPatientPageStart(patients);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->key, "BAKER");
    EXPECT_EQ(next->afterId, 10);
    EXPECT_EQ(page(*next, 1000), (std::vector<std::string>{"COLE/4"}));
    EXPECT_EQ(page({"A", std::nullopt}, 2), (std::vector<std::string>{"ADAMS/1", "BAKER/2"}));
    // An empty page has no last row to go on from, so there is no next start.
    EXPECT_FALSE(management::NextPatientPageStart({}).has_value());
}

// The start is a lower bound and not a pattern. From "O'" both names follow, as the apostrophe
// sorts before B, while "100%" sorts earlier and is left out.
TEST_F(RowsFromRecordsTest, QuotesAndPercentSignsArePlainText)
{
    addPatient("1", "O'BRIEN");
    addPatient("2", "100%");
    addPatient("3", "OBRIEN");
    EXPECT_EQ(page({"O'", std::nullopt}, 1000), (std::vector<std::string>{"O'BRIEN/1", "OBRIEN/3"}));
    EXPECT_EQ(page({"100%", std::nullopt}, 1), (std::vector<std::string>{"100%/2"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, AStartAfterTheLastKeyReadsNoPatient)
{
    addPatient("1", "ADAMS");
    // The -1 shows that the count is really written, even when no row is read.
    std::int32_t count = -1;
    EXPECT_TRUE(page({"ZZZ", std::nullopt}, 1000, &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, FacilityIdentificationMissingOrComplete)
{
    // The installation starts with an incomplete facility. That alone gives true without a
    // message.
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_TRUE(boxes.shown().empty());
    fillFacility();
    EXPECT_FALSE(management::NoFacDataExists());
    // A field of blanks counts as missing, just like Null.
    store().Execute("UPDATE FACILITY SET fac_zip = '   '");
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, NoCurrentFacilityRowShowsString101)
{
    // With no current facility row the answer is the same as for incomplete data, but here the
    // user is told where to enter it.
    store().Execute("UPDATE FACILITY SET curfacil = NULL");
    expectMessages(1);
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{
                  "Please go to the 'Maintain Facility Database' menu choice and fill out the required items."}));
}

TEST_F(RowsFromRecordsTest, AFacilityThatCannotBeReadCountsAsMissing)
{
    // The data is complete before the table goes, so the failed read is the sole reason for the
    // answer.
    fillFacility();
    store().Execute("ALTER TABLE FACILITY RENAME TO FACILITY_GONE");
    expectMessages(1);
    EXPECT_TRUE(management::NoFacDataExists());
    ASSERT_EQ(shownTexts().size(), 1U);
    // Only the fixed start is compared, because the rest is the database's own error text.
    EXPECT_TRUE(shownTexts()[0].starts_with("Error occurred in function NoFacDataExists: ")) << shownTexts()[0];
}

// The id must match as a whole: with 12 stored, a search for 1 finds nothing.
TEST_F(RowsFromRecordsTest, PatientExistsGivesTheStoredId)
{
    addPatient("12", "ADAMS");
    std::string found = "x";
    EXPECT_TRUE(management::PatientExists("12", found));
    EXPECT_EQ(found, "12");
    EXPECT_FALSE(management::PatientExists("1", found));
    EXPECT_EQ(found, "");
    store().Execute("ALTER TABLE PATIENTS RENAME TO PATIENTS_GONE");
    // Set again so that the check below proves the id is cleared after a failed read as well. The
    // failure itself is silent.
    found = "x";
    EXPECT_FALSE(management::PatientExists("12", found));
    EXPECT_EQ(found, "");
    EXPECT_TRUE(boxes.shown().empty());
}

// ---- The facility row from a header record -----------------------------------------------------

TEST_F(RowsFromRecordsTest, EqualDataAsksNothingAndEmptiesBecomeNull)
{
    // Two columns hold empty text where the record has blanks. That is no difference worth a
    // question, yet the row is still written and both become Null.
    store().Execute("UPDATE FACILITY SET FED_ID = '123456', FAC_NAME = 'QUILL', AGT_NAME = 'AGENT', ST_ID = '', "
                    "SFW_ADDR_2 = ''");
    management::UpdateFacilityFromRecord(
        headerRecord({{"FED_ID", "123456"}, {"FAC_NAME", "QUILL"}, {"AGT_NAME", "AGENT"}}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(facility("FED_ID"), "123456");
    EXPECT_EQ(facility("ST_ID"), "<null>");
    EXPECT_EQ(facility("SFW_ADDR_2"), "<null>");
    // The record leaves this field blank, but the stored id is kept.
    EXPECT_EQ(facility("SFW_ID"), "987654320");
    EXPECT_TRUE(events("Facility").empty());
}

TEST_F(RowsFromRecordsTest, TheFacilityAndAgentQuestionsAreIndependent)
{
    // The facility and the agent are compared and answered separately. Yes to the facility records
    // event 4 and Yes to the agent event 5, so No and Yes changes the agent name and leaves the
    // federal id Null.
    const std::string facilityQuestion =
        "Facility data is different than that currently in facility database, update facility database?";
    const std::string agentQuestion =
        "Agent data is different than that currently in facility database, update facility database?";
    const struct {
        Answer facilityAnswer;
        Answer agentAnswer;
        const char* fedId;
        const char* agentName;
        std::vector<std::string> events;
    } cases[] = {
        {Answer::No, Answer::Yes, "<null>", "NEW AGENT", {"5"}},
        {Answer::Yes, Answer::No, "654321", "<null>", {"4"}},
        {Answer::Yes, Answer::Yes, "654321", "NEW AGENT", {"4", "5"}},
        {Answer::No, Answer::No, "<null>", "<null>", {}},
    };
    for (const auto& each : cases) {
        // Puts the row back to a state that differs from the record in both parts, so each turn
        // gets both questions.
        store().Execute("UPDATE FACILITY SET FED_ID = NULL, AGT_NAME = NULL, FAC_CITY = NULL");
        shell::shellState().TrackingDb.Execute("DELETE FROM Facility");
        const std::size_t before = boxes.shown().size();
        // The answers are used in the order of the questions, the facility first.
        boxes.answer(each.facilityAnswer).answer(each.agentAnswer);
        management::UpdateFacilityFromRecord(headerRecord({{"FED_ID", "654321"}, {"AGT_NAME", "NEW AGENT"}}));
        // Stops here when a question is missing, as the next lines index both boxes.
        ASSERT_EQ(boxes.shown().size(), before + 2);
        EXPECT_EQ(boxes.shown()[before].text, facilityQuestion);
        EXPECT_EQ(boxes.shown()[before + 1].text, agentQuestion);
        EXPECT_EQ(boxes.shown()[before + 1].title, "Warning");
        EXPECT_EQ(facility("FED_ID"), each.fedId);
        EXPECT_EQ(facility("AGT_NAME"), each.agentName);
        EXPECT_EQ(facility("FAC_CITY"), "<null>") << "the record's empty city is written as Null";
        EXPECT_EQ(events("Facility"), each.events);
    }
}

TEST_F(RowsFromRecordsTest, AFacilityRowThatCannotBeWrittenIsLeftSilently)
{
    // The trigger makes an update of the table fail while reading still works, so the question is
    // reached and the write after it fails.
    store().Execute("CREATE TRIGGER refuse_facility BEFORE UPDATE ON FACILITY BEGIN SELECT RAISE(ABORT, 'no'); END");
    // One answer is enough: the agent is blank in the record and in the row, so that question does
    // not come.
    boxes.answer(Answer::Yes);
    management::UpdateFacilityFromRecord(headerRecord({{"FED_ID", "654321"}}));
    EXPECT_EQ(boxes.shown().size(), 1U) << "the question only";
    EXPECT_EQ(facility("FED_ID"), "<null>");
    EXPECT_TRUE(events("Facility").empty());
}

// ---- The patient of a record ------------------------------------------------------------------

TEST_F(RowsFromRecordsTest, TheTwoSearches)
{
    // Both patients share last name, birth date and gender. The second has an empty SSN, so "JIM"
    // without an SSN would match that row if the first search ran on an empty number.
    storedPatient("5", "JOHN", dao::Variant("219099999"));
    storedPatient("6", "ANN", dao::Variant(""));
    // The first search goes by SSN and ignores the first name; the second goes by first name and
    // ignores the SSN. Last name, birth date and gender count in both, so another gender finds
    // nobody even though SSN and first name agree.
    const struct {
        const char* what;
        std::map<std::string, std::string> items;
        const char* found;
    } cases[] = {
        {"first search despite another first name", smith("JIM", "219099999"), "5"},
        {"second search despite another SSN", smith("JOHN", "111223333"), "5"},
        {"second search with no SSN", smith("JOHN", ""), "5"},
        {"no first search without an SSN", smith("JIM", ""), nullptr},
        {"no second search without a first name", smith("", "111223333"), nullptr},
        {"another gender",
         {{"4", "JOHN"}, {"5A", "SMITH"}, {"6", "19500517"}, {"7", "219099999"}, {"8", "1"}},
         nullptr},
    };
    for (const auto& each : cases) {
        // A value no search gives, so the id must be overwritten even when nothing is found.
        std::string id = "x";
        const auto expected =
            each.found == nullptr ? management::PatientSearch::NotFound : management::PatientSearch::Found;
        EXPECT_EQ(management::FindPatientOfRecord(*recordItems(each.items), id), expected) << each.what;
        EXPECT_EQ(id, each.found == nullptr ? "" : each.found) << each.what;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, AMissingPatientIsAddedFromTheRecord)
{
    // With no last id stored, numbering starts at 1.
    store().Execute("UPDATE FACILITY SET last_pat_id = NULL");
    auto items = smith("JOHN", "219099999");
    // Of the six items 9A to 9F, only 9A and 9F are set. The stored kesh9 is 110000, so 9F does
    // not take the last place there: in letter order the text would be 100001.
    items.insert({{"2", "123456789A"},
                  {"3", ""},
                  {"10", "02"},
                  {"11", "62701"},
                  {"FAC_DOC_CD", "DOC1"},
                  {"9A", "1"},
                  {"9B", "0"},
                  {"9C", "0"},
                  {"9D", "0"},
                  {"9E", "0"},
                  {"9F", "1"}});
    EXPECT_EQ(management::FindOrAddPatient(*recordItems(items), false), "1");
    EXPECT_TRUE(boxes.shown().empty()) << "no question with the ask flag clear";
    // The date changes form, the last name loses its trailing blank, and the empty item 3 as well
    // as the middle initial, which the record does not have, become Null.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"kesh4", "JOHN"},        {"kesh5a", "SMITH"}, {"kesh6", "05/17/1950"}, {"kesh7", "219099999"},
        {"kesh8", "2"},           {"kesh9", "110000"}, {"kesh2", "123456789A"}, {"kesh3", "<null>"},
        {"kesh10", "02"},         {"kesh11", "62701"}, {"FAC_DOC_CD", "DOC1"},  {"archived", "0"},
        {"keshmidinit", "<null>"}};
    for (const auto& [column, stored] : expected) {
        EXPECT_EQ(patient("1", column), stored) << column;
    }
    EXPECT_EQ(facility("last_pat_id"), "1");
    // The id, the event number and the tag are joined in one column, so a single text checks that
    // one event was recorded with the last name as its tag.
    EXPECT_EQ(values(shell::shellState().TrackingDb, "SELECT vel_patid || '/' || event_id || '/' || tag FROM Patient"),
              (std::vector<std::string>{"1/1/SMITH"}));
    EXPECT_EQ(management::FindOrAddPatient(*recordItems(items), true), "1") << "found, not added again";
}

TEST_F(RowsFromRecordsTest, TheQuestionBeforeAddingAPatient)
{
    // The next id is the stored one plus 1, so 8. A refusal does not use a number up, as the later
    // Yes still gets 8.
    store().Execute("UPDATE FACILITY SET last_pat_id = 7");
    const auto items = recordItems(smith(" JOHN ", ""));
    boxes.answer(Answer::No);
    // A refusal gives "-1", while a failure gives an empty text, so the caller can tell them
    // apart.
    EXPECT_EQ(management::FindOrAddPatient(*items, true), "-1");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Must add patient firstname='JOHN' and lastname='SMITH' and "
                                                      "gender='2' and birthdate='19500517' to be able to add "
                                                      "assessment, OK ?"}));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(value("SELECT COUNT(*) FROM PATIENTS"), "0");
    boxes.answer(Answer::Yes);
    EXPECT_EQ(management::FindOrAddPatient(*items, true), "8");
    EXPECT_EQ(facility("last_pat_id"), "8");
}

TEST_F(RowsFromRecordsTest, AFailedAddGivesNoId)
{
    auto items = smith("JOHN", "219099999");
    // The row refuses this name of 19 characters, so the add fails after an id has been given out.
    items["5A"] = "AVERYLONGLASTNAMEXX";
    expectMessages(1);
    EXPECT_EQ(management::FindOrAddPatient(*recordItems(items), false), "");
    EXPECT_EQ(shownTexts().size(), 1U);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PATIENTS"), "0");
    EXPECT_EQ(facility("last_pat_id"), "<null>") << "the id given out is taken back";
    EXPECT_TRUE(events("Patient").empty());
}

// A failed search must not be taken for a patient not found, or the same person could be added
// twice. One message comes and no add is tried.
TEST_F(RowsFromRecordsTest, AFailedSearchAddsNobody)
{
    store().Execute("ALTER TABLE PATIENTS RENAME TO PATIENTS_GONE");
    expectMessages(1);
    EXPECT_EQ(management::FindOrAddPatient(*recordItems(smith("JOHN", "219099999")), false), "");
    EXPECT_EQ(shownTexts().size(), 1U);
}

TEST_F(RowsFromRecordsTest, InsideTheCallersTransactionTheEventWaitsForItsCommit)
{
    const auto items = recordItems(smith("JOHN", "219099999"));
    // Passing this object in place of the ask flag means the caller owns the transaction. The
    // function collects its events here instead of writing them to the tracking database.
    management::CallerTransaction line;
    store().BeginTrans();
    EXPECT_EQ(management::FindOrAddPatient(*items, line), "1");
    // The event holds its number, the id followed by a semicolon, and the last name.
    EXPECT_EQ(line.events, (std::vector<management::TrackingEvent>{{1, "1;", "SMITH"}}));
    // The rollback takes back the patient and the id given out, so the second try gets 1 again.
    store().Rollback();
    EXPECT_EQ(value("SELECT COUNT(*) FROM PATIENTS"), "0");
    EXPECT_TRUE(events("Patient").empty());

    // The caller must empty the list after a rollback, or the event of the patient that was never
    // kept would be recorded with the next one.
    line.events.clear();
    store().BeginTrans();
    EXPECT_EQ(management::FindOrAddPatient(*items, line), "1");
    store().CommitTrans();
    // Events are written after the commit, so the tracking database does not name a patient the
    // data store might still lose.
    management::RecordEvents(line.events);
    EXPECT_EQ(patient("1", "kesh4"), "JOHN");
    EXPECT_EQ(events("Patient"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
} // namespace managementtest
