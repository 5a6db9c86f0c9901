/*
 * Drives the data-entry window through its menu bar, its button bar and its command dispatcher,
 * and checks what comes out: hook calls, message boxes, help viewers, printed pages and stored
 * columns. A recording hook object stands where a module's own hook would be and shares one static
 * script with the tests, which read its calls and tell it to fail or to end data entry. Tests set
 * options and stored values, start the window on one case, run a command and close the window
 * again. Replies to modal dialogs are queued before the command that opens them, because the
 * command does not return until the dialog has closed.
 */
#include "WindowFixture.h"

#include "dataentry/basSaveCase.h"

#include "shell/frmViewText.h"

#include "platform/clock/FixedClock.h"
#include "platform/help/Help.h"
#include "platform/ui/PrinterDialog.h"

#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;

namespace {

const std::string qid = "000001-00001";

// Works in both directions: the hook appends to calls, while the two flags, set by a test
// beforehand, decide how the next menu call ends.
struct MenuScript {
    std::vector<std::string> calls;
    bool exitMainForm = false;
    bool throws = false;
};

// The registry creates the instance from its id, so a test holds no pointer to it. Whatever passes
// between the two goes through the static script.
class MenuHooks : public KORLAGeneralFunctions {
public:
    // One object for the whole process, which therefore outlives a single test; SetUp puts a fresh
    // one in its place so that calls and flags do not leak from one test to the next.
    static MenuScript& script()
    {
        static MenuScript instance;
        return instance;
    }
    void GeneralMenuCall(bool& exit_mainform, QWidget* mainform, std::int16_t&, HookArguments& a) override
    {
        // Recorded before the throw below, so a failing call is still seen. A call for HIPPS with
        // a main form gives "Menu:HIPPS:window"; with a null form the last part is missing.
        script().calls.push_back("Menu:" + a.function_option + (mainform != nullptr ? ":window" : ""));
        if (script().throws) {
            throw std::runtime_error("the menu hook failed");
        }
        // Not reached when the script throws, so throws wins over exitMainForm if both are set.
        exit_mainform = script().exitMainForm;
    }
    void GeneralAboutBoxCall(HookArguments& a) override
    {
        // The time is part of the entry, so a test that compares it has to hold the clock still.
        script().calls.push_back("About:" + a.function_option + ":" + a.goptions->totcumtime.toStringOrEmpty());
    }
};

constexpr const char* menuHooksId = "quillettest.MenuHooks";

// The contents page is topic 10 and the first topic is 1, deliberately different numbers: the
// context id of the opened page then tells which way the file was opened.
const char* const helpText = "@title Test help\n@contents 10\n@topic 10 Contents\n<p>All topics.</p>\n"
                             "@topic 1 First\n@keywords KESH12\n<p>The first.</p>\n";

// Counts the page objects in the raw PDF text instead of parsing it. A file that cannot be opened
// leaves the text empty and gives 0.
std::size_t pdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Latin-1 turns each byte into one character, and the explicit size keeps zero bytes in the
    // binary parts from cutting the text short.
    const QString pdf = QString::fromLatin1(text.str().c_str(), static_cast<qsizetype>(text.str().size()));
    // The lookahead leaves out "/Type /Pages", the page tree node, which would otherwise add to
    // the count.
    return static_cast<std::size_t>(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

class DataEntryCommands : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        MenuHooks::script() = MenuScript{};
        // The class has to be registered before createHookObject can look it up by its id on the
        // next line.
        registry.registerClass<MenuHooks>({menuHooksId, {}});
        dataEntryState().InterfaceObject = createHookObject(registry, menuHooksId);
        useCase(qid);
        fill(qid, {{"KESH5A", "AMES"}, {"KESH4", "ANN"}, {"KESH12", "03/01/2005"}, {"CORR_NUM", "00"}});
    }

    // Finds the item by object name at any depth below the menu bar. A wrong name throws with that
    // name in the message, where a null pointer would crash the test run.
    QAction& action(const char* name)
    {
        auto* found = window().menuBar()->findChild<QAction*>(name);
        if (found == nullptr) {
            throw std::runtime_error(std::string("no menu item ") + name);
        }
        return *found;
    }

    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a help command looks for it.
    void writeHelp(const std::string& name) { std::ofstream(folder + name) << helpText; }

    std::string stored(const std::string& column) { return storedValue(store(), column, qid); }
};

