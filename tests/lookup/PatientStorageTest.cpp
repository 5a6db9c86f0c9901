// Patients of a data-build store: reading one or a page, numbering, duplicates, saving with its
// events and deleting with its refusals.

#include "LookupStoreFixture.h"

#include "lookup/TARVOpatient.h"

using lookup::clsPatient;
using lookuptest::Event;
using lookuptest::LookupStoreFixture;
namespace dao = platform::dao;

namespace {

// Exercises patient storage against the data store and tracking database that the fixture opens:
// saving, numbering, paging, duplicate search and deletion. Tests put rows in through SavePatient
// or plain SQL, call one lookup function, then compare the table's columns, the tracking events
// and the boxes shown. Saving a stored patient needs its id in the context and the record as it
// was when filled, and a helper supplies both. Calls that show a box need its answer scripted
// first.
clsPatient newPatient(const std::string& last, const std::string& first)
{
    clsPatient p;
    p.lastname(last);
    p.firstname(first);
    p.MiddleInitial("Q");
    p.Suffix("JR");
    p.Sex("2");
    p.DOB("05/17/1950");
    p.Race("010000");
    p.SSN("219099999");
    p.MedicareID("123456789A");
    p.MedicaidID("M123");
    p.FacilityID("F77");
    p.Unit("EAST");
    p.FAC_DOCC("DOC1");
    p.MaritalStatus("02");
    p.PreviousZIP("62701");
    return p;
}

class PatientStorageTest : public LookupStoreFixture {
protected:
    // Saves a new patient; its id.
    std::int32_t add(clsPatient patient)
    {
        // A new patient has no earlier record to compare with, so a blank one is passed. The save
        // puts the new id into this copy; the caller's own record keeps its old id, which is why
        // the id is returned.
        EXPECT_TRUE(lookup::SavePatient(patient, true, "CLERK", clsPatient{}));
        return patient.ID();
    }

    // A row written as another program would, with only these columns.
    void insertRow(const std::string& id, const std::string& last, const dao::Variant& ssn = dao::null,
                   const char* archived = "0")
    {
        // Goes past SavePatient, so it writes no event and does not move the facility's id
        // counter.
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, kesh4, kesh7, archived) VALUES (?, ?, 'ANN', ?, ?)",
                      {dao::Variant(id), dao::Variant(last), ssn, dao::Variant(archived)});
    }

    clsPatient read(const std::string& id)
    {
        clsPatient patient;
        // Without a matching row the blank record comes back unchanged.
        lookup::ReadPatient(id, patient);
        return patient;
    }

    // Saves changes to a stored patient, as the window does with the record it was filled from.
    bool saveStored(clsPatient patient)
    {
        // Set first, because the next line reads the stored record by this id. That record is read
        // just before saving, so no change by another user can lie between.
        context().CurrentPatientId = std::to_string(patient.ID());
        return lookup::SavePatient(patient, false, "CLERK", read(context().CurrentPatientId));
    }

    std::vector<std::string> page(const lookup::PatientPageStart& start, const std::string& index, std::int32_t count)
    {
        std::vector<clsPatient> patients;
        // The count goes in as the most rows wanted and comes out as the number read.
        lookup::ReadPatientRows(store, patients, start, index, count);
        EXPECT_EQ(static_cast<std::size_t>(count), patients.size());
        std::vector<std::string> read;
        for (const clsPatient& p : patients) {
            read.push_back(std::to_string(p.ID()) + " " + p.lastname());
        }
        return read;
    }

    // The last id given out, kept in the row of facility "1", which the fixture makes current.
    std::string counter() { return column("FACILITY", "last_pat_id", "ID = ?", {"1"}); }
    std::vector<Event> patientEvents() { return events("Patient", "vel_patid"); }
};

