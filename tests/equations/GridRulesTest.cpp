/*
 * Checks how grid children are enabled and emptied, how an exit clears the variables after its
 * question, and how a screen is found to be empty. The fixture builds a small case: variables in a
 * collection, a medication table with two rows, and rules and views in the same dictionary
 * database. Tests look at the returned answer, the Enabled flag of the variable and what was
 * written to the table or to a RecordingTarget. Rules and view rows must be in the database before
 * the first call(), which loads them once for the test.
 */
#include "FakeCase.h"
#include "RecordingTarget.h"
#include "RuleDictionary.h"

#include "equations/GridRules.h"
#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"

#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equationstest::FakeCase;
using equationstest::RecordingTarget;
using equationstest::RuleDictionary;
namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;

// A KESH case in memory: its variables in load order (a medication list MEDS with its columns DOSE
// and ROUTE in KESHML1), the medication list's rows in the dictionary database, and the rules.
class GridRules : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire engine;
    Collection fields;
    dictionary::ModuleOptions options;
    // Empty until call() loads it, so tests call that helper before they use *rules.
    std::optional<RuleTable> rules;
    std::optional<equations::ViewTable> views;

    void SetUp() override
    {
        // The order of this list is what "after the question" means in the exit tests. The table
        // name tells list variables apart: those in KESHML1 count as list variables, those in KESH
        // and KESHS1 do not.
        for (const auto& [name, table] : std::vector<std::pair<std::string, std::string>>{
                 {"QID", "KESH"}, {"AGE", "KESH"}, {"PAIN", "KESH"}, {"REABSTRA", "KESH"}, {"WORK", "KESHS1"},
                 {"MEDS", "KESHML1"}, {"DOSE", "KESHML1"}, {"ROUTE", "KESHML1"}, {"NOTE", "KESH"}}) {
            auto variable = std::make_shared<dictionary::ModuleVariable>();
            variable->fieldname = name;
            variable->pcfile = table;
            fields.Add(Variant(variable), name);
        }
        dao::Database& db = dictionary.database();
        db.Execute("CREATE TABLE KESHML1 (QID TEXT, REABSTRA TEXT, MULTCNT TEXT, MEDS TEXT, DOSE TEXT, ROUTE TEXT)");
        // The two rows differ only in MULTCNT, so a write to the wrong row shows up.
        for (const char* multcnt : {"1", "2"}) {
            db.Execute("INSERT INTO KESHML1 VALUES ('7', '0', ?, 'ASPIRIN', '10', 'PO')", {dao::Variant(multcnt)});
        }
    }

    // Gives the object held by the collection and not a copy, so a flag set here is seen by the
    // code under test, and its changes are seen here.
    dictionary::ModuleVariable& variable(const std::string& name)
    {
        return *fields.Item(name).objectAs<dictionary::ModuleVariable>();
    }

    // The medication list's recordset on its second row.
    dao::Recordset secondRow()
    {
        // Ordering by MULTCNT makes one MoveNext land on row '2'. A dynaset is used because the
        // code under test writes through this recordset.
        dao::Recordset rows =
            dictionary.database().OpenRecordset("SELECT * FROM KESHML1 ORDER BY MULTCNT", dao::dbOpenDynaset);
        rows.MoveNext();
        return rows;
    }

    // Reads through a recordset of its own, so it sees what reached the database and not what the
    // tested recordset still holds. "<null>" keeps an emptied column distinct from one holding an
    // empty string.
    std::string stored(const std::string& column, const std::string& multcnt)
    {
        dao::Recordset row = dictionary.database().OpenRecordset(
            "SELECT " + column + " FROM KESHML1 WHERE MULTCNT = ?", dao::dbOpenSnapshot, {dao::Variant(multcnt)});
        const dao::Variant value = row.Fields(0).Value();
        return value.isNull() ? "<null>" : value.toString();
    }

    // Tables are loaded on the first call only; a rule added later in the same test would not be
    // seen. The result points into the fixture, so it must not outlive the test. A viewOnly of -1
    // forbids writing.
    RuleCall call(std::int16_t viewOnly = 0)
    {
        if (!rules) {
            rules.emplace(RuleTable::load(dictionary.database()));
            views.emplace(equations::ViewTable::load(dictionary.database()));
        }
        RuleCall c = equationstest::ruleCallOver(values, debugarr);
        c.fields_collection = &fields;
        c.goptions = &options;
        c.views = &*views;
        c.module_id = "KESH";
        c.gl_view_only = viewOnly;
        return c;
    }
};

