/*
 * Runs the rule runners that act on what rules say: warnings, saves, exit messages, screen loads,
 * the choice of screen set, hot keys and case status. A test adds its rows, loads the table
 * through rules() and calls a runner with a RuleCall over the fake case. The effects are then read
 * from the queued answers and recorded boxes of the Responder, from the RecordingTarget, or from
 * the output arguments. The Responder and the fixed clock are passed to no runner, so each must
 * exist before the call it serves. The value argument is the one being entered, and "GETVALUE"
 * asks for the stored value instead.
 */
#include "FakeCase.h"
#include "RecordingTarget.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equationstest::FakeCase;
using equationstest::RecordingTarget;
using equationstest::RuleDictionary;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Responder;
namespace dao = platform::dao;

// The tests fill this by position in braces, so the order of the members is part of its use:
// moving one would shift values into the wrong columns without a compile error, as nearly all are
// strings. Members left out at the end keep their defaults.
struct RuleRow {
    std::string id;
    std::string field;
    std::string kind;
    int order = 1;
    std::string screen = "allall";
    std::string equation{};
    std::string actionfield{};
    std::string savevalue{};
    std::string editmode{};
    std::string message{};
    std::string tag{};
};

// The runners over the fixture dictionary plus the rows each test adds. Without MASTER a rule
// reads as its equation text, which keeps the messages below independent of the wording.
class RuleRunners : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire engine;
    std::optional<RuleTable> table;

    // Binds all eleven columns, so those a test leaves out go in as empty text.
    void add(const RuleRow& row)
    {
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, "
            "actionfieldname, savevalue, EditMode, message, tag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {dao::Variant(row.id), dao::Variant(row.field), dao::Variant(row.kind),
             dao::Variant(static_cast<std::int64_t>(row.order)), dao::Variant(row.screen), dao::Variant(row.equation),
             dao::Variant(row.actionfield), dao::Variant(row.savevalue), dao::Variant(row.editmode),
             dao::Variant(row.message), dao::Variant(row.tag)});
    }

    // Loads on the first call and keeps that copy for the rest of the test. Rows that a runner is
    // to see have to be added before then.
    const RuleTable& rules()
    {
        if (!table) {
            table.emplace(RuleTable::load(dictionary.database()));
        }
        return *table;
    }

    // A debug value of -1 turns the trace on, and its lines collect in debugarr across all calls
    // of the test.
    RuleCall call(std::int16_t debug = 0) { return equationstest::ruleCallOver(values, debugarr, debug); }
};

TEST_F(RuleRunners, WarningsAskInTurnAndRetryKeepsTheUserInTheField)
{
    // The same equation as R05 but without a message. Its order of 5 places it behind R05, so the
    // sequence of the boxes is fixed.
    add({"W2", "PAIN", "AEWARN", 5, "painscr", "E01(PAIN,={3});:|T01|=|-1|"});
    values.fields["PAIN"] = "3";
    {
        // R05 (on every screen) and W2 hold for severe pain; Cancel on the first shows the next.
        Responder responder;
        // One answer for each expected box. The blocks each have their own Responder, so the boxes
        // of the first are not counted in the second.
        responder.answer(Answer::Cancel).answer(Answer::Cancel);
        RuleCall c = call();
        std::int16_t focus = 0;
        EXPECT_FALSE(equations::Run_Equation_Warn(focus, "PAIN", "painscr", "GETVALUE", 0, engine, rules(), c));
        // The focus flag is set although the result is false: a warning was shown, but the user
        // was not held in the field.
        EXPECT_EQ(focus, -1);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[0].title, "Warning");
        EXPECT_EQ(responder.shown()[0].buttons, Buttons::RetryCancel);
        // The message follows in brackets on a line of its own. W2 has none, so its box ends after
        // the equation.
        EXPECT_EQ(responder.shown()[0].text, "Warning:\r\nE01(PAIN,={3});:|T01|=|-1|\r\n(Pain is severe.)");
        EXPECT_EQ(responder.shown()[1].text, "Warning:\r\nE01(PAIN,={3});:|T01|=|-1|");
    }
    {
        Responder responder;
        // Retry ends the run at once with true, and W2 gets no box although it holds too.
        responder.answer(Answer::Retry);
        RuleCall c = call();
        std::int16_t focus = 0;
        EXPECT_TRUE(equations::Run_Equation_Warn(focus, "PAIN", "painscr", "GETVALUE", 0, engine, rules(), c));
        EXPECT_EQ(responder.shown().size(), 1u);
    }
}

