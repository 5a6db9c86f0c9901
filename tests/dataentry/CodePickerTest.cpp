/*
 * Drives the ICD9 code picker dialog through simulated keys and clicks and checks what it lists,
 * returns, warns and speaks. The fixture builds a dictionary database in a folder of its own, and
 * nearly all cases go through ask(), which registers a callback for the dialog before making the
 * call that opens it. The callback acts as the user; the call's results come back through
 * variables passed to it, which ask() copies into a struct for the assertions. Message boxes are
 * answered from a queue that has to be filled before the step that raises them. Speech goes
 * through shell state shared between tests, so the fixture resets it afterwards.
 */
#include "../dictionary/KeshModule.h"

#include "dataentry/KORLAicd9code.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"

#include "platform/dao/dao.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Twips.h"

#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>

using dataentry::EditVarCode;
using dataentry::KORLAicd9code;
using platform::ui::Answer;
namespace dao = platform::dao;

namespace {

// GoogleTest builds a new fixture for each test, so the record of message boxes starts empty every
// time. Within one test it keeps growing over successive ask() calls, and the indexes into
// boxes.shown() count from the start of the test.
class CodePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters: file names are appended to this string directly, here and in
        // the tests.
        folder = dictionarytest::keshFolder("picker").string() + "/";
        dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        // Two variables of the same edit type, told apart by their FieldData: "D;" yields the
        // diagnosis picker and "P;" the procedure picker. They are inserted before MASTER is
        // opened as a table below.
        for (const auto& [name, kind] : {std::pair<const char*, const char*>{"TESTDIAGS", "D;"}, {"TESTPROCS", "P;"}}) {
            dictionary.Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, FieldData) VALUES (?, 34, 60, ?)",
                               {std::string(name), std::string(kind)});
        }
        master = dictionary.OpenRecordset("MASTER", dao::dbOpenTable);
        // An index can be set only on a table-type recordset, hence dbOpenTable above.
        master.setIndex("FIELDNAME");
    }
    void TearDown() override
    {
        // The shell state outlives the fixture; a voice left here would make the pickers of later
        // tests speak.
        shell::shellState().SpeechEnabled = 0;
        shell::shellState().SpeechVoice.reset();
        // The recordset belongs to the open database, so it is closed first.
        master.Close();
        dictionary.Close();
    }

    // Inputs of one call, with defaults for the plain case: style 1 takes a single code, style 2
    // shows the selection list and takes several. A maxSelect of 0 sets no limit that two codes
    // would exceed, while 1 refuses them.
    struct Request {
        std::string field = "KESH22";
        std::int16_t style = 1;
        bool setOrRange = false;
        std::string equation;
        std::int16_t maxSelect = 0;
        bool decimal = false;
        std::string filter;
        std::string meds;
    };
    // What the call left behind; shown stays false when the picker gave up before opening its
    // window.
    struct Answered {
        std::string returnCode;
        std::string equation;
        bool shown = false;
    };

    // Asks the picker; the window, when shown, is driven by the action.
    Answered ask(const Request& r, const std::function<void(EditVarCode&)>& action)
    {
        Answered answered;
        // Registered before the call below, which returns only once the picker is finished. The
        // cast to a reference throws if some other window comes up instead of the picker.
        testsupport::whenShown([&](QWidget& shown) {
            answered.shown = true;
            action(dynamic_cast<EditVarCode&>(shown));
        });
        // By default meds points away from the fixture's folder while app points to it, so the
        // tests run on the ICD9.MDB found under app.
        std::string meds = r.meds.empty() ? folder + "nowhere/" : r.meds;
        std::string app = folder;
        std::string field = r.field;
        // A marker no test expects back: it separates a picker that cleared the value to "" from
        // one that never wrote it.
        std::string returnCode = "before";
        std::string mode = "icd9diag";
        std::int16_t style = r.style;
        bool setOrRange = r.setOrRange;
        std::string equation = r.equation;
        std::int16_t maxSelect = r.maxSelect;
        bool decimal = r.decimal;
        std::string help = "keshhelp32.hlp";
        std::string context = "182";
        std::string filter = r.filter;
        // An empty filter takes the entry point without that argument, so both public calls are
        // exercised.
        if (r.filter.empty()) {
            KORLAicd9code().GetICD9Code(meds, master, app, field, returnCode, mode, style, setOrRange, equation,
                                        maxSelect, decimal, help, context);
        } else {
            KORLAicd9code().GetICD9CodeWithFilter(meds, master, app, field, returnCode, mode, style, setOrRange,
                                                  equation, maxSelect, decimal, help, context, filter);
        }
        // A window still open when the action is done is closed by whenShown; run its timer out.
        QCoreApplication::processEvents();
        answered.returnCode = returnCode;
        answered.equation = equation;
        return answered;
    }

    // Sends one key at a time, so the picker reacts to each intermediate text as it would to a
    // typing user.
    static void type(QLineEdit& box, const char* text) { QTest::keyClicks(&box, text); }

    static std::vector<std::string> entries(const QListWidget& list)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < list.count(); ++row) {
            shown.push_back(list.item(row)->text().toStdString());
        }
        return shown;
    }

    // Calling this for rows 0 and 1 is meant to leave both selected in a multi-selection list. The
    // row must exist, because item() returns null outside the list.
    static void choose(QListWidget& list, int row)
    {
        list.setCurrentRow(row);
        list.item(row)->setSelected(true);
    }

    std::string folder;
    dao::Database dictionary;
    dao::Recordset master;
    platform::ui::Responder boxes;
};

