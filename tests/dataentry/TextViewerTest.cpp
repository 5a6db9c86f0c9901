/*
 * Tests the window that shows help, notes, reports and news, in its modes 1 to 6 and in its two
 * kinds. The call that shows the window does not return until it closes, so each test first
 * registers what is to be done with it. The window is reached through ViewText or through the
 * field help calls, which take their text from the dictionary or open a help file. The speech
 * tests record what is spoken as the focus moves. Speech settings and queued box answers are
 * shared state that has to be set before the window is shown.
 */
#include "WindowFixture.h"

#include "dataentry/KORLADELookups.h"
#include "dataentry/share_dataentry.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/frmViewText.h"

#include "platform/dao/dao.h"
#include "platform/help/Help.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"

#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
using shell::frmViewText;
namespace dao = platform::dao;

namespace {

// Works byte by byte, for plain ASCII paths. The lambda takes an unsigned char because toupper is
// undefined for negative values.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

class TextViewer : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        useCase("000001-00001");
        // The field help tests pass the first of the open case's recordsets, so the case must be
        // open.
        ASSERT_TRUE(open());
    }

    // Shows the viewer; the action runs on it once shown, then its Close button is pressed.
    std::string view(const std::string& text, const std::string& title, std::int16_t mode,
                     const std::function<void(frmViewText&)>& action,
                     frmViewText::Kind kind = frmViewText::Kind::Program, const std::string& app = {})
    {
        // Registered before ViewText, which returns only after the window has closed. The captured
        // references stay valid because the action runs inside this call.
        testsupport::whenShown([&](QWidget& shown) {
            // Casting to a reference throws if some other window comes up, so the wrong window
            // cannot pass unnoticed.
            auto& viewer = dynamic_cast<frmViewText&>(shown);
            action(viewer);
            // An action may already have closed the viewer itself, and then there is nothing left
            // to press.
            if (viewer.isVisible()) {
                QTest::mouseClick(&viewer.cmdView(0), Qt::LeftButton);
            }
        });
        // Without a folder of its own the viewer works on the test's folder, where the dictionary
        // is.
        return shell::ViewText(text, title, mode, app.empty() ? folder : app, kind);
    }

    // Opens the dictionary anew for each call, so it reads what is stored and not what a viewer
    // holds. A SYSTEM table without rows gives an empty string.
    std::string systemTag()
    {
        dao::Database db = dao::OpenDatabase(folder + "KESHDICT.MDB", false, true);
        dao::Recordset rows = db.OpenRecordset("SELECT tag FROM SYSTEM", dao::dbOpenSnapshot);
        return rows.EOF_() ? std::string() : rows.Fields(0).Value().toString();
    }

    // Binary mode keeps the line ends as written; text mode on Windows would turn each line feed
    // of a CR LF pair into another pair. The temporary stream closes at the end of the statement,
    // so the file is complete before the viewer reads it.
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(folder + name, std::ios::binary) << text; }
};

TEST_F(TextViewer, EachModeShowsItsPartsAndGivesItsResult)
{
    struct Case {
        std::int16_t mode;
        // Modes 2 and 4 have a fixed caption and put the given title in the upper box. Modes 1 and
        // 5 use the title as the caption.
        std::string caption;
        bool upperPart;
        bool copy;
        // The text is replaced in each mode, but only modes 4 and 5 hand it back. Modes 1 and 2
        // return an empty string whatever was typed.
        std::string result;
    };
    for (const Case& c : {Case{1, "A title", false, false, ""}, Case{2, "Variable Help", true, false, ""},
                          Case{4, "Notes Screen", true, true, "typed"}, Case{5, "A title", false, false, "typed"}}) {
        SCOPED_TRACE(c.mode);
        std::string caption;
        bool upperPart = false;
        bool copy = false;
        bool print = false;
        const std::string result = view("the text", "A title", c.mode, [&](frmViewText& viewer) {
            caption = viewer.windowTitle().toStdString();
            upperPart = viewer.Text1().isVisibleTo(&viewer);
            copy = viewer.cmdView(4).isVisibleTo(&viewer);
            print = viewer.cmdView(3).isVisibleTo(&viewer);
            EXPECT_EQ(viewer.Text2().toPlainText().toStdString(), "the text");
            EXPECT_FALSE(viewer.cmdView(1).isVisibleTo(&viewer));
            viewer.Text2().setPlainText("typed");
            screenshot(viewer, "viewer-mode-" + std::to_string(c.mode));
        });
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(upperPart, c.upperPart);
        EXPECT_EQ(copy, c.copy);
        EXPECT_TRUE(print) << "Print is offered while speech is off";
        EXPECT_EQ(result, c.result);
    }
}

