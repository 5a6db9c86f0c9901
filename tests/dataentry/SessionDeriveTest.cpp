/*
 * Runs derive rules against an open case and checks the value in three places: the session's own
 * view of the fields, the stored tables, and the list of screens in arr_fields. The fixture writes
 * the rules and the DERIVE row before it opens the session, and each test then runs them by field
 * list or with ALL.
 */
#include "SessionFixture.h"

#include "dataentry/SessionDerive.h"
#include "dataentry/SessionValues.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dataentry;
using namespace dataentrytest;
namespace dao = platform::dao;

namespace {

// An open KESH case whose dictionary has one derive rule of KESH52BA (in the module's own table)
// and one of keshage (in DERIVE, which the session holds no recordset of).
class SessionDerive : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        for (const auto& [id, field, tag] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"TDRV1", "KESH52BA", "SCORE:UPDATE KESH SET KESH52BA = '3'"},
                 {"TDRV2", "KESHAGE", "AGE:UPDATE DERIVE SET KESHAGE = '42'"}}) {
            dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, "
                               "equation, tag) VALUES (?, ?, 'DERIVEIF', 1, 'quality', '', ?)",
                               {dao::Variant(id), dao::Variant(field), dao::Variant(tag)});
        }
        dictionary.Close();
        useCase(qid);
        dao::Database store = dao::OpenDatabase(folder + "KESH.MDB");
        // An UPDATE creates no row, so without this one the keshage rule would have nothing to
        // change.
        store.Execute("INSERT INTO DERIVE (QID, REABSTRA) VALUES (?, '0')", {dao::Variant(qid)});
        store.Close();
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
    }

    const std::string qid = "000003-00001";
    // Starts with one empty element, and screen names are appended after it.
    std::vector<std::string> arr_fields{""};
};

} // namespace

TEST_F(SessionDerive, TheRulesSeeTheDerivedValueOnceTheStatementRan)
{
    auto& s = dataEntryState();
    SessionValues values(s);
    EXPECT_EQ(values.fieldValue("KESH52BA"), "");

    // The screen is passed in upper case but listed in lower case, once for each derived field,
    // duplicates included.
    EXPECT_TRUE(Session_RunDerivedVariables(s, "KESH52BA;KESHAGE;", "QUALITY", arr_fields));

    // values was made before the run, so the session's data must show the new value without being
    // reopened.
    EXPECT_EQ(values.fieldValue("KESH52BA"), "3");
    EXPECT_EQ(storedValue(s.goptions->conn_live_data, "KESH52BA", qid), "3");
    EXPECT_EQ(storedValue(s.goptions->conn_live_data, "KESHAGE", qid, "DERIVE"), "42");
    EXPECT_EQ(arr_fields, (std::vector<std::string>{"", "quality", "quality"}));
}

TEST_F(SessionDerive, AllRunsEveryRuleOfTheSessionsCase)
{
    auto& s = dataEntryState();
    SessionValues values(s);
    EXPECT_TRUE(Session_Run_Derive_Updates_Onscreen(s, "ALL", "quality", arr_fields));
    EXPECT_EQ(values.fieldValue("KESH52BA"), "3");
    EXPECT_EQ(storedValue(s.goptions->conn_live_data, "KESHAGE", qid, "DERIVE"), "42");
    // Unlike the run by field list, ALL leaves the list as it was, although both rules ran.
    EXPECT_EQ(arr_fields, (std::vector<std::string>{""}));
}

TEST_F(SessionDerive, AViewOnlySessionWritesNothing)
{
    auto& s = dataEntryState();
    // Both calls still return true in this mode, so the stored values are what shows that nothing
    // was written.
    s.gl_view_only = -1;
    EXPECT_TRUE(Session_RunDerivedVariables(s, "KESH52BA;KESHAGE;", "quality", arr_fields));
    EXPECT_TRUE(Session_Run_Derive_Updates_Onscreen(s, "ALL", "quality", arr_fields));
    EXPECT_EQ(storedValue(s.goptions->conn_live_data, "KESH52BA", qid), "<null>");
    EXPECT_EQ(storedValue(s.goptions->conn_live_data, "KESHAGE", qid, "DERIVE"), "<null>");
}
