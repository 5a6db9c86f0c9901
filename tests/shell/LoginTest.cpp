/*
 * Checks logging on and off against the employee table of a real data store. validate_login checks
 * the folder, id and password, then marks the user's row and fills the session; update_employee
 * sets that mark with true and clears it with false. The ison column holds the mark, "*" while
 * logged on and a space otherwise, so a second log-on is refused until it is cleared, unless the
 * user may log on several times. Tests read the row back through a fresh connection and queue an
 * answer for each expected message.
 */
#include "KeshFixture.h"

#include "shell/TARVOgeneral.h"
#include "shell/basBrenlow.h"

namespace shell::test {
namespace {

namespace dao = platform::dao;

class LoginTest : public KeshFixture {
protected:
    LoginTest()
    {
        // These two values end up in the location and phone columns of a user who logs on, and the
        // location is quoted in the "already logged on" message.
        writeIni("[KESH]\nTHISLOC=Ward 3\nPHONE=555-0100\n");
        // A fixed time makes the stored log-on and log-off times exact.
        clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(14, 7, 9)));
        shellState().AppPath = appFolder();
        shellState().MySession->datastorepath = storeFolder();
    }

    bool login(const std::string& id, const std::string& password)
    {
        return validate_login(storeFolder(), id, password);
    }
};

TEST_F(LoginTest, RefusalsWithTheirMessages)
{
    addUser("NURSE", "secret", "D;");
    // Stored as plain text, so the password column is really empty instead of holding the hash of
    // an empty password.
    addUser("EMPTY", "", "D;", 0, true);
    // Each row is wrong in one respect only, so its message can be traced to that check. The first
    // has no folder, the second a folder without the database.
    const struct {
        std::string folder;
        const char* id;
        const char* password;
        std::string message;
    } cases[] = {
        {"", "NURSE", "secret", "The KESH dictionary could not be found in the application directory."},
        {folder(), "NURSE", "secret", "Dictionary database " + folder() + "KESH.MDB does not exist."},
        {storeFolder(), "NOBODY", "secret", "Invalid username. Please try again."},
        {storeFolder(), "NURSE", "wrong", "Invalid password. Please try again."},
        {storeFolder(), "EMPTY", "x", "Invalid password. Please try again."},
    };
    for (const auto& c : cases) {
        boxes.answer(platform::ui::Answer::Ok);
        EXPECT_FALSE(validate_login(c.folder, c.id, c.password)) << c.message;
        EXPECT_EQ(boxes.shown().back().text, c.message);
    }
    // None of the refusals may leave a trace, neither a mark in the row nor a user in the shell's
    // state.
    EXPECT_EQ(userColumn("NURSE", "ison"), " ");
    EXPECT_TRUE(shellState().CurrentUserId.empty());
}

TEST_F(LoginTest, AnEmptyEmployeeTable)
{
    auto store = openStore();
    store.Execute("DELETE FROM employee");
    store.Close();
    expectMessages(1);
    EXPECT_FALSE(login(AdminId, AdminPassword));
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"There are no employees in the employee database. See your systems administrator."});
}

TEST_F(LoginTest, IdAndPasswordInAnyCaseMarkTheRowAndSetTheSession)
{
    addUser("NURSE", "Secret", "D;");
    // Both entries carry spaces and differ in case from what was stored, yet they match; the
    // session takes the id as NURSE.
    ASSERT_TRUE(login("  nurse ", " sECRET "));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(shellState().CurrentUserId, "NURSE");
    EXPECT_EQ(shellState().MySession->UserTag, "D;");
    EXPECT_FALSE(shellState().MySession->UserMultipleLogon);
    EXPECT_EQ(userColumn("NURSE", "ison"), "*");
    EXPECT_EQ(userColumn("NURSE", "location"), "Ward 3");
    EXPECT_EQ(userColumn("NURSE", "phone"), "555-0100");
    EXPECT_EQ(userColumn("NURSE", "logintime"), "14:07:09");
    // Empty while the user is on, and filled by the log-off below.
    EXPECT_EQ(userColumn("NURSE", "logouttime"), "");

    // Moved forward so that the log-off time cannot be mistaken for the log-on time.
    clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(16, 30, 0)));
    EXPECT_TRUE(update_employee("nurse", false));
    EXPECT_EQ(userColumn("NURSE", "ison"), " ");
    EXPECT_EQ(userColumn("NURSE", "logouttime"), "16:30:00");
}

