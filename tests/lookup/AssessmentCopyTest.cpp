// Copying the facility's and the patient's items into an assessment row of a data-build store,
// by the kind of assessment, with the comparisons that decide whether a copy is due.

#include "LookupStoreFixture.h"

#include "lookup/TARVOfacility.h"
#include "lookup/TARVOpatient.h"

using lookuptest::Event;
using lookuptest::LookupStoreFixture;
namespace dao = platform::dao;

namespace {

// The copy and comparison helpers pass this id on each call, whatever row they are given. It
// starts with 5, the key of the patient row that the constructor inserts.
const char* const Qid = "5-00001";

// An assessment column, what the row held before, and what a copy leaves for each kind.
struct ColumnCase {
    // The same value seeds the new row and is expected back when a copy must leave the column
    // alone, so it has to differ from both copied values. A before equal to the copied value would
    // let a missing copy pass.
    const char* column;
    const char* before;
    // The text read back after an original is copied. A NULL column is written here as "<null>".
    const char* original;
    // The text read back after a modification. Where it equals before, a modification must not
    // touch that column.
    const char* modification;
};

// The values for fac_name, fed_id, fac_st and fac_id come from the UPDATE in the constructor and
// must change along with it. fac_id is the one column here that a modification keeps: LOCAL1
// reaches an original, while a modification still holds OLDFAC.
const std::vector<ColumnCase>& facilityColumns()
{
    static const std::vector<ColumnCase> columns = {
        {"kesh1a", "OLD NAME", "SPRINGFIELD REHAB", "SPRINGFIELD REHAB"},
        {"kesh1b", "OLD1B", "123456", "123456"},
        {"state_cd", "WI", "IL", "IL"},
        {"fac_id", "OLDFAC", "LOCAL1", "OLDFAC"},
        {"sftw_id", "1", "987654320", "987654320"},
        {"sft_ver", "16", "17", "17"},
        {"version_cd1", "0.9", "1.0A", "1.0A"},
        {"version_cd2", "0.99", "1.01A", "1.01A"},
    };
    return columns;
}

// The first five columns, kesh4 to kesh6, are copied for an original and kept for a modification.
// The remaining seven are copied for both.
const std::vector<ColumnCase>& patientColumns()
{
    // Two values change on the way. The patient's kesh5b holds ABCDEFGHIJKL and arrives cut to its
    // first ten characters, ABCDEFGHIJ, and a kesh9 of 000000 arrives as NULL. kesh3 is left out
    // of the patient INSERT, so its NULL has to replace OLDMCAID.
    static const std::vector<ColumnCase> columns = {
        {"kesh4", "OLDFIRST", "JANE", "OLDFIRST"},
        {"kesh5a", "OLDLAST", "DOE", "OLDLAST"},
        {"kesh7", "111223333", "219099999", "111223333"},
        {"kesh8", "1", "2", "1"},
        {"kesh6", "01/01/1940", "05/17/1950", "01/01/1940"},
        {"kesh5b", "OLD5B", "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"kesh9", "100000", "<null>", "<null>"},
        {"kesh2", "OLDMCARE", "123456789A", "123456789A"},
        {"kesh3", "OLDMCAID", "<null>", "<null>"},
        {"kesh10", "01", "02", "02"},
        {"kesh11", "11111", "62701", "62701"},
        {"FAC_DOC_CD", "OLDDOC", "DOC1", "DOC1"},
    };
    return columns;
}

// Gives the CORR_NUM stored with a seeded row. The comparisons receive no kind from these tests,
// so this column is how the row shows it: 00 for O, 99 for I, and 01 for anything else, M
// included.
const char* correctionOf(const std::string& kind)
{
    return kind == "O" ? "00" : kind == "I" ? "99" : "01";
}

class AssessmentCopyTest : public LookupStoreFixture {
protected:
    AssessmentCopyTest()
    {
        // There is no WHERE clause, so each facility row in the store gets these values. The tests
        // that change them rely on this starting point.
        store.Execute("UPDATE FACILITY SET fac_name = 'SPRINGFIELD REHAB', fed_id = '123456', fac_st = 'IL', "
                      "fac_id = 'LOCAL1'");
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh7, kesh8, kesh6, kesh5b, kesh9, kesh2, "
                      "kesh10, kesh11, FAC_DOC_CD) VALUES ('5', 'JANE', 'DOE', '219099999', '2', '05/17/1950', "
                      "'ABCDEFGHIJKL', '000000', '123456789A', '02', '62701', 'DOC1')");
    }

    // Inserts one row holding the before value of each column in both tables, so a later check can
    // tell a written column from an untouched one. A column added to either table is seeded here
    // without further change.
    void addAssessment(const std::string& qid, const std::string& kind)
    {
        // Names, marks and values grow in step and must keep the same order, since the values are
        // bound by position. REABSTRA is the literal '0' and takes no value, so QID and CORR_NUM
        // are the two values that come first.
        std::string columns = "QID, REABSTRA, CORR_NUM";
        std::string marks = "?, '0', ?";
        dao::Params values{dao::Variant(qid), dao::Variant(correctionOf(kind))};
        for (const auto* table : {&facilityColumns(), &patientColumns()}) {
            for (const ColumnCase& c : *table) {
                columns += std::string(", ") + c.column;
                marks += ", ?";
                values.emplace_back(c.before);
            }
        }
        store.Execute("INSERT INTO KESH (" + columns + ") VALUES (" + marks + ")", values);
    }

    // The dynaset is the row a copy works on, so it has to be opened after addAssessment. The
    // filter on REABSTRA '0' matches what addAssessment writes and what the copy helpers pass.
    dao::Recordset assessmentRow(const std::string& qid = Qid)
    {
        return store.OpenRecordset("SELECT * FROM KESH WHERE QID = ? AND REABSTRA = '0'", dao::dbOpenDynaset, {qid});
    }

    // Reads through a fresh query instead of the open recordset, so it shows what reached the
    // store. QID alone is enough here because the tests seed one row for each id.
    std::string assessmentColumn(const std::string& name, const std::string& qid = Qid)
    {
        return column("KESH", name, "QID = ?", {qid});
    }

    // The kind and the row are independent arguments, and the id handed on is Qid even when the
    // row belongs to another assessment. That lets a test offer a mismatched row or a kind that
    // differs from the stored CORR_NUM.
    bool copyFacility(const std::string& kind, dao::Recordset& row, bool trackingOn = true)
    {
        return lookup::CopyFacilityToAssessment(row, store, trackingOn, "1", dictionary, context().TrackedObjects,
                                                tracking, "CLERK", kind, Qid, "0");
    }

    // Works like copyFacility, but names no facility. It also leaves its mark on the context:
    // after a copy the tests find the copied patient in CurrentPatient.
    bool copyPatient(const std::string& kind, dao::Recordset& row, bool trackingOn = true)
    {
        return lookup::CopyPatientToAssessment(row, store, Qid, trackingOn, dictionary, context().TrackedObjects,
                                               tracking, "CLERK", kind, "0");
    }

    bool facilityDiffers() { return lookup::FacilityDataDiffers(store, "KESH", Qid, "0"); }
    bool patientDiffers() { return lookup::PatientDataDiffers(store, "KESH", Qid, "0"); }

    static const char* expected(const ColumnCase& c, const std::string& kind)
    {
        return kind == "O" ? c.original : kind == "I" ? c.before : c.modification;
    }
};

TEST_F(AssessmentCopyTest, EachKindWritesItsFacilityColumns)
{
    // The empty kind is seeded as M, so the stored row says modification while the copy is told
    // nothing. Both must lead to the same columns.
    for (const std::string kind : {"O", "M", "", "I"}) {
        store.Execute("DELETE FROM KESH");
        // Clearing the events as well as the rows keeps each round separate, because the check at
        // the end compares the whole event list with one event or none.
        tracking.Execute("DELETE FROM Facility");
        addAssessment(Qid, kind.empty() ? "M" : kind);
        // Before the copy the row differs from the facility in each listed column, yet an
        // inactivation must report no difference, as no copy is ever due for it.
        EXPECT_EQ(facilityDiffers(), kind != "I") << kind;
        dao::Recordset row = assessmentRow();
        EXPECT_EQ(copyFacility(kind, row), kind != "I") << kind;
        for (const ColumnCase& c : facilityColumns()) {
            EXPECT_EQ(assessmentColumn(c.column), expected(c, kind)) << kind << " " << c.column;
        }
        // The patient's columns were seeded with values unlike the patient's own, so a facility
        // copy that strayed into them would show here.
        for (const ColumnCase& c : patientColumns()) {
            EXPECT_EQ(assessmentColumn(c.column), c.before) << kind << " " << c.column;
        }
        // After a copy the comparison has to settle. If it weighed a column the copy skips, such
        // as fac_id on a modification, it would report a difference for ever.
        EXPECT_FALSE(facilityDiffers()) << kind;
        const std::vector<Event> copied{{"1", 4, "CLERK", "<null>"}};
        EXPECT_EQ(events("Facility", "ID"), kind == "I" ? std::vector<Event>{} : copied) << kind;
    }
}

TEST_F(AssessmentCopyTest, EachKindWritesItsPatientColumns)
{
    for (const std::string kind : {"O", "M", "", "I"}) {
        store.Execute("DELETE FROM KESH");
        tracking.Execute("DELETE FROM Patient");
        // A patient left over from the previous round would hide a copy that fails to set
        // CurrentPatient, and would break the check that an inactivation leaves it empty.
        context().CurrentPatient = lookup::clsPatient{};
        addAssessment(Qid, kind.empty() ? "M" : kind);
        EXPECT_EQ(patientDiffers(), kind != "I") << kind;
        dao::Recordset row = assessmentRow();
        EXPECT_EQ(copyPatient(kind, row), kind != "I") << kind;
        for (const ColumnCase& c : patientColumns()) {
            EXPECT_EQ(assessmentColumn(c.column), expected(c, kind)) << kind << " " << c.column;
        }
        for (const ColumnCase& c : facilityColumns()) {
            EXPECT_EQ(assessmentColumn(c.column), c.before) << kind << " " << c.column;
        }
        EXPECT_FALSE(patientDiffers()) << kind;
        const std::vector<Event> copied{{"5", 3, "CLERK", "DOE"}};
        EXPECT_EQ(events("Patient", "vel_patid"), kind == "I" ? std::vector<Event>{} : copied) << kind;
        // The copy also loads the patient into the context, so the last name appears there for the
        // copied kinds and stays empty for I.
        EXPECT_EQ(context().CurrentPatient.lastname(), kind == "I" ? "" : "DOE") << kind;
    }
}

// Each case brings the row level with the store, changes one source column and asks both
// comparisons. A modification ignores fac_id and kesh4 because it never copies them, whereas a
// change of kesh3 counts.
TEST_F(AssessmentCopyTest, OnlyTheCopiedItemsAreCompared)
{
    struct Case {
        const char* what;
        const char* change;
        const char* kind;
        bool facility;
        bool patient;
    };
    // Values are compared as the copy would write them. ABCDEFGHIJXY still cuts to ABCDEFGHIJ, and
    // a kesh9 of NULL equals the NULL written for 000000, so neither is a difference. Letter case
    // does count.
    const std::vector<Case> cases = {
        {"facility id, original", "UPDATE FACILITY SET fac_id = 'NEWFAC'", "O", true, false},
        {"facility id, modification", "UPDATE FACILITY SET fac_id = 'NEWFAC'", "M", false, false},
        {"first name, original", "UPDATE PATIENTS SET kesh4 = 'JANET'", "O", false, true},
        {"first name, modification", "UPDATE PATIENTS SET kesh4 = 'JANET'", "M", false, false},
        {"medicaid number, modification", "UPDATE PATIENTS SET kesh3 = 'M9'", "M", false, true},
        {"name, inactivation", "UPDATE FACILITY SET fac_name = 'NEW'", "I", false, false},
        {"patient id past ten characters", "UPDATE PATIENTS SET kesh5b = 'ABCDEFGHIJXY'", "M", false, false},
        {"race empty against 000000", "UPDATE PATIENTS SET kesh9 = NULL", "O", false, false},
        {"facility name case", "UPDATE FACILITY SET fac_name = 'Springfield Rehab'", "M", true, false},
    };
    for (const Case& c : cases) {
        store.Execute("DELETE FROM KESH");
        addAssessment(Qid, c.kind);
        // Copying an inactivation returns false, which would stop the test at the assertion. Its
        // row therefore keeps the before values, and still no difference may be reported.
        if (std::string(c.kind) != "I") {
            dao::Recordset row = assessmentRow();
            ASSERT_TRUE(copyFacility(c.kind, row, false));
            ASSERT_TRUE(copyPatient(c.kind, row, false));
        }
        store.Execute(c.change);
        EXPECT_EQ(facilityDiffers(), c.facility) << c.what;
        EXPECT_EQ(patientDiffers(), c.patient) << c.what;
        // Undoes the change before the next case. The two statements cover the columns the cases
        // touch, so a case that changes another column must have it restored here too.
        store.Execute("UPDATE FACILITY SET fac_name = 'SPRINGFIELD REHAB', fac_id = 'LOCAL1'");
        store.Execute("UPDATE PATIENTS SET kesh4 = 'JANE', kesh3 = NULL, kesh5b = 'ABCDEFGHIJKL', kesh9 = '000000'");
    }
}

// A NULL state is written as an empty string, while NULL in the other three columns stays NULL.
// The comparison must treat the empty state as equal to the NULL it came from, or the copy would
// seem due again.
TEST_F(AssessmentCopyTest, ValueRulesForEmptyAndNullFacilityItems)
{
    store.Execute("UPDATE FACILITY SET fac_st = NULL, fed_id = NULL, sftw_id = NULL, sft_ver = NULL");
    addAssessment(Qid, "O");
    dao::Recordset row = assessmentRow();
    ASSERT_TRUE(copyFacility("O", row));
    EXPECT_EQ(assessmentColumn("state_cd"), "");
    EXPECT_EQ(assessmentColumn("kesh1b"), "<null>");
    EXPECT_EQ(assessmentColumn("sftw_id"), "<null>");
    EXPECT_EQ(assessmentColumn("sft_ver"), "<null>");
    EXPECT_FALSE(facilityDiffers());
}

TEST_F(AssessmentCopyTest, ACopyWritesOnlyTheRowOfItsAssessment)
{
    addAssessment(Qid, "O");
    addAssessment("5-00002", "O");
    dao::Recordset other = assessmentRow("5-00002");
    // The row is for 5-00002 but the copy is asked for 5-00001, so it has to refuse and not write
    // to whichever row it was handed.
    EXPECT_FALSE(copyFacility("O", other));
    EXPECT_FALSE(copyPatient("O", other));
    // Moves past the single row of the query, so the next copy gets a recordset with no current
    // record and must still return false.
    other.MoveNext();
    EXPECT_FALSE(copyPatient("O", other));
    for (const std::string qid : {Qid, "5-00002"}) {
        EXPECT_EQ(assessmentColumn("kesh1a", qid), "OLD NAME");
        EXPECT_EQ(assessmentColumn("kesh4", qid), "OLDFIRST");
    }
    EXPECT_TRUE(events("Facility", "ID").empty());
    EXPECT_TRUE(events("Patient", "vel_patid").empty());
}

// Kinds are matched exactly, with no trimming and no change of case. The empty string is not among
// the unknown ones, as it is copied like a modification.
TEST_F(AssessmentCopyTest, UnknownKindsCopyNothing)
{
    addAssessment(Qid, "O");
    for (const char* kind : {"X", "o", " O"}) {
        dao::Recordset row = assessmentRow();
        EXPECT_FALSE(copyFacility(kind, row)) << kind;
        EXPECT_FALSE(copyPatient(kind, row)) << kind;
    }
    EXPECT_EQ(assessmentColumn("kesh1a"), "OLD NAME");
    EXPECT_EQ(assessmentColumn("kesh4"), "OLDFIRST");
}

TEST_F(AssessmentCopyTest, MissingRowsAndTheirMessages)
{
    // No assessment row: the facility comparison tells and finds nothing, the patient one counts
    // the unreadable pair as different.
    boxes.answer(platform::ui::Answer::Ok);
    EXPECT_FALSE(facilityDiffers());
    EXPECT_TRUE(patientDiffers());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"No current record."});

    addAssessment(Qid, "O");
    store.Execute("DELETE FROM PATIENTS");
    // With the patient gone the pair cannot be read, which counts as different, although the copy
    // that follows cannot succeed either.
    EXPECT_TRUE(patientDiffers());
    boxes.answer(platform::ui::Answer::Ok);
    dao::Recordset row = assessmentRow();
    EXPECT_FALSE(copyPatient("O", row));
    EXPECT_EQ(shownTexts().back(), "No current record.");
    EXPECT_EQ(assessmentColumn("kesh4"), "OLDFIRST");

    // Clearing curfacil leaves no facility to be found as the current one, so both the comparison
    // and the copy give up and the row keeps its values.
    store.Execute("UPDATE FACILITY SET curfacil = NULL");
    boxes.answer(platform::ui::Answer::Ok);
    EXPECT_FALSE(facilityDiffers());
    EXPECT_FALSE(copyFacility("O", row));
    // The count runs over the whole test: the box checked at the start and two more from the later
    // calls.
    EXPECT_EQ(shownTexts().size(), 3u);
    EXPECT_EQ(assessmentColumn("kesh1a"), "OLD NAME");
}

// Both copies still succeed with tracking off; just the events are left out.
TEST_F(AssessmentCopyTest, NoEventWhileTrackingIsOff)
{
    addAssessment(Qid, "O");
    dao::Recordset row = assessmentRow();
    ASSERT_TRUE(copyFacility("O", row, false));
    ASSERT_TRUE(copyPatient("O", row, false));
    EXPECT_TRUE(events("Facility", "ID").empty());
    EXPECT_TRUE(events("Patient", "vel_patid").empty());
}

} // namespace
