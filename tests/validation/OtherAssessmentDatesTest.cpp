/*
 * Tests the comparison of a record's admission date (item 12) and discharge date (item 40) with
 * the patient's other stored assessments. Each test puts rows in a fresh KESH table with add;
 * check then builds a short record line, runs the comparison and returns the error texts in the
 * order they were added. The part of the key before the dash tells which rows belong to the same
 * patient.
 */
#include "validation/OtherAssessmentDates.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using testing::field;
using Texts = std::vector<std::string>;

// REC_ID 1-2, item 12 at 3-10, item 40 at 11-18.
std::shared_ptr<Collection> datesLayout()
{
    return testing::makeLayout({field("REC_ID", 2).name("REC_ID"), field("12", 8).description("Admission Date"),
                                field("40", 8).description("Discharge Date")});
}

// Stored dates are written month/day/year, while the record has them as yyyymmdd. The reference is
// repeated in the error text, so tests may put a word there to tell which row caused a finding.
// "<null>" is stored as NULL.
struct OtherRow {
    std::string qid;
    std::string admission;
    std::string discharge;
    std::string reference;
    std::string corrected = "<null>";
    std::string corrNum = "00";
};

class OtherAssessmentDatesTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    // Created inside the folder, so it must be declared after it; it is then also destroyed first.
    platform::dao::Database store = platform::dao::CreateDatabase(folder / "KESH.MDB");

    void SetUp() override
    {
        store.Execute("CREATE TABLE KESH (qid TEXT COLLATE NOCASE, kesh12 TEXT, kesh40 TEXT, kesh13 TEXT, "
                      "corrected TEXT, corr_num TEXT)");
    }

    void add(const OtherRow& row)
    {
        store.Execute("INSERT INTO KESH VALUES (?, ?, ?, ?, ?, ?)",
                      {row.qid, row.admission, row.discharge, row.reference,
                       testing::Dictionary::textOrNull(row.corrected), testing::Dictionary::textOrNull(row.corrNum)});
    }

    Texts check(const std::string& admission, const std::string& discharge, const std::string& key = "1001-00003",
                const std::string& table = "KESH")
    {
        Collection errors;
        // The line has to match datesLayout: 2 + 8 + 8 characters. A blank date must therefore be
        // passed as eight blanks, or the columns no longer fit.
        CheckOtherAssessmentDates("B2" + admission + discharge, key, store, table, datesLayout(), errors);
        return testing::findings(errors);
    }
};

std::string conflict(const std::string& reference, const std::string& item)
{
    // These descriptions repeat the ones in datesLayout and have to change along with them.
    const std::string description = item == "12" ? "Admission Date" : "Discharge Date";
    return "ERROR:Value conflicts with previous dates of " + reference + " assessment for this patient. (" + item +
           "." + description + ")";
}

// The record runs from 02/01 to 03/01. The first stay ends on the day it begins and the second
// begins on the day it ends, and a shared day of this kind is no conflict.
TEST_F(OtherAssessmentDatesTest, StaysThatTouchDoNotConflict)
{
    add({"1001-00001", "01/01/2005", "02/01/2005", "01/03/2005"});
    add({"1001-00002", "03/01/2005", "04/01/2005", "03/03/2005"});
    EXPECT_EQ(check("20050201", "20050301"), Texts{});
}

TEST_F(OtherAssessmentDatesTest, SameAdmissionOrDischargeConflicts)
{
    add({"1001-00001", "02/01/2005", "02/10/2005", "02/03/2005"});
    EXPECT_EQ(check("20050201", "20050215"), Texts{conflict("02/03/2005", "12")});
    // The record from 01/25 to 02/10 also covers the stored stay from 02/01, yet gets only the
    // discharge finding: with equal discharge dates it does not count as enclosing.
    EXPECT_EQ(check("20050125", "20050210"), Texts{conflict("02/03/2005", "40")});
    EXPECT_EQ(check("20050201", "20050210"), (Texts{conflict("02/03/2005", "12"), conflict("02/03/2005", "40")}));
}

TEST_F(OtherAssessmentDatesTest, EnclosingAnotherStayConflicts)
{
    add({"1001-00001", "02/05/2005", "02/10/2005", " 02/07/2005 "});
    // The record starts before 02/05 and ends after 02/10, and this gives one finding, on the
    // admission. The blanks stored around the reference are gone from the text.
    EXPECT_EQ(check("20050201", "20050220"), Texts{conflict("02/07/2005", "12")});
}

// Apart from the row without a discharge and the one dated 02/30, which is no real date, the rows
// hold the same dates, which clash with the record's admission. Those that stay silent are left
// out for one reason each: the record's own key, the corrected mark, correction number 99 or
// another patient. Number 01 still takes part.
TEST_F(OtherAssessmentDatesTest, OnlyThePatientsCurrentOtherAssessmentsTakePart)
{
    add({"1001-00003", "02/01/2005", "02/10/2005", "own"});
    add({"1001-00004", "02/01/2005", "02/10/2005", "corrected", "Y"});
    add({"1001-00005", "02/01/2005", "02/10/2005", "inactivation", "<null>", "99"});
    // Begins with the same digits as 1001, so a match on the bare prefix without the dash would
    // wrongly take it in.
    add({"10011-00001", "02/01/2005", "02/10/2005", "other patient"});
    add({"1001-00006", "02/01/2005", "", "no discharge"});
    add({"1001-00007", "02/01/2005", "02/30/2005", "invalid"});
    add({"1001-00008", "02/01/2005", "02/10/2005", "modification", "<null>", "01"});
    EXPECT_EQ(check("20050201", "20050215"), Texts{conflict("modification", "12")});
}

TEST_F(OtherAssessmentDatesTest, TwoConflictingStaysGiveAFindingEach)
{
    add({"1001-00001", "02/01/2005", "02/10/2005", "first"});
    add({"1001-00002", "02/01/2005", "02/10/2005", "second"});
    // Findings are grouped by stored row, and within a row the admission comes before the
    // discharge.
    EXPECT_EQ(check("20050201", "20050210"), (Texts{conflict("first", "12"), conflict("first", "40"),
                                                    conflict("second", "12"), conflict("second", "40")}));
}

TEST_F(OtherAssessmentDatesTest, NothingToCompare)
{
    // This stay shares the admission date 02/01 with each record below, so an empty result means
    // that the comparison did not take place.
    add({"1001-00001", "02/01/2005", "02/10/2005", "first"});
    EXPECT_EQ(check("20050201", "        "), Texts{}) << "no discharge date";
    EXPECT_EQ(check("20050201", "20050205", "100100003"), Texts{}) << "a key without a dash";
    EXPECT_EQ(check("20050201", "20050205", "1001-00003", "NOTHERE"), Texts{}) << "a missing table";
    EXPECT_EQ(check("20050201", "20050205", "1001-00003", "KESH; DROP TABLE KESH"), Texts{}) << "no such name";
    EXPECT_EQ(check("20050201", "20050215"), Texts{conflict("first", "12")}) << "the table is still there";

    Collection errors;
    // The record line still has a second date, but the layout has no item 40 to read it with, so
    // nothing is compared.
    auto noDischarge = testing::makeLayout({field("REC_ID", 2).name("REC_ID"), field("12", 8)});
    CheckOtherAssessmentDates("B22005020120050205", "1001-00003", store, "KESH", noDischarge, errors);
    EXPECT_EQ(errors.Count(), 0);
}

} // namespace
} // namespace validation