TEST_F(GridRules, MedicationChildrenFollowTheRowsCategoryCodes)
{
    struct Case {
        const char* name;
        std::string postproc;
        std::vector<std::string> codes;
        bool iscustomdb;
        std::int16_t column;
        bool enabled;
    };
    const std::string group = "12,13,40";
    // Codes are compared whole: "40" is in the group "12,13,40", but "4" and "41" are not.
    // MEDVALID checks against the group and is waived for a custom database, while MEDSHOW checks
    // against its own list and is not. With both present, code 12 enables the child through the
    // group although MEDSHOW names only 7. An empty code list leaves the child enabled, and so
    // does column 4.
    for (const Case& c : {
             Case{"a code of the group", "MEDVALID;", {"none", "40"}, false, 5, true},
             Case{"no code of the group", "MEDVALID;", {"4", "41"}, false, 5, false},
             Case{"an unknown medication", "MEDVALID;", {"none"}, false, 6, false},
             Case{"a custom medication database", "MEDVALID;", {"4"}, true, 5, true},
             Case{"a shown code", "MEDSHOW|12,13;", {"13"}, false, 5, true},
             Case{"the first shown code", "MEDSHOW|12,13;", {"12"}, false, 5, true},
             Case{"a code only part of a shown one", "MEDSHOW|12,13;", {"2", "1"}, false, 5, false},
             Case{"a custom database still shows", "MEDSHOW|12,13;", {"4"}, true, 5, false},
             Case{"an empty code never shows", "MEDSHOW|;", {""}, false, 5, false},
             Case{"MEDVALID wins over MEDSHOW", "MEDVALID;MEDSHOW|7;", {"12"}, false, 5, true},
             Case{"a column before the children", "MEDVALID;", {"4"}, false, 4, true},
             Case{"no post-processing text", "  ", {"4"}, false, 5, true},
             Case{"codes that could not be resolved", "MEDVALID;", {}, false, 5, true},
         }) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the flag at "N" and the column null, so both are restored
        // before the recordset is opened.
        variable("DOSE").Enabled = "Y";
        dictionary.database().Execute("UPDATE KESHML1 SET DOSE = '10'");
        dao::Recordset row = secondRow();
        EXPECT_EQ(equations::Run_Enable_Disable_Grid(c.column, row, c.codes, true, c.postproc, group, "DOSE",
                                                     c.iscustomdb, fields, 0),
                  c.enabled);
        EXPECT_EQ(variable("DOSE").Enabled, c.enabled ? "Y" : "N");
        // Only the checked row loses the value of a child that does not apply.
        EXPECT_EQ(stored("DOSE", "2"), c.enabled ? "10" : "<null>");
        EXPECT_EQ(stored("DOSE", "1"), "10");
    }
}

TEST_F(GridRules, AChildOfAPlainGridIsEmptiedOnlyWhenItsOwnRulesDisabledIt)
{
    variable("ROUTE").Enabled = "Y";
    dao::Recordset row = secondRow();
    // The fourth argument is false here, so the category codes are ignored: code 4 is not in group
    // 12, yet the child stays enabled because its own flag is "Y".
    EXPECT_TRUE(equations::Run_Enable_Disable_Grid(5, row, {"4"}, false, "MEDVALID;", "12", "ROUTE", false, fields, 0));
    EXPECT_EQ(variable("ROUTE").Enabled, "Y");
    EXPECT_EQ(stored("ROUTE", "2"), "PO");

    variable("ROUTE").Enabled = "N";
    EXPECT_FALSE(equations::Run_Enable_Disable_Grid(5, row, {}, false, "", "", "ROUTE", false, fields, 0));
    EXPECT_EQ(stored("ROUTE", "2"), "<null>");
    // An empty column is not written again, and the recordset is left ready for the next row.
    EXPECT_FALSE(equations::Run_Enable_Disable_Grid(5, row, {}, false, "", "", "ROUTE", false, fields, 0));
    // An edit left open would get in the way of moving on. The step back to the first row, whose
    // ROUTE still holds PO, shows that the same recordset can go on emptying columns.
    EXPECT_EQ(row.editMode(), dao::EditMode::None);
    row.MovePrevious();
    EXPECT_FALSE(equations::Run_Enable_Disable_Grid(5, row, {}, false, "", "", "ROUTE", false, fields, 0));
    EXPECT_EQ(stored("ROUTE", "1"), "<null>");
}

