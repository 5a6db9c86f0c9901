/*
 * Tests the reading and writing of case data and of the dictionary, on files that each test gets
 * anew. CaseData adds split, grid and report tables to the KESH store and fills them with rows;
 * the tests call KORLATransact with paths into that folder and look at the result with value(),
 * which opens the file by itself. Updates report failure by returning false and adding to the
 * error log, while reads report it with a recordset that is not open. A Responder without answers
 * shows that the reads put no message before the user.
 */
#include "DictionaryFixture.h"
#include "KeshModule.h"
#include "TestDatabases.h"

#include "dictionary/KORLAData.h"
#include "dictionary/KORLATransact.h"

#include "shell/shareable.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

// The KESH files with a case in the main table, and beside the module's tables a split table, a
// grid table with rows out of order and a report table whose name merely begins like one.
class CaseData : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = keshFolder("case-data").string() + "/";
        store = folder + "KESH.MDB";
        dictionary = folder + "KESHDICT.MDB";
        dao::Database db = dao::OpenDatabase(store);
        createStorageTable(db, "KESHSTATS", {"QID", "REABSTRA", "N"});
        createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "G"});
        createStorageTable(db, "KESHS1", {"QID", "REABSTRA", "X"});
        insertRow(db, "KESH", {{"QID", qid}, {"REABSTRA", "0"}, {"ACTIONRS", "2"}});
        // A second case in the same table, so that a statement reaching beyond the first case
        // shows up.
        insertRow(db, "KESH", {{"QID", "000009-00002"}, {"REABSTRA", "0"}, {"ACTIONRS", "2"}});
        // Inserted in neither order: sorted as text these would come out as 1, 10, 2, as numbers
        // 1, 2, 10.
        for (const char* multcnt : {"10", "2", "1"}) {
            insertRow(db, "KESHML1", {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", multcnt}, {"G", multcnt}});
        }
        insertRow(db, "KESHS1", {{"QID", qid}, {"REABSTRA", "0"}, {"X", "x"}});
        insertRow(db, "KESHSTATS", {{"QID", qid}, {"REABSTRA", "0"}, {"N", "1"}});
    }

    // Reads one column of the first row that matches; "<no row>" keeps a missing row apart from a
    // Null. The default parameter repeats the text of qid because a default argument cannot use a
    // non-static member.
    dao::Variant value(const std::string& table, const std::string& column, const std::string& where = "QID = ?",
                       const dao::Params& params = {"000009-00001"})
    {
        dao::Database db = dao::OpenDatabase(store, false, true);
        dao::Recordset rows = db.OpenRecordset("SELECT " + dao::quoteName(column) + " AS v FROM " + dao::quoteName(table) +
                                                   " WHERE " + where,
                                               dao::dbOpenSnapshot, params);
        return rows.EOF_() ? dao::Variant("<no row>") : rows.Fields("v").Value();
    }

    const std::string qid = "000009-00001";
    std::string folder;
    std::string store;
    std::string dictionary;
};

} // namespace

