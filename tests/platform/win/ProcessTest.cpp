/*
 * Runs small system programs and checks how their end is reported: normal exit with a code,
 * failure to start, death by a signal, or a time limit reached. runProgram() does the whole run in
 * one call, while ChildProcess splits it into start, wait and kill, and its waitFor() gives no
 * result as long as the program is running. The later tests look at what a child takes with it and
 * leaves behind, namely open descriptors and the process itself.
 */
#include "platform/win/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace pw = platform::win;
using Outcome = pw::ProcessResult::Outcome;
using namespace std::chrono_literals;

namespace {

// Generous for programs that end at once; the test never waits on a program that does not.
constexpr std::chrono::milliseconds Ample = 10s;

struct RunCase {
    std::string program;
    std::vector<std::string> arguments;
    Outcome outcome;
    int exitCode;
};

// The brackets show where each argument begins and ends, so "a b" as one argument looks different
// from two.
void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.program;
    for (const std::string& argument : c.arguments) {
        *out << " [" << argument << ']';
    }
}

class RunProgramTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunProgramTest, ReportsHowTheProgramEnded)
{
    const RunCase& c = GetParam();
    const pw::ProcessResult result = pw::runProgram(c.program, c.arguments, Ample);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.exitCode, c.exitCode);
}

// The arguments reach the program one by one, untouched by any shell.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunProgramTest,
    testing::Values(RunCase{"/bin/true", {}, Outcome::Exited, 0},
                    RunCase{"/bin/false", {}, Outcome::Exited, 1},
                    RunCase{"/bin/sh", {"-c", "exit 7"}, Outcome::Exited, 7},
                    RunCase{"/usr/bin/test", {"a b", "=", "a b"}, Outcome::Exited, 0},
                    RunCase{"/usr/bin/test", {"$HOME;*", "=", "$HOME;*"}, Outcome::Exited, 0}));

TEST(RunProgramFailureTest, AMissingProgramFailsToStart)
{
    const pw::ProcessResult result = pw::runProgram("/nonexistent/program", {}, Ample);
    EXPECT_EQ(result.outcome, Outcome::FailedToStart);
    // The reason is the errno of the failed start, which keeps a missing program apart from one
    // that ran and returned a failure code.
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(result.succeeded());
}

TEST(RunProgramFailureTest, AProgramStillRunningAtTheLimitIsKilled)
{
    // The sleep of 30 seconds is far beyond the limit of 20 ms. The outcome is TimedOut and not
    // Signalled, although the program is ended by force.
    const pw::ProcessResult result = pw::runProgram("/bin/sleep", {"30"}, 20ms);
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
}

TEST(RunProgramFailureTest, ASignalEndingTheProgramIsReported)
{
    // The shell replaces $$ with its own process id, so it sends the signal to itself.
    const pw::ProcessResult result = pw::runProgram("/bin/sh", {"-c", "kill -TERM $$"}, Ample);
    EXPECT_EQ(result.outcome, Outcome::Signalled);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(ChildProcessTest, InheritsNoDescriptorBeyondStdio)
{
    const int fd = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    // Descriptors 0 to 2 are meant to stay open in the child, so the one under test has to lie
    // above them.
    ASSERT_GT(fd, STDERR_FILENO);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // In the child /proc/self means the child. The second half of the command guards the first: if
    // /proc could not be read at all, the descriptor would seem closed and the test would pass for
    // nothing.
    const pw::ProcessResult result = pw::runProgram("/bin/sh", {"-c", "test ! -e " + path + " && test -e /proc/self/fd/1"}, Ample);
    ::close(fd);
    EXPECT_TRUE(result.succeeded());
}

TEST(ChildProcessTest, LooksWithoutWaitingAndCanBeKilled)
{
    pw::ChildProcess child = pw::ChildProcess::start("/bin/sleep", {"30"});
    ASSERT_TRUE(child.started());
    // A wait of zero is a mere look: the sleep is still running, so there is no result yet.
    EXPECT_FALSE(child.waitFor(0ms).has_value());
    child.kill();
    // After kill() even a zero wait must have the result, so a caller need not allow more time for
    // the end of the program.
    const std::optional<pw::ProcessResult> result = child.waitFor(0ms);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::Signalled);
    EXPECT_EQ(result->signal, SIGKILL);
}

TEST(ChildProcessTest, AFailedStartIsItsResult)
{
    pw::ChildProcess child = pw::ChildProcess::start("/nonexistent/program", {});
    EXPECT_FALSE(child.started());
    // There is no process to wait for, yet waitFor() gives a result, so callers can treat a failed
    // start like any other ending.
    const std::optional<pw::ProcessResult> result = child.waitFor(0ms);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::FailedToStart);
}

TEST(ChildProcessTest, LeavesNoChildBehindWhenDropped)
{
    pid_t pid = -1;
    {
        pw::ChildProcess child = pw::ChildProcess::start("/bin/sleep", {"30"});
        ASSERT_TRUE(child.started());
        pid = child.pid();
        // After the move both objects are still destroyed at the end of the block, and the process
        // belongs to the new one.
        pw::ChildProcess moved = std::move(child);
        EXPECT_EQ(moved.pid(), pid);
    }
    // Signal 0 sends nothing and just asks whether the process exists. A dead child that nobody
    // has waited for would still be found, so ESRCH shows that it was both ended and collected.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
