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
const char* const otherQid = "000002-00001";

// An open KESH case whose medication list MEDS (table KESHML1) holds three entries; another case
// holds one entry of its own.
class ClearingAList : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        useCase(qid);
        {
            dao::Database db = dao::OpenDatabase(folder + "KESH.MDB");
            dictionarytest::createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "MEDS"});
            for (const char* multcnt : {"1", "2", "3"}) {
                dictionarytest::insertRow(db, "KESHML1",
                                          {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", multcnt}, {"MEDS", "ASPIRIN"}});
            }
            dictionarytest::insertRow(db, "KESHML1",
                                      {{"QID", otherQid}, {"REABSTRA", "0"}, {"MULTCNT", "1"}, {"MEDS", "ASPIRIN"}});
        }
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
        auto medications = std::make_shared<dictionary::ModuleVariable>();
        medications->fieldname = "MEDS";
        medications->pcfile = "KESHML1";
        dataEntryState().fields_collection->Add(Variant(medications), "MEDS");
    }

    long entriesOf(const std::string& caseId)
    {
        dao::Database db = dao::OpenDatabase(folder + "KESH.MDB", false, true);
        return db.OpenRecordset("SELECT * FROM KESHML1 WHERE QID = ?", dao::dbOpenSnapshot, {caseId}).RecordCount();
    }
};

TEST_F(ClearingAList, DeletesTheCasesEntriesAndReadsTheListAgain)
{
    share_dataentry& s = dataEntryState();
    SessionValues values(s);
    EXPECT_TRUE(values.hasRows("KESHML1"));
    const std::uint64_t readings = s.CaseReadings;

    SessionRuleTarget target(s);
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

    s.gl_view_only = 0;
    // QID is stored in the module's own table, which holds the case.
    target.clearList("QID");
    target.clearList("NOSUCHFIELD");
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "QID", qid), qid);
    EXPECT_EQ(entriesOf(qid), 3);
}

} // namespace