// The title argument fills the scratch pad in this mode. Copy puts it on a new line behind the
// notes, so x and abc give x, CR LF, abc, and the cursor is left at the end for further typing.
TEST_F(TextViewer, CopyAddsTheScratchPadToTheNotes)
{
    const std::string result = view("x", "abc", 4, [](frmViewText& viewer) {
        QTest::mouseClick(&viewer.cmdView(4), Qt::LeftButton);
        EXPECT_EQ(viewer.Text2().textCursor().position(), viewer.Text2().toPlainText().size());
    });
    EXPECT_EQ(result, "x\r\nabc");
}

TEST_F(TextViewer, AReportFileIsShownLockedOrFoundMissing)
{
    writeFile("REPORT.TXT", "line one\r\nline two\r\n");
    std::string shown;
    bool locked = false;
    // In this mode the title argument carries the file's path and the text argument stays empty.
    view("", folder + "REPORT.TXT", 3, [&](frmViewText& viewer) {
        EXPECT_EQ(viewer.windowTitle().toStdString(), "View Report");
        shown = viewer.Text2().toPlainText().toStdString();
        locked = viewer.Text2().isReadOnly();
        EXPECT_TRUE(viewer.Label4().isVisibleTo(&viewer));
        EXPECT_EQ(viewer.Label3().text(), QString::fromUtf8("\u2191 \u2193"));
        const QLabel& hint = viewer.Label4();
        EXPECT_TRUE(hint.wordWrap());
        // Compares the height the wrapped text needs at its present width with the height the
        // label has.
        EXPECT_LE(hint.heightForWidth(hint.width()), hint.height()) << "the key hint is cut off";
    });
    // The text box gives back single line feeds, although the file holds CR LF.
    EXPECT_EQ(shown, "line one\nline two\n");
    EXPECT_TRUE(locked);

    // The answer is queued first, because the warning comes up while the window is being shown.
    boxes.answer(Answer::Ok);
    bool textShown = true;
    view("", folder + "missing.txt", 3, [&](frmViewText& viewer) {
        EXPECT_EQ(viewer.windowTitle().toStdString(), "View Report");
        textShown = viewer.Text2().isVisibleTo(&viewer);
    });
    EXPECT_FALSE(textShown);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The message gives the path in upper case, hence the conversion here. The window itself still
    // opens, with its text box hidden.
    EXPECT_EQ(boxes.shown()[0].text, "File not found: " + upper(folder + "missing.txt"));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
}

TEST_F(TextViewer, TheOptOutIsWrittenOnceAndTakenBack)
{
    writeFile("WHATSNEW.TXT", "news\r\n");
    // Returns an action that ticks or clears the box. The value is captured by copy, since the
    // outer lambda's parameter is gone when the action runs.
    auto tick = [](bool on) {
        return [on](frmViewText& viewer) {
            EXPECT_TRUE(viewer.chkdonotshow().isVisibleTo(&viewer));
            viewer.chkdonotshow().setChecked(on);
        };
    };
    view(folder + "WHATSNEW.TXT", "What's New", 6, tick(true));
    view(folder + "WHATSNEW.TXT", "What's New", 6, tick(true));
    const std::string tag = systemTag();
    // The first and the last occurrence are the same when the mark was stored once. Both would
    // also be equal if it were absent, which the next check rules out.
    EXPECT_EQ(tag.find("DONTSHOW;"), tag.rfind("DONTSHOW;"));
    EXPECT_NE(tag.find("DONTSHOW;"), std::string::npos);
    view(folder + "WHATSNEW.TXT", "What's New", 6, tick(false));
    EXPECT_EQ(systemTag().find("DONTSHOW"), std::string::npos);

    // Without a dictionary in the folder the failure is told once and the window closes.
    const std::string elsewhere = folder + "empty/";
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere + "WHATSNEW.TXT") << "news";
    boxes.answer(Answer::Ok);
    bool closed = false;
    view(elsewhere + "WHATSNEW.TXT", "What's New", 6,
         [&](frmViewText& viewer) {
             viewer.chkdonotshow().setChecked(true);
             // Closes the window inside the action, so the test can see that a failed write does
             // not keep it open. The helper then finds it closed and does not press the button
             // again.
             QTest::mouseClick(&viewer.cmdView(0), Qt::LeftButton);
             closed = !viewer.isVisible();
         },
         frmViewText::Kind::Program, elsewhere);
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Your choice could not be stored in " + elsewhere + "KESHDICT.MDB.");
}