TEST_F(PatientStorageTest, ANewPatientIsStoredWithNullsForEmptyTextsAndReadsBack)
{
    clsPatient patient = newPatient("SMITH", "JOHN");
    patient.MiddleInitial("");
    patient.Suffix("");
    patient.SSN("");
    patient.MedicaidID("");
    const std::int32_t id = add(patient);
    // The first id in an empty store. The checks below name row '1', so they have no meaning with
    // another id.
    ASSERT_EQ(id, 1);
    // Four texts cleared above, and the state id, which was never set.
    for (const char* name : {"keshmidinit", "keshSuffix", "kesh7", "kesh3", "pat_id"}) {
        EXPECT_EQ(column("PATIENTS", name, "vel_patid = '1'", {}), "<null>") << name;
    }
    // The record's archive status was empty, yet the row gets "0".
    EXPECT_EQ(column("PATIENTS", "archived", "vel_patid = '1'", {}), "0");

    clsPatient back = read("1");
    EXPECT_EQ(back.ID(), 1);
    // Read back as "0", which the comparison would count as different from the empty status of the
    // original.
    back.ArchiveStatus("");
    patient.ID(1);
    EXPECT_FALSE(back.IsDifferent(patient));
}

TEST_F(PatientStorageTest, ReadingAnIdNoRowHasLeavesTheRecordAlone)
{
    // Filled beforehand, to show that a missing row clears nothing. A caller that reuses a record
    // cannot tell from the call that no row was found.
    clsPatient patient = newPatient("KEEP", "ME");
    lookup::ReadPatient("99", patient);
    EXPECT_EQ(patient.lastname(), "KEEP");
}

TEST_F(PatientStorageTest, StoredValuesAreTrimmedAndRaisedWhenRead)
{
    store.Execute(
        "INSERT INTO PATIENTS (vel_patid, kesh5a, kesh7, pat_id, deleted) VALUES ('4', ' doe ', ' 1234567 ', 'st', -1)");
    const clsPatient patient = read("4");
    EXPECT_EQ(patient.ID(), 4);
    EXPECT_EQ(patient.lastname(), "DOE");
    // The SSN is the exception: its blanks stay.
    EXPECT_EQ(patient.SSN(), " 1234567 ");
    EXPECT_EQ(patient.StateID(), "ST");
    // The deleted column holds -1, which reads as true.
    EXPECT_TRUE(patient.AppStatus());
}

// The next id is one more than the larger of the counter and the highest id in the table. With
// counter 41 and row 42 it is 43; an empty or non-numeric counter counts as 0 and gives 1.
TEST_F(PatientStorageTest, IdsComeFromTheLargerOfCounterAndIdsInUse)
{
    struct Case {
        const char* what;
        const char* counterSql;
        std::vector<std::string> rows;
        std::string preview;
    };
    // The last case needs ids compared as numbers: as text "9" comes after "10", and the next id
    // would be 10, which is taken.
    const std::vector<Case> cases = {
        {"counter empty", "UPDATE FACILITY SET last_pat_id = NULL", {}, "1"},
        {"counter 41", "UPDATE FACILITY SET last_pat_id = 41", {}, "42"},
        {"counter not a number", "UPDATE FACILITY SET last_pat_id = 'abc'", {}, "1"},
        {"counter behind a row", "UPDATE FACILITY SET last_pat_id = 41", {"42"}, "43"},
        {"ids by number", "UPDATE FACILITY SET last_pat_id = 3", {"9", "10"}, "11"},
    };
    for (const Case& c : cases) {
        // Rows and events of the previous case would otherwise change the highest id and the list
        // of events.
        store.Execute("DELETE FROM PATIENTS");
        tracking.Execute("DELETE FROM Patient");
        store.Execute(c.counterSql);
        for (const std::string& id : c.rows) {
            insertRow(id, "TAKEN");
        }
        EXPECT_EQ(lookup::NextPatientId(), c.preview) << c.what;
        // Asking twice gives the same id; only a save uses it up.
        EXPECT_EQ(lookup::NextPatientId(), c.preview) << c.what << ": a preview counts nothing";
        EXPECT_EQ(std::to_string(add(newPatient("NEW", "ONE"))), c.preview) << c.what;
        // The save also brings a counter that lagged behind the rows up to the id just given.
        EXPECT_EQ(counter(), c.preview) << c.what;
        EXPECT_EQ(patientEvents(), (std::vector<Event>{{c.preview, 1, "CLERK", "NEW"}})) << c.what;
    }
}

