/*
 * Carries termination signals from the signal handler into Qt's event loop through a socket pair.
 * The handler writes the signal number to one end; a notifier on the other end calls readPipe,
 * which emits requested() in ordinary context. The write end and the previous actions are shared
 * by the whole process, so a second object would overwrite those of the first.
 */
#include "platform/win/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace platform::win {

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's end of the pipe; -1 while no object lives.
std::atomic<int> writeEnd{-1};
// Entry i belongs to HandledSignals[i].
struct sigaction previousActions[std::size(HandledSignals)];

// Runs in signal context: only async-signal-safe calls.
extern "C" void writeSignalNumber(int signalNumber)
{
    // The interrupted code may be about to look at errno, which write can change.
    const int savedErrno = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request; a lost byte changes nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error("The termination signals cannot be watched: no pipe.");
    }
    readEnd_ = ends[0];
    writeEnd.store(ends[1]);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    // The handlers are installed last, when the write end and the notifier are ready for a signal.
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        ::sigaction(HandledSignals[i], &action, &previousActions[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    // The old handling returns first, so no new signal reaches the handler while the descriptors
    // are closed.
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        ::sigaction(HandledSignals[i], &previousActions[i], nullptr);
    }
    notifier_.reset();
    ::close(writeEnd.exchange(-1));
    ::close(readEnd_);
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    int last = 0;
    // Reads until the non-blocking socket is empty; several waiting signals give one requested()
    // with the latest number.
    for (;;) {
        const ssize_t count = ::read(readEnd_, bytes, sizeof bytes);
        if (count <= 0) {
            break;
        }
        last = bytes[count - 1];
    }
    if (last != 0) {
        emit requested(last);
    }
}

} // namespace platform::win
