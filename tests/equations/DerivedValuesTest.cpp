/*
 * Checks the rules that compute derived values by running an UPDATE taken from a rule's tag. The
 * first tests look at the text alone: a statement is either limited to one case or refused with a
 * reason. The others run rules against a real store with three assessments, of which one is the
 * open case, and check that the other two stay as they were. A test adds its rules first, then
 * runs them, then looks at the stored columns, the screen names gathered in arr_fields, the
 * reported table changes and the error log.
 */
#include "FakeCase.h"
#include "RuleDictionary.h"

#include "../dictionary/KeshModule.h"

#include "equations/DerivedValues.h"
#include "equations/RuleTable.h"

#include "dictionary/ModuleVariable.h"

#include "platform/automation/Collection.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using equations::CaseStatement;
using equations::RuleCall;
using equations::RuleTable;
using equations::Scope_Derive_Statement;
using equationstest::FakeCase;
using equationstest::RuleDictionary;
namespace dao = platform::dao;

// ---- The statement made fit for one case ----

struct Scoped {
    // The statement as a rule has it; sql below is the exact text expected once the case condition
    // is added.
    std::string statement;
    std::string sql;
};

TEST(DeriveStatement, AddsTheCaseConditionToEveryForm)
{
    // A WHERE of the statement is put in parentheses because AND binds tighter than OR. Without
    // them, KESHAGE IS NULL OR 1 = 1 AND QID = ? would also change rows of other cases whose
    // KESHAGE is Null. A closing semicolon and blanks are dropped first, so the condition stays
    // within the statement.
    const std::vector<Scoped> cases{
        {"UPDATE DERIVE SET KESHAGE = '42'", "UPDATE DERIVE SET KESHAGE = '42' WHERE QID = ? AND REABSTRA = ?"},
        {"UPDATE DERIVE SET KESHAGE = '42';  ", "UPDATE DERIVE SET KESHAGE = '42' WHERE QID = ? AND REABSTRA = ?"},
        {"UPDATE DERIVE SET KESHAGE = 1 WHERE KESHAGE IS NULL OR 1 = 1",
         "UPDATE DERIVE SET KESHAGE = 1 WHERE (KESHAGE IS NULL OR 1 = 1) AND QID = ? AND REABSTRA = ?"},
        // Keywords are found without regard to case.
        {"update derive set keshage = 1 where keshage is null",
         "update derive set keshage = 1 WHERE (keshage is null) AND QID = ? AND REABSTRA = ?"},
        {"UPDATE \"derive\" SET KESHAGE = 1", "UPDATE \"derive\" SET KESHAGE = 1 WHERE QID = ? AND REABSTRA = ?"},
        // Reading other tables qualifies the case's columns with the rule's table.
        {"UPDATE DERIVE SET KESHAGE = K.NOTES FROM KESH AS K INNER JOIN KESH AS B ON B.QID = K.QID "
         "WHERE K.QID = DERIVE.QID",
         "UPDATE DERIVE SET KESHAGE = K.NOTES FROM KESH AS K INNER JOIN KESH AS B ON B.QID = K.QID "
         "WHERE (K.QID = DERIVE.QID) AND \"DERIVE\".QID = ? AND \"DERIVE\".REABSTRA = ?"},
        {"UPDATE DERIVE SET KESHAGE = K.NOTES FROM KESH AS K inner join KESH AS B ON B.QID = K.QID",
         "UPDATE DERIVE SET KESHAGE = K.NOTES FROM KESH AS K inner join KESH AS B ON B.QID = K.QID "
         "WHERE \"DERIVE\".QID = ? AND \"DERIVE\".REABSTRA = ?"},
        // A WHERE inside a subquery, a text or a quoted name is not the statement's own.
        {"UPDATE DERIVE SET KESHAGE = (SELECT NOTES FROM KESH WHERE KESH.QID = DERIVE.QID)",
         "UPDATE DERIVE SET KESHAGE = (SELECT NOTES FROM KESH WHERE KESH.QID = DERIVE.QID) "
         "WHERE QID = ? AND REABSTRA = ?"},
        {"UPDATE DERIVE SET KESHAGE = 'somewhere; WHERE -- '",
         "UPDATE DERIVE SET KESHAGE = 'somewhere; WHERE -- ' WHERE QID = ? AND REABSTRA = ?"},
    };
    for (const Scoped& c : cases) {
        const CaseStatement scoped = Scope_Derive_Statement(c.statement, "DERIVE", "1-00001", "0");
        ASSERT_TRUE(scoped.accepted) << c.statement << ": " << scoped.refusal;
        EXPECT_EQ(scoped.sql, c.sql);
        // The case key travels as parameters, in the order of the two question marks, and so never
        // becomes part of the SQL text.
        ASSERT_EQ(scoped.params.size(), 2u);
        EXPECT_EQ(scoped.params[0].toString(), "1-00001");
        EXPECT_EQ(scoped.params[1].toString(), "0");
    }
}