// Event 3 records the save itself. Before it comes 12 when a hidden patient is shown again, or 11
// when a shown one is hidden.
TEST_F(PatientStorageTest, SavingAStoredPatientRecordsHiddenStateChangesFirst)
{
    struct Case {
        const char* what;
        // Null means that no hidden state was ever stored. Hiding then gives no event 11, though
        // the new state is still saved.
        dao::Variant storedDeleted;
        bool hidden;
        std::vector<int> events;
    };
    const std::vector<Case> cases = {
        {"hidden, now shown", true, false, {12, 3}},
        {"shown, now hidden", false, true, {11, 3}},
        {"still hidden", true, true, {3}},
        {"still shown", false, false, {3}},
        {"no hidden state stored", dao::null, true, {3}},
    };
    for (const Case& c : cases) {
        store.Execute("DELETE FROM PATIENTS");
        tracking.Execute("DELETE FROM Patient");
        // The counter is not reset between cases, so the id grows and must be taken from the save.
        const std::int32_t id = add(newPatient("DOE", "JANE"));
        // Removes the event of adding the patient, leaving only those of the save under test.
        tracking.Execute("DELETE FROM Patient");
        // The table holds a single row here, so no condition is needed.
        store.Execute("UPDATE PATIENTS SET deleted = ?", {c.storedDeleted});
        clsPatient patient = read(std::to_string(id));
        patient.AppStatus(c.hidden);
        patient.firstname("JANET");
        ASSERT_TRUE(saveStored(patient)) << c.what;
        std::vector<Event> expected;
        for (int number : c.events) {
            expected.push_back({std::to_string(id), number, "CLERK", "DOE"});
        }
        // Compared in the order written, so the change of hidden state must stand before the save.
        EXPECT_EQ(patientEvents(), expected) << c.what;
        EXPECT_EQ(read(std::to_string(id)).firstname(), "JANET") << c.what;
        EXPECT_EQ(read(std::to_string(id)).AppStatus(), c.hidden) << c.what;
    }
}

TEST_F(PatientStorageTest, NoEventWhileTrackingIsOff)
{
    // The context shares this session object, so the change reaches the lookup functions.
    session->TrackingEnabled = false;
    const std::int32_t id = add(newPatient("DOE", "JANE"));
    clsPatient patient = read(std::to_string(id));
    // With tracking on, hiding would add an event 11 to the one for the save.
    patient.AppStatus(true);
    ASSERT_TRUE(saveStored(patient));
    EXPECT_TRUE(patientEvents().empty());
}

TEST_F(PatientStorageTest, AnotherUsersChangeSinceFillingRefusesTheSave)
{
    const std::int32_t id = add(newPatient("DOE", "JANE"));
    context().CurrentPatientId = std::to_string(id);
    // The record as the window would hold it, taken before the other user's change.
    const clsPatient whenFilled = read(context().CurrentPatientId);
    // Changes the Medicaid number, which the edit below does not touch. A change anywhere in the
    // compared record refuses the save, not just one in the same field.
    store.Execute("UPDATE PATIENTS SET kesh3 = 'ELSEWHERE'");
    clsPatient edited = whenFilled;
    edited.firstname("JANET");
    // Two boxes come: the reason first, then the general failure.
    expectMessages(2);

    EXPECT_FALSE(lookup::SavePatient(edited, false, "CLERK", whenFilled));
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"The patient data has been changed by another user.",
                                        "Patient was not saved"}));
    EXPECT_EQ(read(context().CurrentPatientId).firstname(), "JANE");
    EXPECT_EQ(read(context().CurrentPatientId).MedicaidID(), "ELSEWHERE");
    // The context's current patient now holds the other user's data, not the refused edit.
    EXPECT_EQ(context().CurrentPatient.MedicaidID(), "ELSEWHERE");
    // The one event is from adding the patient.
    EXPECT_EQ(patientEvents().size(), 1u);
}

TEST_F(PatientStorageTest, ASaveThatFailsSaysSoAndKeepsTheRow)
{
    clsPatient patient = newPatient("DOE", "JANE");
    // Without its table the save has to fail.
    store.Execute("DROP TABLE PATIENTS");
    boxes.answer(platform::ui::Answer::Ok);
    EXPECT_FALSE(lookup::SavePatient(patient, true, "CLERK", clsPatient{}));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Patient was not saved"});
    // A failed save gives the record no id, and no event is written for it.
    EXPECT_EQ(patient.ID(), 0);
    EXPECT_TRUE(patientEvents().empty());
}