TEST_F(CodePicker, ADiagnosisCodeSearchSeeksWithoutThePointAndListsThirty)
{
    std::vector<std::string> listed;
    std::vector<std::string> decimals;
    const Answered a = ask({}, [&](EditVarCode& picker) {
        EXPECT_EQ(picker.windowTitle().toStdString(), "ICD9 Diagnosis Codes");
        EXPECT_FALSE(picker.lstsel().isVisibleTo(&picker)) << "one code: no selection list";
        // The action buttons are indexed 0 for Cancel, 1 for OK and 2 for Clear Value.
        EXPECT_TRUE(picker.Cmdaction(2).isVisibleTo(&picker));
        // A tolerance of 15 twips is one pixel at 96 dpi (1440 / 96), which absorbs rounding
        // between the units.
        EXPECT_NEAR(platform::ui::twipsGeometry(picker).width, 4580, 15);
        type(picker.Txtsearch(0), "250.0");
        // Copied out while the window is open, since its lists are not available once the call has
        // returned. List1 runs parallel to the visible list and holds the codes with their point.
        listed = entries(picker.lstdescs());
        decimals = picker.List1();
        // Saves a picture only when the variable names a folder; otherwise the test writes no
        // image.
        if (const char* shots = std::getenv("QUILLET_SCREENSHOTS")) {
            picker.grab().save(QString::fromStdString(std::string(shots) + "/code-picker.png"));
        }
        // Row 0 is 250.00, so row 1 is the 250.01 expected in the returned text.
        choose(picker.lstdescs(), 1);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
    });
    ASSERT_TRUE(a.shown);
    ASSERT_EQ(listed.size(), 30u);
    EXPECT_EQ(listed[0].substr(0, 7), "250.00\t");
    EXPECT_EQ(decimals[0], "250.00");
    EXPECT_EQ(a.returnCode.substr(0, 9), "(250.01) ");
}

// Typing "E" reaches the letter codes. With no filter some entry must start with E or V; with "EV"
// none may.
TEST_F(CodePicker, FilteredCodesAreNeitherListedNorCounted)
{
    for (const char* filter : {"", "EV"}) {
        SCOPED_TRACE(filter);
        Request r;
        r.filter = filter;
        std::vector<std::string> listed;
        ask(r, [&](EditVarCode& picker) {
            type(picker.Txtsearch(0), "E");
            listed = entries(picker.lstdescs());
            QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
        });
        const bool anyLetter = std::any_of(listed.begin(), listed.end(), [](const std::string& e) {
            return e[0] == 'E' || e[0] == 'V';
        });
        EXPECT_EQ(anyLetter, std::string(filter).empty());
    }
}

