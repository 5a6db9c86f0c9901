// Assessment rows: status codes and their grid texts, kinds by correction number.

#include "ManagementFixture.h"

#include "management/AssessmentStatus.h"
#include "management/TARVOassessment.h"

#include <gtest/gtest.h>

namespace managementtest {
namespace {

using management::AssessmentKind;
using management::AssessmentStatus;

// Tests the rows behind the assessment list without a window: first the pure mapping of codes,
// then numbering from the patient's counter, filling from patient and facility, and finally both
// as one transaction.
class AssessmentRowsTest : public ManagementFixture {
protected:
    // The clock is fixed because new rows store the current date, which the tests compare as
    // 05/02/2024.
    AssessmentRowsTest() { clock.setNow(QDateTime(QDate(2024, 5, 2), QTime(8, 0))); }

    std::string counter(const std::string& id)
    {
        return value("SELECT last_asmt_id FROM PATIENTS WHERE vel_patid = ?", {dao::Variant(id)});
    }
    std::string column(const std::string& qid, const std::string& name)
    {
        // A column name cannot be passed as a parameter, so it is joined into the statement; the
        // key is passed as one.
        return value("SELECT " + name + " FROM KESH WHERE QID = ? AND REABSTRA = '0'", {dao::Variant(qid)});
    }
    // Puts a key in use without touching the patient's counter, which is how the two come to
    // disagree in the numbering tests.
    void addRow(const std::string& qid)
    {
        store().Execute("INSERT INTO KESH (QID, REABSTRA) VALUES (?, '0')", {dao::Variant(qid)});
    }
    void fillFacility()
    {
        store().Execute(
            "UPDATE FACILITY SET fac_name = 'QUILL REHAB', fed_id = '123456', fac_id = 'F1', fac_st = 'IL', "
            "fac_addr_1 = '1 MAIN', fac_city = 'SPRINGFIELD', fac_zip = '62701'");
    }
    // A patient row with every item the new assessment copies.
    void addFullPatient(const std::string& id, const dao::Variant& race, const dao::Variant& medicare)
    {
        // Some values are chosen to be changed on copying: the 12 characters in kesh5b are longer
        // than what is kept, and kesh3 is empty. Race and kesh2 are parameters because several
        // tests vary them.
        store().Execute(
            "INSERT INTO PATIENTS (vel_patid, kesh4, keshmidinit, kesh5a, keshSuffix, kesh5b, kesh8, kesh6, "
            "kesh9, kesh7, kesh2, kesh3, kesh10, kesh11, FAC_DOC_CD, last_asmt_id) VALUES (?, 'ANN', 'Q', "
            "'SMITH', 'JR', 'FACPAT123456', '2', '05/17/1950', ?, '219099999', ?, '', '02', '62701', "
            "'DOC1', 0)",
            {dao::Variant(id), race, medicare});
    }
};

TEST_F(AssessmentRowsTest, StatusCodesShowTheirGridTexts)
{
    // Spaces around a code are ignored, so " 3 " still reads Exported. The match is otherwise
    // exact: 33 does not count as 3, and unknown codes give an empty text.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"0", "In Use"},    {"1", "Adm Complete"},
                 {"2", "New"},       {"3", "Exported"},
                 {"4", "Hidden"},    {"5", "Export Ready"},
                 {"6", "Completed"}, {"", ""},
                 {"7", ""},          {"33", ""},
                 {"X", ""},          {" 3 ", "Exported"}};
    for (const auto& each : cases) {
        EXPECT_EQ(management::statusGridText(each.code), each.text) << "'" << each.code << "'";
    }
    EXPECT_EQ(management::statusCode(AssessmentStatus::Hidden), "4");
    EXPECT_EQ(management::statusOfCode("6"), AssessmentStatus::Completed);
    EXPECT_FALSE(management::statusOfCode("").has_value());
}

TEST_F(AssessmentRowsTest, KindsFollowTheCorrectionNumber)
{
    // Kind and letter follow different rules. The kind is a correction only for the numbers 01 to
    // 99, while the letter is M for anything but empty, 00 and 99. So AB and 100 are of kind
    // Original and still get the letter M.
    const struct {
        const char* corr_num;
        AssessmentKind kind;
        const char* text;
        const char* letter;
    } cases[] = {
        {"00", AssessmentKind::Original, "Original", "O"},
        {"", AssessmentKind::Original, "Original", "O"},
        {"AB", AssessmentKind::Original, "Original", "M"},
        {"01", AssessmentKind::Modification, "Modification", "M"},
        {"98", AssessmentKind::Modification, "Modification", "M"},
        {"99", AssessmentKind::Inactivation, "Inactivation", "I"},
        {"100", AssessmentKind::Original, "Original", "M"},
    };
    for (const auto& each : cases) {
        const AssessmentKind kind = management::kindOfCorrectionNumber(each.corr_num);
        EXPECT_EQ(kind, each.kind) << each.corr_num;
        EXPECT_EQ(management::kindText(kind), each.text) << each.corr_num;
        EXPECT_EQ(management::kindLetter(each.corr_num), each.letter) << each.corr_num;
    }
}

TEST_F(AssessmentRowsTest, TheNextNumberFollowsTheCounter)
{
    addPatient("1234", "SMITH", 6);
    std::string qid;
    ASSERT_TRUE(management::insert_assessment_record("1234", qid, "", "00"));
    // The counter holds the last number given out: 6 leads to 7, padded to five digits, and 7 is
    // stored back.
    EXPECT_EQ(qid, "1234-00007");
    EXPECT_EQ(counter("1234"), "7");
    // A new row starts with status 2, New. The empty parent key passed in is stored as Null and
    // not as an empty text.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"REABSTRA", "0"}, {"ABSTDATE", "05/02/2024"},  {"ABSTRAID", UserId}, {"ACTIONRS", "2"},
        {"REC_ID", "B2"},  {"KESHsysdt", "05/02/2024"}, {"corr_num", "00"},   {"p_qid", "<null>"}};
    for (const auto& [name, stored] : expected) {
        EXPECT_EQ(column(qid, name), stored) << name;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AssessmentRowsTest, AKeyInUseTakesTheNextNumberAndKeepsTheCounter)
{
    addPatient("1234", "SMITH", 6);
    addRow("1234-00007");
    std::string qid;
    ASSERT_TRUE(management::insert_assessment_record("1234", qid, "", "00"));
    // The counter proposes 6 + 1 = 7, which is taken, so the key gets 8. The counter still rises
    // by one to 7 and is not moved up to the number used.
    EXPECT_EQ(qid, "1234-00008");
    EXPECT_EQ(counter("1234"), "7");
    // From 7 the counter proposes 8, which is now taken as well, so the key becomes 9 and the
    // counter 8. Numbering stays one ahead of the counter from here on.
    ASSERT_TRUE(management::insert_assessment_record("1234", qid, "", "00"));
    EXPECT_EQ(qid, "1234-00009") << "the next add skips the used number the same way";
    EXPECT_EQ(counter("1234"), "8");
}

TEST_F(AssessmentRowsTest, ACorrectionWritesItsParentKey)
{
    addPatient("5", "SMITH", 1);
    std::string qid;
    // A correction takes the next number of the same patient. The parent's key is written as
    // given: no row 5-00001 exists in this test.
    ASSERT_TRUE(management::insert_assessment_record("5", qid, "5-00001", "01"));
    EXPECT_EQ(qid, "5-00002");
    EXPECT_EQ(column(qid, "p_qid"), "5-00001");
    EXPECT_EQ(column(qid, "corr_num"), "01");
}

TEST_F(AssessmentRowsTest, ThePatientIdsCounterIsNotSixteenBits)
{
    // 40000 is above 32767, the largest signed 16-bit number, so a narrower counter would overflow
    // here.
    addPatient("5", "SMITH", 40000);
    std::string qid;
    ASSERT_TRUE(management::insert_assessment_record("5", qid, "", "00"));
    EXPECT_EQ(qid, "5-40001");
    EXPECT_EQ(counter("5"), "40001");
}

TEST_F(AssessmentRowsTest, NoNumberPastFiveDigitsIsGivenOut)
{
    const struct {
        int counter;
        const char* usedKey;
    } cases[] = {{99999, nullptr}, {99998, "5-99999"}};
    // The limit is reached in two ways. From 99999 the next number would have six digits; from
    // 99998 the one number left, 99999, is already used and the search runs past the end.
    for (const auto& each : cases) {
        store().Execute("DELETE FROM PATIENTS");
        addPatient("5", "SMITH", each.counter);
        if (each.usedKey != nullptr) {
            addRow(each.usedKey);
        }
        // The key starts with a value so that the check below shows a failed call clearing it.
        std::string qid = "x";
        EXPECT_FALSE(management::insert_assessment_record("5", qid, "", "00")) << each.counter;
        EXPECT_EQ(qid, "");
        EXPECT_EQ(counter("5"), std::to_string(each.counter)) << "nothing is counted";
        EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), each.usedKey != nullptr ? "1" : "0");
        store().Execute("DELETE FROM KESH");
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AssessmentRowsTest, APatientWithoutARowGetsNumberZero)
{
    std::string qid;
    ASSERT_TRUE(management::insert_assessment_record("77", qid, "", "00"));
    // A missing patient is not an error at this level: the number falls back to 0, and no patient
    // row is created to hold a counter.
    EXPECT_EQ(qid, "77-00000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM PATIENTS"), "0");
}

