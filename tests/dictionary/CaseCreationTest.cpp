/*
 * Creates cases in real database files and starts data entry on them, then checks the stored rows,
 * the returned word and the messages shown. KeshCase loads the KESH module in SetUp and keeps a
 * copy of its options, which create() passes to CreateCase; row() and rowCount() then read the
 * file back over connections of their own. SplitCase builds a small dictionary and store itself,
 * so that one case is spread over a main and a split table. A Responder has to be alive, with its
 * answers queued, before the call that shows a message; one without answers serves to prove that
 * nothing was shown.
 */
#include "DictionaryFixture.h"
#include "KeshModule.h"
#include "ScriptedEquationFields.h"
#include "TestDatabases.h"

#include "dictionary/EngineError.h"
#include "dictionary/KORLATransact.h"
#include "dictionary/KorlaModuleObject.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;
using platform::automation::Collection;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

// One row of a table of the data store, column by column (Null as "<null>").
std::map<std::string, std::string> row(const std::string& file, const std::string& table, const std::string& qid,
                                       const std::string& reabstra)
{
    // A connection is opened for this one read, so the values come from the file and not from
    // anything the code under test still holds.
    dao::Database db = dao::OpenDatabase(file, false, true);
    // A table name cannot be a bound parameter, so it is quoted into the text, while the two key
    // values are bound.
    dao::Recordset rows = db.OpenRecordset("SELECT * FROM " + dao::quoteName(table) + " WHERE QID = ? AND REABSTRA = ?",
                                           dao::dbOpenSnapshot, {qid, reabstra});
    std::map<std::string, std::string> values;
    // No row gives an empty map. A caller that goes on to at() then gets std::out_of_range, which
    // is why some tests assert that the map is not empty first.
    if (rows.EOF_()) {
        return values;
    }
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const dao::Variant value = rows.Fields(i).Value();
        // "<null>" keeps a database Null apart from an empty string, which stays "".
        values[rows.Fields(i).Name()] = value.isNull() ? "<null>" : value.toString();
    }
    // The comma expression steps past the row just read before it asks for the end, so a second
    // row with the same QID and REABSTRA fails here. The values of the first row are returned even
    // then.
    EXPECT_EQ((rows.MoveNext(), rows.EOF_()), true) << "one row per case";
    return values;
}

// COUNT(*) without grouping yields one row even for an empty table, so the field can be read
// without a test for the end.
long rowCount(const std::string& file, const std::string& table)
{
    dao::Database db = dao::OpenDatabase(file, false, true);
    return static_cast<long>(
        db.OpenRecordset("SELECT COUNT(*) AS n FROM " + dao::quoteName(table), dao::dbOpenSnapshot).Fields("n").Value().toInteger());
}

// googletest makes a new object of this class for each test, so a change to options in one test
// does not reach the next.
class KeshCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slash is part of the member, because paths are made by plain concatenation, as in
        // folder + "KESH.MDB".
        folder = keshFolder("kesh-case").string() + "/";
        KorlaModuleObject module(fields, equations);
        // A fatal failure here ends SetUp, and googletest then skips the test body, so no test
        // runs on options that were not loaded.
        ASSERT_TRUE(module.Load(folder + "FILES.MDB", "KESH", folder, keshDefinition(), "", "", "", "KESH"));
        // The module object ends with SetUp, so its options are copied out. The fields live on in
        // the shared collection.
        options = *module.ModuleOptions();
        store = folder + "KESH.MDB";
    }

    // Puts the arguments in an order that lets most tests give just a key. The answers the tests
    // expect are "NEW" for a row created, "EXISTS" for one already there, an empty string when
    // creation is refused or declined, and "False" when the database file is missing; other
    // failures come as an EngineError.
    std::string create(const std::string& qid, const std::string& reab = "0", const std::string& copyFields = {},
                       const std::string& copyValues = {}, bool viewOnly = false, bool warnIfExists = false,
                       bool warnBeforeCreate = false)
    {
        return KORLATransact().CreateCase(warnIfExists, warnBeforeCreate, "KESH", qid, reab, viewOnly, copyFields,
                                          copyValues, options, *fields);
    }

    std::string folder;
    std::string store;
    ScriptedEquationFields equations;
    std::shared_ptr<Collection> fields = std::make_shared<Collection>();
    ModuleOptions options;
};

} // namespace

