/*
 * Starts the program as a child process on the fixture's installation and checks what it leaves
 * behind: its output, exit code, log and database rows. A test calls start, then waitUntilReady if
 * it needs a logged-on program, then signal, and last exitStatus. The first, second and last of
 * these share one process object, and the last two append to one output buffer, so a test can
 * search all the text of a run. The database is read from the test's side, before and after the
 * signal, to show what the ending itself changed.
 */
#include "KeshFixture.h"

#include "shell/basBrenlow.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>
#include <filesystem>

namespace shell::test {
namespace {

namespace dao = platform::dao;

// The program run as a process on the test's installation, with a settings folder that does not
// exist yet.
class ProgramProcessTest : public KeshFixture {
protected:
    // An assertion that ends a test early can leave the child running. This destructor runs before
    // the base fixture's, so the child is killed, and waited for up to 10 seconds, before the
    // installation is torn down.
    ~ProgramProcessTest() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // The installation's folder is the first argument and the test's own arguments follow it. A
    // failed ASSERT here leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void start(const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the program run on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUILLET_WINDIR"), QString::fromStdString(folder() + "windows"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLET_PROGRAM_CHILD), QStringList{QString::fromStdString(appFolder())} + arguments);
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    // Reads the program's output until it says it is ready (at most a minute).
    void waitUntilReady()
    {
        const QDeadlineTimer deadline(60000);
        // Output is collected because "ready\n" may arrive in pieces. A program that ends early or
        // the deadline also stops the loop, and the assertion below then tells the cases apart.
        while (!output.contains("ready\n") && program.state() == QProcess::Running && !deadline.hasExpired()) {
            // Waiting for the remaining time keeps the whole loop within the one minute, however
            // many pieces arrive.
            program.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            output += program.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("ready\n")) << program.readAllStandardError().toStdString();
    }

    // Waits (at most a minute) for the program to end by itself; its exit status.
    int exitStatus()
    {
        // EXPECT is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        output += program.readAllStandardOutput();
        return program.exitCode();
    }

    // Sends the signal to the running program (never to a process group).
    void signal(int signalNumber)
    {
        ASSERT_EQ(program.state(), QProcess::Running);
        const auto pid = static_cast<pid_t>(program.processId());
        // QProcess gives 0 for a process that is not running, and kill with 0 would signal the
        // test's own process group.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, signalNumber), 0);
    }

    // The two markers keep a missing row and a null apart from an empty text. The store is opened
    // anew at each call, so the value read is the stored one at that moment.
    std::string assessmentColumn(const std::string& qid, const std::string& column) const
    {
        auto store = openStore();
        auto row = store.OpenRecordset("SELECT * FROM KESH WHERE QID = ?", dao::dbOpenSnapshot, {dao::Variant(qid)});
        return row.EOF_() ? std::string("<no row>")
               : row.Fields(column).Value().isNull() ? std::string("<null>")
                                                     : row.Fields(column).Value().toString();
    }

    // Qt also reports what the current user may do, as separate flags. They are masked out so that
    // the result can be compared with owner, group and other flags alone.
    static QFileDevice::Permissions permissionsOf(const std::string& path)
    {
        return QFile::permissions(QString::fromStdString(path)) &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                QFileDevice::ExeOther);
    }

    QProcess program;
    QByteArray output;
};

TEST_F(ProgramProcessTest, AMissingDictionaryEndsTheProgramWithAFailureWrittenToAFreshLog)
{
    std::filesystem::remove(appFolder() + "KESHDICT.MDB");
    ASSERT_FALSE(std::filesystem::exists(folder() + "windows"));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(exitStatus(), ExitFailure);
    // The message names the file in lower case, although the file removed above is in upper case.
    const std::string reason = "The database could not be found. (" + appFolder() + "keshdict.mdb)";
    EXPECT_TRUE(output.contains(QByteArray::fromStdString("box: " + reason + "\n"))) << output.toStdString();

    const std::string log = readFile(iniFolder() + "KESHERR.LOG");
    EXPECT_NE(log.find("\tSub basBrenlow.check_databases_present\t3024\t" + reason + "\n"), std::string::npos) << log;
    // Neither the new folder nor the log gives the group or others any access: modes 0700 and
    // 0600.
    EXPECT_EQ(permissionsOf(iniFolder()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(permissionsOf(iniFolder() + "KESHERR.LOG"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A log-out of the desktop or a shut-down ends the program as a user would want: logged off, so
// that the next log-on is not refused. Each run logs on again.
TEST_F(ProgramProcessTest, EachTerminationSignalLogsTheUserOffAndEndsTheProgramNormally)
{
    addUser("NURSE", "secret", "D;");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // Without this, the "ready\n" of the run before would satisfy waitUntilReady at once, and
        // the signal could come before the log-on.
        output.clear();
        ASSERT_NO_FATAL_FAILURE(start({"NURSE", "secret"}));
        ASSERT_NO_FATAL_FAILURE(waitUntilReady());
        // The mark must be seen first, or the blank expected after the signal would prove nothing.
        ASSERT_EQ(userColumn("NURSE", "ison"), "*");
        ASSERT_NO_FATAL_FAILURE(signal(signalNumber));
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_EQ(userColumn("NURSE", "ison"), " ");
        EXPECT_NE(userColumn("NURSE", "logouttime"), "");
        EXPECT_FALSE(output.contains("box: ")) << output.toStdString();
    }
}

// The third argument is the assessment that the program opens. Its in-use mark returns to null,
// not to the blank that the user's row gets, and leaving it also fills VERSIONI and REVTIME.
TEST_F(ProgramProcessTest, AnAssessmentOpenInDataEntryIsLeftAtATerminationSignal)
{
    addUser("NURSE", "secret", "D;");
    const std::string qid = "000001-00001";
    ASSERT_NO_FATAL_FAILURE(start({"NURSE", "secret", QString::fromStdString(qid)}));
    ASSERT_NO_FATAL_FAILURE(waitUntilReady());
    ASSERT_EQ(assessmentColumn(qid, "ISINUSE"), "*");
    // Null before the signal, so the value found afterwards was written on leaving.
    ASSERT_EQ(assessmentColumn(qid, "VERSIONI"), "<null>");
    ASSERT_NO_FATAL_FAILURE(signal(SIGTERM));
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(assessmentColumn(qid, "ISINUSE"), "<null>");
    EXPECT_EQ(assessmentColumn(qid, "VERSIONI"), "ZND100");
    EXPECT_NE(assessmentColumn(qid, "REVTIME"), "<null>");
    EXPECT_EQ(userColumn("NURSE", "ison"), " ");
}

} // namespace
} // namespace shell::test
