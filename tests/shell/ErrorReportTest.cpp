/*
 * Exercises error reporting, the retry rules for locked data and the statement runners built on
 * them. Message boxes, random numbers and pauses are scripted through the fixture's boxes and
 * clock, so half a minute of retrying takes no real waiting. Answers and random values must be
 * queued before the call that uses them. The statement tests add a real database with two
 * connections, where an open transaction on one makes writes on the other fail until it is rolled
 * back.
 */
#include "ShellTestSupport.h"

#include "shell/Settings.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"

namespace shell::test {
namespace {

namespace dao = platform::dao;
using platform::ui::Answer;

class ErrorReportTest : public ShellTest {};

TEST_F(ErrorReportTest, OnlyTheDiagnosticUserSeesTheBox)
{
    writeIni("[KESH]\nDIAGUSER=ABC\n");
    shellState().CurrentUserId = "XYZ";
    report_error("Sub", "frmoptions.cmdOptions_click", 3046, "Locked");
    EXPECT_TRUE(boxes.shown().empty());

    // The user id is compared with DIAGUSER after trimming and without regard to case, so this one
    // matches ABC.
    shellState().CurrentUserId = " abc ";
    boxes.answer(Answer::Ok);
    report_error("Sub", "frmoptions.cmdOptions_click", 3046, "Locked");
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].title, "Error in Quillet System");
    EXPECT_EQ(boxes.shown()[0].icon, platform::ui::Icon::Critical);
    EXPECT_EQ(boxes.shown()[0].text, "An error has occurred in the application. The error occurred in "
                                     "\"Sub frmoptions.cmdOptions_click\"\n\nThe error number is 3046:  Locked.");

    boxes.answer(Answer::Ok);
    // With an empty kind the separating space remains, hence the blank after the opening quote in
    // the expected text.
    report_error("", "basGeneral.x", 5, "Bad");
    EXPECT_EQ(boxes.shown().at(1).text, "An error has occurred in the application. The error occurred in "
                                        "\" basGeneral.x\"\n\nThe error number is 5:  Bad.");
}

TEST_F(ErrorReportTest, NoDiagnosticUserMeansNobodyNotTheUserWithoutAnId)
{
    writeIni("[KESH]\n");
    // A missing DIAGUSER and an empty user id would be equal as plain strings; that match must not
    // open a box.
    shellState().CurrentUserId = "";
    report_error("Sub", "a.b", 1, "x");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ErrorReportTest, EveryReportIsLoggedBesideTheSettingsFile)
{
    writeIni("[KESH]\n");
    shellState().CurrentUserId = "ann";
    report_error("Function", "basGeneral.bldzeropad", 6, "Overflow");
    const std::string log = readFile(iniFolder() + "KESHERR.LOG");
    // Fields are separated by tabs, with kind and place sharing one. Searching for the fragment
    // leaves open what precedes the user id on the line.
    EXPECT_NE(log.find("ann\tFunction basGeneral.bldzeropad\t6\tOverflow\n"), std::string::npos) << log;
    EXPECT_EQ(QFile::permissions(QString::fromStdString(iniFolder() + "KESHERR.LOG")) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(ErrorReportTest, AFreshSettingsFolderIsMadeForTheLogAndKeptToTheUser)
{
    // Guards the premise: if the folder already existed, the test would not show that reporting
    // creates it.
    ASSERT_FALSE(QDir(QString::fromStdString(folder() + "windows")).exists());
    report_error("Sub", "basBrenlow.Main", 0, "The module could not be opened.  Exiting.");
    EXPECT_NE(readFile(iniFolder() + "KESHERR.LOG").find("\tSub basBrenlow.Main\t0\tThe module could not be opened."),
              std::string::npos);
    const auto everyone = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(QString::fromStdString(iniFolder())) & everyone, QFileDevice::Permissions());
    // The log must not be executable even by its owner. The folder check above leaves that bit
    // out, because a directory needs it to be entered.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(iniFolder() + "KESHERR.LOG")) &
                  (everyone | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
}

TEST_F(ErrorReportTest, RandomBetweenIncludesBothBoundsInEitherOrder)
{
    // One value is used per call. For bounds 1 and 5, 0.0 gives 1, 0.999 gives 5 and 0.5 gives 3;
    // reversed bounds give the same range.
    clock.scriptRandom({0.0, 0.999, 0.0, 0.999, 0.5});
    EXPECT_EQ(random_between(1, 5), 1);
    EXPECT_EQ(random_between(1, 5), 5);
    EXPECT_EQ(random_between(5, 1), 1);
    EXPECT_EQ(random_between(5, 1), 5);
    EXPECT_EQ(random_between(1, 5), 3);
    EXPECT_EQ(clock.randomizeCount(), 5);
}

TEST_F(ErrorReportTest, LocksAreRetriedSilentlyThenOnlyOnYes)
{
    const double start = platform::clock::elapsedSeconds();
    // The pause is drawn between 1 and 5 seconds: 0.99 gives 5 and 0.0 gives 1.
    clock.scriptRandom({0.99, 0.0});
    EXPECT_TRUE(error_locks(DatabaseLockedPrompt, 3260, 30, "Locked", start));
    EXPECT_TRUE(error_locks(DatabaseLockedPrompt, 3260, 30, "Locked", start));
    EXPECT_EQ(clock.pauses(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(5), std::chrono::seconds(1)}));
    EXPECT_TRUE(boxes.shown().empty());

    // The 6 seconds of pauses plus these 25 exceed the limit of 30 passed in, so from here each
    // failure asks the user, and only Yes returns true.
    clock.advance(std::chrono::seconds(25));
    clock.scriptRandom({0.5, 0.5});
    boxes.answer(Answer::Yes).answer(Answer::No);
    EXPECT_TRUE(error_locks(DatabaseLockedPrompt, 3260, 30, "Locked", start));
    EXPECT_FALSE(error_locks(DatabaseLockedPrompt, 3260, 30, "Locked", start));
    ASSERT_EQ(boxes.shown().size(), 2U);
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, platform::ui::Icon::Question);
    EXPECT_EQ(boxes.shown()[0].text,
              "The database is currently locked by another user. Try again (recommended)?(Locked 3260)");
}

