/*
 * Checks the post-processing pass over a screen: mandatory fields left empty, warning rules, and
 * the rows of grids. A test writes rule, view and title rows into a temporary dictionary database,
 * puts case values into a fake case, and compares the lines and the count that come back. Rules
 * are read once per test, on the first call of rules(), while views are read afresh by each
 * postProcess() call, so rule rows have to be written before the first run. The variables in the
 * fields collection are shared between runs of one test, so a field disabled in one run is still
 * disabled in the next.
 */
#include "FakeCase.h"
#include "RecordingTarget.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/PostProcess.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"

#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariable.h"

#include "platform/automation/Collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equationstest::FakeCase;
using equationstest::RuleDictionary;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace dao = platform::dao;

// googletest builds a new object for each test, so rows, values and flags set by one test do not
// reach another. The dictionary is declared first and therefore destroyed last, after the
// recordset and tables that were read from it.
class PostProcessing : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire engine;
    // Empty until rules() fills it. It cannot be loaded at construction, because the tests add
    // their rule rows first.
    std::optional<RuleTable> table;

    // Writes one rule row. The order column is 1 for each of them, so rules of the same field and
    // kind are not ranked by it. Message and tag go in as empty text when left out.
    void rule(const std::string& id, const std::string& field, const std::string& kind, const std::string& screen,
              const std::string& equation, const std::string& message = {}, const std::string& tag = {})
    {
        // The column name order is quoted because it is an SQL keyword.
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, message, tag) "
            "VALUES (?, ?, ?, 1, ?, ?, ?, ?)",
            {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(screen), dao::Variant(equation),
             dao::Variant(message), dao::Variant(tag)});
    }

    // The table is a copy of the rows as they stood at the first call. A rule() call made later
    // changes the database but not what this returns.
    const RuleTable& rules()
    {
        if (!table) {
            table.emplace(RuleTable::load(dictionary.database()));
        }
        return *table;
    }

    // Ties the fake case and the trace list to a new call. With debug at 0 nothing is traced; -1
    // makes the run append to debugarr.
    RuleCall call(std::int16_t debug = 0) { return equationstest::ruleCallOver(values, debugarr, debug); }

    // A screen of the given fields; those named in mandatory are mandatory.
    void screen(const std::string& name, const std::vector<std::string>& fields,
                const std::set<std::string>& mandatory, const std::string& title = {})
    {
        int order = 0;
        for (const std::string& field : fields) {
            // The order runs from 1 in the sequence of the list. A mandatory field is stored as
            // -1, the database's value for true, and the others as 0.
            dictionary.database().Execute(
                "INSERT INTO VIEWS (screenname, \"order\", fieldname, mandatory) VALUES (?, ?, ?, ?)",
                {dao::Variant(name), dao::Variant(static_cast<std::int64_t>(++order)), dao::Variant(field),
                 dao::Variant(static_cast<std::int64_t>(mandatory.count(field) ? -1 : 0))});
            // Each field of the view also needs a variable in the collection, since that is where
            // its flags and its table name are kept.
            variable(field, "KESH");
        }
        dictionary.database().Execute(
            "INSERT INTO SCREENS (screensetname, \"order\", screenname, FieldTitle) VALUES ('SETB', 1, ?, ?)",
            {dao::Variant(name), dao::Variant(title)});
    }

    // Registers the variable and hands back the same shared object, so a caller can still set
    // flags on it after it has been added. The table parameter is the text for pcfile and hides
    // the fixture's rule table of the same name.
    std::shared_ptr<dictionary::ModuleVariable> variable(const std::string& field, const std::string& table)
    {
        auto v = std::make_shared<dictionary::ModuleVariable>();
        v->fieldname = field;
        v->pcfile = table;
        fields.Add(v, field);
        return v;
    }

    // Unlike screen(), this sets Multiple to -1 to mark the field as a grid and leaves it to the
    // test to add the variable and the SCREENS row.
    void gridView(const std::string& screen, int order, const std::string& field, bool mandatory)
    {
        dictionary.database().Execute(
            "INSERT INTO VIEWS (screenname, \"order\", fieldname, mandatory, Multiple) VALUES (?, ?, ?, ?, -1)",
            {dao::Variant(screen), dao::Variant(static_cast<std::int64_t>(order)), dao::Variant(field),
             dao::Variant(static_cast<std::int64_t>(mandatory ? -1 : 0))});
    }

    // The title given here is the wording that the finding lines use for the field, as in
    // "MANDATORY: Dose (DOSE)".
    void masterRow(const std::string& field, int edittype, const std::string& title)
    {
        dictionary.database().Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, Title) VALUES (?, ?, 10, ?)",
                                      {dao::Variant(field), dao::Variant(static_cast<std::int64_t>(edittype)),
                                       dao::Variant(title)});
    }

    // Post-processes the screen with the views as they are now.
    std::vector<std::string> postProcess(const std::string& name, std::int32_t& count, bool gridOnly = false,
                                         const std::string& grid = {})
    {
        // Views and MASTER are fixture members because the call holds only pointers to them, which
        // must stay valid while the screen is processed.
        views.emplace(equations::ViewTable::load(dictionary.database()));
        master = dictionary.database().OpenRecordset("MASTER", dao::dbOpenTable);
        RuleCall c = call();
        c.goptions = &options;
        c.views = &*views;
        c.fields_collection = &fields;
        c.MASTER = &master;
        std::vector<std::string> lines;
        // The return value is checked here for all callers. EXPECT_TRUE does not stop the helper,
        // so the lines are returned and compared even when this check fails. The count is the
        // caller's own variable, and the tests set it to 0 before each run.
        EXPECT_TRUE(equations::Post_Process_Screen(lines, name, count, gridOnly, grid, true, engine, rules(), c,
                                                   target));
        return lines;
    }

    platform::automation::Collection fields;
    dictionary::ModuleOptions options;
    std::optional<equations::ViewTable> views;
    dao::Recordset master;
    equationstest::RecordingTarget target;
};