TEST_F(GridRules, ViewOnlyDisablesButNeverWrites)
{
    variable("DOSE").Enabled = "Y";
    dao::Recordset row = secondRow();
    // The last argument of -1 means view-only. The answer and the flag change as usual, but the
    // stored 10 must remain.
    EXPECT_FALSE(equations::Run_Enable_Disable_Grid(5, row, {"4"}, true, "MEDVALID;", "12", "DOSE", false, fields, -1));
    EXPECT_EQ(variable("DOSE").Enabled, "N");
    EXPECT_EQ(stored("DOSE", "2"), "10");

    RecordingTarget target;
    // MEDS is a list variable and would be cleared with 0 in place of -1, so the empty result
    // comes from view-only alone.
    equations::Clear_Grid("MEDS", fields, -1, "KESH", target);
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(GridRules, FailuresLeaveTheChildEnabled)
{
    dao::Recordset row = secondRow();
    // A child the module does not have.
    EXPECT_TRUE(equations::Run_Enable_Disable_Grid(5, row, {"4"}, true, "MEDVALID;", "12", "FREQ", false, fields, 0));
    // A row that was deleted under the recordset.
    variable("DOSE").Enabled = "N";
    // The flag "N" asks for the column to be emptied, but the row is gone. The answer then turns
    // to true, where a row still present gives false.
    dictionary.database().Execute("DELETE FROM KESHML1 WHERE MULTCNT = '2'");
    EXPECT_TRUE(equations::Run_Enable_Disable_Grid(5, row, {}, false, "", "", "DOSE", false, fields, 0));
}

TEST_F(GridRules, OnlyListVariablesAreCleared)
{
    RecordingTarget target;
    for (const char* field : {"MEDS", "dose", "AGE", "WORK", "FREQ"}) {
        equations::Clear_Grid(field, fields, 0, "KESH", target);
    }
    // "dose" is found regardless of case and handed on as it was written. AGE and WORK are stored
    // outside the list table, and FREQ is no variable at all, so none of them is cleared.
    EXPECT_EQ(target.saved, (std::vector<std::string>{"MEDS cleared", "dose cleared"}));
}

TEST_F(GridRules, AnExitClearsEveryVariableAfterItsQuestion)
{
    dictionary.addRule("X1", "PAIN", "AEEXIT", 1, "painscr", "E01(PAIN,={9});:|T01|=|-1|");
    // The action field names the question after which clearing starts, and the message is what the
    // caller gets back. Both must be set before call() loads the rules.
    dictionary.database().Execute("UPDATE EQUATIONS SET actionfieldname = 'PAIN', message = 'Unknown pain' "
                                  "WHERE EquationId = 'X1'");
    values.fields["PAIN"] = "9";
    struct Case {
        const char* name;
        bool clearLists;
        std::int16_t viewOnly;
        std::vector<std::string> writes;
    };
    // The question and what comes before it stay; so does the case key wherever it is placed.
    for (const Case& c : {Case{"lists cleared", true, 0, {"WORK=", "MEDS cleared", "DOSE cleared", "ROUTE cleared",
                                                          "NOTE="}},
                          Case{"lists kept", false, 0, {"WORK=", "NOTE="}}, Case{"view-only", true, -1, {}}}) {
        SCOPED_TRACE(c.name);
        // This option decides whether list variables are cleared too. After PAIN come REABSTRA,
        // WORK, MEDS, DOSE, ROUTE and NOTE; REABSTRA is skipped, so without the lists only WORK
        // and NOTE are written.
        options.ClearDisabledGrid = c.clearLists;
        RecordingTarget target;
        RuleCall run = call(c.viewOnly);
        std::string message;
        equations::Clear_Variables_After(message, target, engine, *rules, run);
        EXPECT_EQ(target.saved, c.writes);
        // The message is expected in view-only mode as well, where nothing is written.
        EXPECT_EQ(message, "\r\nBecause:\r\nUnknown pain\r\nE01(PAIN,={9});:|T01|=|-1|");
    }

    // The loaded rules stay, only the value changes. With 1 the exit does not apply, and the text
    // left over in message must be replaced by an empty one.
    values.fields["PAIN"] = "1";
    RecordingTarget target;
    RuleCall run = call();
    std::string message = "left over";
    equations::Clear_Variables_After(message, target, engine, *rules, run);
    EXPECT_TRUE(target.saved.empty());
    EXPECT_EQ(message, "");
}

TEST_F(GridRules, AnExitQuestionThatIsNoVariableClearsNothing)
{
    dictionary.addRule("X1", "AGE", "AEEXIT", 1, "demo", "E07(AGE,x);:|T01|>|1|");
    dictionary.database().Execute("UPDATE EQUATIONS SET actionfieldname = 'age' WHERE EquationId = 'X1'");
    values.fields["AGE"] = "30";
    RecordingTarget target;
    RuleCall run = call();
    std::string message;
    // The question is compared exactly: "age" is not the variable AGE.
    equations::Clear_Variables_After(message, target, engine, *rules, run);
    // The filled message shows that the exit did fire, so the empty save list is due to the
    // question not being found. Clear_Grid, by contrast, accepts a name in another case.
    EXPECT_NE(message, "");
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(GridRules, AScreenHoldsDataWhenAFieldHasAValueOrItsListARow)
{
    dao::Database& db = dictionary.database();
    // A heading the module stores nothing for, a text field and the medication list.
    const std::vector<std::pair<int, std::string>> screen{{1, "HEADM"}, {2, "NOTE"}, {3, "MEDS"}};
    for (const auto& [order, field] : screen) {
        // These rows have to be stored before the first call() of the test loads the views. The
        // column name order is quoted because it is an SQL keyword.
        db.Execute("INSERT INTO VIEWS (screenname, \"order\", fieldname) VALUES ('meds', ?, ?)",
                   {dao::Variant(static_cast<std::int64_t>(order)), dao::Variant(field)});
    }
    struct Case {
        const char* name;
        std::string screen;
        std::map<std::string, std::string> fields;
        std::set<std::string> tablesWithRows;
        std::string result;
    };
    // "0" means that the screen holds data and "-1" that it is empty. Two blanks count as no
    // value, while one row in the list table is enough. Screen names are compared exactly, so
    // "MEDS" finds nothing even though "meds" would have both a value and a row.
    for (const Case& c : {
             Case{"nothing stored", "meds", {}, {}, "-1"},
             Case{"blanks only", "meds", {{"NOTE", "  "}}, {}, "-1"},
             Case{"one row of the list", "meds", {}, {"KESHML1"}, "0"},
             Case{"a value after a heading", "meds", {{"NOTE", "x"}}, {}, "0"},
             Case{"the screen named in another case", "MEDS", {{"NOTE", "x"}}, {"KESHML1"}, "-1"},
             Case{"a field of another screen", "heads", {{"NOTE", "x"}}, {"KESHML1"}, "-1"},
             Case{"after two headings", "painscr", {{"PAIN", "2"}}, {}, "0"},
         }) {
        SCOPED_TRACE(c.name);
        // Replacing both containers whole keeps values from one case out of the next.
        values.fields = c.fields;
        values.tablesWithRows = c.tablesWithRows;
        RuleCall run = call();
        EXPECT_EQ(equations::Check_If_Screen_Empty(c.screen, run), c.result);
    }

    // This call has no views and no variables attached, so the answer is "-1" although NOTE has a
    // value.
    RuleCall outsideASession{values};
    values.fields["NOTE"] = "x";
    EXPECT_EQ(equations::Check_If_Screen_Empty("meds", outsideASession), "-1");
}

} // namespace