TEST_F(AssessmentRowsTest, AFailedInsertSaysItsErrorNumberAndCountsNothing)
{
    // The seven-digit id leads to the key 1234567-00004 with 13 characters, too long for its
    // field. DAO reports that as error 3163.
    addPatient("1234567", "SMITH", 3);
    expectMessages(1);
    std::string qid;
    EXPECT_FALSE(management::insert_assessment_record("1234567", qid, "", "00"));
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"Unable to create assessment record in KESH.  Error number is 3163"}));
    // The counter and the row belong together: when the insert fails, the number is not used up.
    EXPECT_EQ(counter("1234567"), "3");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "0");
}

TEST_F(AssessmentRowsTest, ANewRowGetsThePatientsAndFacilitysItemsEmptyAsNull)
{
    fillFacility();
    addFullPatient("9", dao::Variant("000000"), dao::Variant(""));
    std::string qid;
    ASSERT_TRUE(management::insert_assessment_record("9", qid, "", "00"));
    // This second step fills a row that must already exist, so it has to follow the insert. It
    // also makes the row the current assessment.
    ASSERT_TRUE(management::InitNewAsmt("9", qid));
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, "9-00001");
    // The race 000000 and the empty kesh2 and kesh3 arrive as Null, and FACPAT123456 is cut to its
    // first ten characters. The status stays 2, so filling does not count as data entry.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"kesh4", "ANN"},          {"kesh5a", "SMITH"},      {"kesh5b", "FACPAT1234"}, {"kesh8", "2"},
        {"kesh6", "05/17/1950"},   {"kesh9", "<null>"},      {"kesh7", "219099999"},   {"kesh2", "<null>"},
        {"kesh3", "<null>"},       {"kesh10", "02"},         {"kesh11", "62701"},      {"FAC_DOC_CD", "DOC1"},
        {"kesh1a", "QUILL REHAB"}, {"kesh1b", "123456"},     {"fac_id", "F1"},         {"state_cd", "IL"},
        {"sft_ver", "17"},         {"sftw_id", "987654320"}, {"version_cd1", "1.0A"},  {"version_cd2", "1.01A"},
        {"ACTIONRS", "2"}};
    for (const auto& [name, stored] : expected) {
        EXPECT_EQ(column(qid, name), stored) << name;
    }
}