TEST_F(DataEntryCommands, EveryMenuItemSendsItsCommand)
{
    start(qid);
    struct Item {
        const char* name;
        const char* caption;
        // Concerns display alone. The two hidden items are triggered further down like the others,
        // and their commands must still reach the hook.
        bool visible;
    };
    for (const Item& item : {Item{"mnuprintsetup", "&Printer Setup", true}, Item{"mnuprint", "Print &Screen", true},
                             Item{"mnuexit", "&Stop Data Entry (validate and exit assessment)", true},
                             Item{"mnuhipps", "&HIPPS", false}, Item{"mnuicd9", "&ICD9 Lookup", true},
                             Item{"mnuagency", "Edit &Facility Data", true}, Item{"mnupatient", "Edit &Patient Data", true},
                             Item{"mnubranch", "Edit &Branch Data", false}, Item{"mnugeneralhelp", "&General Help", true},
                             Item{"mnuabout", "&About", true}}) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(action(item.name).text().toStdString(), item.caption);
        EXPECT_EQ(action(item.name).isVisible(), item.visible);
    }
    EXPECT_TRUE(action("mnudash1").isSeparator());

    for (const char* name : {"mnuhipps", "mnuicd9", "mnuagency", "mnupatient", "mnubranch"}) {
        action(name).trigger();
    }
    // Order matters in this comparison, and so does the option name: it is not always the item's
    // name, as mnuagency sends FACILITY.
    EXPECT_EQ(MenuHooks::script().calls,
              (std::vector<std::string>{"Menu:HIPPS:window", "Menu:ICD9:window", "Menu:FACILITY:window",
                                        "Menu:PATIENT:window", "Menu:BRANCH:window"}));
    EXPECT_EQ(window().gfcGetCurrentForm(), "ident") << "the screen is shown again after each";
    EXPECT_TRUE(window().ScreenLoaded());

    MenuHooks::script().calls.clear();
    // A custom command loses its first character and its closing digit on the way: "xbndCustom7"
    // must arrive at the hook as "bndCustom".
    window().Run_Data_Entry_Command("xbndCustom7");
    EXPECT_EQ(MenuHooks::script().calls, (std::vector<std::string>{"Menu:bndCustom:window"}));

    dataEntryState().goptions->skipmodulepostproc = true;
    action("mnuexit").trigger();
    // Exit through the menu leaves the window on another form, casehead in place of ident, so the
    // test still has to close it.
    EXPECT_EQ(window().gfcGetCurrentForm(), "casehead");
    window().close();
}

TEST_F(DataEntryCommands, TheBarsButtonsRunTheirActionsAndReloadTheScreen)
{
    // The data-entry time the About hook is told is the clock's: held still, none passes.
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(9, 0)));
    struct Button {
        int index;
        std::vector<std::string> calls;
    };
    // The part before the colon names the hook class, and the part after it arrives as the
    // function option, hence "About:ABOUT:" in the expected call.
    dataEntryState().goptions->interface_aboutbox = std::string(menuHooksId) + ":ABOUT";
    for (const Button& b : {Button{2, {"Menu:ICD9:window"}}, Button{5, {"Menu:FACILITY:window"}},
                            Button{6, {"Menu:PATIENT:window"}}, Button{9, {"About:ABOUT:00:00:00"}}}) {
        SCOPED_TRACE(b.index);
        // Cleared before the start, not after it, so the comparison also shows that starting the
        // window makes no hook call of its own.
        MenuHooks::script().calls.clear();
        start(qid);
        window().cmdDataEntry(b.index).click();
        EXPECT_EQ(MenuHooks::script().calls, b.calls);
        EXPECT_TRUE(window().ScreenLoaded()) << "the screen is shown again";
        window().close();
    }
}

TEST_F(DataEntryCommands, AHookThatEndsDataEntryPressesExitAndAFailingOneStillReloads)
{
    MenuHooks::script().throws = true;
    start(qid);
    window().Run_Data_Entry_Command("FACILITY");
    EXPECT_TRUE(window().ScreenLoaded()) << "the screens are reloaded after a failing hook";
    window().close();

    // Must be switched off for the second half: the hook throws before it assigns its exit flag,
    // so the request to leave would never be passed on.
    MenuHooks::script().throws = false;
    MenuHooks::script().exitMainForm = true;
    start(qid);
    {
        WarningsAnswer goOn(false);
        window().Run_Data_Entry_Command("PATIENT");
    }
    EXPECT_FALSE(window().isVisible()) << "the case-status button's click has closed the window";
    // The case is released as well as the window closed; a null column is read back as the text
    // "<null>".
    EXPECT_EQ(stored("isinuse"), "<null>");
}