TEST_F(CodePicker, SelectedProcedureCodesAreCountedButNotListedAgainAndComeBackInOrder)
{
    Request r;
    r.field = "TESTPROCS";
    r.style = 2;
    r.decimal = true;
    const Answered a = ask(r, [&](EditVarCode& picker) {
        EXPECT_EQ(picker.windowTitle().toStdString(), "ICD9 Procedure Codes");
        type(picker.Txtsearch(0), "81");
        // A failed ASSERT leaves only this lambda, not the test; whenShown then closes the window
        // and the assertions after ask() still run.
        ASSERT_EQ(picker.lstdescs().count(), 30);
        choose(picker.lstdescs(), 2);
        // cmdmove(0) moves the chosen entries to the selection list, cmdmove(1) moves them back.
        QTest::mouseClick(&picker.cmdmove(0), Qt::LeftButton);
        ASSERT_EQ(entries(picker.lstsel()).size(), 1u);
        EXPECT_EQ(entries(picker.lstsel())[0].substr(0, 5), "8151\t");
        // List2 does for the selection list what List1 does for the search list: 8151 is
        // displayed, 81.51 is kept beside it.
        EXPECT_EQ(picker.List2(), (std::vector<std::string>{"81.51"}));
        // Emptying the box and typing again forces a new search, now with 8151 already selected.
        // It still uses up one of the 30 places, leaving 29 rows.
        picker.Txtsearch(0).clear();
        type(picker.Txtsearch(0), "81");
        EXPECT_EQ(picker.lstdescs().count(), 29) << "the selected code is counted, not listed";

        picker.Txtsearch(0).clear();
        type(picker.Txtsearch(0), "9");
        choose(picker.lstsel(), 0);
        QTest::mouseClick(&picker.cmdmove(1), Qt::LeftButton);
        // The returned entry is placed by its code and not appended, and List1 must receive it at
        // the same row or the two lists would no longer match.
        EXPECT_EQ(picker.lstdescs().item(0)->text().toStdString().substr(0, 5), "8151\t")
            << "back in code order, before the 9 codes";
        EXPECT_EQ(picker.List1()[0], "81.51");
        choose(picker.lstdescs(), 0);
        choose(picker.lstdescs(), 1);
        QTest::mouseClick(&picker.cmdmove(0), Qt::LeftButton);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
    });
    // Several codes come back as one text, one per line, separated by CR LF. Rows 0 and 1 were
    // 81.51 and 93.01, and the later one leads.
    const std::size_t lineEnd = a.returnCode.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(a.returnCode.substr(0, 8), "(93.01) ") << "from the last selected to the first";
    EXPECT_EQ(a.returnCode.substr(lineEnd + 2, 8), "(81.51) ");
}

TEST_F(CodePicker, IncompleteChoicesKeepThePickerOpenWithTheirMessages)
{
    // One answer is queued per expected box, ahead of the click that raises it.
    boxes.answer(Answer::Ok);
    const Answered single = ask({}, [&](EditVarCode& picker) {
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
    });
    EXPECT_EQ(single.returnCode, "CANCEL");

    Request r;
    r.field = "TESTDIAGS";
    r.style = 2;
    r.maxSelect = 1;
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    const Answered several = ask(r, [&](EditVarCode& picker) {
        // Nothing is selected yet, which gives the first of the two messages; moving two codes
        // over then exceeds the maxSelect of 1 and gives the other.
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        type(picker.Txtsearch(0), "2500");
        choose(picker.lstdescs(), 0);
        choose(picker.lstdescs(), 1);
        QTest::mouseClick(&picker.cmdmove(0), Qt::LeftButton);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
    });
    // One box from the single-code picker plus two from the multiple one.
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "Please select a code.");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[1].text, "Please select a code or description.");
    EXPECT_EQ(boxes.shown()[2].text, "Please select only 1 code(s) or description(s).");
    EXPECT_EQ(several.returnCode, "CANCEL");

    // Clearing needs no selection and raises no message; it returns an empty value, unlike Cancel,
    // which returns the word CANCEL.
    const Answered cleared = ask({}, [&](EditVarCode& picker) { QTest::mouseClick(&picker.Cmdaction(2), Qt::LeftButton); });
    EXPECT_EQ(cleared.returnCode, "");
}