TEST_F(AssessmentRowsTest, AStoredRaceIsCopied)
{
    fillFacility();
    addFullPatient("9", dao::Variant("100100"), dao::Variant("123456789A"));
    std::string qid;
    // AddAssessment does the insert and the filling in one call. A race other than 000000 passes
    // through unchanged, the counterpart of the previous test.
    ASSERT_TRUE(management::AddAssessment("9", qid));
    EXPECT_EQ(column(qid, "kesh9"), "100100");
    EXPECT_EQ(column(qid, "kesh2"), "123456789A");
}

TEST_F(AssessmentRowsTest, InitNewAsmtWithoutItsRowsWritesNothing)
{
    addFullPatient("9", dao::Variant("100100"), dao::null);
    addRow("9-00001");
    store().Execute("UPDATE FACILITY SET curfacil = NULL");
    // A recognisable value, so that a failed call that still changed the current assessment would
    // be noticed.
    shell::shellState().CurrentAssessmentId = "before";
    // Each of the three calls lacks one row: here the current facility, then the patient, and last
    // the assessment.
    EXPECT_FALSE(management::InitNewAsmt("9", "9-00001"));
    EXPECT_FALSE(management::InitNewAsmt("8", "9-00001"));
    // The facility is made current again so that the last call can fail for its missing assessment
    // alone.
    store().Execute("UPDATE FACILITY SET curfacil = '*'");
    EXPECT_FALSE(management::InitNewAsmt("9", "9-00002"));
    EXPECT_EQ(column("9-00001", "kesh5a"), "<null>");
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, "before");
    EXPECT_TRUE(boxes.shown().empty()) << "reported, not shown";
}