// The two lists are matched by position. "B2;2;00;;" gives B2 to REC_ID, 2 to ACTIONRS and 00 to
// CORR_NUM, and the empty piece before the last semicolon makes P_QID Null.
TEST_F(KeshCase, CreatesTheCaseRowWithItsCopyFields)
{
    Responder silent;
    EXPECT_EQ(create("000001-00001", "0", "REC_ID;ACTIONRS;CORR_NUM;P_QID;", "B2;2;00;;"), "NEW");
    const auto values = row(store, "KESH", "000001-00001", "0");
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.at("REC_ID"), "B2");
    EXPECT_EQ(values.at("ACTIONRS"), "2");
    EXPECT_EQ(values.at("CORR_NUM"), "00");
    EXPECT_EQ(values.at("P_QID"), "<null>");
    // Creating a case does not mark it as in use; UpdateCaseStart does that later.
    EXPECT_EQ(values.at("ISINUSE"), "<null>");
    EXPECT_EQ(rowCount(store, "DERIVE"), 0);
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(KeshCase, AnExistingCaseIsNotCreatedAgain)
{
    ASSERT_EQ(create("000001-00001"), "NEW");
    {
        // The block ends this Responder before the next one, which has an answer queued, is made.
        Responder silent;
        EXPECT_EQ(create("000001-00001"), "EXISTS");
        EXPECT_TRUE(silent.shown().empty());
    }
    Responder responder;
    responder.answer(Answer::Ok);
    // Same key and same result as before, but warnIfExists is now true, so the user is told.
    EXPECT_EQ(create("000001-00001", "0", {}, {}, false, true), "EXISTS");
    // Fatal on purpose: shown()[0] below would read past the end if no message had come.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Case exists");
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    // Three calls for one key have left one row.
    EXPECT_EQ(rowCount(store, "KESH"), 1);
}

TEST_F(KeshCase, RefusalsAndTheirMessages)
{
    {
        SCOPED_TRACE("view only");
        Responder responder;
        responder.answer(Answer::Ok);
        // viewOnly is the last argument given. The refusal gives an empty string, not "EXISTS" or
        // "False".
        EXPECT_EQ(create("000002-00001", "0", {}, {}, true), "");
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, "Cannot create case. View only.");
    }
    {
        SCOPED_TRACE("declined");
        Responder responder;
        responder.answer(Answer::No);
        // With warnBeforeCreate the user is asked before anything is written, and No ends the call
        // with an empty result.
        EXPECT_EQ(create("000002-00001", "0", {}, {}, false, false, true), "");
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, "Case does not exist. Create one? ");
        EXPECT_EQ(responder.shown()[0].title, "Warning");
        EXPECT_EQ(responder.shown()[0].buttons, platform::ui::Buttons::YesNo);
    }
    // Counted here, before the accepted creation below adds a row, so it covers both refusals.
    EXPECT_EQ(rowCount(store, "KESH"), 0);
    {
        SCOPED_TRACE("accepted");
        Responder responder;
        responder.answer(Answer::Yes);
        // The key declined above can still be created once the answer is Yes.
        EXPECT_EQ(create("000002-00001", "0", {}, {}, false, false, true), "NEW");
    }
    {
        SCOPED_TRACE("missing database");
        // Just the data path is changed in the fixture's copy of the options, so the dictionary
        // paths stay valid and the message has to name this file.
        options.conn_data = folder + "missing/KESH.MDB";
        Responder responder;
        responder.answer(Answer::Ok);
        EXPECT_EQ(create("000003-00001"), "False");
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, "Database " + folder + "missing/KESH.MDB missing. Cannot create case.");
    }
}

TEST_F(KeshCase, AFailureRaisesCannotCreateCase)
{
    // The file stays and opens, but its table KESH is gone. That leads to the raised error rather
    // than to the "False" of a missing file.
    dao::OpenDatabase(store).Execute("ALTER TABLE KESH RENAME TO KESHOLD");
    Responder responder;
    responder.answer(Answer::Ok);
    try {
        create("000004-00001");
        // Reached when create() returns normally; without it the test would pass with no error
        // raised at all.
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.number(), 1010);
        EXPECT_EQ(error.source(), "Data Entry Start");
        EXPECT_EQ(error.description(), "Cannot create case");
    }
    ASSERT_EQ(responder.shown().size(), 1u);
    // rfind from position 0 compares the start of the text alone, so whatever follows the store
    // path may vary.
    EXPECT_EQ(responder.shown()[0].text.rfind("Cannot open database/recordset " + store, 0), 0u);
}

// The column does not exist, so the copy fails. The key row must not remain by itself, or a later
// attempt would find a case that was never filled in.
TEST_F(KeshCase, AFailedCopyFieldLeavesNoRow)
{
    Responder silent;
    EXPECT_THROW(create("000005-00001", "0", "NOSUCHCOLUMN;", "1;"), EngineError);
    EXPECT_EQ(rowCount(store, "KESH"), 0);
    EXPECT_NE(errorLog().find("KORLATransact.CreateCase"), std::string::npos);
}