TEST_F(TextViewer, TheLookupLibrarysCopyShowsFilesApartAndOffersHelp)
{
    writeFile("REPORT.TXT", "one\r\n");
    // With speech on, the program's own viewer hides Print. This kind must still show it, so the
    // setting is what makes the check count.
    shell::shellState().SpeechEnabled = -1;
    bool apart = false;
    bool print = false;
    view("", folder + "REPORT.TXT", 3,
         [&](frmViewText& viewer) {
             // This kind puts a report into a separate display and hides the box the program's own
             // viewer uses for it.
             apart = viewer.filedisplay().isVisibleTo(&viewer) && !viewer.Text2().isVisibleTo(&viewer);
             print = viewer.cmdView(3).isVisibleTo(&viewer);
         },
         frmViewText::Kind::LookupLibrary);
    // Switched off before the checks, because the shell state is shared with what runs later.
    shell::shellState().SpeechEnabled = 0;
    EXPECT_TRUE(apart);
    EXPECT_TRUE(print) << "whatever the speech setting";
    bool help = false;
    view("text", "title", 2, [&](frmViewText& viewer) { help = viewer.cmdView(1).isVisibleTo(&viewer); },
         frmViewText::Kind::LookupLibrary);
    // The first test finds the same button hidden in the program's own viewer.
    EXPECT_TRUE(help);
}

TEST_F(TextViewer, FieldHelpComesFromTheDictionaryOrItsHelpFile)
{
    auto& s = dataEntryState();
    dao::Recordset& master = s.DAO_RS.at(0);
    // First without the dictionary's help file.
    std::filesystem::remove(folder + "KESHdict.hlp");
    std::string text;
    // With 99 the text is only filled in and no window opens. With 0, as below, the help is shown.
    EXPECT_TRUE(DES_fillhelp("kesh12", 99, master, text).toBool());
    EXPECT_FALSE(text.empty()) << "the help text of the item";

    std::string shown;
    // An unknown item asked for with 0 brings up a viewer with a fixed text, so the action that
    // closes it must be registered first.
    testsupport::whenShown([&](QWidget& window) {
        auto& viewer = dynamic_cast<frmViewText&>(window);
        shown = viewer.Text2().toPlainText().toStdString();
        QTest::mouseClick(&viewer.cmdView(0), Qt::LeftButton);
    });
    EXPECT_FALSE(DES_fillhelp("NOSUCH", 0, master, text).toBool());
    EXPECT_EQ(shown, "No Help Available for item");

    std::string screenText;
    s.SessionOpenScreenset = "HEADKESH";
    // The TAB prefix asks for the help of a screen instead of a field, and the open screen set is
    // named beforehand.
    EXPECT_TRUE(DES_fillhelp("TABcasehead", 99, master, screenText).toBool());
    EXPECT_EQ(screenText, "Choose the status of the assessment, then press Exit Data Entry.");

    // With the dictionary's help file the item opens at its keyword.
    std::ofstream(folder + "KESHdict.hlp") << "@title KESH dictionary\n@topic 1 Contents\n<p>All.</p>\n"
                                              "@topic 2 Admission date\n@keywords KESH12\n<p>The date.</p>\n";
    // The item is asked for in lower case and found under the keyword KESH12, which belongs to
    // topic 2.
    EXPECT_TRUE(DES_fillhelp("kesh12", 0, master, text).toBool());
    platform::help::HelpViewer* viewer = platform::help::findViewer(folder + "KESHdict.hlp");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->page().contextId, 2);
    viewer->close();
    // Qt carries out a deferred delete only when its event is delivered, and no event loop runs
    // here. Without this the closed viewer could still be found and the last check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::string still;
    EXPECT_TRUE(DES_fillhelp("kesh12", 99, master, still).toBool());
    EXPECT_EQ(still, text);
    EXPECT_EQ(platform::help::findViewer(folder + "KESHdict.hlp"), nullptr) << "99 shows nothing";
}