TEST_F(ErrorReportTest, RetryTimeoutGivesUpAfterTenSeconds)
{
    const double start = platform::clock::elapsedSeconds();
    // Inside the time limit the caller is told to retry at once, with no pause and no box. After
    // 11 seconds the box only informs, and the result is false.
    EXPECT_TRUE(retry_timeout("Could not save data. Try again", "Disk", 3000, start));
    EXPECT_TRUE(clock.pauses().empty());
    clock.advance(std::chrono::seconds(11));
    boxes.answer(Answer::Ok);
    EXPECT_FALSE(retry_timeout("Could not save data. Try again", "Disk", 3000, start));
    EXPECT_EQ(boxes.shown().at(0).text, "Could not save data. Try again (Disk 3000)");
    EXPECT_EQ(boxes.shown().at(0).title, "Warning");
}

// Two connections on one file, as two workstations on one data store.
class StatementTest : public ShellTest {
protected:
    StatementTest()
    {
        db = dao::CreateDatabase(folder() + "KESH.MDB");
        dao::TableDef people;
        people.name = "people";
        people.fields.push_back({"id", dao::FieldType::Long, 0, true, {}});
        people.fields.push_back({"name", dao::FieldType::Text, 20, false, {}});
        // The unique key on id is what makes a repeated insert fail in the tests below.
        people.indexes.push_back({"PrimaryKey", {{"id", false}}, true, true});
        db.CreateTable(people);
        db.Execute("INSERT INTO people (id, name) VALUES (1, 'Ann')");
        // Opened only after the table and its first row exist, so both connections start from the
        // same data.
        other = dao::OpenDatabase(folder() + "KESH.MDB");
    }
    ~StatementTest() override
    {
        other.Close();
        db.Close();
    }

    // Opens a new snapshot on each call, so it reflects the rows as they are at that moment.
    long count() { return db.OpenRecordset("SELECT * FROM people", dao::dbOpenSnapshot).RecordCount(); }

    dao::Database db;
    dao::Database other;
};

TEST_F(StatementTest, ExecSqlStmtGivesTheEngineNumberAndChangesNothingOnFailure)
{
    // Starts at -1 so that the 0 expected after success proves the call sets it.
    std::int32_t number = -1;
    EXPECT_TRUE(ExecSQLStmt(db, "INSERT INTO people (id, name) VALUES (?, ?)", {dao::Variant(2), dao::Variant("Bob")}, number));
    EXPECT_EQ(number, 0);
    std::string text;
    EXPECT_FALSE(ExecSQLStmt(db, "INSERT INTO people (id, name) VALUES (?, ?)", {dao::Variant(2), dao::Variant("Cy")},
                             number, &text));
    EXPECT_EQ(number, dao::errors::duplicateKey);
    EXPECT_FALSE(text.empty());
    // Ann and Bob remain; the refused second row with id 2 added nothing.
    EXPECT_EQ(count(), 2);
}