TEST_F(RuleRunners, WarningTextsFollowTagMessageAndEditMode)
{
    // A rule that has the tag but no message, for the case where neither the sentence nor a
    // message is left to show.
    add({"W1", "WORK", "AEWARN", 1, "allall", "E07(WORK,x);:|T01|>|5|", "", "", "", "", "EDITMSGONLY;"});
    rules();
    Responder responder;
    // Mild pain on its screen: the message only, no sentence.
    responder.answer(Answer::Cancel).answer(Answer::Ok).answer(Answer::Cancel);
    std::int16_t focus = 0;
    RuleCall mild = call();
    // The case holds no values here. The entered "1" is what makes R01, for pain of 1 or 2, hold.
    EXPECT_FALSE(equations::Run_Equation_Warn(focus, "PAIN", "painscr", "1", 0, engine, rules(), mild));
    EXPECT_EQ(responder.shown().back().text, "Warning:\r\n(Pain is mild.)");

    // A rule of EditMode "R" cannot be passed by: an OK box titled "Warning", and true.
    RuleCall age = call();
    EXPECT_TRUE(equations::Run_Equation_Warn(focus, "AGE", "demo", "130", 0, engine, rules(), age));
    EXPECT_EQ(responder.shown().back().buttons, Buttons::Ok);
    EXPECT_EQ(responder.shown().back().title, "Warning");
    EXPECT_EQ(responder.shown().back().text, "Warning:\r\nE07(AGE,x);:|T01|>|120|\r\n(Age above 120.)");

    // The tag without a message leaves the word alone.
    RuleCall work = call();
    EXPECT_FALSE(equations::Run_Equation_Warn(focus, "WORK", "any", "9", 0, engine, rules(), work));
    EXPECT_EQ(responder.shown().back().text, "Warning:");
    // All three queued answers were used, so each of the three runs showed exactly one box.
    EXPECT_EQ(responder.pending(), 0u);

    // Nothing holds: no box, focus left alone.
    RuleCall none = call();
    EXPECT_FALSE(equations::Run_Equation_Warn(focus, "AGE", "demo", "30", 0, engine, rules(), none));
    EXPECT_EQ(focus, 0);
}

TEST_F(RuleRunners, AGridFieldWarnsOnTheValueJustEntered)
{
    rules();
    RuleCall c = call();
    // Two parallel lists describe the current grid row: the entry at an index of one belongs to
    // the same index of the other. PAIN is at index 1 with the value 1.
    c.multarrayfield = {"DOSE", "PAIN"};
    c.multarrayvalue = {"10", "1"};
    Responder responder;
    responder.answer(Answer::Retry);
    std::int16_t focus = 0;
    // The -1 marks a grid field. R05 needs 3, so with the entered 2 it is R06 that holds on this
    // screen and asks.
    EXPECT_TRUE(equations::Run_Equation_Warn(focus, "pain", "other", "2", -1, engine, rules(), c));
    // The runner writes the entered value into the row of the call itself, so the caller sees the
    // change afterwards. DOSE keeps its 10.
    EXPECT_EQ(c.multarrayvalue, (std::vector<std::string>{"10", "2"}));
}