TEST_F(CodePicker, SetsAndRangesBecomeTokensAndTokensSelections)
{
    Request r;
    r.field = "TESTDIAGS";
    r.style = 2;
    r.setOrRange = true;
    // The incoming token wears braces, while the displayed and returned ones do not. Its S form
    // opens the picker with option 0, the set, checked and both codes already selected.
    r.equation = "{D#S!25000,25001}";
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    const Answered a = ask(r, [&](EditVarCode& picker) {
        EXPECT_TRUE(picker.FrmGroup().isVisibleTo(&picker));
        EXPECT_EQ(picker.lstoptcodes().text().toStdString(), "D#S!25000,25001");
        ASSERT_EQ(picker.lstsel().count(), 2);
        EXPECT_TRUE(picker.optsetrange(0).isChecked());
        // Option 1 is the range. Moving 25001 back leaves only 25000, so OK is refused for want of
        // a second code.
        picker.optsetrange(1).setChecked(true);
        choose(picker.lstsel(), 1);
        QTest::mouseClick(&picker.cmdmove(1), Qt::LeftButton);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        // The search for 2490 puts 250.01 in row 0, as the final token shows. As a range the pair
        // is refused and the picker stays open; switched back to a set, the same pair is accepted.
        type(picker.Txtsearch(0), "2490");
        choose(picker.lstdescs(), 0);
        QTest::mouseClick(&picker.cmdmove(0), Qt::LeftButton);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        picker.optsetrange(0).setChecked(true);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
    });
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "A range requires the selection of two codes");
    EXPECT_EQ(boxes.shown()[1].text, "Second code must be greater than first code");
    EXPECT_EQ(a.equation, "D#S!25000,250.01");
}

TEST_F(CodePicker, WithoutItsVariableOrItsFileThePickerCancels)
{
    Request unknown;
    unknown.field = "NOSUCHITEM";
    // An unknown variable cancels without a window and without a message: the single box counted
    // at the end belongs to the missing file.
    const Answered a = ask(unknown, [](EditVarCode&) {});
    EXPECT_FALSE(a.shown);
    EXPECT_EQ(a.returnCode, "CANCEL");

    // The message names the file under the app folder, although meds was a different path.
    std::filesystem::remove(folder + "ICD9.MDB");
    boxes.answer(Answer::Ok);
    const Answered b = ask({}, [](EditVarCode&) {});
    EXPECT_FALSE(b.shown);
    EXPECT_EQ(b.returnCode, "CANCEL");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot find file " + folder +
                                         "ICD9.MDB.  Reinstall from the installation diskette or copy from another "
                                         "location.");
}

// Diagnosis codes take the point after three characters, or after four when they start with E;
// procedure codes take it after two. A code of exactly that length still gets a trailing point
// (436 gives "436."), a shorter one is left alone (25), and blanks give an empty string.
TEST(CodeFormat, ThePointStandsWhereTheKindPutsIt)
{
    struct Case {
        const char* code;
        const char* kind;
        const char* formatted;
    };
    for (const Case& c : {Case{"25000", "D", "250.00"}, Case{"436", "D", "436."}, Case{"E8809", "D", "E880.9"},
                          Case{"E880", "D", "E880."}, Case{"V1254", "D", "V12.54"}, Case{"8151", "P", "81.51"},
                          Case{"81", "P", "81."}, Case{"  ", "D", ""}, Case{"25", "D", "25"}}) {
        EXPECT_EQ(EditVarCode::format_code(c.code, c.kind), c.formatted) << c.code;
    }
}