struct Refused {
    // The statement to refuse; why below needs to be only a part of the refusal, so the full
    // wording may change.
    std::string statement;
    std::string why;
};

TEST(DeriveStatement, RefusesWhatIsNotOneUpdateOfTheTable)
{
    // Statements with parameters of their own are refused because the two values supplied belong
    // to the case condition. In the parenthesis case the counts balance, yet wrapping would give
    // (1 = 1) OR (1 = 1) AND QID = ?, which holds for every row; what matters is that a
    // parenthesis closes before it was opened.
    const std::vector<Refused> cases{
        {"DELETE FROM DERIVE", "not an UPDATE"},
        {"SELECT * FROM DERIVE", "not an UPDATE"},
        {"UPDATE KESH SET NOTES = 'x'", "not a plain UPDATE of the table DERIVE"},
        {"UPDATE main.DERIVE SET KESHAGE = 1", "not a plain UPDATE"},
        {"UPDATE OR REPLACE DERIVE SET KESHAGE = 1", "not a plain UPDATE"},
        {"UPDATE DERIVE AS D SET KESHAGE = 1", "not a plain UPDATE"},
        {"UPDATE DERIVE SET KESHAGE = 1; DELETE FROM KESH", "more than one statement"},
        {"UPDATE DERIVE SET KESHAGE = 1 -- all cases", "comment"},
        {"UPDATE DERIVE SET KESHAGE = 1 /* note */", "comment"},
        {"UPDATE DERIVE SET KESHAGE = ?", "parameters"},
        {"UPDATE DERIVE SET KESHAGE = :age", "parameters"},
        {"UPDATE DERIVE SET KESHAGE = 1 WHERE  ", "no condition"},
        // The case condition cannot be escaped by closing the statement's own parenthesis.
        {"UPDATE DERIVE SET KESHAGE = 1 WHERE 1 = 1) OR (1 = 1", "parentheses"},
        {"UPDATE DERIVE SET KESHAGE = (1", "parentheses"},
        {"UPDATE DERIVE SET KESHAGE = 'open", "not closed"},
        {"UPDATE DERIVE SET KESHAGE = 1 RETURNING QID", "RETURNING"},
        {"UPDATE DERIVE SET KESHAGE = 1 LIMIT 1", "LIMIT"},
        {"", "not an UPDATE"},
    };
    for (const Refused& c : cases) {
        const CaseStatement scoped = Scope_Derive_Statement(c.statement, "DERIVE", "1-00001", "0");
        EXPECT_FALSE(scoped.accepted) << c.statement;
        EXPECT_NE(scoped.refusal.find(c.why), std::string::npos) << c.statement << ": " << scoped.refusal;
    }
}

TEST(DeriveStatement, IsWhatFollowsTheFirstColonOfTheTag)
{
    // Splitting at the first colon alone keeps the one in '12:00'. A tag without a colon is a
    // statement as a whole, which means a statement containing a colon needs a prefix.
    EXPECT_EQ(equations::Derive_Statement_Of("AGE:UPDATE DERIVE SET KESHAGE = '12:00'"),
              "UPDATE DERIVE SET KESHAGE = '12:00'");
    EXPECT_EQ(equations::Derive_Statement_Of("UPDATE DERIVE SET KESHAGE = 1"), "UPDATE DERIVE SET KESHAGE = 1");
    EXPECT_EQ(equations::Derive_Statement_Of("AGE:"), "");
}