// Is_Field_Mandatory returns true when a PPMANDATORY rule of the field holds, which is the case
// that lifts the requirement. AGE has no value here, so M1 (AGE above 5) does not hold in any of
// the calls.
TEST_F(PostProcessing, AHoldingMandatoryRuleLiftsTheRequirement)
{
    rule("M1", "AGE", "PPMANDATORY", "allall", "E07(AGE,x);:|T01|>|5|");
    rule("M2", "AGE", "PPMANDATORY", "allall", "E07(PAIN,x);:|T01|=|9|");
    rule("W1", "AGE", "PPWARN", "allall", "E07(PAIN,x);:|T01|=|9|");
    RuleCall c = call();
    EXPECT_FALSE(equations::Is_Field_Mandatory("AGE", engine, rules(), c));
    // With PAIN at 9, M2 holds and M1 still does not: one holding rule of the field is enough. The
    // lower-case "age" finds the same rules.
    values.fields["PAIN"] = "9";
    RuleCall lifted = call();
    EXPECT_TRUE(equations::Is_Field_Mandatory("age", engine, rules(), lifted));
    RuleCall other = call();
    // M2 reads PAIN in its equation but is filed under AGE. A rule counts for the field in its
    // fieldname column, so PAIN has no mandatory rule.
    EXPECT_FALSE(equations::Is_Field_Mandatory("PAIN", engine, rules(), other));
}

// With PAIN at 3, W1 (above 2) and W2 (above 1) hold and W3 (above 5) does not. W4 would hold as
// well, but it is stored for "allall" and is left out of the pass for a single screen.
TEST_F(PostProcessing, WarningRulesOfTheScreenAddTheirLines)
{
    rule("W1", "PAIN", "PPWARN", "PainScr", "E07(PAIN,x);:|T01|>|2|", "Severe pain");
    rule("W2", "PAIN", "PPWARN", "painscr", "E07(PAIN,x);:|T01|>|1|", "Some pain", "EDITMSGONLY;");
    rule("W3", "PAIN", "PPWARN", "painscr", "E07(PAIN,x);:|T01|>|5|", "Extreme pain");
    rule("W4", "PAIN", "PPWARN", "allall", "E07(PAIN,x);:|T01|>|0|", "Any pain");
    values.fields["PAIN"] = "3";

    std::vector<std::string> lines;
    RuleCall c = call(-1);
    // The screen is stored as "PainScr" and "painscr" and asked for as "PAINSCR", so the match
    // must ignore case. EDITMSGONLY in the tag of W2 drops the equation in brackets from its line.
    equations::Run_Equation_Postproc(lines, "PAINSCR", true, engine, rules(), c);
    // Without MASTER a rule reads as its equation.
    EXPECT_THAT(lines, ElementsAre("WARNING: Severe pain (E07(PAIN,x);:|T01|>|2|)", "WARNING: Some pain"));
    // Three entries for each evaluated rule, nine in all. W3 is traced although it fails, and W4
    // is missing because it was not evaluated.
    EXPECT_THAT(debugarr, ElementsAre("", "", "W1;True;E07(PAIN,x);:|T01|>|2|;", "", "",
                                      "W2;True;E07(PAIN,x);:|T01|>|1|;", "", "", "W3;False;E07(PAIN,x);:|T01|>|5|;"));

    // The whole case's pass takes only the rules kept for it; without additemstolist nothing is added.
    std::vector<std::string> caseLines;
    RuleCall whole = call();
    equations::Run_Equation_Postproc(caseLines, "allall", true, engine, rules(), whole);
    EXPECT_THAT(caseLines, ElementsAre("WARNING: Any pain (E07(PAIN,x);:|T01|>|0|)"));
    std::vector<std::string> silent;
    RuleCall quiet = call();
    // W1 and W2 hold here just as before; the false argument alone keeps their lines out.
    equations::Run_Equation_Postproc(silent, "painscr", false, engine, rules(), quiet);
    EXPECT_TRUE(silent.empty());
}