// Names are compared trimmed and without case, so " ROUTE" finds "route" at index 1.
TEST_F(RuleRunners, SetRowValueChangesOnlyTheNamedEntry)
{
    std::vector<std::string> fields{"DOSE ", "route"};
    std::vector<std::string> row{"1", "2"};
    equations::Set_Row_Value(" ROUTE", "IV", fields, row);
    EXPECT_EQ(row, (std::vector<std::string>{"1", "IV"}));
    // FREQ is not among the fields. The row is neither changed nor made longer, so the two lists
    // stay the same length.
    equations::Set_Row_Value("FREQ", "daily", fields, row);
    EXPECT_EQ(row, (std::vector<std::string>{"1", "IV"}));
}

TEST_F(RuleRunners, EveryHoldingSaveRuleStoresItsValueInItsActionField)
{
    // These rows differ in what they save. S1 takes the current time, S2 the stored value of
    // another field, S4 a plain text with its blanks trimmed, and S5 a DERIVED text. S3 needs an
    // empty field, and S2 applies on demo only.
    add({"S1", "ADMIT", "AESAVE", 1, "allall", "E10(ADMIT,x);:|T01|=|ANY|", "LASTSEEN", "VARIABLE=today"});
    add({"S2", "ADMIT", "AESAVE", 2, "demo", "E10(ADMIT,x);:|T01|=|ANY|", "BIRTH", "VARIABLE= dob "});
    add({"S3", "ADMIT", "AESAVE", 3, "allall", "E10(ADMIT,x);:|T01|=||", "NEVER", "1"});
    add({"S4", "ADMIT", "AESAVE", 4, "allall", "E10(ADMIT,x);:|T01|=|ANY|", "FLAG", " Y "});
    add({"S5", "ADMIT", "AESAVE", 5, "allall", "E10(ADMIT,x);:|T01|=|ANY|", "CALC", " DERIVED=AGE*2 "});
    add({"S6", "ADMIT", "OEHOTKEY", 1, "allall", "E10(ADMIT,x);:|T01|=|T|", "ADMIT", "VARIABLE=TODAY"});
    values.fields["DOB"] = " 05/06/1940 ";
    // Fixes the time so that VARIABLE=today gives a known text. The saved value has the time of
    // day as well as the date.
    platform::clock::FixedClock clock(QDateTime(QDate(2026, 12, 26), QTime(8, 1, 2)));

    RecordingTarget target;
    RuleCall c = call();
    // Unlike a search for the first holding rule, a save goes through all of them, so one entered
    // date gives four saves. S3 is passed over because the field is not empty.
    EXPECT_TRUE(equations::Run_Equation_Save("ADMIT", "demo", "12/01/2026", 0, target, engine, rules(), c));
    // DERIVED=AGE*2 is handed on as text and not calculated at this point. Only the blanks around
    // it are gone.
    const std::vector<std::string> expected{"LASTSEEN=12/26/2026 08:01:02", "BIRTH=05/06/1940", "FLAG=Y",
                                            "CALC=DERIVED=AGE*2"};
    EXPECT_EQ(target.saved, expected);
    EXPECT_EQ(target.shown, expected);

    // View-only: shown, never stored; the rule still counts as held.
    RecordingTarget viewing;
    RuleCall viewOnly = call();
    // On the screen "other" S2 does not apply, which leaves the three values of S1, S4 and S5.
    EXPECT_TRUE(equations::Run_Equation_Save("ADMIT", "other", "12/01/2026", -1, viewing, engine, rules(), viewOnly));
    EXPECT_TRUE(viewing.saved.empty());
    EXPECT_EQ(viewing.shown.size(), 3u);

    RecordingTarget nothing;
    RuleCall none = call();
    // The fixture has no AESAVE rule for AGE, so nothing holds and the result is false.
    EXPECT_FALSE(equations::Run_Equation_Save("AGE", "demo", "5", 0, nothing, engine, rules(), none));
    EXPECT_TRUE(nothing.shown.empty());

    // An empty field matches no hot key, though a key that is no date reads as empty beside it.
    add({"S7", "ADMIT", "OEHOTKEY", 2, "allall", "E10(ADMIT,x);:|T01|=|t|", "ADMIT", "VARIABLE=TODAY"});
    for (const char* empty : {"", "GETVALUE"}) {
        SCOPED_TRACE(empty);
        RecordingTarget left;
        RuleCall blank = call();
        equations::Run_Equation_Save("ADMIT", "demo", empty, 0, left, engine, rules(), blank);
        // ADMIT has no stored value, so "" and "GETVALUE" both stand for an empty field. S3
        // compares with nothing and holds, while the rules that ask for ANY value fail.
        EXPECT_EQ(left.saved, std::vector<std::string>{"NEVER=1"});
    }
}