TEST_F(CaseData, OpensOneRecordsetPerStorageTableOfTheCase)
{
    std::vector<dao::Recordset> ado_rs;
    std::vector<std::string> names;
    // Fills two lists that run in step: names[i] is the table that ado_rs[i] was opened on.
    KORLATransact().BuildADORecordsetCollection(ado_rs, "KESH", "0", qid, names, store);
    // KESHSTATS begins like the split table KESHS1 and has a row for this case, yet must be left
    // out.
    EXPECT_EQ(names, (std::vector<std::string>{"KESH", "KESHML1", "KESHS1"}));
    ASSERT_EQ(ado_rs.size(), 3u);
    EXPECT_EQ(ado_rs[0].Fields("QID").Value().toString(), qid);
    // The table holds two cases, so a count of one shows that the recordset is limited to the key.
    EXPECT_EQ(ado_rs[0].RecordCount(), 1);
    std::vector<std::string> gridOrder;
    for (; !ado_rs[1].EOF_(); ado_rs[1].MoveNext()) {
        gridOrder.push_back(ado_rs[1].Fields("MULTCNT").Value().toString());
    }
    // The rows follow MULTCNT as a number, whatever order they were inserted in.
    EXPECT_EQ(gridOrder, (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(ado_rs[2].Fields("X").Value().toString(), "x");
}

TEST_F(CaseData, OpeningACaseReplacesWhatTheLastOneOpened)
{
    ModuleOptions options;
    dao::Database gdbdiction, gdbmmeds, gdbmeds;
    std::vector<dao::Recordset> DAO_RS, ado_rs;
    std::vector<std::string> ADO_NAME;
    KORLATransact transact;
    // The databases, the recordset lists and the options are filled through references. The same
    // variables go into the later calls, which must replace what is in them.
    ASSERT_TRUE(transact.GetModuleDatabases_Tables("KESH", qid, "0", -1, folder, dictionary, folder, gdbdiction,
                                                   gdbmmeds, gdbmeds, DAO_RS, ado_rs, ADO_NAME, options, store));
    EXPECT_TRUE(gdbdiction.isOpen() && gdbdiction.ReadOnly());
    EXPECT_TRUE(gdbmeds.isOpen());
    EXPECT_EQ(gdbmeds.Name(), gdbdiction.Name()); // no medication grid: the dictionary stands in
    EXPECT_FALSE(gdbmmeds.isOpen());
    ASSERT_EQ(DAO_RS.size(), 2u);
    // In DAO an index can be set on a table-type recordset alone, so type and index are checked
    // together.
    EXPECT_EQ(DAO_RS[0].Type(), dao::dbOpenTable);
    // Compared in capitals, as the index name may be spelled in either case.
    EXPECT_EQ(shell::toUpperAscii(DAO_RS[0].Index()), "FIELDNAME");
    EXPECT_EQ(DAO_RS[1].Index(), "");
    EXPECT_EQ(ADO_NAME.size(), 3u);

    // A copy of a Database shares the connection, so this one can tell whether the next call
    // closed the old dictionary or just let go of it.
    dao::Database previous = gdbdiction;
    // No row has this key, so the answer is false, but the dictionary has been opened anew all the
    // same.
    EXPECT_FALSE(transact.GetModuleDatabases_Tables("KESH", "000009-99999", "0", -1, folder, dictionary, folder,
                                                    gdbdiction, gdbmmeds, gdbmeds, DAO_RS, ado_rs, ADO_NAME, options,
                                                    store));
    EXPECT_FALSE(previous.isOpen());
    EXPECT_TRUE(gdbdiction.isOpen());

    // The old medication database is asked for but not there.
    EXPECT_FALSE(transact.GetModuleDatabases_Tables("KESH", qid, "0", 0, folder, dictionary, folder, gdbdiction,
                                                    gdbmmeds, gdbmeds, DAO_RS, ado_rs, ADO_NAME, options, store));
}

TEST_F(CaseData, UpdateGeneralSetsOneColumnOfTheCase)
{
    KORLATransact t;
    // The arguments after the key are the MULTCNT of a grid row, empty here, and an optional
    // condition, then column, value and table. The quote in O'Brien has to arrive unchanged.
    EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "", nullptr, "KESH5A", "O'Brien", "KESH"));
    EXPECT_EQ(value("KESH", "KESH5A").toString(), "O'Brien");
    // The other case must keep its Null.
    EXPECT_EQ(value("KESH", "KESH5A", "QID = ?", {"000009-00002"}).isNull(), true);
    // A value of blanks is stored as Null, not as blanks.
    EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "", nullptr, "KESH5A", "   ", "KESH"));
    EXPECT_TRUE(value("KESH", "KESH5A").isNull());

    // MULTCNT "2" picks one of the three grid rows; the row with 10 must keep its value.
    EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "2", nullptr, "G", "second", "KESHML1"));
    EXPECT_EQ(value("KESHML1", "G", "MULTCNT = ?", {"2"}).toString(), "second");
    EXPECT_EQ(value("KESHML1", "G", "MULTCNT = ?", {"10"}).toString(), "10");

    // The condition's text holds a placeholder and its value travels separately. With no case key
    // it alone chooses the rows, so the second case changes too.
    const Condition status{"ACTIONRS = ?", {"2"}};
    EXPECT_TRUE(t.UpdateGeneral(store, "", "", "", &status, "ACTIONRS", "5", "KESH"));
    EXPECT_EQ(value("KESH", "ACTIONRS", "QID = ?", {"000009-00002"}).toString(), "5");
}