// Four of the five fields are mandatory. PAIN has a value and ADMIT is disabled, which leaves AGE
// and DOB as the two findings.
TEST_F(PostProcessing, EmptyMandatoryFieldsAreListedUnlessDisabledOrLifted)
{
    screen("intake", {"HEAD1", "AGE", "PAIN", "DOB", "ADMIT"}, {"AGE", "PAIN", "DOB", "ADMIT"}, "Intake");
    // In the first run AGE is empty, and an empty value does not count as below 1, so the rule
    // fails and DOB is listed.
    rule("M1", "DOB", "PPMANDATORY", "allall", "E07(AGE,x);:|T01|<|1|");
    rules();
    // variable() sets only the field name and the table name, so the flag that goes with M1 is set
    // by hand.
    fields.Item("DOB").objectAs<dictionary::ModuleVariable>()->hasmandatoryorule = true;
    fields.Item("ADMIT").objectAs<dictionary::ModuleVariable>()->Enabled = "N";
    values.fields["PAIN"] = "2";
    std::int32_t count = 0;
    EXPECT_THAT(postProcess("intake", count),
                ElementsAre("MANDATORY: Age (Screen='Intake',AGE)", "MANDATORY: Date of birth (Screen='Intake',DOB)"));
    EXPECT_EQ(count, 2);

    // Age below one lifts the date of birth; a screen without a title gives no screen part.
    values.fields["AGE"] = "0";
    count = 0;
    EXPECT_THAT(postProcess("intake", count), IsEmpty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(target.saved.empty());
}

// F101 to F117 are all mandatory and empty, which gives 17 findings. Fifteen are listed, and the
// warning line makes the list 16 long.
TEST_F(PostProcessing, TheListStopsAtFifteenButEveryFindingCounts)
{
    std::vector<std::string> many;
    for (int i = 1; i <= 17; ++i) {
        many.push_back("F" + std::to_string(100 + i));
    }
    screen("many", many, std::set<std::string>(many.begin(), many.end()));
    // Compares F101 with nothing, so it holds while the field is empty. Its line shows that
    // warnings are still added after the list of empty fields has stopped, and the count of 17
    // shows that a warning is no finding.
    rule("W1", "F101", "PPWARN", "many", "E07(F101,x);:|T01|=||", "Nothing entered", "EDITMSGONLY;");
    rules();
    std::int32_t count = 0;
    const std::vector<std::string> lines = postProcess("many", count);
    EXPECT_EQ(count, 17);
    // An ASSERT, because the index accesses below would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 16u);
    // Index 13 is the 14th field, F114. These fields have no MASTER row, so the title between the
    // colon and the bracket is empty, and the screen has no title, so the Screen part is absent.
    EXPECT_EQ(lines[13], "MANDATORY:  (F114)");
    // The 15th line carries the stop notice in front of its own finding. F116 and F117 are counted
    // but get no line.
    EXPECT_EQ(lines[14], "Stopped at 15 Empty Fields:MANDATORY:  (F115)");
    EXPECT_EQ(lines[15], "WARNING: Nothing entered");
}

TEST_F(PostProcessing, GridRowsAreJudgedAfterTheirColumnsRules)
{
    // The medications grid (its columns DOSE, ROUTE and a hidden one come from the fixture) and an
    // empty mandatory grid on one screen.
    dictionary.database().Execute("INSERT INTO SCREENS (screensetname, \"order\", screenname, FieldTitle) "
                                  "VALUES ('SETB', 1, 'medscr', 'Meds')");
    gridView("medscr", 1, "MEDS", true);
    gridView("medscr", 2, "NOTES", true);
    masterRow("MEDS", 5, "Medications");
    masterRow("NOTES", 5, "Notes");
    masterRow("DOSE", 7, "Dose");
    masterRow("ROUTE", 18, "Route");
    variable("MEDS", "KESHML1");
    variable("NOTES", "KESHML2");
    // The flags are set through the returned pointer, which works because the collection holds the
    // same object.
    variable("DOSE", "KESHML1")->hasequation = true;
    variable("ROUTE", "KESHML1")->multchild = true;
    fields.Item("DOSE").objectAs<dictionary::ModuleVariable>()->multchild = true;
    variable("HIDDEN", "KESHML1")->multchild = true;
    fields.Item("ROUTE").objectAs<dictionary::ModuleVariable>()->hasenabledisableaction = true;
    // A dose of 5 disables the route of its row.
    dictionary.database().Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, "
                                  "equation, actionfieldname) VALUES ('G1', 'DOSE', 'OEDISABLE', 1, 'allall', "
                                  "'E07(DOSE,x);:|T01|=|5|', 'ROUTE')");
    // Loaded only now, so that G1 is in the table. G1 was inserted directly because rule() has no
    // parameter for the action field.
    rules();

    dao::Database& db = dictionary.database();
    db.Execute("CREATE TABLE KESHML1 (QID TEXT, REABSTRA TEXT, MULTCNT INTEGER, MEDS TEXT, DOSE TEXT, ROUTE TEXT, "
               "HIDDEN TEXT)");
    // The first row lacks its dose, which is mandatory in this grid. The second has dose 5, so G1
    // disables its route and the stored "iv" has to go.
    db.Execute("INSERT INTO KESHML1 VALUES ('1', '0', 1, 'Aspirin', '', 'oral', ''), "
               "('1', '0', 2, 'Tylenol', '5', 'iv', '')");
    // A dynaset, because the run writes to these rows when it empties a disabled column. The order
    // by MULTCNT makes Aspirin the first row and Tylenol the second.
    dao::Recordset rows = db.OpenRecordset("SELECT * FROM KESHML1 ORDER BY MULTCNT", dao::dbOpenDynaset);
    // The fake case keeps a pointer, so rows must live as long as the runs below. NOTES belongs to
    // KESHML2, for which no recordset is given, and so it counts as a grid without values.
    values.tables["KESHML1"] = &rows;

    std::int32_t count = 0;
    // A missing cell is reported with the row it belongs to, here Medications=Aspirin; an empty
    // grid is reported once as a whole. Each adds one to the count.
    EXPECT_THAT(postProcess("medscr", count),
                ElementsAre("MANDATORY: Dose (DOSE) for Medications=Aspirin",
                            "MANDATORY: No Values Entered: Notes (Screen='Meds',NOTES)"));
    EXPECT_EQ(count, 2);
    // The flag sits on the shared variable, not on the row, so it keeps the state that the last
    // row left behind.
    EXPECT_EQ(fields.Item("ROUTE").objectAs<dictionary::ModuleVariable>()->Enabled, "N");
    // The disabled route of the second row was emptied; the first row's route stays.
    dao::Recordset routes = db.OpenRecordset("SELECT ROUTE FROM KESHML1 ORDER BY MULTCNT", dao::dbOpenSnapshot);
    EXPECT_EQ(routes.Fields("ROUTE").Value().toString(), "oral");
    routes.MoveNext();
    // The emptied column reads back as Null, not as empty text.
    EXPECT_TRUE(routes.Fields("ROUTE").Value().isNull());

    // One grid only; a disabled grid that holds rows is a warning, not a finding.
    fields.Item("MEDS").objectAs<dictionary::ModuleVariable>()->Enabled = "N";
    count = 0;
    // "meds" finds MEDS without regard to case. NOTES is still empty and mandatory but gets no
    // line, as the run is limited to the one grid.
    EXPECT_THAT(postProcess("medscr", count, true, "meds"),
                ElementsAre("WARNING: Values Entered, Fieldname Disabled: Medications (MEDS)"));
    EXPECT_EQ(count, 0);
}

} // namespace
