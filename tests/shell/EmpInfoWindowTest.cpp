/*
 * Drives the employee window the way a user does, with key strokes and mouse clicks, and then
 * looks at the messages shown, the employee table and the tracking records. Each test first queues
 * its answers to the message boxes, then hands its steps to maintain, which runs them while the
 * modal window is open. The answers are used up in the order they were queued, so their number and
 * order must match the questions. After the window has closed, the results are read through
 * connections opened anew, so they show what was really stored.
 */
#include "AdminWindowSupport.h"

#include "shell/EmpInfo.h"
#include "shell/PasswordHash.h"
#include "shell/tracking.h"

#include "platform/ui/Beep.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace shell::test {
namespace {

namespace dao = platform::dao;
using platform::ui::Answer;

// Starts from one administrator, who is logged on, and the user NURSE, who is marked as logged on
// elsewhere. Tracking is on, so each test can also check which events were recorded.
class EmpInfoWindowTest : public AdminWindowTest {
protected:
    EmpInfoWindowTest()
    {
        ShellState& state = shellState();
        state.MySession->TrackingEnabled = true;
        // Needs the dictionary database, which the base class has already opened in its
        // constructor.
        state.TrackedObjects = load_tracked_objects(state.DictionaryDb);
        state.MySession->LocationName = "WARD 3";
        state.MySession->LocationPhone = "555-0100";
        addUser("NURSE", "secret", "D;");
        // The user must exist by now, since setColumns only updates. The "*" in ison is the mark
        // of a logged-on user.
        setColumns("NURSE", {{"firstname", "Nora"}, {"lastname", "Hale"}, {"ison", "*"}, {"location", "CLINIC"},
                             {"phone", "555-0199"}, {"logintime", "08:15:00"}});
    }

    // The column name becomes part of the statement, because SQL placeholders can stand only for
    // values; the values themselves are bound. A logname without a row changes nothing and raises
    // no failure here.
    void setColumns(const std::string& logname, std::initializer_list<std::pair<const char*, dao::Variant>> values)
    {
        auto store = openStore();
        for (const auto& [column, value] : values) {
            store.Execute(std::string("UPDATE employee SET ") + column + " = ? WHERE logname = ?",
                          {value, dao::Variant(logname)});
        }
        store.Close();
    }

    // The maintenance window of a systems administrator, with the test's steps run on it.
    void maintain(std::function<void(QDialog&)> steps)
    {
        // Queued first, because ShowEmployeeInfo does not return until the window is closed.
        whenShown(std::move(steps));
        EmpInfo window;
        window.ShowEmployeeInfo();
    }