TEST_F(LoginTest, ALocationAndPhoneLongerThanTheirColumnsAreCutToTheColumnsWidths)
{
    const auto repeated = [](const std::string& unit, std::size_t times) {
        std::string text;
        text.reserve(unit.size() * times);
        for (std::size_t i = 0; i < times; ++i) {
            text += unit;
        }
        return text;
    };
    const std::size_t tenMegabytes = 10 * 1024 * 1024;
    struct Case {
        const char* what;
        std::string location;
        std::string phone;
        int locationWidth; // of a table made anew; 0: the data build's own
        int phoneWidth;
        std::string storedLocation;
        std::string storedPhone;
    };
    // Widths count characters, not bytes. "Zürich " has 7 characters but 8 bytes in UTF-8: seven
    // of them make 49 characters, and the next Z makes 50, which is 57 bytes. The data build's own
    // widths are 50 for the location and 20 for the phone.
    const Case cases[] = {
        {"ten megabytes each", repeated("W", tenMegabytes), repeated("5", tenMegabytes), 0, 0, repeated("W", 50),
         repeated("5", 20)},
        {"letters of two bytes", repeated("Zürich ", 10), "555-0100", 0, 0, repeated("Zürich ", 7) + "Z",
         "555-0100"},
        {"columns made narrower", repeated("W", tenMegabytes), "555-0100 ext 7", 12, 8, repeated("W", 12),
         "555-0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.locationWidth > 0) {
            auto store = openStore();
            // A copy of the table's definition is changed and used to build the table again, which
            // shows that the cut follows the actual column sizes and not fixed numbers.
            dao::TableDef employee = store.TableDefs("employee");
            for (dao::FieldDef& field : employee.fields) {
                if (field.name == "location") {
                    field.size = c.locationWidth;
                } else if (field.name == "phone") {
                    field.size = c.phoneWidth;
                }
            }
            store.Execute("DROP TABLE employee");
            store.CreateTable(employee);
            store.Close();
        } else {
            auto store = openStore();
            // Removes the NURSE of the previous case, so that addUser leaves a single row; the
            // other branch gets the same from dropping the table.
            store.Execute("DELETE FROM employee");
            store.Close();
        }
        addUser("NURSE", "secret", "D;");
        writeIni("[KESH]\nTHISLOC=" + c.location + "\nPHONE=" + c.phone + "\n");
        ASSERT_TRUE(login("NURSE", "secret"));
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(userColumn("NURSE", "location"), c.storedLocation);
        EXPECT_EQ(userColumn("NURSE", "phone"), c.storedPhone);
        EXPECT_EQ(userColumn("NURSE", "ison"), "*");
        // The settings held ten megabytes, so a file below one megabyte shows that the text was
        // cut before it was stored.
        EXPECT_LT(std::filesystem::file_size(storeFolder() + "KESH.MDB"), 1024U * 1024U);
        ASSERT_TRUE(update_employee("NURSE", false));
    }
}

TEST_F(LoginTest, AlreadyLoggedOnElsewhereUnlessSeveralLogOnsAreAllowed)
{
    addUser("NURSE", "secret", "D;");
    // Two ways to be allowed several log-ons: ROAMER has the special flag, while CHIEF has it at 0
    // and gets there by the rights in the tag.
    addUser("ROAMER", "secret", "D;", 1);
    addUser("CHIEF", "secret", "A;S;");
    ASSERT_TRUE(login("NURSE", "secret"));
    ASSERT_TRUE(login("ROAMER", "secret"));
    ASSERT_TRUE(login("CHIEF", "secret"));

    // Queued for NURSE alone; the two repeated log-ons after it must succeed without a box.
    expectMessages(1);
    EXPECT_FALSE(login("NURSE", "secret"));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"You are already logged on at Ward 3."});
    EXPECT_TRUE(login("ROAMER", "secret"));
    EXPECT_TRUE(login("CHIEF", "secret"));
    EXPECT_TRUE(shellState().MySession->UserMultipleLogon);
}