TEST_F(DataEntryCommands, GeneralHelpOpensTheFileAsItsNameSays)
{
    struct Case {
        std::string file;
        std::optional<std::int32_t> page;
    };
    // Three ways to open a file, chosen by its name: "32" in a .hlp name gives the finder, which
    // has no page; a plain .hlp gives the contents, topic 10; .chm in whatever letter case gives
    // topic 1.
    for (const Case& c : {Case{"keshhelp32.hlp", std::nullopt}, Case{"kesh.hlp", 10}, Case{"Kesh.Chm", 1}}) {
        SCOPED_TRACE(c.file);
        writeHelp(c.file);
        start(qid);
        dataEntryState().goptions->help_general_file = c.file;
        window().Run_Data_Entry_Command("bdhlpgen");
        platform::help::HelpViewer* viewer = platform::help::findViewer(folder + c.file);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->page().contextId, c.page) << "finder, contents or the HTML help topic 1";
        viewer->close();
        window().close();
    }

    // A folder named with "32" does not make its help file the finder's.
    const std::string folder32 = folder + "quillet32/";
    std::filesystem::create_directories(folder32);
    std::ofstream(folder32 + "kesh.hlp") << helpText;
    start(qid);
    dataEntryState().SessionAppPath = folder32;
    dataEntryState().goptions->help_general_file = "kesh.hlp";
    window().Run_Data_Entry_Command("bdhlpgen");
    platform::help::HelpViewer* inFolder32 = platform::help::findViewer(folder32 + "kesh.hlp");
    ASSERT_NE(inFolder32, nullptr);
    EXPECT_EQ(inFolder32->page().contextId, 10);
    inFolder32->close();
    window().close();
    // Put back before the dictionary's help is asked for, since that file is looked up in the test
    // folder and not in the subfolder.
    dataEntryState().SessionAppPath = folder;

    // The dictionary's help file, as the data build makes it, opens at its contents.
    start(qid);
    window().Run_Data_Entry_Command("bdhlpmodule");
    platform::help::HelpViewer* dictionaryHelp = platform::help::findViewer(folder + "KESHDICT.hlp");
    ASSERT_NE(dictionaryHelp, nullptr);
    EXPECT_EQ(dictionaryHelp->page().contextId, 1);
    dictionaryHelp->close();
    window().close();

    std::filesystem::remove(folder + "KESHdict.hlp");
    start(qid);
    dataEntryState().goptions->help_general_file = "missing.hlp";
    // One reply for each of the three commands below, queued in advance because their boxes are
    // modal.
    boxes.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    window().Run_Data_Entry_Command("bdhlpgen");
    window().Run_Data_Entry_Command("bdhlpmodule");
    window().Run_Data_Entry_Command("bdhlpguide");
    // With speech on, the same missing file gets a different text, so the general help command is
    // run a second time. The flag is shell-wide state and is reset straight after.
    shell::shellState().SpeechEnabled = -1;
    boxes.answer(Answer::Ok);
    window().Run_Data_Entry_Command("bdhlpgen");
    shell::shellState().SpeechEnabled = 0;
    ASSERT_EQ(boxes.shown().size(), 4u);
    std::string upper = folder;
    // The first three messages show the folder in capitals, while the speech message keeps it as
    // it is. Taking unsigned char matters because toupper is undefined for negative values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(boxes.shown()[0].text, "Help file " + upper + "missing.hlp does not exist.");
    EXPECT_EQ(boxes.shown()[1].text, "Help file " + upper + "KESHDICT.HLP does not exist.");
    EXPECT_EQ(boxes.shown()[2].text, "General Data Entry Guidelines help file " + upper +
                                         "DESguide.hlp does not exist. (NOTE: THIS IS NOT DELIVERED WITH BRENLOW BUT "
                                         "IS TO BE CREATED BY THE USER OF BRENLOW IF NEEDED).");
    EXPECT_EQ(boxes.shown()[3].text,
              "The help file " + folder + "missing.hlp can be read by a third party reader. ");
    EXPECT_EQ(boxes.shown()[3].title, "Warning");
    window().close();
}

TEST_F(DataEntryCommands, AboutShowsTheEngineUserAndTime)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
    // Written before the start, which reads it as the time already spent. 00:59:50 plus the 15
    // seconds the clock moves on gives 01:00:05, so the sum carries into both minutes and hours.
    fill(qid, {{"revtime", "00:59:50"}});
    // With no hook named here, the About button shows the built-in box instead of calling the
    // hook.
    dataEntryState().goptions->interface_aboutbox.clear();
    start(qid);
    clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(10, 0, 15)));
    boxes.answer(Answer::Ok);
    window().cmdDataEntry(9).click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Zandor Data Collection Object\r\n\r\nVersion=ZND100 03/30/2000\r\n\r\n"
                                     "User = TESTADM\r\nCumulative Time=01:00:05");
    window().close();
}

