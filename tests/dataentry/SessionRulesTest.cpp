/*
 * Checks what rules can do to and learn from an open case: emptying a list, judging a screen and
 * colouring its tab. Both fixtures extend SessionFixture and prepare tables or rules before
 * calling open, because opening is what reads them into the session. ClearingAList compares the
 * rows left in the store for two cases. ScreensOfACase answers four questions step by step and
 * watches the open count, the rule results and the tab colour follow.
 */
#include "SessionFixture.h"

#include "dataentry/SessionRules.h"
#include "dataentry/SessionValues.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"
#include "equations/GridRules.h"

#include "../dictionary/DictionaryFixture.h"
#include "../dictionary/TestDatabases.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dataentry;
using namespace dataentrytest;
namespace dao = platform::dao;
using platform::automation::Variant;

namespace {

const char* const qid = "000001-00001";
// Never opened; its entry is there to show that a clear stays within the session's case.
const char* const otherQid = "000002-00001";

// An open KESH case whose medication list MEDS (table KESHML1) holds three entries; another case
// holds one entry of its own.
class ClearingAList : public SessionFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that call only, so the lines below still
        // run, though the test body is then skipped.
        SessionFixture::SetUp();
        useCase(qid);
        {
            dao::Database db = dao::OpenDatabase(folder + "KESH.MDB");
            // The table must exist before open, which collects the module's tables for the
            // session. The block also ends this connection first.
            dictionarytest::createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "MEDS"});
            for (const char* multcnt : {"1", "2", "3"}) {
                dictionarytest::insertRow(db, "KESHML1",
                                          {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", multcnt}, {"MEDS", "ASPIRIN"}});
            }
            // Same REABSTRA and MULTCNT as the first entry above, so only the QID keeps it out of
            // a delete.
            dictionarytest::insertRow(db, "KESHML1",
                                      {{"QID", otherQid}, {"REABSTRA", "0"}, {"MULTCNT", "1"}, {"MEDS", "ASPIRIN"}});
        }
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
        auto medications = std::make_shared<dictionary::ModuleVariable>();
        medications->fieldname = "MEDS";
        // Ties the field to its list table; clearing MEDS is expected to empty KESHML1 for the
        // case.
        medications->pcfile = "KESHML1";
        dataEntryState().fields_collection->Add(Variant(medications), "MEDS");
    }

    long entriesOf(const std::string& caseId)
    {
        // Opens the store anew for each count, so the result does not depend on the session's
        // recordsets.
        dao::Database db = dao::OpenDatabase(folder + "KESH.MDB", false, true);
        return db.OpenRecordset("SELECT * FROM KESHML1 WHERE QID = ?", dao::dbOpenSnapshot, {caseId}).RecordCount();
    }
};

TEST_F(ClearingAList, DeletesTheCasesEntriesAndReadsTheListAgain)
{
    share_dataentry& s = dataEntryState();
    SessionValues values(s);
    EXPECT_TRUE(values.hasRows("KESHML1"));
    // Kept to show that clearing reads the case again. The later check asks only for a higher
    // count, not for an exact number of readings.
    const std::uint64_t readings = s.CaseReadings;

    SessionRuleTarget target(s);
    // The lower-case name must find the variable stored under "MEDS".
    equations::Clear_Grid("meds", *s.fields_collection, s.gl_view_only, "KESH", target);
    EXPECT_EQ(entriesOf(qid), 0);
    EXPECT_EQ(entriesOf(otherQid), 1);
    EXPECT_GT(s.CaseReadings, readings);
    EXPECT_FALSE(values.hasRows("KESHML1"));

    // An empty list stays empty.
    target.clearList("MEDS");
    EXPECT_EQ(entriesOf(otherQid), 1);
}

TEST_F(ClearingAList, NeverDeletesInAViewOnlyCaseNorTheCaseItself)
{
    share_dataentry& s = dataEntryState();
    SessionRuleTarget target(s);
    s.gl_view_only = -1;
    target.clearList("MEDS");
    EXPECT_EQ(entriesOf(qid), 3);

    // Editing is allowed again, so what stops the next two calls is the field itself and not the
    // view-only flag.
    s.gl_view_only = 0;
    // QID is stored in the module's own table, which holds the case.
    target.clearList("QID");
    target.clearList("NOSUCHFIELD");
    // The row still answers with its own QID; a deleted case would give "<no row>".
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "QID", qid), qid);
    EXPECT_EQ(entriesOf(qid), 3);
}

} // namespace

