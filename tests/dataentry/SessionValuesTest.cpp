/*
 * Tests the object through which equations read an open case: field values, screen states, unit
 * conversion and list tables. The fixture opens one case before each test body, and the tests
 * build SessionValues over the shared data entry state, asking it directly or letting the equation
 * evaluator ask it. A write goes to the database and shows in the values only after the case's
 * recordsets are queried again, so write, requery and check must keep that order.
 */
#include "SessionFixture.h"

#include "../dictionary/DictionaryFixture.h"
#include "../dictionary/TestDatabases.h"

#include "dataentry/SessionValues.h"

#include "equations/KORLAequat.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dataentry;
using namespace dataentrytest;
namespace dao = platform::dao;

namespace {

class CaseValues : public SessionFixture {
protected:
    void SetUp() override
    {
        // The case is chosen before open() runs, so the case opened is the one the tests later
        // write to under the same qid. A failed open here is fatal and gtest then skips the test
        // body.
        SessionFixture::SetUp();
        useCase(qid);
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
    }

    // Gives only the evaluator's verdict and drops the texts it fills. A false therefore does not
    // tell a comparison that failed from an equation that could not be evaluated.
    bool holds(SessionValues& values, const std::string& equation)
    {
        std::string out, last, raw, tokens, tokenValues;
        std::int16_t lastResult = 0;
        return equations::KORLAequat().equation_screaming_parse(equation, out, values, last, lastResult, "GETVALUE", "",
                                                                raw, tokens, tokenValues, {}, {}, "X", 0);
    }

    const std::string qid = "000003-00001";
};

// Answers a screen's state by asking the values about the same screen again.
class ReenteringChecks : public ScreenChecks {
public:
    // Set after construction, because SessionValues takes the checks first. It is a plain pointer,
    // so the values must still exist whenever a screen is evaluated.
    SessionValues* values = nullptr;
    std::vector<bool> inner;
    std::string Check_If_Screen_Empty(const std::string&) override { return "-1"; }
    void Run_Equation_Enable_Disable(const std::string&) override {}
    // Asks the same question while the outer one is still being answered and records the nested
    // answer. The 0 returned lets the outer question come out as filled.
    std::int32_t Post_Process_Screen(const std::string& screen) override
    {
        inner.push_back(values->screenState(screen, equations::CaseValueSource::ScreenTest::Filled));
        return 0;
    }
};

} // namespace

TEST_F(CaseValues, TheEvaluatorReadsTheOpenCaseAndSeesWritesAfterARequery)
{
    auto& s = dataEntryState();
    SessionValues values(s);
    EXPECT_EQ(values.fieldValue("abstraid"), "TESTADM");
    // A blank field and an unknown field both read as an empty string, so the caller cannot tell
    // them apart by the value.
    EXPECT_EQ(values.fieldValue("KESH52BA"), "");
    EXPECT_EQ(values.fieldValue("NOSUCHFIELD"), "");
    EXPECT_FALSE(holds(values, "E07(KESH52BA,x);:|T01|>|2|"));

    ASSERT_TRUE(dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_live_data, qid, "0", "", nullptr, "KESH52BA",
                                                          "3", "KESH"));
    // Until the recordsets are read again the values in memory stand.
    EXPECT_EQ(values.fieldValue("KESH52BA"), "");
    Requery_Case_Recordsets();
    EXPECT_EQ(values.fieldValue("KESH52BA"), "3");
    // The same equation was false while the field was blank; with 3 read in, 3 > 2 holds.
    EXPECT_TRUE(holds(values, "E07(KESH52BA,x);:|T01|>|2|"));
    EXPECT_EQ(values.fieldData("NOSUCHFIELD"), "");
}

TEST_F(CaseValues, AScreenBeingEvaluatedCountsAsNotFilled)
{
    auto checks = std::make_shared<ReenteringChecks>();
    SessionValues values(dataEntryState(), checks);
    checks->values = &values;
    EXPECT_TRUE(values.screenState("IDENT", equations::CaseValueSource::ScreenTest::Filled));
    // A single false entry shows two things: the nested question was answered as not filled, and
    // it did not start another evaluation, which would have recursed without end.
    EXPECT_EQ(checks->inner, (std::vector<bool>{false}));
    EXPECT_TRUE(values.screenState("ident", equations::CaseValueSource::ScreenTest::Empty));
    // With no checks object to evaluate the screen, it never counts as filled.
    SessionValues without(dataEntryState());
    EXPECT_FALSE(without.screenState("ident", equations::CaseValueSource::ScreenTest::Filled));
}

