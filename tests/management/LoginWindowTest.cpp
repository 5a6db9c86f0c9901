/*
 * Types and clicks through the login window as a user would, then reads the outcome from the boxes
 * shown, the texts spoken, the user's row, the settings file and the shared shell state. The
 * fixture's constructor writes the settings and registers the main window before it runs the
 * program's start-up, so each test begins at a visible login with nobody logged on. Answers to
 * message boxes are lined up before the key or click that raises them. From there the tests follow
 * a log-on into the main window and out again by log-off, exit, termination or a failed search for
 * the data store.
 */
#include "shell/KeshFixture.h"

#include "management/cases.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/WindowSupport.h"
#include "shell/basBrenlow.h"
#include "shell/pickmodule.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace shell::test {
namespace {

using platform::ui::Answer;

// Compared as a whole with the text shown, so the wording and the double space after the first
// full stop must match exactly. Tests that log on with no facility data entered count this message
// as one of those they expect.
constexpr const char* FacilityMessage =
    "Please enter facility information before adding patients and assessments.  Use the Maintain Facility Database "
    "item from the Administration menu on the QUILLET Management Screen.";

class LoginWindowTest : public KeshFixture {
protected:
    LoginWindowTest()
    {
        // The settings must be on disk before Main runs. THISLOC comes back later as the location
        // column of the user who logs on.
        writeIni("[KESH]\nTHISLOC=Front desk\n");
        // The program's main window.
        management::registerMainWindow(shellState());
        Main(appFolder());
        // Keeps the modal What's New window from opening at each log-on, where it would wait for a
        // user. The test of that window clears the flag again.
        set_system_flag("DONTSHOW;", true);
        // Qt delivers focus changes only inside the active window, and the tests of focus and of
        // the spoken prompts depend on them.
        login().activateWindow();
        QApplication::setActiveWindow(&login());
    }