TEST_F(TextViewer, HtmlHelpTopicsAreRoutedByScreen)
{
    auto& s = dataEntryState();
    s.goptions->help_specific_file = "KESH.CHM";
    std::ofstream(folder + "KESH.CHM") << "@title KESH\n@topic 1 Contents\n<p>All.</p>\n@topic 1001 Header\n<p>h</p>\n"
                                          "@topic 1005 Admission header\n<p>a</p>\n";
    {
        dao::Database db = dao::OpenDatabase(folder + "KESHDICT.MDB");
        // The tag is a list of pairs, each made of a screen name and the key of another row, ended
        // by a semicolon.
        db.Execute("UPDATE HTMLHELP SET tag = 'admit:ADMHEAD;medical:NOSUCHKEY;' WHERE fieldname = 'KESHHEAD'");
        db.Execute("INSERT INTO HTMLHELP (fieldname, HTMLHelpID, tag) VALUES ('ADMHEAD', 1005, '')");
        db.Close();
    }
    struct Case {
        std::string screen;
        std::optional<std::int32_t> topic;
    };
    // The screen ident is not in the tag, so the item's own topic 1001 opens. The screen admit
    // leads to the ADMHEAD row and its topic 1005. The key for medical has no row, so no viewer
    // opens at all, not even at topic 1001.
    for (const Case& c : {Case{"ident", 1001}, Case{"admit", 1005}, Case{"medical", std::nullopt}}) {
        SCOPED_TRACE(c.screen);
        std::string text;
        const platform::automation::Variant result =
            KORLADELookups().ViewHelp2("TABKESHHEAD", 0, s.DAO_RS.at(0), text, folder, "keshhelp32.hlp", "170",
                                       s.goptions, c.screen);
        EXPECT_TRUE(result.isEmpty()) << "HTML help answers nothing";
        platform::help::HelpViewer* viewer = platform::help::findViewer(folder + "KESH.CHM");
        if (c.topic) {
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->page().contextId, c.topic);
            viewer->close();
            // Removes the closed viewer at once, so that the next pass does not find the one from
            // this pass.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_EQ(viewer, nullptr) << "a second key without a row shows nothing";
        }
    }
}

// ---- Spoken prompts ------------------------------------------------------------------------

class TextViewerSpeech : public TextViewer {
protected:
    void SetUp() override
    {
        TextViewer::SetUp();
        shell::shellState().SpeechVoice = platform::speech::createVoice();
        shell::shellState().SpeechEnabled = -1;
    }
    void TearDown() override
    {
        // The shared voice is released before the base class tears down and while the recorder
        // member still exists.
        shell::shellState().SpeechVoice.reset();
        TextViewer::TearDown();
    }
    // As a member it is constructed before SetUp creates the voice, and it lasts until after
    // TearDown has released it.
    platform::speech::VoiceRecorder voice;
};

