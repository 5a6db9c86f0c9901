/*
 * Starts a child process, waits for it up to a time limit and kills it if need be. A ChildProcess
 * owns the process id and a descriptor for it; once the child has been collected, result_ holds
 * the outcome and later calls answer from it. Destroying or overwriting the object kills a child
 * still running. runProgram joins these steps into one blocking call.
 */
#include "platform/win/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::win {

namespace {

ProcessResult resultOf(int status)
{
    ProcessResult result;
    // An exit status carries only the low 8 bits, so a child that calls exit(256) reads as 0.
    if (WIFEXITED(status)) {
        result.outcome = ProcessResult::Outcome::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.outcome = ProcessResult::Outcome::Signalled;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

} // namespace

ChildProcess ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    ChildProcess child;
    std::vector<char*> argv;
    // By convention argv[0] is the program. The pointers lead into the caller's strings, which
    // outlive the spawn call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument list is ended by a null pointer, not by a count.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Only stdio crosses into the child, whatever this process has open without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // A new program inherits blocked and ignored signals. The child starts with none blocked and
    // default handling for all, so for instance SIGTERM ends it even if this process ignores it.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // Takes the program as a path without searching PATH, and passes on this process's
    // environment.
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    if (error != 0) {
        ProcessResult failed;
        failed.outcome = ProcessResult::Outcome::FailedToStart;
        failed.error = error;
        // With the result already set, waitFor returns the failure at once and kill does nothing.
        child.result_ = failed;
        return child;
    }
    child.pid_ = pid;
    // Without a process descriptor (very old kernels) waiting falls back to looking repeatedly.
    child.pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return child;
}

// The source is left with -1 for both handles, so its destructor neither kills the child nor
// closes the descriptor.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1))
    , pidFd_(std::exchange(other.pidFd_, -1))
    , result_(std::move(other.result_))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // Ends the child held so far before taking over the other. The check for self-assignment
        // matters, since this would otherwise kill the very child to be kept.
        release();
        pid_ = std::exchange(other.pid_, -1);
        pidFd_ = std::exchange(other.pidFd_, -1);
        result_ = std::move(other.result_);
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    release();
}

void ChildProcess::release()
{
    // Kills and collects first, so a destroyed object leaves no running child and no zombie
    // behind.
    kill();
    if (pidFd_ >= 0) {
        ::close(pidFd_);
        pidFd_ = -1;
    }
}

std::optional<ProcessResult> ChildProcess::waitFor(std::chrono::milliseconds limit)
{
    // A collected id must not be waited on again, as the system may give it to another process.
    if (result_ || pid_ <= 0) {
        return result_;
    }
    using Clock = std::chrono::steady_clock;
    // One fixed deadline on a steady clock, so early wake-ups do not lengthen the wait and changes
    // of the system time do not matter.
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        // Does not block, and comes before the time check, so a limit of zero still notices a
        // child that has ended.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            result_ = resultOf(status);
            return result_;
        }
        if (ended < 0 && errno != EINTR) {
            // Collected elsewhere; its status is lost.
            result_ = ProcessResult{ProcessResult::Outcome::Signalled, -1, 0, errno};
            return result_;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than a whole millisecond left counts as time over.
        if (left <= std::chrono::milliseconds::zero()) {
            return std::nullopt;
        }
        if (pidFd_ >= 0) {
            // The descriptor becomes readable when the child ends. The result of poll is not
            // needed: end, timeout and interruption all lead back to waitpid.
            pollfd descriptor{pidFd_, POLLIN, 0};
            ::poll(&descriptor, 1, static_cast<int>(left.count()));
        } else {
            // Sleeps at most 10 ms, so the end of the child is noticed soon after it happens.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

void ChildProcess::kill()
{
    // The guard on the id is vital: kill with 0 signals the own process group, and with -1 every
    // process this one may signal.
    if (pid_ <= 0 || result_) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    pid_t ended = -1;
    do {
        // Blocks until the killed child is collected, and starts again when a signal interrupts
        // the wait.
        ended = ::waitpid(pid_, &status, 0);
    } while (ended < 0 && errno == EINTR);
    // A child that ended by itself just before the signal keeps its real status.
    result_ = ended == pid_ ? resultOf(status) : ProcessResult{ProcessResult::Outcome::Signalled, -1, SIGKILL, 0};
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeLimit)
{
    ChildProcess child = ChildProcess::start(program, arguments);
    // Also covers a failed start, whose result is already there.
    if (std::optional<ProcessResult> result = child.waitFor(timeLimit)) {
        return *result;
    }
    child.kill();
    // The timeout is reported in place of the SIGKILL outcome that kill recorded in the child.
    ProcessResult timedOut;
    timedOut.outcome = ProcessResult::Outcome::TimedOut;
    return timedOut;
}

} // namespace platform::win