    // Sends real key strokes, so the field's own filter and change handling take part, which
    // setText would partly pass by. Text already in the field is kept, not replaced.
    static void type(QDialog& window, const char* field, const QString& text)
    {
        auto* edit = control<QLineEdit>(window, field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // Button 0 starts a new employee, 1 leaves the window, 2 deletes, 3 saves and 4 resets the
    // logged-on mark.
    static void press(QDialog& window, int button)
    {
        QTest::mouseClick(control<QPushButton>(window, QStringLiteral("cmdEmp(%1)").arg(button).toLatin1().constData()),
                          Qt::LeftButton);
    }

    // Option 0 stores the right as "D;", 1 as "A;" and 2 as "S;", the systems administrator.
    static void chooseRight(QDialog& window, int option)
    {
        QTest::mouseClick(
            control<QRadioButton>(window, QStringLiteral("optAuthorize(%1)").arg(option).toLatin1().constData()),
            Qt::LeftButton);
    }

    // Clicks the grid row of the user, as the user picks it.
    static void chooseRow(QDialog& window, const char* userId)
    {
        auto* grid = control<QTableWidget>(window, "empSpread");
        const auto found = grid->findItems(QString::fromLatin1(userId), Qt::MatchExactly);
        // An ASSERT in a helper ends only the helper, so the steps that follow still run after
        // this failure.
        ASSERT_FALSE(found.isEmpty()) << userId;
        // The row must be in view, as the click is aimed at its place on the screen.
        grid->scrollToItem(found.front());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(found.front()).center());
    }

    // Reads one column from top to bottom. Each row needs an item in that column, since the item
    // is used without a check.
    static QStringList gridColumn(const QDialog& window, int column)
    {
        const auto* grid = control<QTableWidget>(window, "empSpread");
        QStringList values;
        for (int row = 0; row < grid->rowCount(); ++row) {
            values << grid->item(row, column)->text();
        }
        return values;
    }

    static QString field(const QDialog& window, const char* name) { return control<QLineEdit>(window, name)->text(); }

    // The tracking records of a user: event and occurrence, with the recording user and data.
    std::vector<std::string> trackedEvents(const std::string& logname) const
    {
        // Each record becomes one text: "25/1 ADMIN null" is event 25, its first occurrence,
        // recorded by ADMIN with no data. In the tests below, 25 is an added user, 26 a deleted
        // one and 27 a changed one.
        auto tracking = dao::OpenDatabase(storeFolder() + "KESHTRACK.MDB");
        auto rows = tracking.OpenRecordset(
            "SELECT event_id, occurrence, username, tag FROM Employee WHERE logname = ? ORDER BY event_id, occurrence",
            dao::dbOpenSnapshot, {dao::Variant(logname)});
        std::vector<std::string> events;
        for (; !rows.EOF_(); rows.MoveNext()) {
            events.push_back(rows.Fields("event_id").Value().toString() + "/" +
                             rows.Fields("occurrence").Value().toString() + " " +
                             rows.Fields("username").Value().toString() +
                             (rows.Fields("tag").Value().isNull() ? " null" : " data"));
        }
        return events;
    }

    // Gives the messages shown after the first "before" ones, so that a test with several cases
    // can check each case alone. The count must have been taken earlier in the same test.
    std::vector<std::string> messagesSince(std::size_t before) const
    {
        const std::vector<std::string> texts = shownTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
    }
};

TEST_F(EmpInfoWindowTest, AddingAUserStoresTheHashAndTracksIt)
{
    boxes.answer(Answer::Yes);
    maintain([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Employee Information"));
        EXPECT_FALSE(control<QGroupBox>(window, "frameEmpInfo")->isEnabled());
        press(window, 0);
        EXPECT_TRUE(control<QGroupBox>(window, "frameEmpInfo")->isEnabled());
        // The hyphen and the blank are dropped and the letters become capitals, which leaves
        // CLERK7. The password is treated the same way and ends up as NEWPW1.
        type(window, "logname", QStringLiteral("cl-erk 7"));
        type(window, "password", QStringLiteral("new pw1"));
        type(window, "firstname", QStringLiteral("Carl"));
        type(window, "lastname", QStringLiteral("Lind"));
        chooseRight(window, 0);
        EXPECT_EQ(field(window, "logname"), QStringLiteral("CLERK7"));
        press(window, 3);
        EXPECT_TRUE(gridColumn(window, 0).contains(QStringLiteral("CLERK7")));
        EXPECT_FALSE(control<QGroupBox>(window, "frameEmpInfo")->isEnabled());
        // After a save the fields are emptied and locked again, so leaving the window raises no
        // second question.
        EXPECT_EQ(field(window, "logname"), QString());
        press(window, 1);
    });
    // Exactly one box must have been shown, or the index below would have nothing to read.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Save the new employee currently displayed?");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_TRUE(isPasswordHash(userColumn("CLERK7", "password")));
    EXPECT_TRUE(verifyPassword("NEWPW1", userColumn("CLERK7", "password")));
    EXPECT_EQ(userColumn("CLERK7", "tag"), "D;");
    // The box for multiple logins was not ticked, and this is stored as 0 and not left empty.
    EXPECT_EQ(userColumn("CLERK7", "specialflag"), "0");
    EXPECT_EQ(userColumn("CLERK7", "firstname"), "Carl");
    auto store = openStore();
    auto row = store.OpenRecordset("SELECT middleinit, Title FROM employee WHERE logname = 'CLERK7'", dao::dbOpenSnapshot);
    // Fields in which nothing was typed are stored as Null, not as empty text.
    EXPECT_TRUE(row.Fields("middleinit").Value().isNull());
    EXPECT_TRUE(row.Fields("Title").Value().isNull());
    row.Close();
    store.Close();
    EXPECT_EQ(trackedEvents("CLERK7"), std::vector<std::string>{"25/1 ADMIN null"});
}

TEST_F(EmpInfoWindowTest, AKeyTheIdAndPasswordFieldsDropIsRefusedWithABeep)
{
    platform::ui::BeepRecorder beeps;
    boxes.answer(Answer::Yes);
    maintain([&beeps](QDialog& window) {
        press(window, 0);
        // Each line gives a key, the field's text after it and the number of beeps. The lines
        // build on each other: after A, B and 7 the field holds "AB7", and Backspace takes the 7
        // away again. Tab and Backspace add no character but are not refused, so they make no
        // beep.
        const struct {
            Qt::Key key;
            const char* text;
            const char* shown;
            int beeps;
        } keys[] = {
            {Qt::Key_A, "a", "A", 0},         {Qt::Key_Space, " ", "A", 1},       {Qt::Key_B, "B", "AB", 0},
            {Qt::Key_Minus, "-", "AB", 1},    {Qt::Key_7, "7", "AB7", 0},         {Qt::Key_Eacute, "\u00e9", "AB7", 1},
            {Qt::Key_Period, ".", "AB7", 1},  {Qt::Key_Tab, "\t", "AB7", 0},       {Qt::Key_Backspace, "\b", "AB", 0},
            {Qt::Key_C, "c", "ABC", 0},
        };
        for (const char* name : {"logname", "password"}) {
            auto* edit = control<QLineEdit>(window, name);
            for (const auto& k : keys) {
                // Set again for each key, because Tab moves the focus to the next control.
                edit->setFocus();
                // Cleared for each key, so the count belongs to that key alone.
                beeps.clear();
                QTest::sendKeyEvent(QTest::Click, edit, k.key, QString::fromUtf8(k.text), Qt::NoModifier);
                EXPECT_EQ(edit->text(), QString::fromLatin1(k.shown)) << name << " after " << k.text;
                EXPECT_EQ(beeps.count(), k.beeps) << name << " after " << k.text;
            }
        }
        // The field holds ABC but shows only one asterisk per character.
        EXPECT_EQ(control<QLineEdit>(window, "password")->displayText(), QStringLiteral("***"));
        chooseRight(window, 0);
        press(window, 3);
        press(window, 1);
    });
    // What was typed, without the dropped keys, is the password that logs on.
    EXPECT_TRUE(verifyPassword("ABC", userColumn("ABC", "password")));
}

TEST_F(EmpInfoWindowTest, ADuplicateUserIdIsRefusedAndNothingIsWritten)
{
    addUser("AIDE", "aide1", "D;");
    const struct {
        const char* what;
        std::function<void(QDialog&)> enter;
    } cases[] = {
        {"a new user with a stored id",
         [](QDialog& window) {
             press(window, 0);
             // Typed in small letters; the field turns it into NURSE, which is already stored.
             type(window, "logname", QStringLiteral("nurse"));
             type(window, "password", QStringLiteral("pw"));
             chooseRight(window, 1);
         }},
        {"a stored user renamed to another's id",
         [](QDialog& window) {
             chooseRow(window, "AIDE");
             auto* id = control<QLineEdit>(window, "logname");
             id->setFocus();
             // Selects the old id so that the typed one replaces it.
             id->selectAll();
             QTest::keyClicks(id, QStringLiteral("NURSE"));
         }},
    };
    for (const auto& c : cases) {
        const std::size_t before = shownTexts().size();
        // Ok for the refusal on saving, Ok for the refusal on leaving, and Yes to giving up the
        // changes.
        boxes.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Yes);
        maintain([&c](QDialog& window) {
            c.enter(window);
            press(window, 3);
            EXPECT_TRUE(window.isVisible()) << c.what;
            // Leaving without saving: the check refuses again, then the question.
            press(window, 1);
        });
        EXPECT_EQ(messagesSince(before),
                  (std::vector<std::string>{"The User ID is already in use. (NURSE)", "The User ID is already in use. (NURSE)",
                                            "Cancel (and lose changes)?"}))
            << c.what;
    }
    // The first case chose another right for the same id, so an unchanged "D;" shows that the
    // stored user was not overwritten.
    EXPECT_EQ(userColumn("NURSE", "tag"), "D;");
    EXPECT_EQ(userColumn("AIDE", "logname"), "AIDE");
    EXPECT_TRUE(trackedEvents("NURSE").empty());
}

TEST_F(EmpInfoWindowTest, TheLastOtherSystemsAdministratorIsKept)
{
    const struct {
        const char* what;
        // Decides which rule applies. OUTSIDER has administrator rights in the session but is not
        // added to the table, so deleting ADMIN is not a deletion of oneself, and the rule about
        // the last administrator is the one that answers.
        const char* loggedOn;
        std::function<void(QDialog&)> steps;
        std::vector<std::string> messages;
    } cases[] = {
        {"the only administrator given another right", AdminId,
         [](QDialog& window) {
             chooseRow(window, AdminId);
             chooseRight(window, 0);
             press(window, 3);
             // The refusal leaves the new choice standing in the window.
             EXPECT_EQ(control<QRadioButton>(window, "optAuthorize(0)")->isChecked(), true);
             // Puts the stored right back, so there is no change left to ask about when the window
             // is closed.
             chooseRight(window, 2);
             press(window, 1);
         },
         {"There must be at least one employee with System Administrator rights."}},
        {"the only administrator deleted by another", "OUTSIDER",
         [](QDialog& window) {
             chooseRow(window, AdminId);
             press(window, 2);
             press(window, 1);
         },
         {"There must be at least one employee with System Administrator rights."}},
        {"an administrator deleting their own row", AdminId,
         [](QDialog& window) {
             chooseRow(window, AdminId);
             press(window, 2);
             press(window, 1);
         },
         {"You cannot delete yourself from the employee database."}},
        {"an administrator resetting their own row", AdminId,
         [](QDialog& window) {
             chooseRow(window, AdminId);
             press(window, 4);
             press(window, 1);
         },
         {"You cannot reset yourself in the employee database."}},
    };
    for (const auto& c : cases) {
        logOn(c.loggedOn, "S;");
        const std::size_t before = shownTexts().size();
        // Each of these messages only informs, so one plain answer per message is enough.
        expectMessages(static_cast<int>(c.messages.size()));
        maintain(c.steps);
        EXPECT_EQ(messagesSince(before), c.messages) << c.what;
        EXPECT_EQ(userColumn(AdminId, "tag"), "S;") << c.what;
    }
    EXPECT_TRUE(trackedEvents(AdminId).empty());
}

TEST_F(EmpInfoWindowTest, AnotherAdministratorMayBeDemotedWhileOneIsLeft)
{
    // The 1 allows multiple logins and is what the checked box below shows.
    addUser("SECOND", "two", "S;", 1);
    boxes.answer(Answer::Yes);
    maintain([](QDialog& window) {
        chooseRow(window, "SECOND");
        EXPECT_TRUE(control<QCheckBox>(window, "chkmultlogin")->isChecked());
        // For an administrator the box is locked; it opens as soon as another right is chosen.
        EXPECT_FALSE(control<QCheckBox>(window, "chkmultlogin")->isEnabled());
        chooseRight(window, 1);
        EXPECT_TRUE(control<QCheckBox>(window, "chkmultlogin")->isEnabled());
        // Takes the tick away, which is stored as 0 together with the new right.
        QTest::mouseClick(control<QCheckBox>(window, "chkmultlogin"), Qt::LeftButton);
        press(window, 3);
        press(window, 1);
    });
    // With ADMIN still in the table, the change needs only the usual question and no refusal.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Save changes to the employee currently displayed?"});
    EXPECT_EQ(userColumn("SECOND", "tag"), "A;");
    EXPECT_EQ(userColumn("SECOND", "specialflag"), "0");
    EXPECT_EQ(trackedEvents("SECOND"), std::vector<std::string>{"27/1 ADMIN null"});
}

TEST_F(EmpInfoWindowTest, ANewPasswordIsStoredAsANewHashAndAnUntypedOneIsKept)
{
    // The last argument stores the password as plain text and not as a hash, as the check on
    // "plain9" below confirms.
    addUser("OLDTIMER", "plain9", "D;", 0, true);
    const std::string nurseBefore = userColumn("NURSE", "password");
    boxes.answer(Answer::Yes).answer(Answer::Yes);
    maintain([](QDialog& window) {
        chooseRow(window, "NURSE");
        // The stored password is never shown. An empty field on a stored user therefore means no
        // change, not an empty password.
        EXPECT_EQ(field(window, "password"), QString());
        EXPECT_EQ(field(window, "firstname"), QStringLiteral("Nora"));
        type(window, "password", QStringLiteral("fresh2"));
        press(window, 3);

        // A plain-text password stays as it is when the user changes only the name.
        chooseRow(window, "OLDTIMER");
        // Only the last name changes here, so this save must write the row without touching the
        // password.
        type(window, "lastname", QStringLiteral("Moss"));
        press(window, 3);
        press(window, 1);
    });
    const std::string nurseAfter = userColumn("NURSE", "password");
    EXPECT_NE(nurseAfter, nurseBefore);
    EXPECT_TRUE(isPasswordHash(nurseAfter));
    // The field had turned the entry into capitals, and the small letters still match.
    EXPECT_TRUE(verifyPassword("fresh2", nurseAfter));
    EXPECT_FALSE(verifyPassword("secret", nurseAfter));
    EXPECT_EQ(userColumn("OLDTIMER", "password"), "plain9");
    EXPECT_EQ(userColumn("OLDTIMER", "lastname"), "Moss");
    EXPECT_EQ(trackedEvents("NURSE"), std::vector<std::string>{"27/1 ADMIN null"});
}

TEST_F(EmpInfoWindowTest, DeletingAUserWithAnOpenAssessment)
{
    {
        auto store = openStore();
        // An assessment that NURSE has open: the "*" marks it as in use, and ABSTRAID names the
        // user who holds it.
        store.Execute("INSERT INTO KESH (QID, REABSTRA, KESH5A, ABSTRAID, ISINUSE, ACTIONRS) VALUES "
                      "('000001-00001', '0', 'BROWN', 'NURSE', '*', '1')");
        store.Close();
    }
    boxes.answer(Answer::Yes);
    maintain([](QDialog& window) {
        const auto* grid = control<QTableWidget>(window, "empSpread");
        const int row = grid->findItems(QStringLiteral("NURSE"), Qt::MatchExactly).front()->row();
        // Columns 5 to 7 show the open assessment next to its user: the patient, the assessment's
        // number and its status.
        EXPECT_EQ(grid->item(row, 5)->text(), QStringLiteral("BROWN"));
        EXPECT_EQ(grid->item(row, 6)->text(), QStringLiteral("000001-00001"));
        EXPECT_EQ(grid->item(row, 7)->text(), QStringLiteral("Adm Complete"));
        chooseRow(window, "NURSE");
        press(window, 2);
        EXPECT_FALSE(gridColumn(window, 0).contains(QStringLiteral("NURSE")));
        EXPECT_EQ(field(window, "logname"), QString());
        press(window, 1);
    });
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Are you sure you want to delete the employee? (NURSE)"});
    // userColumn gives this text when the user has no row at all, which sets a deleted user apart
    // from an empty column.
    EXPECT_EQ(userColumn("NURSE", "logname"), "<no row>");
    EXPECT_EQ(trackedEvents("NURSE"), std::vector<std::string>{"26/1 ADMIN null"});
    auto store = openStore();
    auto open = store.OpenRecordset("SELECT ABSTRAID, ISINUSE FROM KESH", dao::dbOpenSnapshot);
    // Deleting the user does not release the assessment; its mark stays as it was.
    EXPECT_EQ(open.Fields("ISINUSE").Value().toString(), "*");
    open.Close();
    store.Close();
}

TEST_F(EmpInfoWindowTest, DeleteAndResetAskAndTellWhatTheyDid)
{
    addUser("AIDE", "aide1", "D;");
    // The cases share one store and run in this order. The reset of NURSE comes last because it
    // clears the mark that the cases before it expect to find as "*".
    const struct {
        const char* what;
        std::function<void(QDialog&)> steps;
        std::vector<Answer> answers;
        std::vector<std::string> messages;
        std::string nurseIson;
        bool aideKept;
    } cases[] = {
        {"Delete and Reset with no employee chosen",
         [](QDialog& window) {
             press(window, 2);
             press(window, 4);
         },
         {Answer::Ok, Answer::Ok},
         {"Please select an employee to delete.", "Please select an employee to reset."}, "*", true},
        {"a never-saved employee is only cleared",
         [](QDialog& window) {
             // The entry was never stored, so the question says "(New)" in place of an id, and a
             // Yes only empties and locks the fields.
             press(window, 0);
             type(window, "logname", QStringLiteral("TEMP"));
             press(window, 2);
             EXPECT_FALSE(control<QGroupBox>(window, "frameEmpInfo")->isEnabled());
         },
         {Answer::Yes},
         {"Are you sure you want to delete the employee? (New)"}, "*", true},
        {"No to the delete question keeps the user",
         [](QDialog& window) {
             chooseRow(window, "AIDE");
             press(window, 2);
         },
         {Answer::No},
         {"Are you sure you want to delete the employee? (AIDE)"}, "*", true},
        {"a user who is not logged on is not reset",
         [](QDialog& window) {
             // AIDE was added without a mark in ison, so after the Yes there is nothing to clear
             // and a second message says so.
             chooseRow(window, "AIDE");
             press(window, 4);
         },
         {Answer::Yes, Answer::Ok},
         {"Are you sure you want to reset the employee? (AIDE)", "The employee was not flagged as logged in."}, "*",
         true},
        {"a logged-on user is reset",
         [](QDialog& window) {
             chooseRow(window, "NURSE");
             press(window, 4);
             // A reset ends with empty fields, as a delete does.
             EXPECT_EQ(field(window, "logname"), QString());
         },
         {Answer::Yes},
         {"Are you sure you want to reset the employee? (NURSE)"}, "", true},
    };
    for (const auto& c : cases) {
        const std::size_t before = shownTexts().size();
        for (const Answer answer : c.answers) {
            boxes.answer(answer);
        }
        maintain([&c](QDialog& window) {
            c.steps(window);
            // Leaves the window without a further question, as none of the cases has an unsaved
            // change at this point.
            press(window, 1);
        });
        EXPECT_EQ(messagesSince(before), c.messages) << c.what;
        EXPECT_EQ(userColumn("NURSE", "ison"), c.nurseIson) << c.what;
        EXPECT_EQ(userColumn("AIDE", "logname") == "AIDE", c.aideKept) << c.what;
    }
    // The reset clears only the mark.
    EXPECT_EQ(userColumn("NURSE", "location"), "CLINIC");
    EXPECT_EQ(userColumn("NURSE", "logintime"), "08:15:00");
    EXPECT_TRUE(trackedEvents("TEMP").empty());
    // Neither the declined delete nor the reset without effect leaves a tracking record.
    EXPECT_TRUE(trackedEvents("AIDE").empty());
}

TEST_F(EmpInfoWindowTest, TheChecksOfAnEntryStopWhereTheUserMustAct)
{
    // Five refusals are answered with Ok. The question whether to lose the changes comes twice:
    // the No keeps the window open, and the Yes at the end closes it.
    for (const Answer answer : {Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok, Answer::No, Answer::Ok, Answer::Yes}) {
        boxes.answer(answer);
    }
    maintain([](QDialog& window) {
        press(window, 0);
        type(window, "logname", QStringLiteral("TEMP"));
        press(window, 3);
        // The check stops at the first thing that is missing and puts the focus there.
        EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(QStringLiteral("password")));
        type(window, "password", QStringLiteral("pw"));
        // New is not carried out while an entry is unfinished. The password is there by now, so
        // the check gets as far as the missing right.
        press(window, 0);
        EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(QStringLiteral("optAuthorize(0)")));
        // Makes the entry incomplete again, so that choosing another row is refused too.
        control<QLineEdit>(window, "password")->clear();
        chooseRow(window, "NURSE");
        // The click on NURSE was refused, so the window still shows the unfinished entry.
        EXPECT_EQ(field(window, "logname"), QStringLiteral("TEMP"));
        press(window, 1);
        // The No to losing the changes keeps the window open with its entry.
        EXPECT_TRUE(window.isVisible());
        press(window, 1);
    });
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Please enter a password.", "Please assign the employee an authorization.",
                                                      "Please enter a password.", "Please enter a password.",
                                                      "Cancel (and lose changes)?", "Please enter a password.",
                                                      "Cancel (and lose changes)?"}));
    EXPECT_EQ(userColumn("TEMP", "logname"), "<no row>");
}