TEST_F(TextViewerSpeech, EachControlSpeaksItsPromptOnFocusOrClick)
{
    writeFile("REPORT.TXT", "line one\r\n");
    const std::string report = folder + "REPORT.TXT";
    using Control = std::function<QWidget&(frmViewText&)>;
    // The return type is written out because a lambda would otherwise return by value, and widgets
    // cannot be copied.
    const Control text1 = [](frmViewText& v) -> QWidget& { return v.Text1(); };
    const Control text2 = [](frmViewText& v) -> QWidget& { return v.Text2(); };
    const Control close = [](frmViewText& v) -> QWidget& { return v.cmdView(0); };
    const Control copy = [](frmViewText& v) -> QWidget& { return v.cmdView(4); };
    const Control optOut = [](frmViewText& v) -> QWidget& { return v.chkdonotshow(); };
    struct Case {
        std::int16_t mode;
        std::string text;
        std::string title;
        Control control;
        bool click;
        std::string spoken;
    };
    // What is spoken joins the control's prompt and its content. In mode 4 the words "value is"
    // are spoken only when the box holds text: "old notes" is read out after them, while an empty
    // box gives the prompt alone.
    const Case cases[] = {
        {1, "the text", "A title", text2, false, "Definition of Data::the text"},
        {1, "the text", "A title", close, false, "Close"},
        {2, "its meaning", "KESH12", text1, false, "Current Variable:KESH12"},
        {2, "its meaning", "KESH12", text2, false, "Definition:its meaning"},
        {3, "", report, text2, false, "View Report:line one\n"},
        {4, "old notes", "pad", text1, false, "Enter  scratch pad text to copy  value is pad"},
        {4, "old notes", "pad", text2, false, "Enter  notes  value is old notes"},
        {4, "", "", text2, false, "Enter  notes "},
        {4, "old notes", "pad", copy, false, "Copy following scratch pad text to notes: pad"},
        {5, "plain", "A title", text2, false, "Definition of Data::plain"},
        {6, report, "What's New", text2, false, "What's New:line one\n"},
        {6, report, "What's New", optOut, false, "Select Don't show this to me again. unchecked"},
        {6, report, "What's New", optOut, true, "Select Don't show this to me again. checked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.spoken);
        std::vector<std::string> spoken;
        // Starts as true, so the check after the call fails if the action never ran.
        bool print = true;
        view(c.text, c.title, c.mode, [&](frmViewText& viewer) {
            print = viewer.cmdView(3).isVisibleTo(&viewer);
            // A control that already has the focus gets no new focus event and would stay silent.
            // The focus is therefore put on Close first, or on the text box when Close is the
            // control under test.
            QWidget& control = c.control(viewer);
            // The focus comes from another control.
            (&control == &viewer.cmdView(0) ? static_cast<QWidget&>(viewer.Text2()) : viewer.cmdView(0)).setFocus();
            // Drops what was spoken while the window opened and the focus was being placed.
            voice.clear();
            if (c.click) {
                QTest::mouseClick(&control, Qt::LeftButton);
            } else {
                control.setFocus(Qt::TabFocusReason);
            }
            spoken = voice.spokenTexts();
            if (c.mode == 6) {
                // Leave the stored opt-out as it was.
                viewer.chkdonotshow().setChecked(false);
            }
        });
        EXPECT_FALSE(print) << "no Print with speech on";
        ASSERT_FALSE(spoken.empty());
        // Only the last text counts: a click on the opt-out box can speak on focus as well as on
        // the change, and the final prompt must give the new state.
        EXPECT_EQ(spoken.back(), c.spoken);
    }
}

TEST_F(TextViewerSpeech, F1TellsWhereTheHelpFileIsAndTheLookupLibrarysCopyIsSilent)
{
    boxes.answer(Answer::Ok);
    view("the text", "A title", 1, [&](frmViewText& viewer) {
        viewer.Text2().setFocus();
        voice.clear();
        // F1 brings up a message box while speech is on, answered by the Ok queued above. Its text
        // is spoken too, followed by the words for the button.
        QTest::keyClick(&viewer.Text2(), Qt::Key_F1);
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, shell::GetSAPIHelpFileMsg());
    const std::vector<std::string> spoken = voice.spokenTexts();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.front(), shell::GetSAPIHelpFileMsg() + ". ok to continue");

    voice.clear();
    // Speech is still on here, so the silence comes from the kind of viewer and not from the
    // setting.
    view("the text", "A title", 2,
         [&](frmViewText& viewer) {
             viewer.Text1().setFocus();
             viewer.Text2().setFocus();
             viewer.cmdView(0).setFocus();
             QTest::keyClick(&viewer.Text2(), Qt::Key_F1);
         },
         frmViewText::Kind::LookupLibrary);
    EXPECT_TRUE(voice.spokenTexts().empty());
    // The boxes are counted over the whole test, so the count staying at one means this F1 raised
    // none.
    EXPECT_EQ(boxes.shown().size(), 1u) << "no note on F1";

    // The last part goes back to the program's own viewer with speech off, the other case in which
    // focus changes and F1 must do nothing.
    shell::shellState().SpeechEnabled = 0;
    view("the text", "A title", 4, [&](frmViewText& viewer) {
        viewer.Text1().setFocus();
        viewer.Text2().setFocus();
        QTest::keyClick(&viewer.Text2(), Qt::Key_F1);
    });
    EXPECT_TRUE(voice.spokenTexts().empty()) << "silent with speech off";
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