TEST_F(CaseData, ASharedConnectionWritesTheFileNowAtThePath)
{
    KORLATransact t;
    const std::string copy = folder + "KESH-copy.MDB";
    {
        // While held exists, KORLAData::openDatabase hands out one connection for this path
        // instead of a new one per call.
        SharedConnection held(store);
        EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "", nullptr, "KESH5A", "first", "KESH"));
        dao::Database one = KORLAData::openDatabase(store, false);
        dao::Database two = KORLAData::openDatabase(store, false);
        EXPECT_EQ(one.Name(), two.Name());
        // Closing through one handle closes the other as well, so the next update finds the shared
        // connection closed and has to open it again.
        one.Close();
        EXPECT_FALSE(two.isOpen()) << "both were the one connection";
        EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "", nullptr, "KESH5A", "after a close", "KESH"))
            << "a connection a holder closed is opened anew";
        EXPECT_EQ(value("KESH", "KESH5A").toString(), "after a close");

        // The store replaced by another file, as a restore does: the writes go to the new file.
        std::filesystem::copy_file(store, copy);
        // Renaming puts another file at the same path, while a connection opened earlier still
        // belongs to the old file. A connection kept by path alone would go on writing where
        // nobody reads.
        std::filesystem::rename(copy, store);
        EXPECT_TRUE(t.UpdateGeneral(store, qid, "0", "", nullptr, "KESH5A", "replaced", "KESH"));
        // value() opens the path anew with dao::OpenDatabase, so it sees the new file and not the
        // shared connection's view.
        EXPECT_EQ(value("KESH", "KESH5A").toString(), "replaced");
    }
}

TEST_F(CaseData, RefusedAndFailedStatementsAreReported)
{
    KORLATransact t;
    // The calls are kept as functions so that each runs inside the loop, after the length of the
    // log has been noted.
    const std::vector<std::pair<const char*, std::function<bool()>>> failures{
        {"no case key and no condition", [&] { return t.UpdateGeneral(store, "", "", "", nullptr, "ACTIONRS", "5", "KESH"); }},
        {"a condition carrying a value",
         [&] {
             // The value stands in the text and the list of values is empty. As SQL it would match
             // both cases, so it is the refusal that keeps them from changing.
             const Condition pasted{"ACTIONRS = '2'", {}};
             return t.UpdateGeneral(store, "", "", "", &pasted, "ACTIONRS", "5", "KESH");
         }},
        {"a column that is not there", [&] { return t.UpdateGeneral(store, qid, "0", "", nullptr, "NOSUCH", "5", "KESH"); }},
        {"a name that is no identifier", [&] { return t.UpdateGeneral(store, qid, "0", "", nullptr, "A;B", "5", "KESH"); }},
        {"a statement that fails", [&] { return t.ADO_Execute(store, "UPDATE NOSUCHTABLE SET A = ?", {"1"}); }},
        {"a missing database", [&] { return t.ADO_Execute(folder + "NONE.MDB", "UPDATE KESH SET A = 1"); }},
    };
    for (const auto& [name, run] : failures) {
        SCOPED_TRACE(name);
        const std::size_t before = errorLog().size();
        EXPECT_FALSE(run());
        // The log must grow with each failure, since false alone does not say what went wrong.
        EXPECT_GT(errorLog().size(), before);
    }
    // Two of the refused updates aimed at this column; its value shows that neither got through.
    EXPECT_EQ(value("KESH", "ACTIONRS").toString(), "2");
    // The statement form that is accepted: placeholders, with the values in a list in the same
    // order.
    EXPECT_TRUE(t.ADO_Execute(store, "UPDATE KESH SET ACTIONRS = ? WHERE QID = ?", {"3", qid}));
    EXPECT_EQ(value("KESH", "ACTIONRS").toString(), "3");
}

