#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform::win {

// How a started program ended, or that it never started.
struct ProcessResult {
    enum class Outcome {
        Exited,        // ended by itself; exitCode holds its status
        Signalled,     // ended by a signal; signal holds its number
        FailedToStart, // error holds the system's error number (ENOENT, EACCES ...)
        TimedOut,      // still running at the time limit; it was killed
    };
    Outcome outcome = Outcome::FailedToStart;
    int exitCode = -1;
    int signal = 0;
    int error = 0;

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// A program started by its path with an argument vector: no shell, no file descriptors inherited
// beyond standard input, output and error, default signal handling. The object owns the child:
// a child still running when the object goes away is killed and collected, so none is left
// behind; keep the object for as long as the program is to run.
class ChildProcess {
public:
    // argv[0] of the child is the program path as given.
    static ChildProcess start(const std::string& program, const std::vector<std::string>& arguments);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits at most the limit (zero: only looks) for the end. The result once it has ended or
    // when it never started; nothing while it still runs.
    std::optional<ProcessResult> waitFor(std::chrono::milliseconds limit);

    // Kills a running child and collects it; its result is then Signalled (SIGKILL).
    void kill();

private:
    ChildProcess() = default;
    void release();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    std::optional<ProcessResult> result_;
};

// Starts the program and waits at most the time limit for its end; a program still running then
// is killed and reported as TimedOut.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeLimit);

} // namespace platform::win