TEST_F(LoginTest, TheMarkIsSetOnlyWhenNobodyHoldsIt)
{
    addUser("NURSE", "secret", "D;");
    // Sets the mark directly, without the checks of validate_login, so the second call meets a row
    // already held.
    ASSERT_TRUE(update_employee("NURSE", true));
    // Another workstation's log-on came between the check and the mark.
    shellState().MySession->UserMultipleLogon = false;
    expectMessages(1);
    EXPECT_FALSE(update_employee("NURSE", true));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"You are already logged on at Ward 3."});
}

TEST_F(LoginTest, ATagOfSeveralRightsIsReducedToTheHighestAtLogOn)
{
    // The highest right wins in the order S, A, D, V, whatever its place in the tag and even
    // without separators, as in "DAS;". A tag with none of them becomes "V;". Only the stored row
    // is reduced; the session keeps the tag as it was read.
    const struct {
        const char* tag;
        const char* stored;
        const char* session;
    } cases[] = {{"D;A;S;", "S;", "D;A;S;"}, {"DAS;", "S;", "DAS;"}, {"D;A;", "A;", "D;A;"},
                 {"V;D;", "D;", "V;D;"},     {"XY;", "V;", "XY;"},   {"A;", "A;", "A;"}};
    int n = 0;
    for (const auto& c : cases) {
        // A new user for each row, so no earlier mark or reduced tag affects the next case.
        const std::string id = "USER" + std::to_string(++n);
        addUser(id, "pw", c.tag, 1);
        ASSERT_TRUE(login(id, "pw")) << c.tag;
        EXPECT_EQ(userColumn(id, "tag"), c.stored) << c.tag;
        EXPECT_EQ(shellState().MySession->UserTag, c.session) << c.tag;
    }
}

TEST_F(LoginTest, ALegacyPlainTextPasswordLogsOnOnceAndIsThenStoredAsAHash)
{
    addUser("OLDHAND", "Legacy1", "D;", 0, true);
    ASSERT_TRUE(login("oldhand", "LEGACY1"));
    const std::string stored = userColumn("OLDHAND", "password");
    EXPECT_TRUE(isPasswordHash(stored));
    // The hash also accepts the password in small letters, so changing the storage keeps passwords
    // independent of case.
    EXPECT_TRUE(verifyPassword("legacy1", stored));
    // Without this log-off the second log-on would be refused, as OLDHAND has no right to several.
    ASSERT_TRUE(update_employee("OLDHAND", false));
    EXPECT_TRUE(login("OLDHAND", "Legacy1"));
    // The second log-on finds a hash and leaves it as it is, so the conversion happens once.
    EXPECT_EQ(userColumn("OLDHAND", "password"), stored);
}

TEST_F(LoginTest, AUserDeletedMeanwhileGetsString102AtLogOffAndNothingIsWritten)
{
    addUser("NURSE", "secret", "D;");
    ASSERT_TRUE(login("NURSE", "secret"));
    auto store = openStore();
    // Deleted through a separate connection after the log-on, as another workstation would do.
    store.Execute("DELETE FROM employee WHERE logname = 'NURSE'");
    store.Close();
    expectMessages(1);
    EXPECT_FALSE(update_employee("NURSE", false));
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"Your user name is no longer in the database! See your system administrator."});
    // The log-off must not bring the row back.
    EXPECT_EQ(userColumn("NURSE", "ison"), "<no row>");
}

TEST_F(LoginTest, ALockedEmployeeRowIsRetriedAndGivenUpOnNo)
{
    addUser("NURSE", "secret", "D;");
    // A second connection with an open transaction plays the other user. It changes the ADMIN row,
    // yet the update for NURSE is held up too.
    auto other = openStore();
    other.BeginTrans();
    other.Execute("UPDATE employee SET Title = 'x' WHERE logname = 'ADMIN'");
    clock.scriptRandom({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    // No ends the attempts, so the call returns false after a single box.
    boxes.answer(platform::ui::Answer::No);
    EXPECT_FALSE(update_employee("NURSE", true));
    ASSERT_EQ(boxes.shown().size(), 1U);
    // Compares only the beginning, by searching at position 0; what follows the bracket is left
    // open.
    EXPECT_EQ(boxes.shown()[0].text.rfind("The database is currently locked by another user. Try again (recommended)?(",
                                          0),
              0U);
    // The other connection lets go before the row is read; NURSE is still unmarked, so giving up
    // wrote nothing.
    other.Rollback();
    other.Close();
    EXPECT_EQ(userColumn("NURSE", "ison"), " ");
}

} // namespace
} // namespace shell::test