TEST_F(CaseValues, AUnitsTokenConvertsOverTheSessionsDictionaryAndHoldsItsFactors)
{
    auto& s = dataEntryState();
    SessionValues values(s);
    ASSERT_TRUE(dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_live_data, qid, "0", "", nullptr, "KESHWT",
                                                          "150", "KESH"));
    ASSERT_TRUE(dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_live_data, qid, "0", "", nullptr, "KESH52BA",
                                                          "3", "KESH"));
    Requery_Case_Recordsets();
    // 150 pounds are 68.04 kilograms, written for the field's format 999.9.
    EXPECT_EQ(values.convertUnits("keshwt", "150", "POUNDS", "KILOGRAMS"), std::optional<std::string>("68"));
    EXPECT_TRUE(holds(values, "E16(KESHWT,POUNDS,KILOGRAMS);:|T01|=|68|"));
    EXPECT_FALSE(holds(values, "E16(KESHWT,POUNDS,KILOGRAMS);:|T01|>|68|"));
    // Equal units leave the number as it is, 150.
    EXPECT_TRUE(holds(values, "E16(KESHWT,POUNDS,POUNDS);:|T01|=|150|"));
    // A number field has no unit group: its units token makes the equation false.
    EXPECT_EQ(values.convertUnits("KESH52BA", "3", "POUNDS", "KILOGRAMS"), std::nullopt);
    EXPECT_FALSE(holds(values, "E16(KESH52BA,POUNDS,KILOGRAMS);:|T01|<>|1|"));

    // The factors were read once: later conversions of the session do not read them again.
    {
        dao::Database writable = dao::OpenDatabase(s.goptions->path_diction, false, false);
        writable.Execute("DELETE FROM tblConvertFactors");
    }
    // An unconverted 150 would fail this comparison, while 68 passes, so the factors held in
    // memory were used.
    EXPECT_TRUE(holds(values, "E16(KESHWT,POUNDS,KILOGRAMS);:|T01|<|70|"));
    SessionValues fresh(s);
    // New values find the factor table empty and hand the number back unconverted instead of
    // failing.
    EXPECT_EQ(fresh.convertUnits("KESHWT", "150", "POUNDS", "KILOGRAMS"), std::optional<std::string>("150"));
}

TEST_F(CaseValues, ListTablesHoldRowsOfTheCaseOnly)
{
    {
        // The tables are added after SetUp has opened the case, so the block ends this connection
        // and the case is opened a second time below.
        dao::Database db = dao::OpenDatabase(folder + "KESH.MDB");
        dictionarytest::createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "G"});
        dictionarytest::createStorageTable(db, "KESHML2", {"QID", "REABSTRA", "MULTCNT", "H"});
        dictionarytest::insertRow(db, "KESHML1", {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", "1"}});
        // This row belongs to another case, so the table exists but counts as having no rows here.
        // KESHML3 is never created, which gives the same answer from hasRows and a null table from
        // caseTable.
        dictionarytest::insertRow(db, "KESHML2", {{"QID", "000009-00001"}, {"REABSTRA", "0"}, {"MULTCNT", "1"}});
    }
    platform::ui::Responder silent;
    ASSERT_TRUE(open());
    SessionValues values(dataEntryState());
    EXPECT_TRUE(values.hasRows("keshml1"));
    EXPECT_FALSE(values.hasRows("KESHML2"));
    EXPECT_FALSE(values.hasRows("KESHML3"));
    ASSERT_NE(values.caseTable("keshml1"), nullptr);
    EXPECT_EQ(values.caseTable("keshml1")->Fields("MULTCNT").Value().toString(), "1");
    EXPECT_EQ(values.caseTable("KESHML3"), nullptr);
}