TEST_F(PatientStorageTest, NamesWithQuotesPercentAndSemicolonsAreStoredAndFoundAsTyped)
{
    // The quote, semicolon and percent sign would change the meaning of a statement or a pattern
    // if the name were joined into it as text.
    const std::int32_t id = add(newPatient("O'BRIEN; 100%", "D'ARCY"));
    EXPECT_EQ(read(std::to_string(id)).lastname(), "O'BRIEN; 100%");
    EXPECT_EQ(page({"O'BRIEN", std::nullopt}, "lastname", 10), std::vector<std::string>{"1 O'BRIEN; 100%"});
    EXPECT_EQ(lookup::FindDuplicatePatient(newPatient("O'BRIEN; 100%", "D'ARCY"), true),
              lookup::DuplicateSearch::Duplicate);
    // The same name without its last character is another name; the match is on the whole text.
    EXPECT_EQ(lookup::FindDuplicatePatient(newPatient("O'BRIEN; 100", "D'ARCY"), true), lookup::DuplicateSearch::None);
}

TEST_F(PatientStorageTest, DuplicatesMatchTheIdentityAndEmptyNamePartsMatchNull)
{
    clsPatient stored = newPatient("DOE", "JANE");
    // Stored as Null. In SQL a comparison with = does not match Null, so the search has to treat
    // an empty part separately.
    stored.MiddleInitial("");
    const std::int32_t id = add(stored);
    struct Case {
        const char* what;
        std::function<void(clsPatient&)> change;
        // For a stored patient the row with its own id is left out. Id 77 therefore still meets
        // the row saved above and is a duplicate, while the row's own id is not.
        bool isNew;
        lookup::DuplicateSearch expected;
    };
    // Name parts, birth date, gender and race decide. SSN, Medicare and Medicaid numbers do not,
    // and a blank after the birth date makes no difference.
    const std::vector<Case> cases = {
        {"same identity, no middle initial", [](clsPatient&) {}, true, lookup::DuplicateSearch::Duplicate},
        {"other numbers play no part",
         [](clsPatient& p) {
             p.SSN("");
             p.MedicareID("X");
             p.MedicaidID("");
         },
         true, lookup::DuplicateSearch::Duplicate},
        {"birth date with a blank after it", [](clsPatient& p) { p.DOB("05/17/1950 "); },
         true, lookup::DuplicateSearch::Duplicate},
        {"with a middle initial", [](clsPatient& p) { p.MiddleInitial("Q"); }, true, lookup::DuplicateSearch::None},
        {"other gender", [](clsPatient& p) { p.Sex("1"); }, true, lookup::DuplicateSearch::None},
        {"other race", [](clsPatient& p) { p.Race("100000"); }, true, lookup::DuplicateSearch::None},
        {"other birth date", [](clsPatient& p) { p.DOB("05/18/1950"); }, true, lookup::DuplicateSearch::None},
        {"the stored patient itself", [id](clsPatient& p) { p.ID(id); }, false, lookup::DuplicateSearch::None},
        {"another stored patient", [](clsPatient& p) { p.ID(77); }, false, lookup::DuplicateSearch::Duplicate},
    };
    for (const Case& c : cases) {
        clsPatient candidate = stored;
        c.change(candidate);
        EXPECT_EQ(lookup::FindDuplicatePatient(candidate, c.isNew), c.expected) << c.what;
    }
}