    pickmodule& login() { return loginWindow(); }
    // Finds a child widget by its object name and type. A failed lookup is reported with EXPECT_NE
    // because the ASSERT macros can only be used in functions that return void; the streamed name
    // tells which widget was not found.
    template <class T>
    T* control(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* userBox() { return control<QLineEdit>(login(), "txtUserName"); }
    QLineEdit* passwordBox() { return control<QLineEdit>(login(), "txtPassword"); }

    // Only fills the boxes and leaves the log-on to the caller, so that a test can choose between
    // Return, Enter on the keypad and a click on OK. The keys are added to what a box already
    // holds.
    void type(const char* id, const char* password)
    {
        QTest::keyClicks(userBox(), QString::fromLatin1(id));
        QTest::keyClicks(passwordBox(), QString::fromLatin1(password));
    }
};

TEST_F(LoginWindowTest, ShowsItsCaptions)
{
    EXPECT_TRUE(login().isVisible());
    EXPECT_EQ(login().windowTitle(), QStringLiteral("QUILLET Login"));
    EXPECT_EQ(control<QPushButton>(login(), "cmdLoad")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QPushButton>(login(), "cmdExit")->text(), QStringLiteral("Exit"));
    EXPECT_EQ(control<QLabel>(login(), "lblUserName")->text(), QStringLiteral("User ID:"));
    EXPECT_EQ(control<QLabel>(login(), "lblPassword")->text(), QStringLiteral("Password:"));
    EXPECT_EQ(control<QLabel>(login(), "lblVersion")->text(), QStringLiteral("Version 1.7"));
    EXPECT_EQ(control<QLabel>(login(), "Label1")->text(), QStringLiteral("Tarvo Quillet"));
    EXPECT_EQ(passwordBox()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(passwordBox(), QStringLiteral("ab1"));
    // displayText gives what the user sees, while text() would return the typed characters: "ab1"
    // must appear as three asterisks.
    EXPECT_EQ(passwordBox()->displayText(), QStringLiteral("***"));
    EXPECT_FALSE(control<QCheckBox>(login(), "chkspeak")->isHidden());
}

TEST_F(LoginWindowTest, ShowsTheProductPictureBesideTheTitle)
{
    const auto* picture = control<QLabel>(login(), "Picture1");
    EXPECT_FALSE(picture->pixmap().isNull());
    // QPixmap has no comparison of its own, so both pictures are turned into images and compared
    // pixel by pixel.
    EXPECT_EQ(picture->pixmap().toImage(), productPicture().toImage());
    // A label smaller than its pixmap cuts it off without any error. The rectangle of the
    // picture's size, placed at the origin, must therefore fit inside the area the label can draw
    // on.
    EXPECT_TRUE(picture->contentsRect().contains(QRect(QPoint(), picture->pixmap().size())))
        << "the whole picture is shown";
    EXPECT_FALSE(picture->geometry().intersects(control<QLabel>(login(), "Label1")->geometry()));
}

TEST_F(LoginWindowTest, EnterInThePasswordBoxLogsOnAndOpensTheMainWindow)
{
    expectMessages(1);
    // The case of both entries is the reverse of the "ADMIN" and "pass1" used by the other tests,
    // so this also shows that neither the user ID nor the password depends on case.
    type("admin", "PASS1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{FacilityMessage});
    EXPECT_FALSE(login().isVisible());
    // Stops the test here if no main window was created, because the next lines use it.
    ASSERT_TRUE(shellState().cases);
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("QUILLET Management"));
    EXPECT_EQ(shellState().CurrentUserId, AdminId);
    // The mark in ison is "*" while the user is logged on and a single blank after a log-off; it
    // is empty for a user who has not logged on yet.
    EXPECT_EQ(userColumn(AdminId, "ison"), "*");
    EXPECT_EQ(userColumn(AdminId, "location"), "Front desk");
}

TEST_F(LoginWindowTest, EmptyBoxesAreRefusedWithTheFocusWhereTheUserMustAct)
{
    expectMessages(2);
    // The first click finds both boxes empty, yet only the user name is asked for. The second
    // finds "ADMIN" filled in and asks for the password, which makes two messages in all.
    QTest::mouseClick(control<QPushButton>(login(), "cmdLoad"), Qt::LeftButton);
    EXPECT_EQ(login().focusWidget(), userBox());
    QTest::keyClicks(userBox(), QStringLiteral("ADMIN"));
    QTest::mouseClick(control<QPushButton>(login(), "cmdLoad"), Qt::LeftButton);
    EXPECT_EQ(login().focusWidget(), passwordBox());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Please enter a user name.", "Please enter a password."}));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_TRUE(login().isVisible());
    // A refused attempt must leave the user's row untouched.
    EXPECT_EQ(userColumn(AdminId, "ison"), "");
}

TEST_F(LoginWindowTest, LogOffShowsTheLoginWithCancelAndCancelEndsTheProgram)
{
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::mouseClick(control<QPushButton>(login(), "cmdLoad"), Qt::LeftButton);
    ASSERT_TRUE(mainWindow().isVisible());

    QTest::mouseClick(control<QPushButton>(mainWindow(), "cmdToolBar(0)"), Qt::LeftButton);
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_TRUE(login().isVisible());
    // The same button reads "Exit" at start-up and "Cancel" once a user has logged off; in both
    // cases it is cmdExit.
    EXPECT_EQ(control<QPushButton>(login(), "cmdExit")->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(userBox()->text().isEmpty());
    EXPECT_TRUE(passwordBox()->text().isEmpty());
    EXPECT_EQ(userColumn(AdminId, "ison"), " ");

    QTest::mouseClick(control<QPushButton>(login(), "cmdExit"), Qt::LeftButton);
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(shellState().ExitStatus, 0);
    EXPECT_FALSE(shellState().DataDb.isOpen());
    // Cancel comes after the log-off, so the mark must still be the blank that the log-off wrote.
    EXPECT_EQ(userColumn(AdminId, "ison"), " ");
}

TEST_F(LoginWindowTest, ExitFromTheMainWindowLogsOffAndClosesTheDatabases)
{
    expectMessages(1);
    type("ADMIN", "pass1");
    // Key_Enter is the key on the numeric keypad, which Qt reports separately from Key_Return.
    // Both have to log the user on.
    QTest::keyClick(passwordBox(), Qt::Key_Enter);
    QTest::mouseClick(control<QPushButton>(mainWindow(), "cmdToolBar(3)"), Qt::LeftButton);
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(shellState().ExitStatus, 0);
    EXPECT_FALSE(mainWindow().isVisible());
    for (platform::dao::Database* db : {&shellState().DictionaryDb, &shellState().TrackingDb, &shellState().DataDb,
                                        &shellState().ArchiveDb}) {
        EXPECT_FALSE(db->isOpen());
    }
    EXPECT_EQ(userColumn(AdminId, "ison"), " ");
}

TEST_F(LoginWindowTest, ABackupFolderThatIsTheApplicationFolderIsRefusedAtExit)
{
    // Replaces the settings after start-up has run, so the backup path has to be picked up later
    // than that for the refusal to appear.
    writeIni("[KESH]\nBACKUPPATH=" + appFolder() + "\n");
    // One message for the missing facility data at log-on and one for the refusal at exit.
    expectMessages(2);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    QTest::mouseClick(control<QPushButton>(mainWindow(), "cmdToolBar(3)"), Qt::LeftButton);
    EXPECT_EQ(shownTexts().back(),
              "The databases cannot be backed up because the application path and backup path are the same.");
    // The refusal cancels the exit altogether: the program has not ended and the user is back in
    // the main window.
    EXPECT_FALSE(shellState().ProgramEnded);
    EXPECT_TRUE(mainWindow().isVisible());
}

// A log-out of the desktop or a shut-down: no refusal, the open assessment left first, the user
// logged off, the databases closed, an ordinary end; a second request changes nothing.
TEST_F(LoginWindowTest, ATerminationEndsWithoutTheRefusalsOfExit)
{
    // This is the setting that makes the ordinary exit refuse, so an end without a message shows
    // that termination does not take that path.
    writeIni("[KESH]\nBACKUPPATH=" + appFolder() + "\n");
    std::vector<std::string> steps;
    // Notes the user's mark at the moment data entry is left. A "*" proves that this happens
    // before the log-off, which would have turned the mark into a blank.
    shellState().LeaveDataEntry = [this, &steps] { steps.push_back("left with the user " + userColumn(AdminId, "ison")); };
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    ASSERT_TRUE(mainWindow().isVisible());
    // The facility message has been shown by now, so the later check compares against this count
    // and not against zero.
    const std::size_t boxesAtLogin = boxes.shown().size();

    terminateProgram();
    // Data entry must be left once only: a second entry in steps would show that the repeated
    // request did the work again.
    terminateProgram();
    EXPECT_EQ(steps, std::vector<std::string>{"left with the user *"});
    EXPECT_EQ(boxes.shown().size(), boxesAtLogin);
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(shellState().ExitStatus, 0);
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_EQ(userColumn(AdminId, "ison"), " ");
    for (platform::dao::Database* db : {&shellState().DictionaryDb, &shellState().TrackingDb, &shellState().DataDb,
                                        &shellState().ArchiveDb}) {
        EXPECT_FALSE(db->isOpen());
    }
}

TEST_F(LoginWindowTest, ATerminationAfterLogOffLeavesTheLogOffAsItWas)
{
    clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(9, 0, 0)));
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    // The three clock settings tell the events apart: log-on at 9:00, log-off at 9:30, termination
    // at 10:00. If termination logged the user off a second time, logouttime would read 10:00:00
    // and not 09:30:00.
    clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(9, 30, 0)));
    QTest::mouseClick(control<QPushButton>(mainWindow(), "cmdToolBar(0)"), Qt::LeftButton);
    ASSERT_EQ(userColumn(AdminId, "logouttime"), "09:30:00");

    clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(10, 0, 0)));
    terminateProgram();
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(userColumn(AdminId, "ison"), " ");
    EXPECT_EQ(userColumn(AdminId, "logouttime"), "09:30:00");
}

TEST_F(LoginWindowTest, WhatsNewIsShownUntilTheUserTicksDontShow)
{
    set_system_flag("DONTSHOW;", false);
    QString title;
    QString firstLine;
    // Must be set up before the log-on, because the key click does not return while the modal
    // viewer is open. The timer fires inside the viewer's own event loop, where the viewer can be
    // read and closed. If no modal window is up at that moment, title stays empty and the checks
    // below fail.
    QTimer::singleShot(0, [&] {
        QWidget* viewer = QApplication::activeModalWidget();
        if (viewer == nullptr) {
            return;
        }
        title = viewer->windowTitle();
        firstLine = viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText().section(u'\n', 0, 0);
        // The box is ticked before the viewer is closed, so that closing it finds the choice made.
        QTest::mouseClick(viewer->findChild<QCheckBox*>(QStringLiteral("chkdonotshow")), Qt::LeftButton);
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("cmdView")), Qt::LeftButton);
    });
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    EXPECT_EQ(title, QStringLiteral("What's New in QUILLET"));
    EXPECT_EQ(firstLine, QStringLiteral("QUILLET 1.7 - What's New"));
    EXPECT_NE(readSystemTag().find("DONTSHOW;"), std::string::npos);
    EXPECT_TRUE(mainWindow().isVisible());
}

TEST_F(LoginWindowTest, WithoutTheSettingsFileTheMainWindowSaysPrintingIsDisabledOnce)
{
    // Removed only after start-up, so it is the log-on and the opening of the main window that
    // meet the missing file. The printing message has to come first and the facility message
    // second.
    QFile::remove(QString::fromStdString(iniFolder() + "KESH.INI"));
    expectMessages(2);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Printing is currently disabled (the location of the Acrobat "
                                                      "Reader must be specified by the Systems Administrator).",
                                                      FacilityMessage}));
}