// ---- Running derive rules on a real case store ----

// What the run told about the case rows it changed.
struct ChangedRows : equations::DerivedCaseRows {
    // One entry for each notification, holding the tables it named, so a test can check how often
    // the run reported as well as what.
    std::vector<std::vector<std::string>> calls;
    void caseRowsChanged(const std::vector<std::string>& tables) override { calls.push_back(tables); }
};

// The KESH data store made by the product's data build, holding three assessments' derive rows,
// the fixture dictionary with the derive rules each test adds, and the variables those rules are
// of.
class DerivedValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = (dictionarytest::keshFolder("derive") / "KESH.MDB").string();
        dao::Database db = dao::OpenDatabase(store);
        // Each assessment gets a row in both tables. The derived columns are left Null, which is
        // how the tests later recognise a row that was not touched.
        for (const auto& [qid, reab] : caseKeys) {
            db.Execute("INSERT INTO DERIVE (QID, REABSTRA) VALUES (?, ?)", {dao::Variant(qid), dao::Variant(reab)});
            db.Execute("INSERT INTO KESH (QID, REABSTRA, NOTES) VALUES (?, ?, ?)",
                       {dao::Variant(qid), dao::Variant(reab), dao::Variant(notesOf(qid, reab))});
        }
        // Closed here because the code under test is given the path of the store, not this
        // connection.
        db.Close();
        // A rule runs only if its field is among these variables, and the table given here is the
        // one its statement must update. NOSUCH is left out on purpose by the test of refused
        // rules.
        for (const char* name : {"KESHAGE", "KESHLOS", "KESHMOTA"}) {
            variable(name, "DERIVE");
        }
        variable("NOTES", "KESH");
    }

    // Each case's own notes, short enough for the three-character derived columns they are copied into.
    static std::string notesOf(const std::string& qid, const std::string& reab)
    {
        // The first character of the QID and the reabstraction number tell the three assessments
        // apart: N10, N11 and N20.
        return "N" + qid.substr(0, 1) + reab;
    }

    void variable(const std::string& name, const std::string& table)
    {
        auto item = std::make_shared<dictionary::ModuleVariable>();
        item->fieldname = name;
        item->pcfile = table;
        // Stored under its name, so that a rule's field can be looked up by key.
        fields->Add(platform::automation::Variant(item), name);
    }

    // Adds one derive rule to the dictionary. Call it before rules() or derive(), because the rule
    // table is read once and kept. The order argument settles which of a field's rules runs first.
    void rule(const std::string& id, const std::string& field, const std::string& tag,
              const std::string& screen = "admit", const std::string& kind = "DERIVEIF", int order = 1)
    {
        // The column name order is quoted because it is an SQL keyword. The equation text is the
        // same for all rules here; the tests differ in the tag, which carries the statement.
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, tag) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(static_cast<std::int64_t>(order)),
             dao::Variant(screen), dao::Variant("E01(KESH12,=NULL);:|T01|=|-1|"), dao::Variant(tag)});
    }

    const RuleTable& rules()
    {
        // Loaded on first use rather than in SetUp, so that the rules a test adds at its start are
        // included.
        if (!table) {
            table.emplace(RuleTable::load(dictionary.database()));
        }
        return *table;
    }

    RuleCall call(std::int16_t viewOnly = 0)
    {
        // The call refers to the fixture's values, log lines and variables, so it must not outlive
        // the fixture. The open case is the first of caseKeys; a view-only case is marked with -1.
        RuleCall c = equationstest::ruleCallOver(values, debugarr);
        c.fields_collection = fields.get();
        c.module_id = "KESH";
        c.currentcase = "1-00001";
        c.reabstraction = "0";
        c.gl_view_only = viewOnly;
        return c;
    }

    // Runs the rules of one variable, or of all when locopt is ALL. arr_fields and changed are not
    // reset in between, so a test that calls this twice sees the results of both runs added up.
    bool derive(const std::string& locopt, const std::string& screen = "ADMIT", std::int16_t viewOnly = 0)
    {
        RuleCall c = call(viewOnly);
        return equations::Run_Derive_Updates_Onscreen(store, locopt, screen, arr_fields, changed, rules(), c);
    }

    // A column of a case's row, "<null>" for Null.
    std::string stored(const std::string& column, const std::string& qid = "1-00001", const std::string& reab = "0",
                       const std::string& tableName = "DERIVE")
    {
        // Opens the store again, read-only, so that the check sees what was really saved and
        // cannot change it.
        dao::Database db = dao::OpenDatabase(store, false, true);
        dao::Recordset rows = db.OpenRecordset("SELECT " + dao::quoteName(column) + " AS v FROM " +
                                                   dao::quoteName(tableName) + " WHERE QID = ? AND REABSTRA = ?",
                                               dao::dbOpenSnapshot, {dao::Variant(qid), dao::Variant(reab)});
        const dao::Variant value = rows.Fields("v").Value();
        return value.isNull() ? "<null>" : value.toString();
    }

    // The same column of the two assessments that are not the open case.
    std::vector<std::string> othersOf(const std::string& column)
    {
        // The order is the other assessment of the same QID, then the other QID; untouched has one
        // "<null>" for each.
        return {stored(column, "1-00001", "1"), stored(column, "2-00001", "0")};
    }

    const std::vector<std::pair<std::string, std::string>> caseKeys{{"1-00001", "0"}, {"1-00001", "1"}, {"2-00001", "0"}};
    const std::vector<std::string> untouched{"<null>", "<null>"};
    std::string store;
    RuleDictionary dictionary;
    std::optional<RuleTable> table;
    std::shared_ptr<platform::automation::Collection> fields = std::make_shared<platform::automation::Collection>();
    FakeCase values;
    std::vector<std::string> debugarr;
    // Starts with one empty entry, and the names of screens are added behind it; a list of just ""
    // therefore means that no screen was named.
    std::vector<std::string> arr_fields{""};
    ChangedRows changed;
};