namespace {

// The case's Medical Needs screen: four mandatory questions, KESH25, KESH26, KESH27A and KESH28A.
class ScreensOfACase : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        useCase(qid);
        {
            // Whether the screen is filled lifts the requirement of one of its own questions.
            dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
            // Written before open so that it is in memory with the module's other rules. It refers
            // to the very screen that holds KESH26, which makes the screen's own state part of
            // judging it.
            dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, "
                               "equation) VALUES ('PM1', 'KESH26', 'PPMANDATORY', 1, 'allall', "
                               "'E00(SCREEN-needs,=FILLED);:|T01|=|-1|')");
        }
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
        // The base SetUp loaded the fields before the rule was inserted, so the mark that KESH26
        // has such a rule is set by hand.
        dataEntryState().fields_collection->Item("KESH26").objectAs<dictionary::ModuleVariable>()->hasmandatoryorule =
            true;
    }

    // Writes the answer to the store and then reads the recordsets again; without the second step
    // the checks would still see the old value.
    void store(const std::string& field, const std::string& value)
    {
        auto& s = dataEntryState();
        ASSERT_TRUE(dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_live_data, qid, "0", "", nullptr, field,
                                                              value, "KESH"));
        Requery_Case_Recordsets();
    }

    // Evaluates an equation inside a throwaway rule that is never stored, so a test can ask any
    // question of the open case.
    bool holds(const std::string& equation)
    {
        SessionRuleRun run(dataEntryState(), folder);
        const equations::EquationRule rule{"T1", "X", "AEWARN", 1, "allall", equation, "", "", "", "", ""};
        return dataEntryState().RuleEngine.evaluate_rule(rule, run.call());
    }
};

} // namespace

TEST_F(ScreensOfACase, TheScreensOwnRulesTellDataAndFindings)
{
    auto& s = dataEntryState();
    // One object serves the whole test, so its answers must follow each later store call.
    SessionScreenChecks checks(s, folder, true);
    EXPECT_EQ(checks.Check_If_Screen_Empty("needs"), "-1");
    // The screen being post-processed is not filled for its own rule, so KESH26 stays required.
    EXPECT_EQ(checks.Post_Process_Screen("needs"), 4);
    EXPECT_TRUE(holds("E00(SCREEN-needs,=EMPTY);:|T01|=|-1|"));

    store("KESH25", "1");
    EXPECT_EQ(checks.Check_If_Screen_Empty("needs"), "0");
    // One of four questions is answered, leaving 3. The screen is now neither empty nor filled, so
    // the FILLED rule must fail even though there is data.
    EXPECT_EQ(checks.Post_Process_Screen("needs"), 3);
    EXPECT_FALSE(holds("E00(SCREEN-needs,=FILLED);:|T01|=|-1|"));

    for (const char* field : {"KESH26", "KESH27A", "KESH28A"}) {
        store(field, "1");
    }
    EXPECT_EQ(checks.Post_Process_Screen("needs"), 0);
    EXPECT_TRUE(holds("E00(SCREEN-needs,=FILLED);:|T01|=|-1|"));
    EXPECT_FALSE(holds("E00(SCREEN-needs,=EMPTY);:|T01|=|-1|"));
    // Nothing was entered on this screen, which shows that a rule judges the screen it names.
    EXPECT_TRUE(holds("E00(SCREEN-admit,=EMPTY);:|T01|=|-1|"));
}

TEST_F(ScreensOfACase, TabsAreColouredByTheScreensOwnRules)
{
    auto& s = dataEntryState();
    // With both colours switched on, the last check can show that a filled screen takes the filled
    // colour over the has-data one.
    s.goptions->TabsHasDataColor = true;
    s.goptions->TabsFilledColor = true;
    TabStrip strip;
    Build_Screen_Tabs("KESHORIG", *s.goptions, s.ScreenTabs, qid, "0", *s.fields_collection, folder, strip);
    SessionScreenChecks checks(s, folder, true);
    // Recolours the whole strip on each call, so the result reflects the latest stored answers.
    // Strip and ScreenTabs run in parallel, so one index serves both.
    const auto colourOf = [&](const std::string& screen) {
        Color_Screen_Tabs(strip, false, -1, "", "KESH", "KESH", *s.goptions, s.ScreenTabs, &checks);
        for (std::size_t tab = 0; tab < strip.tabs.size(); ++tab) {
            if (s.ScreenTabs[tab].TabScreenName == screen) {
                return strip.tabs[tab].backColour;
            }
        }
        // A fatal assertion cannot be used in a lambda that returns a value, so the miss is
        // recorded and a dummy colour returned.
        ADD_FAILURE() << "no tab for " << screen;
        return 0;
    };
    // An empty screen only has to differ from the has-data colour; its exact colour is left open.
    EXPECT_NE(colourOf("needs"), colourHasData);
    store("KESH25", "1");
    EXPECT_EQ(colourOf("needs"), colourHasData);
    for (const char* field : {"KESH26", "KESH27A", "KESH28A"}) {
        store(field, "1");
    }
    EXPECT_EQ(colourOf("needs"), colourFilled);
    // Judging the screens for their colours must leave no trace lines in the session.
    EXPECT_TRUE(s.debugarr.empty());
}