TEST_F(LoginWindowTest, TheSpeechBoxTurnsSpeakingOnAndStoresIt)
{
    auto* speak = control<QCheckBox>(login(), "chkspeak");
    QTest::mouseClick(speak, Qt::LeftButton);
    // Speaking is on at -1 and off at 0, so code that tests this flag must not compare it with 1.
    EXPECT_EQ(shellState().SpeechEnabled, -1);
    EXPECT_EQ(voices.spokenTexts().back(),
              "Visually Impaired: Turn on speaking feature is checked. press space bar to uncheck");
    EXPECT_NE(readFile(iniFolder() + "KESH.INI").find("SAPI=YES"), std::string::npos);

    voices.clear();
    // A box that already has the focus gets no focus event from setFocus, and nothing would be
    // spoken. Giving the focus up first makes sure the prompt is heard.
    userBox()->clearFocus();
    userBox()->setFocus();
    EXPECT_EQ(voices.spokenTexts(),
              std::vector<std::string>{"Enter User I D:, tarvo Quillet, Version 1.7, software produced by Ostrel"});
    voices.clear();
    passwordBox()->setFocus();
    EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{"Enter Password: and press enter key to continue"});

    boxes.answer(Answer::Ok);
    QTest::keyClick(passwordBox(), Qt::Key_F1);
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this sentence; what follows it is left open.
    EXPECT_EQ(shownTexts().back().rfind("The help file is available at " + appFolder() + "keshhelp32.hlp.", 0), 0U);

    QTest::mouseClick(speak, Qt::LeftButton);
    EXPECT_EQ(shellState().SpeechEnabled, 0);
    EXPECT_NE(readFile(iniFolder() + "KESH.INI").find("SAPI=NO"), std::string::npos);
}

TEST_F(LoginWindowTest, ADataStoreGoneSinceStartUpEndsTheProgramWhenNotInTheApplicationFolder)
{
    // Only the session's path is changed, after start-up has found the store. The log-on therefore
    // has to look for the database again and cannot rely on the earlier success.
    shellState().MySession->datastorepath = folder() + "nowhere/";
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The KESH database could not be found in the specified path  (" +
                                                     folder() + "nowhere/kesh.mdb) or the application path."});
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(shellState().ExitStatus, ExitFailure);
    // The log line joins the procedure, the number and the text with tabs. Searching for the three
    // as one string checks that they belong to the same entry.
    EXPECT_NE(readFile(iniFolder() + "KESHERR.LOG").find("Sub Pickmodl.cmdLoad_Click\t3024\tNot found: " + folder() +
                                                         "nowhere/kesh.mdb, nor in the application path."),
              std::string::npos);
}

TEST_F(LoginWindowTest, NotUsingTheApplicationFolderInsteadEndsTheProgramOnAFailure)
{
    // With a database in the application folder the user gets a question where the test above gets
    // a plain message and an end.
    std::filesystem::copy_file(storeFolder() + "KESH.MDB", appFolder() + "KESH.MDB");
    shellState().MySession->datastorepath = folder() + "nowhere/";
    boxes.answer(Answer::No);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    // The question is the only box: the facility message belongs to the main window, which is not
    // opened after No.
    EXPECT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(shellState().ProgramEnded);
    EXPECT_EQ(shellState().ExitStatus, ExitFailure);
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(LoginWindowTest, ADataStoreFoundInTheApplicationFolderIsUsedOnYes)
{
    std::filesystem::copy_file(storeFolder() + "KESH.MDB", appFolder() + "KESH.MDB");
    shellState().MySession->datastorepath = folder() + "nowhere/";
    // The answer to the question comes first and the facility message after it, in the order in
    // which the two boxes appear.
    boxes.answer(Answer::Yes);
    expectMessages(1);
    type("ADMIN", "pass1");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    EXPECT_EQ(boxes.shown().at(0).title, "Warning");
    EXPECT_EQ(boxes.shown().at(0).buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(shellState().MySession->datastorepath, appFolder());
    EXPECT_TRUE(mainWindow().isVisible());
    auto registry = platform::dao::OpenDatabase(appFolder() + "FILES.MDB");
    auto row = registry.OpenRecordset("SELECT datastorpath FROM sampreas WHERE studyname = 'KESH'",
                                      platform::dao::dbOpenSnapshot);
    // The application folder is taken for this session only. The row in FILES.MDB must not receive
    // the new path, or later starts would go on using it.
    EXPECT_EQ(row.Fields("datastorpath").Value().toString(), "");
}

} // namespace
} // namespace shell::test