TEST_F(DerivedValues, ARuleUpdatesTheOpenCaseOnlyAndNamesItsScreen)
{
    rule("D1", "KESHAGE", "AGE:UPDATE DERIVE SET KESHAGE = '42'");
    // Even a condition that holds for every row stays within the case.
    rule("D2", "KESHLOS", "LOS:update DERIVE set KESHLOS = '7' where KESHLOS is null or 1 = 1");
    // The variable is found in any letter case.
    EXPECT_TRUE(derive("keshage"));
    EXPECT_TRUE(derive("KESHLOS"));
    EXPECT_EQ(stored("KESHAGE"), "42");
    EXPECT_EQ(stored("KESHLOS"), "7");
    EXPECT_EQ(othersOf("KESHAGE"), untouched);
    EXPECT_EQ(othersOf("KESHLOS"), untouched);
    // The name is added once for each rule that ran, repeats included, and is spelled as in the
    // rule: the caller passed ADMIT, the rules say admit.
    EXPECT_EQ(arr_fields, (std::vector<std::string>{"", "admit", "admit"}));
    EXPECT_EQ(changed.calls, (std::vector<std::vector<std::string>>{{"DERIVE"}, {"DERIVE"}}));
}

TEST_F(DerivedValues, AStatementReadingOtherTablesIsLimitedByTheRuleTable)
{
    rule("D1", "KESHMOTA",
         "UPDATE DERIVE SET KESHMOTA = K.NOTES FROM KESH AS K INNER JOIN KESH AS B ON B.QID = K.QID "
         "AND B.REABSTRA = K.REABSTRA WHERE K.QID = DERIVE.QID AND K.REABSTRA = DERIVE.REABSTRA");
    EXPECT_TRUE(derive("KESHMOTA"));
    // N10 is the note of the open case itself, so the join picked the matching row and not the N11
    // or N20 of the others.
    EXPECT_EQ(stored("KESHMOTA"), "N10");
    EXPECT_EQ(othersOf("KESHMOTA"), untouched);
}