// With "ALL" for field and screen, the rules of several fields and screens are tried in one run.
// AGE at 30 fails X1, PAIN at 9 meets X2, and X3 would hold too but comes later.
TEST_F(RuleRunners, TheFirstHoldingExitRuleOfAnyFieldGivesMessageAndQuestion)
{
    add({"X1", "AGE", "AEEXIT", 1, "demo", "E07(AGE,x);:|T01|>|200|", "AGE", "", "", "Impossible age", ""});
    add({"X2", "PAIN", "AEEXIT", 1, "painscr", "E01(PAIN,={9});:|T01|=|-1|", "PAIN", "", "", "Unknown pain",
         ""});
    add({"X3", "WORK", "AEEXIT", 1, "work", "E07(WORK,x);:|T01|=|0|", "WORK", "", "", "", "EDITMSGONLY;"});
    values.fields["AGE"] = "30";
    values.fields["PAIN"] = "9";
    values.fields["WORK"] = "0";

    RuleCall c = call();
    // Starts with text in it, to show that the runner replaces the message and does not append to
    // it.
    std::string message = "left over";
    std::string question;
    EXPECT_TRUE(equations::Run_Equation_Exitcase("ALL", "ALL", message, "GETVALUE", question, engine, rules(), c));
    // Here the message comes before the equation and has no brackets, the reverse of a warning
    // box.
    EXPECT_EQ(message, "\r\nBecause:\r\nUnknown pain\r\nE01(PAIN,={9});:|T01|=|-1|");
    EXPECT_EQ(question, "PAIN");

    // X2 no longer holds, so X3 answers. It has the tag and no message, which leaves just the
    // opening word.
    values.fields["PAIN"] = "1";
    RuleCall tagOnly = call();
    EXPECT_TRUE(
        equations::Run_Equation_Exitcase("ALL", "ALL", message, "GETVALUE", question, engine, rules(), tagOnly));
    EXPECT_EQ(message, "\r\nBecause:");
    EXPECT_EQ(question, "WORK");

    values.fields["WORK"] = "4";
    RuleCall none = call();
    EXPECT_FALSE(equations::Run_Equation_Exitcase("ALL", "ALL", message, "GETVALUE", question, engine, rules(), none));
    // Without a holding rule the message is cleared, so text from an earlier run cannot be taken
    // for a new reason.
    EXPECT_EQ(message, "");
}