TEST_F(DataEntryCommands, NotesAreStoredAsEditedUnlessTheCaseIsOnlyViewed)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Quotes of both kinds must survive the write to the database unchanged, and emptied notes
    // become a null, not an empty string.
    for (const Case& c : {Case{"It's \"fine\"", "It's \"fine\""}, Case{"", "<null>"}}) {
        SCOPED_TRACE(c.typed);
        start(qid);
        std::string scratch;
        // Prepared before the click, which returns only once the notes window is closed. The
        // reference cast throws if some other window appears.
        testsupport::whenShown([&](QWidget& shown) {
            auto& viewer = dynamic_cast<shell::frmViewText&>(shown);
            scratch = viewer.Text1().toPlainText().toStdString();
            EXPECT_EQ(viewer.windowTitle().toStdString(), "Notes Screen");
            viewer.Text2().setPlainText(QString::fromStdString(c.typed));
            QTest::mouseClick(&viewer.cmdView(0), Qt::LeftButton);
        });
        QTest::mouseClick(&window().cmdDataEntry(0), Qt::LeftButton);
        EXPECT_EQ(scratch, "No current variable selected.");
        EXPECT_EQ(stored("notes"), c.stored);
        EXPECT_TRUE(window().ScreenLoaded());
        window().close();
    }

    fill(qid, {{"notes", "kept"}});
    start(qid, "KESHORIG", true);
    testsupport::whenShown([&](QWidget& shown) {
        auto& viewer = dynamic_cast<shell::frmViewText&>(shown);
        EXPECT_EQ(viewer.Text2().toPlainText().toStdString(), "kept");
        viewer.Text2().setPlainText("changed");
        QTest::mouseClick(&viewer.cmdView(0), Qt::LeftButton);
    });
    window().Edit_Case_Notes();
    EXPECT_EQ(stored("notes"), "kept") << "a viewed case's notes are read, not saved";
    window().close();
}

TEST_F(DataEntryCommands, PauseStopsTheClockWhileItsBoxIsOpen)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
    struct Case {
        bool viewOnly;
        bool exceptCaseStatus;
        bool pauses;
    };
    // A case being viewed is not paused, unless the case status is excepted from the view-only
    // mode; then it pauses like an edited one.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.viewOnly) + std::to_string(c.exceptCaseStatus));
        // Clock and stored time are both set anew in each round, so each starts from 00:10:00 with
        // five minutes to add, whatever the previous round saved on closing.
        clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
        fill(qid, {{"revtime", "00:10:00"}});
        start(qid, "KESHORIG", c.viewOnly, c.exceptCaseStatus);
        clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(10, 5)));
        platform::ui::Responder pause;
        if (c.pauses) {
            pause.answer(Answer::Ok);
        }
        window().Pause_Abstraction();
        if (c.pauses) {
            ASSERT_EQ(pause.shown().size(), 1u);
            EXPECT_EQ(pause.shown()[0].text,
                      "Pausing Abstraction for Module=KESH for case " + qid + "\rCumulative time: 00:15:00");
            // The five minutes move into the accumulated time and the start moment moves to now.
            // Without the second step they would be counted twice at the next reading.
            EXPECT_EQ(window().cumulative_time_at_data_entry_start, "00:15:00");
            EXPECT_EQ(window().data_entry_start_date_time.toStringOrEmpty(), clockNow().toStringOrEmpty());
        } else {
            EXPECT_TRUE(pause.shown().empty());
            EXPECT_EQ(window().cumulative_time_at_data_entry_start, "00:10:00");
        }
        window().close();
    }
}

TEST_F(DataEntryCommands, PrintScreenPrintsTheCopiesChosenAndNothingWhenCancelled)
{
    const std::string pdf = folder + "screen.pdf";
    start(qid);
    {
        // The cancelled print has to come first: its check is that the file does not exist, and
        // the next block creates it.
        platform::ui::PrinterDialogResponder printer(pdf);
        printer.cancel();
        action("mnuprint").trigger();
        EXPECT_EQ(printer.pending(), 0u);
        EXPECT_FALSE(std::filesystem::exists(pdf)) << "a cancelled dialog prints nothing";
    }
    {
        platform::ui::PrinterDialogResponder printer(pdf);
        printer.print(3);
        window().Run_Data_Entry_Command("bdprtscreen");
        ASSERT_EQ(printer.shown().size(), 1u);
        // The dialog offers neither a selection, a page range nor printing to a file, and it opens
        // at one copy; the three copies come from the reply.
        EXPECT_FALSE(printer.shown()[0].selection);
        EXPECT_FALSE(printer.shown()[0].pageNumbers);
        EXPECT_FALSE(printer.shown()[0].printToFile);
        EXPECT_EQ(printer.shown()[0].copies, 1);
    }
    EXPECT_EQ(pdfPages(pdf), 3u) << "one image of the window per copy";
    {
        platform::ui::PrinterDialogResponder printer(pdf);
        printer.print(1);
        action("mnuprintsetup").trigger();
        // Nothing left pending means that the setup command did open the dialog and used up the
        // queued reply.
        EXPECT_EQ(printer.pending(), 0u);
    }
    window().close();
}

} // namespace