TEST_F(DerivedValues, RefusedAndFailingStatementsAreReportedAndTheNextRuleRuns)
{
    const std::string logBefore = dictionarytest::errorLog();
    // The orders 1 to 6 put the good rule behind all the bad ones of KESHAGE, so its value '9'
    // proves that a refusal or a failure does not end the run. BAD1 also shows that DERIVALL rules
    // are taken when a single variable is derived.
    rule("BAD1", "KESHAGE", "X:DELETE FROM DERIVE", "admit", "DERIVALL", 1);
    rule("BAD2", "KESHAGE", "X:UPDATE KESH SET NOTES = 'gone'", "admit", "DERIVEIF", 2);
    rule("BAD3", "KESHAGE", "X:UPDATE DERIVE SET KESHAGE = '1'; DELETE FROM KESH", "admit", "DERIVEIF", 3);
    rule("BAD4", "NOSUCH", "X:UPDATE DERIVE SET KESHAGE = '1'", "admit", "DERIVEIF", 4);
    // Passes the check of its text, as it is one plain UPDATE of the right table, and fails only
    // when the database runs it. That is why the log is searched for ADO_Execute and not for a
    // "was not run" line.
    rule("BAD5", "KESHAGE", "X:UPDATE DERIVE SET NOSUCHCOLUMN = '1'", "admit", "DERIVEIF", 5);
    rule("GOOD", "KESHAGE", "X:UPDATE DERIVE SET KESHAGE = '9'", "admit", "DERIVEIF", 6);

    // One bad rule is enough to make the result false, although the last rule succeeded.
    EXPECT_FALSE(derive("KESHAGE"));
    EXPECT_FALSE(derive("NOSUCH"));

    EXPECT_EQ(stored("KESHAGE"), "9");
    EXPECT_EQ(othersOf("KESHAGE"), untouched);
    EXPECT_EQ(stored("NOTES", "1-00001", "0", "KESH"), "N10");
    EXPECT_EQ(stored("NOTES", "2-00001", "0", "KESH"), "N20");
    // Only the rule that ran names its screen.
    EXPECT_EQ(arr_fields, (std::vector<std::string>{"", "admit"}));
    EXPECT_EQ(changed.calls, (std::vector<std::vector<std::string>>{{"DERIVE"}}));
    // Only the part written since the start of the test is searched, so messages of earlier tests
    // cannot satisfy or break the checks.
    const std::string log = dictionarytest::errorLog().substr(logBefore.size());
    for (const char* id : {"BAD1", "BAD2", "BAD3"}) {
        EXPECT_NE(log.find("The derive rule " + std::string(id) + " of KESHAGE was not run"), std::string::npos) << id;
    }
    EXPECT_NE(log.find("The derive rule BAD4 of NOSUCH was not run: its field is not a variable"), std::string::npos);
    EXPECT_NE(log.find("KORLATransact.ADO_Execute"), std::string::npos);
    EXPECT_EQ(log.find("GOOD"), std::string::npos);
}

TEST_F(DerivedValues, DeriveScreenRulesAndEmptyStatementsNeverRun)
{
    // The screen keshderiv excludes a rule in any letter case and for both kinds of derive rule.
    rule("S1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '1'", "keshderiv");
    rule("S2", "KESHLOS", "UPDATE DERIVE SET KESHLOS = '1'", "KeshDeriv", "DERIVALL");
    rule("E1", "KESHAGE", "");
    // Blanks after the colon count as an empty statement and are skipped without an error.
    rule("E2", "KESHAGE", "AGE:   ", "admit", "DERIVEIF", 2);
    // A rule of another kind is no derive rule, whatever its tag.
    rule("W1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '2'", "admit", "AEWARN");

    // Having nothing to run is a success, not a failure.
    EXPECT_TRUE(derive("KESHAGE"));
    EXPECT_TRUE(derive("ALL"));

    EXPECT_EQ(stored("KESHAGE"), "<null>");
    EXPECT_EQ(stored("KESHLOS"), "<null>");
    EXPECT_EQ(arr_fields, (std::vector<std::string>{""}));
    EXPECT_TRUE(changed.calls.empty());
}