TEST_F(KeshCase, AReabstractionTakesTheHeaderOfTheAssessment)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    // The first abstraction, REABSTRA 0, is the source of the header copied below.
    ASSERT_EQ(create("000006-00001", "0", "REC_ID;ACTIONRS;CORR_NUM;", "B2;0;00;"), "NEW");
    dao::Database dictionary = dao::OpenDatabase(options.path_diction, false, true);
    // Data entry is started on the source row so that its system columns hold values; otherwise
    // the Nulls expected in the copy would prove nothing.
    ASSERT_TRUE(KORLATransact().UpdateCaseStart("clerk", "000006-00001", "0", false, dictionary, "KESH", "KESHCORR",
                                                store));
    // No copy fields are given, so REC_ID and CORR_NUM in the new row can come from row "0" alone.
    ASSERT_EQ(create("000006-00001", "1"), "NEW");

    const auto reab = row(store, "KESH", "000006-00001", "1");
    EXPECT_EQ(reab.at("REABSTRA"), "1");
    EXPECT_EQ(reab.at("REC_ID"), "B2");
    EXPECT_EQ(reab.at("CORR_NUM"), "00");
    EXPECT_EQ(reab.at("SCREENS"), "2"); // a system column, copied all the same
    // The source row has a value in all four of these, ACTIONRS being 0, so a Null shows that the
    // column was left out of the copy.
    for (const char* system : {"ISINUSE", "ABSTRAID", "ABSTDATE", "ACTIONRS"}) {
        EXPECT_EQ(reab.at(system), "<null>") << system;
    }
}