TEST_F(AssessmentRowsTest, AddingIsOneChangeFollowedByItsEvent)
{
    fillFacility();
    addFullPatient("9", dao::null, dao::null);
    std::string qid;
    ASSERT_TRUE(management::AddAssessment("9", qid));
    EXPECT_EQ(qid, "9-00001");
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, qid);
    EXPECT_EQ(column(qid, "kesh5a"), "SMITH");
    // Adding is recorded in the tracking database as event 13, with the key and the 0 that marks
    // the row in the store.
    EXPECT_EQ(
        values(shell::shellState().TrackingDb, "SELECT QID || '/' || REABSTRA || '/' || event_id FROM Assessment"),
        (std::vector<std::string>{"9-00001/0/13"}));

    // Without a current facility the filling fails, and the row and the count go with it.
    store().Execute("UPDATE FACILITY SET curfacil = NULL");
    // The insert succeeds first and the filling then fails, so the row and the count have to be
    // rolled back together. The key is cleared, the earlier assessment stays current and no second
    // event is recorded.
    EXPECT_FALSE(management::AddAssessment("9", qid));
    EXPECT_EQ(qid, "");
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, "9-00001");
    EXPECT_EQ(counter("9"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "1");
    EXPECT_EQ(events("Assessment").size(), 1U);
}

TEST_F(AssessmentRowsTest, RowsCanBeAddedInsideTheCallersTransaction)
{
    fillFacility();
    addFullPatient("9", dao::null, dao::null);
    std::string qid;
    // The caller's transaction is opened first, and both steps have to work inside it without
    // ending it.
    store().BeginTrans();
    ASSERT_TRUE(management::insert_assessment_record("9", qid, "", "00"));
    ASSERT_TRUE(management::InitNewAsmt("9", qid));
    // A depth of 1 means that whatever the two calls opened has been closed again, and that the
    // caller's own transaction is still open.
    EXPECT_EQ(store().transactionDepth(), 1);
    // Rolling back removes the row and also resets the counter to 0. Had either step committed for
    // good by itself, its change would still be there.
    store().Rollback();
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "0");
    EXPECT_EQ(counter("9"), "0");
}

} // namespace
} // namespace managementtest