TEST_F(EmpInfoWindowTest, LeavingWithoutChanges)
{
    const struct {
        const char* what;
        std::function<void(QDialog&)> steps;
        std::vector<Answer> answers;
        std::vector<std::string> messages;
    } cases[] = {
        {"New and Cancel with nothing typed", [](QDialog& window) {
             press(window, 0);
             press(window, 1);
         },
         {}, {}},
        {"Escape after looking at a user", [](QDialog& window) {
             chooseRow(window, "NURSE");
             QTest::keyClick(&window, Qt::Key_Escape);
         },
         {}, {}},
        {"No to saving changes drops them and moves to the chosen row", [](QDialog& window) {
             chooseRow(window, "NURSE");
             type(window, "txttitle", QStringLiteral("Head nurse"));
             // Moving to another row is what raises the question here. After the No, the title
             // typed for NURSE is gone and the row of ADMIN is loaded.
             chooseRow(window, AdminId);
             EXPECT_EQ(field(window, "logname"), QString::fromLatin1(AdminId));
             EXPECT_EQ(field(window, "txttitle"), QString());
             press(window, 1);
         },
         {Answer::No}, {"Save changes to the employee currently displayed?"}},
    };
    for (const auto& c : cases) {
        const std::size_t before = shownTexts().size();
        for (const Answer answer : c.answers) {
            boxes.answer(answer);
        }
        maintain([&c](QDialog& window) {
            c.steps(window);
            // Checked inside the steps, because whenShown closes a window left open, and by the
            // time maintain returns it would be closed in either case.
            EXPECT_FALSE(window.isVisible()) << c.what;
        });
        EXPECT_EQ(messagesSince(before), c.messages) << c.what;
    }
    // "Head nurse" was dropped and did not reach the table.
    EXPECT_EQ(userColumn("NURSE", "Title"), "");
}