TEST_F(DerivedValues, AllRunsEveryVariableInTableOrderAndNamesNoScreen)
{
    rule("A1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '40'");
    // Reads the KESHAGE that A1 has just set: 40 joined with 1 gives 401. Run before A1 it would
    // join with Null and store Null. Its screen disch is not the caller's, which does not keep it
    // from running.
    rule("A2", "KESHLOS", "UPDATE DERIVE SET KESHLOS = KESHAGE || '1'", "disch", "DERIVALL");
    // The table is taken from the variable, so a rule of NOTES updates KESH, and the case
    // condition is added there as well.
    rule("A3", "NOTES", "UPDATE KESH SET NOTES = 'derived'");

    EXPECT_TRUE(derive("ALL"));

    EXPECT_EQ(stored("KESHAGE"), "40");
    EXPECT_EQ(stored("KESHLOS"), "401");
    EXPECT_EQ(stored("NOTES", "1-00001", "0", "KESH"), "derived");
    EXPECT_EQ(stored("NOTES", "1-00001", "1", "KESH"), "N11");
    EXPECT_EQ(arr_fields, (std::vector<std::string>{""}));
    // A run over all variables reports once at the end and names a table once, although two rules
    // changed DERIVE.
    EXPECT_EQ(changed.calls, (std::vector<std::vector<std::string>>{{"DERIVE", "KESH"}}));
}

TEST_F(DerivedValues, ARederiveListRunsItsNamesInOrderAndTellsOnce)
{
    rule("L1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '40'");
    rule("L2", "KESHLOS", "UPDATE DERIVE SET KESHLOS = KESHAGE || '2'", "other");
    {
        RuleCall c = call();
        // Text after the last ";" is no name.
        EXPECT_TRUE(equations::RunDerivedVariables("KESHAGE;KESHLOS", "admit", arr_fields, store, changed, rules(), c));
        EXPECT_EQ(stored("KESHAGE"), "40");
        // Still Null because KESHLOS had no semicolon behind it and was therefore not run.
        EXPECT_EQ(stored("KESHLOS"), "<null>");
    }
    {
        RuleCall c = call();
        EXPECT_TRUE(equations::RunDerivedVariables("KESHAGE;KESHLOS;", "admit", arr_fields, store, changed, rules(), c));
        // KESHAGE ran first in the same list, so 40 joined with 2 gives 402.
        EXPECT_EQ(stored("KESHLOS"), "402");
    }
    // The rule of the other screen ran but names no screen.
    EXPECT_EQ(arr_fields, (std::vector<std::string>{"", "admit", "admit"}));
    // One report for each list: the second list ran two rules on DERIVE and still named it once.
    // The two admit entries above come from L1, which ran in both lists.
    EXPECT_EQ(changed.calls, (std::vector<std::vector<std::string>>{{"DERIVE"}, {"DERIVE"}}));
}

TEST_F(DerivedValues, AViewOnlyCaseIsNeverWritten)
{
    rule("V1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '40'");
    // Skipping a view-only case is not an error, so the result is true. The single variable, ALL
    // and the list below are tried in turn, because each is a separate way to reach a write.
    EXPECT_TRUE(derive("KESHAGE", "admit", -1));
    EXPECT_TRUE(derive("ALL", "admit", -1));
    {
        RuleCall c = call(-1);
        EXPECT_TRUE(equations::RunDerivedVariables("KESHAGE;", "admit", arr_fields, store, changed, rules(), c));
    }
    EXPECT_EQ(stored("KESHAGE"), "<null>");
    EXPECT_EQ(arr_fields, (std::vector<std::string>{""}));
    EXPECT_TRUE(changed.calls.empty());
}

TEST_F(DerivedValues, WithoutAnOpenCaseNothingIsWrittenAndItIsReported)
{
    const std::string logBefore = dictionarytest::errorLog();
    rule("K1", "KESHAGE", "UPDATE DERIVE SET KESHAGE = '40'");
    RuleCall c = call();
    // The rule itself is valid and its variable is known, so the missing case is the only thing
    // left that can stop it. Unlike a view-only case, this returns false and is logged, since
    // without a QID the update cannot be limited to one case.
    c.currentcase.clear();
    EXPECT_FALSE(equations::Run_Derive_Updates_Onscreen(store, "KESHAGE", "admit", arr_fields, changed, rules(), c));
    EXPECT_EQ(stored("KESHAGE"), "<null>");
    EXPECT_NE(dictionarytest::errorLog().substr(logBefore.size()).find("K1 of KESHAGE was not run: no case is open"),
              std::string::npos);
}

} // namespace