TEST_F(CodePicker, WithSpeechOnEachControlSpeaksItsPrompt)
{
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechVoice = platform::speech::createVoice();
    // -1 switches speech on, 0 off.
    shell::shellState().SpeechEnabled = -1;
    using Step = std::function<void(EditVarCode&)>;
    // Turns a function that picks a control into a step that focuses it. The pickers passed in
    // spell out QWidget& as their return type, since plain deduction would drop the reference and
    // try to copy the widget.
    auto focus = [](auto pick) { return [pick](EditVarCode& p) { pick(p).setFocus(Qt::TabFocusReason); }; };
    auto clickRow = [](int row) {
        return [row](EditVarCode& p) {
            QListWidget& list = p.lstdescs();
            // Item views take mouse events on their viewport, and visualItemRect gives its
            // rectangle in that viewport's coordinates.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
        };
    };
    struct Case {
        std::string name;
        std::int16_t style;
        std::string typed; // searched for on the code before the step
        Step step;
        std::string spoken; // "@" stands for the clicked entry
    };
    const Case cases[] = {
        {"code search", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.Txtsearch(0); }),
         "Enter  I C D 9 code to search for. "},
        {"description search", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.Txtsearch(1); }),
         "Enter  text to search I C D 9 list for. "},
        {"code search with its text", 1, "250.0",
         [](EditVarCode& p) {
             // Leaving the box and coming back produces a fresh focus event with the text already
             // in it, so the prompt includes the value.
             p.Txtsearch(1).setFocus();
             p.Txtsearch(0).setFocus();
         },
         "Enter  I C D 9 code to search for.  value is 250.0"},
        {"empty list", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.lstdescs(); }),
         "No ICD9 codes are listed"},
        {"list without a choice", 1, "250.0", focus([](EditVarCode& p) -> QWidget& { return p.lstdescs(); }),
         "Scroll up or down to select an ICD9 code. No ICD9 code currently selected."},
        {"clicked entry", 1, "250.0", clickRow(2), "Scroll up or down to select an ICD9 code. Currently selected ICD9: @ "},
        {"OK", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.Cmdaction(1); }), "OK"},
        {"Cancel", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.Cmdaction(0); }), "Cancel"},
        {"Clear Value", 1, "", focus([](EditVarCode& p) -> QWidget& { return p.Cmdaction(2); }), "Clear Value"},
        {"move right", 2, "", focus([](EditVarCode& p) -> QWidget& { return p.cmdmove(0); }), ">>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Request r;
        r.style = c.style;
        std::vector<std::string> spoken;
        std::string entry;
        ask(r, [&](EditVarCode& picker) {
            if (!c.typed.empty()) {
                picker.Txtsearch(0).setFocus();
                type(picker.Txtsearch(0), c.typed.c_str());
                // Row 2 is also the row clickRow(2) clicks, so this text can replace the "@" in
                // the expected sentence.
                entry = picker.lstdescs().item(2)->text().toStdString();
            }
            // The focus comes from elsewhere: the description search, or the code search for it.
            (c.name == "description search" ? picker.Txtsearch(0) : picker.Txtsearch(1)).setFocus();
            // Typing and the focus change above may already have spoken; only what the step itself
            // causes should count.
            voice.clear();
            c.step(picker);
            // Read before Cancel is clicked, because that button has a prompt of its own.
            spoken = voice.spokenTexts();
            QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
        });
        std::string expected = c.spoken;
        if (const std::size_t at = expected.find('@'); at != std::string::npos) {
            expected.replace(at, 1, entry);
        }
        ASSERT_FALSE(spoken.empty());
        // A step can cause more than one utterance, so the last one is compared.
        EXPECT_EQ(spoken.back(), expected);
    }

    // F1 tells where the help file is.
    boxes.answer(Answer::Ok);
    ask({}, [&](EditVarCode& picker) {
        picker.Txtsearch(0).setFocus();
        QTest::keyClick(&picker.Txtsearch(0), Qt::Key_F1);
        QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
    });
    // The count of one also shows that none of the spoken cases above raised a message box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, shell::GetSAPIHelpFileMsg());

    // Silent with speech off.
    shell::shellState().SpeechEnabled = 0;
    voice.clear();
    ask({}, [&](EditVarCode& picker) {
        picker.Txtsearch(0).setFocus();
        picker.lstdescs().setFocus();
        QTest::keyClick(&picker.Txtsearch(0), Qt::Key_F1);
        QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
    });
    EXPECT_TRUE(voice.spokenTexts().empty());
    // No answer was queued for this round: with speech off, F1 must not add a box to the one
    // already recorded.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