// For SCRLOAD rules the fieldname column holds the name of the screen, matched without case. The
// screenname column plays no part, which the value "elsewhere" shows.
TEST_F(RuleRunners, AScreenIsRefusedByItsHoldingLoadRule)
{
    add({"L1", "painscr", "SCRLOAD", 1, "elsewhere", "E07(AGE,x);:|T01|<|10|"});
    add({"L2", "PAINSCR", "SCRLOAD", 2, "elsewhere", "E07(AGE,x);:|T01|>|60|"});
    add({"L3", "PAINSCR", "AEWARN", 3, "allall", "E07(AGE,x);:|T01|>|0|"});
    values.fields["AGE"] = "70";
    Responder responder;
    responder.answer(Answer::Ok);
    RuleCall c = call(-1);
    // At 70, L1 (below 10) fails and L2 (above 60) holds. True means that the screen must not be
    // loaded.
    EXPECT_TRUE(equations::Run_Equation_Screenload("PainScr", "GETVALUE", engine, rules(), c));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Cannot load this screen because: \r\n(E07(AGE,x);:|T01|>|60|)");
    // Three lines each for L1 and L2. L3 would hold as well, but it is of another kind and is not
    // evaluated.
    EXPECT_EQ(debugarr.size(), 6u);

    values.fields["AGE"] = "30";
    RuleCall loads = call();
    // An age of 30 is neither below 10 nor above 60, so the screen loads and the number of boxes
    // stays at one.
    EXPECT_FALSE(equations::Run_Equation_Screenload("painscr", "GETVALUE", engine, rules(), loads));
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(RuleRunners, WithTheDictionaryARuleIsShownAsASentence)
{
    values.fields["AGE"] = "130";
    dao::Recordset master = dictionary.database().OpenRecordset("MASTER", dao::dbOpenTable);
    RuleCall c = call();
    // This pointer is what switches the wording: the equation E07(AGE,x);:|T01|>|120| is then
    // shown as 'Age' > 120, with the field's title in place of its name.
    c.MASTER = &master;
    c.icd9path = "CANCEL";
    Responder responder;
    responder.answer(Answer::Ok);
    std::int16_t focus = 0;
    EXPECT_TRUE(equations::Run_Equation_Warn(focus, "AGE", "demo", "GETVALUE", 0, engine, rules(), c));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Warning:\r\n 'Age' > 120 \r\n(Age above 120.)");
}

// For OPENSSET rules the fieldname column holds the name of the screen set. At 70, O1 (above 100)
// fails and O2 (above 50) holds. O3 holds too, and its set comes first in the alphabet, so the
// rules are not tried by name.
TEST_F(RuleRunners, TheFirstHoldingOpeningRuleChoosesTheScreenSet)
{
    add({"O1", "Short", "OPENSSET", 1, "allall", "E07(AGE,x);:|T01|>|100|"});
    add({"O2", "Corrections", "OPENSSET", 1, "allall", "E07(AGE,x);:|T01|>|50|"});
    add({"O3", "Admission", "OPENSSET", 1, "allall", "E07(AGE,x);:|T01|>|20|"});
    values.fields["AGE"] = "70";
    std::string screenset = "Originals";
    RuleCall c = call();
    EXPECT_TRUE(equations::Run_Equation_Openscreenset("GETVALUE", screenset, engine, rules(), c));
    EXPECT_EQ(screenset, "Corrections");

    values.fields["AGE"] = "10";
    screenset = "Originals";
    RuleCall none = call();
    EXPECT_FALSE(equations::Run_Equation_Openscreenset("GETVALUE", screenset, engine, rules(), none));
    // The name passed in is left as it was when nothing holds, so a caller can put its default
    // there beforehand.
    EXPECT_EQ(screenset, "Originals");
}

// One RuleCall serves both runs. AGE goes from 70 to 10 between them, and the second result must
// follow the new value and not one kept in the call.
TEST_F(RuleRunners, ARunOverChangedValuesIsNotAnsweredFromTheLastRun)
{
    add({"O1", "Corrections", "OPENSSET", 1, "allall", "E07(AGE,x);:|T01|>|50|"});
    values.fields["AGE"] = "70";
    RuleCall c = call();
    std::string screenset;
    EXPECT_TRUE(equations::Run_Equation_Openscreenset("GETVALUE", screenset, engine, rules(), c));
    values.fields["AGE"] = "10";
    screenset.clear();
    EXPECT_FALSE(equations::Run_Equation_Openscreenset("GETVALUE", screenset, engine, rules(), c));
}

// H1 and H2 apply on every screen and H3 on demo only. A matching key turns the rule's save value
// into the answer: the current time, a stored field or a plain text.
TEST_F(RuleRunners, HotKeysAnswerFromTheirSaveValue)
{
    add({"H1", "ADMIT", "OEHOTKEY", 1, "allall", "E10(ADMIT,x);:|T01|=|T|", "", "VARIABLE=TODAY"});
    add({"H2", "ADMIT", "OEHOTKEY", 2, "allall", "E10(ADMIT,x);:|T01|=|D|", "", "VARIABLE= dob"});
    add({"H3", "ADMIT", "OEHOTKEY", 3, "demo", "E10(ADMIT,x);:|T01|=|N|", "", "01/01/1900"});
    values.fields["DOB"] = "05/06/1940";
    platform::clock::FixedClock clock(QDateTime(QDate(2026, 12, 26), QTime(14, 5, 9)));

    struct Case {
        char key;
        std::string screen;
        bool matched;
        std::string answer;
    };
    // The same N is answered on demo and not on other. A small t does not match T, so keys keep
    // their case. The bar separates the parts of an equation and must not match by accident.
    for (const Case& expected : {Case{'T', "demo", true, "12/26/2026 14:05:09"}, Case{'D', "demo", true, "05/06/1940"},
                                 Case{'N', "demo", true, "01/01/1900"}, Case{'N', "other", false, ""},
                                 Case{'t', "demo", false, ""}, Case{'|', "demo", false, ""}}) {
        // Names the key and the screen in a failure message, since the six cases share the same
        // checks.
        SCOPED_TRACE(std::string(1, expected.key) + " on " + expected.screen);
        RuleCall c = call();
        std::string answer;
        // The field is given in lower case and still finds the rules of ADMIT.
        EXPECT_EQ(equations::Run_Equation_Hotkey(expected.key, "admit", answer, false, 10, expected.screen, rules(), c),
                  expected.matched);
        EXPECT_EQ(answer, expected.answer);
    }

    RuleCall grid = call();
    std::string answer;
    // The same key and screen as the first case above, which gave an answer; only the grid flag
    // differs, and with it set no hot key is tried.
    EXPECT_FALSE(equations::Run_Equation_Hotkey('T', "ADMIT", answer, true, 10, "demo", rules(), grid));
    EXPECT_EQ(answer, "");

    RuleCall traced = call(-1);
    equations::Run_Equation_Hotkey('D', "ADMIT", answer, false, 10, "demo", rules(), traced);
    // H1 is tried and fails, H2 holds and ends the search, so H3 does not appear.
    EXPECT_EQ(debugarr, (std::vector<std::string>{"", "", "H1;False;E10(ADMIT,x);:|T01|=|T|;", "", "",
                                                   "H2;True;E10(ADMIT,x);:|T01|=|D|;"}));
}

// The case-status rule over a one-row case table with the two columns it reads.
class CaseStatus : public RuleRunners {
protected:
    // Can be called several times in one test: the table is created only if it is not there yet,
    // and the old row is deleted first, so the recordset has exactly one row.
    dao::Recordset caseRow(const std::string& admComp, const std::string& corrNum)
    {
        dao::Database& db = dictionary.database();
        db.Execute("CREATE TABLE IF NOT EXISTS KESHROW (QID TEXT, adm_comp TEXT, corr_num TEXT)");
        db.Execute("DELETE FROM KESHROW");
        db.Execute("INSERT INTO KESHROW VALUES ('1', ?, ?)", {dao::Variant(admComp), dao::Variant(corrNum)});
        return db.OpenRecordset("SELECT * FROM KESHROW", dao::dbOpenSnapshot);
    }

    // This rule has no equation. What it says is in the tag, as named sections with one digit for
    // each choice, each closed by ";".
    void statusRule(const std::string& tag)
    {
        add({"CS", "ACTIONRS", "CASESTATUS", 1, "casehead", "", "", "", "", "", tag});
    }
};

// Choice n is stored at index n and index 0 stays false. COMPLETE:01101 therefore gives six
// entries with 2, 3 and 5 set. With adm_comp at N, the ADMISSION section is used and gives two
// entries.
TEST_F(CaseStatus, TheChoicesFollowCompletionAndTheCaseRow)
{
    statusRule("COMPLETE:01101;ADMISSION:1;");
    struct Case {
        std::string admComp;
        bool casecomplete;
        std::vector<bool> options;
    };
    for (const Case& expected : {Case{"Y", true, {false, false, true, true, false, true}},
                                 Case{"Y", false, {false, true, false, false, false, false}},
                                 Case{"N", true, {false, true}}}) {
        SCOPED_TRACE(expected.admComp + (expected.casecomplete ? " complete" : " not complete"));
        dao::Recordset row = caseRow(expected.admComp, "00");
        std::vector<bool> options;
        // Starts at -1 so that the check for 0 shows that the runner resets it.
        std::int16_t exceptStatus = -1;
        EXPECT_TRUE(
            equations::Run_Equation_CaseStatus(options, "1", "0", expected.casecomplete, row, 0, exceptStatus, rules()));
        EXPECT_EQ(options, expected.options);
        EXPECT_EQ(exceptStatus, 0);
    }
}

TEST_F(CaseStatus, InactivationViewOnlyAndFaultyRules)
{
    statusRule("COMPLETE:11;ADMISSION:1");
    dao::Recordset inactivated = caseRow("Y", "99");
    // The entry already there must be replaced: the result is built from the section's two digits
    // alone.
    std::vector<bool> options{true};
    std::int16_t exceptStatus = 0;
    // Works although the ADMISSION section has no closing ";", because a row with adm_comp at Y
    // needs only the COMPLETE section. A corr_num of 99 sets exceptStatus to -1.
    EXPECT_TRUE(equations::Run_Equation_CaseStatus(options, "1", "0", true, inactivated, 0, exceptStatus, rules()));
    EXPECT_EQ(exceptStatus, -1);
    EXPECT_EQ(options, (std::vector<bool>{false, true, true}));

    // View-only reads nothing and changes nothing.
    exceptStatus = 0;
    EXPECT_FALSE(equations::Run_Equation_CaseStatus(options, "1", "0", true, inactivated, -1, exceptStatus, rules()));
    EXPECT_EQ(exceptStatus, 0);
    // Still the three entries of the run before.
    EXPECT_EQ(options.size(), 3u);

    // The admission choices lack their ";": the failure is shown and nothing is filled.
    dao::Recordset admission = caseRow("N", "00");
    Responder responder;
    responder.answer(Answer::Ok);
    options.clear();
    // This row needs the ADMISSION section. The failure shows in the result of false and in the
    // box, and no exception reaches the caller.
    EXPECT_FALSE(equations::Run_Equation_CaseStatus(options, "1", "0", true, admission, 0, exceptStatus, rules()));
    EXPECT_TRUE(options.empty());
    ASSERT_EQ(responder.shown().size(), 1u);
    // Looks only for the name of the section, so the rest of the wording may change without
    // breaking the test.
    EXPECT_NE(responder.shown()[0].text.find("ADMISSION:"), std::string::npos);
}

// The fixture has no CASESTATUS rule, and this test adds none. That is an ordinary false: no
// Responder is set up, as no box is expected.
TEST_F(CaseStatus, NoRuleFillsNothing)
{
    dao::Recordset row = caseRow("Y", "00");
    std::vector<bool> options;
    std::int16_t exceptStatus = 0;
    EXPECT_FALSE(equations::Run_Equation_CaseStatus(options, "1", "0", true, row, 0, exceptStatus, rules()));
    EXPECT_TRUE(options.empty());
}

} // namespace