TEST_F(PatientStorageTest, AFailedDuplicateSearchIsAFailureNotADuplicate)
{
    store.Close();
    boxes.answer(platform::ui::Answer::Ok);
    // A result of its own, so that a caller does not take an unreadable store for a duplicate, or
    // for the absence of one.
    EXPECT_EQ(lookup::FindDuplicatePatient(newPatient("DOE", "JANE"), true), lookup::DuplicateSearch::Failed);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(PatientStorageTest, PagesFollowTheIndexThenTheIdByNumber)
{
    // Ids 2 and 10 share a last name and sort differently as text and as numbers. The lower-case
    // "adams" shows whether case affects the order.
    insertRow("10", "SMITH", "333333333");
    insertRow("2", "SMITH", "123000000");
    insertRow("3", "adams", dao::null);
    insertRow("25", "Jones", "111111111");
    insertRow("7", "SMITHE", "122999999");

    // Equal names are ordered by id as a number, so 2 comes before 10.
    EXPECT_EQ(page({"", std::nullopt}, "lastname", 1000),
              (std::vector<std::string>{"3 ADAMS", "25 JONES", "2 SMITH", "10 SMITH", "7 SMITHE"}));
    // Neither the start text nor the index name depends on case.
    EXPECT_EQ(page({"smith", std::nullopt}, "LASTNAME", 1000),
              (std::vector<std::string>{"2 SMITH", "10 SMITH", "7 SMITHE"}));
    EXPECT_EQ(page({"smith", std::nullopt}, "lastname", 2), (std::vector<std::string>{"2 SMITH", "10 SMITH"}));
    // With an id the page begins after that row, so the last row of one page serves as the start
    // of the next. Rows with the same name and a higher id are not skipped: after 2 comes 10.
    EXPECT_EQ(page({"SMITH", 2}, "lastname", 1000), (std::vector<std::string>{"10 SMITH", "7 SMITHE"}));
    EXPECT_EQ(page({"SMITH", 10}, "lastname", 1000), (std::vector<std::string>{"7 SMITHE"}));
    EXPECT_EQ(page({"SMITHE", 7}, "lastname", 1000), std::vector<std::string>{});
    EXPECT_EQ(page({"ZZ", std::nullopt}, "lastname", 1000), std::vector<std::string>{});
    // 123000000 is the first SSN at or after "123"; 122999999 falls just before it.
    EXPECT_EQ(page({"123", std::nullopt}, "ssn", 1000),
              (std::vector<std::string>{"2 SMITH", "10 SMITH"}));
    // Row 3 has no SSN and does not appear in this order at all.
    EXPECT_EQ(page({"", std::nullopt}, "ssn", 1000),
              (std::vector<std::string>{"25 JONES", "7 SMITHE", "2 SMITH", "10 SMITH"}));
    EXPECT_EQ(page({"", std::nullopt}, "PRIMKEY", 1000),
              (std::vector<std::string>{"2 SMITH", "3 ADAMS", "7 SMITHE", "10 SMITH", "25 JONES"}));
    // A count of zero reads nothing; it does not mean no limit.
    EXPECT_EQ(page({"", std::nullopt}, "lastname", 0), std::vector<std::string>{});
}

TEST_F(PatientStorageTest, ThePartFormReadsTheContextsStoreWithoutTheStateId)
{
    // Marked both deleted and archived, yet the page still returns it; the caller has to look at
    // the two states.
    store.Execute(
        "INSERT INTO PATIENTS (vel_patid, kesh5a, pat_id, deleted, archived) VALUES ('5', 'LEE', 'S1', -1, '1')");
    // The old entry must be gone afterwards: the list is replaced, not added to.
    std::vector<clsPatient> patients{newPatient("OLD", "ENTRY")};
    std::int32_t count = 1000;
    lookup::ReadPatientRows(patients, "L", "lastname", count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(patients.size(), 1u);
    EXPECT_EQ(patients[0].ID(), 5);
    EXPECT_EQ(patients[0].lastname(), "LEE");
    // The row holds 'S1', but this form leaves the state id empty. A record from it is not
    // complete enough to compare with one from ReadPatient.
    EXPECT_EQ(patients[0].StateID(), "");
    EXPECT_TRUE(patients[0].AppStatus());
    EXPECT_EQ(patients[0].ArchiveStatus(), "1");
}

TEST_F(PatientStorageTest, AFailedPageIsShownAndReadsNothing)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string index;
    };
    // Closing the store lasts for the rest of the test, so that case has to come last.
    const std::vector<Case> cases = {
        {"unknown index", [] {}, "nosuchindex"},
        {"closed data store", [this] { store.Close(); }, "lastname"},
    };
    for (const Case& c : cases) {
        c.prepare();
        boxes.answer(platform::ui::Answer::Ok);
        std::vector<clsPatient> patients;
        std::int32_t count = 1000;
        lookup::ReadPatientRows(patients, "", c.index, count);
        // The count went in as 1000 and must come back as 0, so that a caller does not run through
        // rows that were not read.
        EXPECT_EQ(count, 0) << c.what;
        EXPECT_TRUE(patients.empty()) << c.what;
    }
    EXPECT_EQ(boxes.shown().size(), 2u);
}