TEST_F(CaseData, ReadsOfTheRegistryTheDictionaryAndTheCaseData)
{
    KORLATransact t;
    Responder silent;
    // The module is asked for in small letters and must still be found.
    dao::Recordset project = t.GetProjectData("", folder + "FILES.MDB", "kesh");
    ASSERT_TRUE(project.isOpen());
    EXPECT_EQ(project.Fields("dictionpath").Value().toString(), "KESHDICT.MDB");

    // An empty field list stands for all columns; the count is compared with the table's own
    // definition below.
    dao::Recordset all = t.GetDictionaryData("", dictionary, "", "MASTER", "");
    ASSERT_TRUE(all.isOpen());
    EXPECT_EQ(all.FieldCount(), static_cast<int>(dao::OpenDatabase(dictionary, false, true).TableDefs("MASTER").fields.size()));
    dao::Recordset some = t.GetDictionaryData("", dictionary, "fieldname, edittype", "MASTER", "where edittype = ?", {7});
    ASSERT_TRUE(some.isOpen());
    EXPECT_EQ(some.FieldCount(), 2);
    EXPECT_FALSE(some.EOF_());
    // Refused because the value is written into the text. The next call binds its value but lacks
    // the word "where", and is refused too.
    EXPECT_FALSE(t.GetDictionaryData("", dictionary, "", "MASTER", "where fieldname = 'QID'").isOpen());
    EXPECT_FALSE(t.GetDictionaryData("", dictionary, "", "MASTER", "fieldname = ?", {"QID"}).isOpen());

    dao::Recordset row = t.GetClinicalData(store, "ACTIONRS", "KESH", "where QID = ?", {qid});
    ASSERT_TRUE(row.isOpen());
    EXPECT_EQ(row.Fields("ACTIONRS").Value().toString(), "2");
    EXPECT_TRUE(silent.shown().empty());

    // A failure is no rows, and no statement is shown to the user.
    EXPECT_FALSE(t.GetDictionaryData("", dictionary, "", "NOSUCHTABLE", "").isOpen());
    EXPECT_FALSE(t.GetClinicalData(store, "", "NOSUCHTABLE", "").isOpen());
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(CaseData, EveryNamedDictionaryQueryOpens)
{
    // The OR must stay one group beside a query's own conditions. AND binds tighter, so ungrouped
    // the second half would match rows of other fields and screens.
    const Condition kinds{"eventtype = ? OR eventtype = ?", {"CASESTATUS", "OESKIP"}};
    struct Case {
        const char* name;
        std::vector<std::string> values;
        // Whether kinds is passed along; the queries on EQUATIONS need a condition, the others get
        // none.
        bool condition;
        long rows; // -1: any number
    };
    // The values fill the query's placeholders in the order given. The counts are those of the
    // dictionary that keshFolder supplies, so a change to that dictionary has to be followed here.
    const std::vector<Case> cases{
        {"MASTER", {}, false, 229},
        {"MASTERSORTTITLE", {}, false, 229},
        {"VIEWDERIVED", {"kesh"}, false, 6},
        {"MODULEFIELDS", {"KESH"}, false, -1},
        {"MODULEFIELD", {"KESH", "KESH1A"}, false, 2},
        {"SCREENSETFIELDS", {"KESH", "KESHORIG"}, false, -1},
        {"SCREENSETFIELDSNOHEADER", {"KESH", "KESHORIG"}, false, -1},
        {"MODULESCREENSETS", {"KESH"}, false, 3},
        {"MODULESCREENSET", {"KESH", "keshorig"}, false, 1},
        {"MODULESCREENS", {"KESH"}, false, 26},
        {"MODULESCREEN", {"KESH", "casehead"}, false, 1},
        {"MODULEHEADERSCREEN", {"KESH"}, false, 3},
        {"SCREENSETSSCREENS", {"KESHORIG"}, false, 11},
        {"SCREENSETSPARENTSCREENS", {"KESHORIG", "fim"}, false, 3},
        {"SCREENPARENTSCREEN", {"KESHORIG", "fim"}, false, 4},
        {"SCREENSETSCREEN", {"KESHORIG", "fim"}, false, 1},
        {"SCREENSUBTABS", {"KESHORIG", "fim"}, false, 3},
        {"VIEWFIELDSONLY", {"scrhead"}, false, 7},
        {"VIEWFIELDONLY", {"scrhead", "KESH4"}, false, 1},
        {"VIEWFIELDS", {"scrhead"}, false, 7},
        {"VIEWFIELD", {"scrhead", "KESH4"}, false, 1},
        {"SCREENVIEW", {"scrhead"}, false, 7},
        {"DISTINCTVIEWSCREENS", {}, false, 15},
        {"DISTINCTVIEWSCREEN", {"scrhead"}, false, 1},
        {"COUNTVIEWFIELD", {"CORR_NUM"}, false, 3},
        {"MULTVIEWFIELDS", {"G"}, false, 0},
        {"MULTVIEWFIELDS", {"KESHMEDS"}, false, 4},
        // medical is a screen of both the original and the correction screen set.
        {"MODULEMULTFIELD", {"KESH", "KESHMEDNAME"}, false, 2},
        {"MULTVIEWFIELDSDERIVED", {"G"}, false, 0},
        {"MULTVIEWFIELD", {"", "F", "G"}, false, 0},
        {"MULTVIEWFIELDONLY", {"F", "G"}, false, 0},
        {"SCREENMULTVIEW", {"G"}, false, 0},
        {"MULTVIEWDERIVED", {"G"}, false, 0},
        {"COUNTMULTVIEWFIELD", {"F"}, false, 0},
        {"FIELDCLASS", {" NONE "}, false, 0},
        {"EQUATIONSFIELDSCREEN", {"ACTIONRS", "casehead"}, true, 1},
        {"EQUATIONSFIELD", {"ACTIONRS"}, true, 1},
        {"EQUATIONSSCREEN", {"casehead"}, true, 2}, // one row per view of the field
        {"EQUATIONSALL", {}, true, 1},
        {"EQUATIONSACTIONFIELD", {"ACTIONRS"}, true, 1},
        {"EQUATIONSFIELDACTIONFIELD", {"ACTIONRS", "ACTIONRS"}, true, 1},
        {"EQUATIONSSCREENACTIONFIELD", {"casehead", "ACTIONRS"}, true, 1},
        {"EQUATIONSFIELDSCREENACTIONFIELD", {"ACTIONRS", "other", "ACTIONRS"}, true, 0},
    };
    KORLATransact t;
    Responder silent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dao::Recordset rows = t.GetDictionaryRecordset(c.name, "", dictionary, c.values, c.condition ? &kinds : nullptr);
        ASSERT_TRUE(rows.isOpen());
        if (c.rows >= 0) {
            EXPECT_EQ(rows.RecordCount(), c.rows);
        } else {
            // Where the number is left open, the query must still find something.
            EXPECT_GT(rows.RecordCount(), 0);
        }
    }
    EXPECT_TRUE(silent.shown().empty());

    const Condition pasted{"eventtype = 'OESKIP'", {}};
    // Five refusals follow, each answered with a recordset that is not open. In this one the
    // condition has its value in the text.
    EXPECT_FALSE(t.GetDictionaryRecordset("EQUATIONSALL", "", dictionary, {}, &pasted).isOpen());
    // The same query with no condition at all is refused as well, rather than returning every
    // equation.
    EXPECT_FALSE(t.GetDictionaryRecordset("EQUATIONSALL", "", dictionary, {}, nullptr).isOpen());
    EXPECT_FALSE(t.GetDictionaryRecordset("NOSUCHQUERY", "", dictionary, {}, nullptr).isOpen());
    // MODULEFIELD takes a module and a field, and just the module is given.
    EXPECT_FALSE(t.GetDictionaryRecordset("MODULEFIELD", "", dictionary, {"KESH"}, nullptr).isOpen());
    EXPECT_FALSE(t.GetDictionaryRecordset("MASTER", "", folder + "NONE.MDB", {}, nullptr).isOpen());
    EXPECT_TRUE(silent.shown().empty());
}