TEST_F(StatementTest, AWriteMeetingAnotherUsersLockRetriesSilentlyAsksAfterThirtySecondsAndGivesUpOnNo)
{
    // The uncommitted update holds the lock that blocks the insert from the other connection.
    other.BeginTrans();
    other.Execute("UPDATE people SET name = 'Anne' WHERE id = 1");
    // Pauses of 5 seconds: six silent retries up to 30 seconds, then the question.
    clock.scriptRandom({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    boxes.answer(Answer::No);
    int failures = 0;
    const bool ran = ExecWithLockRetry(db, "INSERT INTO people (id, name) VALUES (3, 'Cy')", {}, DatabaseLockedPrompt,
                                       [&](std::int32_t, const std::string&) { ++failures; });
    EXPECT_FALSE(ran);
    // Declining the question ends the attempt without calling the failure handler, which is kept
    // apart from lock refusals.
    EXPECT_EQ(failures, 0);
    // The seventh failure also pauses, but it brings the question, and No ends the loop.
    EXPECT_EQ(clock.pauses().size(), 7U);
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text.rfind(std::string(DatabaseLockedPrompt) + "(", 0), 0U) << boxes.shown()[0].text;
    other.Rollback();
    EXPECT_EQ(count(), 1);
}

TEST_F(StatementTest, AfterTheTimeoutEveryRetryNeedsAYes)
{
    other.BeginTrans();
    other.Execute("UPDATE people SET name = 'Anne' WHERE id = 1");
    clock.scriptRandom({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    boxes.answer(Answer::Yes).answer(Answer::Yes);
    int attempts = 0;
    const bool ran = RunWithLockRetry(DatabaseLockedPrompt, "Sub", "test.step", [&] {
        // Failures 1 to 6 retry silently, 7 and 8 each need a Yes, and the lock is released just
        // before the ninth attempt, which succeeds.
        if (++attempts == 9) {
            other.Rollback();
        }
        db.Execute("INSERT INTO people (id, name) VALUES (4, 'Di')");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(attempts, 9);
    EXPECT_EQ(boxes.shown().size(), 2U);
    // Both queued answers were used, so one Yes did not cover the later retry.
    EXPECT_EQ(boxes.pending(), 0U);
    EXPECT_EQ(count(), 2);
}

TEST_F(StatementTest, OtherFailuresAreReportedNotRetried)
{
    writeIni("[KESH]\n");
    int attempts = 0;
    EXPECT_FALSE(RunWithLockRetry(DatabaseLockedPrompt, "Sub", "test.step", [&] {
        ++attempts;
        db.Execute("INSERT INTO nowhere (id) VALUES (1)");
    }));
    // An error that is not a lock ends after one attempt and goes to the log under the kind and
    // place passed in.
    EXPECT_EQ(attempts, 1);
    EXPECT_NE(readFile(iniFolder() + "KESHERR.LOG").find("Sub test.step\t3078"), std::string::npos);
}

TEST_F(StatementTest, ChangedByAnotherUserRepeatsAtOnceAFewTimesThenCountsAsALock)
{
    int attempts = 0;
    clock.scriptRandom({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    boxes.answer(Answer::No);
    EXPECT_FALSE(RunWithLockRetry(DatabaseLockedPrompt, "Sub", "test.step", [&] {
        ++attempts;
        // Throwing directly produces this error on every attempt, without needing a real conflict
        // between the connections.
        throw dao::DaoError(dao::errors::recordChanged, "changed");
    }));
    // The first repeats come at once; then it is a lock: silent retries after pauses of 5 seconds
    // up to 30 seconds, then the question.
    EXPECT_EQ(attempts, 1 + MaxChangedRetries + 6);
    // The immediate repeats add no pauses, so the count is the same seven as for a plain lock.
    EXPECT_EQ(clock.pauses().size(), 7U);
    EXPECT_EQ(boxes.shown().size(), 1U);
}

} // namespace
} // namespace shell::test