// Adds three patients to the storage fixture: 1 can be deleted, 17 has an assessment and 5 is
// archived.
class DeletePatientTest : public PatientStorageTest {
protected:
    void SetUp() override
    {
        insertRow("1", "ONE");
        insertRow("17", "SEVENTEEN");
        insertRow("5", "ARCHIVED", dao::null, "1");
        store.Execute("INSERT INTO KESH (QID, REABSTRA, CORR_NUM) VALUES ('17-00001', '0', '00')");
        // Matches the last name in row 1, which the deletion event is expected to carry as its
        // tag.
        context().CurrentPatientLastName = "ONE";
    }
    // Relies on the text that column() gives when no row matches.
    bool exists(const std::string& id) { return column("PATIENTS", "vel_patid", "vel_patid = ?", {id}) != "<no row>"; }
};

TEST_F(DeletePatientTest, APatientWithoutAssessmentsIsDeletedAfterYes)
{
    boxes.answer(platform::ui::Answer::Yes);
    EXPECT_TRUE(lookup::DeletePatient("1"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Are you SURE you want to delete the currently displayed Patient?");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, platform::ui::Icon::Question);
    EXPECT_FALSE(exists("1"));
    // Deleting 1 must not reach the id that merely begins with 1.
    EXPECT_TRUE(exists("17"));
    // Event 2 records a deletion.
    EXPECT_EQ(patientEvents(), (std::vector<Event>{{"1", 2, "CLERK", "ONE"}}));
}

TEST_F(DeletePatientTest, RefusalsAndDeclinesKeepThePatient)
{
    struct Case {
        const char* id;
        std::vector<platform::ui::Answer> answers;
        std::vector<std::string> shown;
    };
    const std::string refused = "Assessments exist for this Patient; therefore, the Patient cannot be deleted.";
    // Patient 5 has no assessment, but being archived is enough for the same refusal. Id 99 has no
    // row and gives false without a box.
    const std::vector<Case> cases = {
        {"17", {platform::ui::Answer::Ok}, {refused}},
        {"5", {platform::ui::Answer::Ok}, {refused}},
        {"1", {platform::ui::Answer::No}, {"Are you SURE you want to delete the currently displayed Patient?"}},
        {"99", {}, {}},
    };
    for (const Case& c : cases) {
        // A responder for each case, so the boxes it lists are from this deletion alone.
        platform::ui::Responder answers;
        for (const auto answer : c.answers) {
            answers.answer(answer);
        }
        EXPECT_FALSE(lookup::DeletePatient(c.id)) << c.id;
        std::vector<std::string> shown;
        for (const auto& box : answers.shown()) {
            shown.push_back(box.text);
        }
        EXPECT_EQ(shown, c.shown) << c.id;
    }
    EXPECT_TRUE(exists("1"));
    EXPECT_TRUE(exists("17"));
    EXPECT_TRUE(exists("5"));
    // Neither a refusal nor a No leaves a tracking record.
    EXPECT_TRUE(patientEvents().empty());
}

TEST_F(DeletePatientTest, AnAssessmentAddedBeforeTheAnswerStillRefuses)
{
    // Patient 1 could be deleted until this row; the check looks at the store when the deletion is
    // called.
    store.Execute("INSERT INTO KESH (QID, REABSTRA, CORR_NUM) VALUES ('1-00001', '0', '00')");
    // One Ok is enough, because the refusal comes in place of the question.
    boxes.answer(platform::ui::Answer::Ok);
    EXPECT_FALSE(lookup::DeletePatient("1"));
    EXPECT_TRUE(exists("1"));
}

} // namespace