TEST_F(KeshCase, TheStartOfDataEntryMarksTheCase)
{
    // ABSTDATE is taken from the clock, so a fixed day makes it 03/07/2024, month first.
    platform::clock::FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    dao::Database dictionary = dao::OpenDatabase(options.path_diction, false, true);
    KORLATransact transact;
    // Each set name with the SCREENS value it must leave. "keshcorr" shows that case does not
    // matter; an empty name gives 0, while HEADKESH and an unknown set leave the column Null.
    const std::vector<std::pair<std::string, std::string>> screenSets{
        {"KESHORIG", "1"}, {"keshcorr", "2"}, {"", "0"}, {"HEADKESH", "<null>"}, {"NOSUCHSET", "<null>"}};
    int n = 0;
    for (const auto& [set, screens] : screenSets) {
        SCOPED_TRACE(set);
        // A new case for each set, 000007-00001 to 000007-00005, so that no SCREENS value or date
        // from an earlier round is found in the row.
        const std::string qid = "000007-0000" + std::to_string(++n);
        ASSERT_EQ(create(qid), "NEW");
        // The blanks around the name are trimmed and it is stored in capitals, as CLERK1.
        ASSERT_TRUE(transact.UpdateCaseStart(" clerk1 ", qid, "0", false, dictionary, "KESH", set, store));
        const auto values = row(store, "KESH", qid, "0");
        EXPECT_EQ(values.at("SCREENS"), screens);
        EXPECT_EQ(values.at("ISINUSE"), "*");
        EXPECT_EQ(values.at("ABSTRAID"), "CLERK1");
        EXPECT_EQ(values.at("ABSTDATE"), "03/07/2024");
    }

    // A date already there stays; a view-only start writes nothing.
    clock.setNow(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    ASSERT_TRUE(transact.UpdateCaseStart("other", "000007-00001", "0", false, dictionary, "KESH", "KESHCORR", store));
    EXPECT_EQ(row(store, "KESH", "000007-00001", "0").at("ABSTDATE"), "03/07/2024");
    // Unlike the date, the name is replaced by whoever starts last.
    EXPECT_EQ(row(store, "KESH", "000007-00001", "0").at("ABSTRAID"), "OTHER");
    // Clears all five cases. The date becomes two blanks rather than Null, to show that a blank
    // date counts as none and is filled by the next real start.
    dao::OpenDatabase(store).Execute("UPDATE KESH SET isinuse = NULL, abstdate = '  '");
    // The view-only start still answers true, although ISINUSE stays Null.
    ASSERT_TRUE(transact.UpdateCaseStart("other", "000007-00002", "0", true, dictionary, "KESH", "KESHORIG", store));
    EXPECT_EQ(row(store, "KESH", "000007-00002", "0").at("ISINUSE"), "<null>");
    ASSERT_TRUE(transact.UpdateCaseStart("other", "000007-00002", "0", false, dictionary, "KESH", "KESHORIG", store));
    EXPECT_EQ(row(store, "KESH", "000007-00002", "0").at("ABSTDATE"), "04/01/2024");
}

namespace {

// A module of table size 50 with a split table, a grid and a derived value, each with a default.
class SplitCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // This block must end before the module is loaded: the fixture commits its rows and
            // closes the file in its destructor.
            DictionaryFixture d(folder.path("KESHDICT.MDB"), "MAXFIELDS:50;");
            d.screenSet("KESHMAIN", 1);
            d.screen("KESHMAIN", "s1", 1);
            d.view("keshderiv", {"D1", 18, 2, false, "dd"});
            d.view("s1", {"QID", 18, 12});
            d.view("s1", {"REABSTRA", 18, 2});
            for (int i = 1; i <= 60; ++i) {
                // V2 falls in the main table and V55 in the split one. The quote in x'y would
                // break a statement with the value pasted in, and the two blanks of V56 must end
                // as Null.
                dao::Variant value = i == 2 ? dao::Variant("7") : i == 55 ? dao::Variant("x'y") : i == 56 ? dao::Variant("  ") : dao::Variant(dao::null);
                d.view("s1", {"V" + std::to_string(i), 18, 5, false, value});
            }
            d.view("s1", {"G", 5, 2});
            d.gridColumn("G", {"G1", 18, 2, false, "gd"});
        }
        dao::Database data = createDatabase(folder.path("KESH.MDB"));
        std::vector<std::string> main{"QID", "REABSTRA"};
        std::vector<std::string> split{"QID", "REABSTRA"};
        // Two key columns and 48 fields make the 50 columns of the table size, so V1 to V48 go to
        // KESH and V49 to V60 to KESHS1.
        for (int i = 1; i <= 60; ++i) {
            (i <= 48 ? main : split).push_back("V" + std::to_string(i));
        }
        createStorageTable(data, "KESH", main, true);
        createStorageTable(data, "KESHS1", split, true);
        // A grid table can hold several rows for one case, told apart by MULTCNT, so it gets no
        // unique case key.
        createStorageTable(data, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "G", "G1"});
        createStorageTable(data, "DERIVE", {"QID", "REABSTRA", "D1"});
        data.Close();

        KorlaModuleObject module(fields, equations);
        // The dictionary is named directly here, with no FILES.MDB in the folder to look it up in.
        ASSERT_TRUE(module.Load_from_Paths("", "KESHDICT.MDB", folder.path(), "", "", "KESH", folder.path(), "", "", "",
                                           "", "KESH"));
        options = *module.ModuleOptions();
    }

    TempFolder folder;
    ScriptedEquationFields equations;
    std::shared_ptr<Collection> fields = std::make_shared<Collection>();
    ModuleOptions options;
};

} // namespace

TEST_F(SplitCase, CreatesRowsInTheMainAndSplitTablesWithTheirDefaults)
{
    // Checked first, because the rows expected below depend on the module having found the split
    // table KESHS1.
    ASSERT_EQ(options.tables, "DERIVE;KESH;KESHS1;KESHML1;");
    EXPECT_EQ(KORLATransact().CreateCase(false, false, "KESH", "000001-00001", "0", false, "", "", options, *fields),
              "NEW");
    const std::string store = folder.path("KESH.MDB");
    const auto main = row(store, "KESH", "000001-00001", "0");
    const auto split = row(store, "KESHS1", "000001-00001", "0");
    ASSERT_FALSE(main.empty());
    ASSERT_FALSE(split.empty());
    EXPECT_EQ(main.at("V2"), "7");
    EXPECT_EQ(main.at("V1"), "<null>");
    EXPECT_EQ(split.at("V55"), "x'y");
    EXPECT_EQ(split.at("V56"), "<null>");
    // G1 and D1 have defaults too, "gd" and "dd", but a new case gets no grid row and no derived
    // row to put them in.
    EXPECT_EQ(rowCount(store, "KESHML1"), 0);
    EXPECT_EQ(rowCount(store, "DERIVE"), 0);

    // The defaults again, on their own.
    dao::OpenDatabase(store).Execute("UPDATE KESHS1 SET V55 = 'changed'");
    // Puts the default back over a value that is already there: V55 goes from "changed" to x'y.
    EXPECT_TRUE(KORLATransact().Update_Default_Values(store, options, *fields, "000001-00001", "0", options.conn_dict));
    EXPECT_EQ(row(store, "KESHS1", "000001-00001", "0").at("V55"), "x'y");
}