TEST_F(EmpInfoWindowTest, AFailedSaveAfterYesKeepsTheEntriesAndSaysSo)
{
    {
        auto store = openStore();
        // Makes each insert into the employee table fail while reading still works, so the entry
        // passes all checks and fails only when it is written.
        store.Execute("CREATE TRIGGER refuse_users BEFORE INSERT ON employee BEGIN SELECT RAISE(ABORT, 'refused'); END");
        store.Close();
    }
    // Two rounds of Yes to the save and Ok to the failure, one from Save and one from leaving, and
    // then Yes to losing the changes.
    boxes.answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    maintain([](QDialog& window) {
        press(window, 0);
        type(window, "logname", QStringLiteral("TEMP"));
        type(window, "password", QStringLiteral("pw"));
        chooseRight(window, 3);
        press(window, 3);
        // The entry stays in the window and can still be edited, so the user can try again without
        // typing it anew.
        EXPECT_EQ(field(window, "logname"), QStringLiteral("TEMP"));
        EXPECT_TRUE(control<QGroupBox>(window, "frameEmpInfo")->isEnabled());
        press(window, 1);
    });
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Save the new employee currently displayed?",
                                                      "The employee could not be saved.",
                                                      "Save the new employee currently displayed?",
                                                      "The employee could not be saved.", "Cancel (and lose changes)?"}));
    EXPECT_EQ(userColumn("TEMP", "logname"), "<no row>");
    // No event is recorded for a user who was not stored.
    EXPECT_TRUE(trackedEvents("TEMP").empty());
}

TEST_F(EmpInfoWindowTest, ALockedDataStoreIsRetriedThenTheUserIsAsked)
{
    // Another workstation holds the data store's write lock throughout.
    auto other = openStore();
    // The transaction stays open until the window has closed, so no try to save can succeed in
    // between.
    other.BeginTrans();
    // Pauses of five seconds each: after thirty seconds the user is asked.
    for (int i = 0; i < 7; ++i) {
        // One scripted random number for each pause, near the upper end so that each pause is as
        // long as it gets. Seven are needed: six pauses of five seconds make thirty, and the
        // seventh goes past it.
        clock.scriptRandom({0.99});
    }
    // Yes to the save, No to trying again, Ok to the failure, and No to the save offered on
    // leaving.
    boxes.answer(Answer::Yes).answer(Answer::No).answer(Answer::Ok).answer(Answer::No);
    maintain([](QDialog& window) {
        press(window, 0);
        type(window, "logname", QStringLiteral("TEMP"));
        type(window, "password", QStringLiteral("pw"));
        chooseRight(window, 0);
        press(window, 3);
        EXPECT_EQ(field(window, "logname"), QStringLiteral("TEMP"));
        // Leaving now: the entry is new and unsaved, so the save is offered again and declined.
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    other.Rollback();
    other.Close();
    const std::vector<std::string> texts = shownTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Save the new employee currently displayed?");
    // Only the beginning is compared, so the message may go on after the question; rfind with
    // position 0 looks nowhere but at the start.
    EXPECT_EQ(texts[1].rfind("The database is currently locked by another user. Try again (recommended)?", 0), 0u)
        << texts[1];
    EXPECT_EQ(texts[2], "The employee could not be saved.");
    EXPECT_EQ(texts[3], "Save the new employee currently displayed?");
    // As many pauses as numbers scripted: after the No there was no further try.
    EXPECT_EQ(clock.pauses().size(), 7u);
    EXPECT_EQ(userColumn("TEMP", "logname"), "<no row>");
}

TEST_F(EmpInfoWindowTest, TheUserListShowsWhoIsLoggedOnToEveryone)
{
    addUser("AIDE", "aide1", "D;");
    // From here on the session belongs to a user without administrator rights.
    logOn("NURSE", "D;");
    {
        auto store = openStore();
        store.Execute("INSERT INTO KESH (QID, REABSTRA, KESH5A, ABSTRAID, ISINUSE) VALUES ('000002-00001', '0', "
                      "'GREEN', 'NURSE', '*')");
        store.Close();
    }
    whenShown([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("User List"));
        // AIDE and ADMIN have no mark in ison, so NURSE is the only row.
        EXPECT_EQ(gridColumn(window, 0), QStringList{QStringLiteral("NURSE")});
        // The row of the logged-on user shows the place and phone of the current session, not the
        // stored CLINIC and 555-0199.
        EXPECT_EQ(gridColumn(window, 3), QStringList{QStringLiteral("WARD 3")});
        EXPECT_EQ(gridColumn(window, 4), QStringList{QStringLiteral("555-0100")});
        EXPECT_EQ(gridColumn(window, 5), QStringList{QStringLiteral("GREEN")});
        // The parts for editing are hidden in this view; button 1 remains and is labelled OK.
        for (const char* hidden : {"frameEmpInfo", "lblSelEmp", "cmdEmp(0)", "cmdEmp(2)", "cmdEmp(3)", "cmdEmp(4)"}) {
            EXPECT_FALSE(control<QWidget>(window, hidden)->isVisible()) << hidden;
        }
        EXPECT_EQ(control<QPushButton>(window, "cmdEmp(1)")->text(), QStringLiteral("OK"));
        // Choosing a row in this view changes nothing, so leaving afterwards asks nothing.
        chooseRow(window, "NURSE");
        press(window, 1);
    });
    EmpInfo list;
    list.ShowUsersOnly();
    EXPECT_TRUE(boxes.shown().empty());

    // Maintenance is for systems administrators only.
    expectMessages(1);
    EmpInfo maintenance;
    // No steps are queued for this call: it must return after the message without opening a
    // window, or the test would wait.
    maintenance.ShowEmployeeInfo();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Only a systems administrator may maintain the employee database."});
    EXPECT_FALSE(maintenance.isVisible());
}

TEST_F(EmpInfoWindowTest, TheGridListsTheFirstThousandUsers)
{
    {
        auto store = openStore();
        store.BeginTrans();
        // The ids run from U1000 to U2004. They all have the same length, so their order as text
        // is also their order as numbers.
        for (int i = 0; i < 1005; ++i) {
            store.Execute("INSERT INTO employee (logname, tag) VALUES (?, 'D;')",
                          {dao::Variant("U" + std::to_string(1000 + i))});
        }
        store.CommitTrans();
        store.Close();
    }
    maintain([](QDialog& window) {
        const QStringList ids = gridColumn(window, 0);
        EXPECT_EQ(ids.size(), 1000);
        EXPECT_EQ(ids.front(), QString::fromLatin1(AdminId));
        // ADMIN and NURSE take the first two of the 1000 rows, which leaves 998 for the new users,
        // U1000 to U1997.
        EXPECT_EQ(ids.back(), QStringLiteral("U1997"));
        press(window, 1);
    });
}

TEST_F(EmpInfoWindowTest, InSpeechModeTheControlsSpeakTheirPrompts)
{
    // Set before the window opens; -1 stands for on.
    shellState().SpeechEnabled = -1;
    maintain([this](QDialog& window) {
        chooseRow(window, "NURSE");
        // Only the last text is compared, since opening the window may have spoken others before
        // it. The row is read out in full, with the stored location and phone.
        EXPECT_EQ(voices.spokenTexts().back(),
                  "Select an employee:,  currently selected is User I D NURSE, User is on , login time 08:15:00, "
                  "location CLINIC, phone 555-0199, no patient/assessment currently open by employee,  Scroll up or "
                  "down to select an employee.");
        // Two characters, of which the prompt below tells only the number and not the letters.
        type(window, "password", QStringLiteral("ab"));
        const struct {
            const char* control;
            std::string spoken;
        } prompts[] = {
            {"logname", "Enter Employee Information, User I D:, required,  value is N U R S E "},
            {"password", "Enter Password:, required,  value is 2 asterisks"},
            {"firstname", "Enter First Name:  value is Nora"},
            {"optAuthorize(0)", "Select Authorizations:, Data Entry, required  checked"},
            {"chkmultlogin", "Select Allow multiple logins unchecked"},
            {"cmdEmp(0)", "add New"},
            {"cmdEmp(2)", "Delete"},
        };
        for (const auto& p : prompts) {
            // Forgets what was spoken before, so that exactly one prompt per control is expected.
            voices.clear();
            control<QWidget>(window, p.control)->setFocus();
            EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{p.spoken}) << p.control;
        }
        // Takes the typed password back, so leaving finds no change and needs no answer, as none
        // is queued.
        control<QLineEdit>(window, "password")->clear();
        press(window, 1);
    });
}

} // namespace
} // namespace shell::test
