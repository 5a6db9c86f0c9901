#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace platform::win {

// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP: a log-out of the desktop,
// a shut-down, Ctrl+C in a terminal) into the Qt signal requested(), delivered by the event loop
// of the thread that made the object, nested loops of modal windows included. The signal handler
// only writes the signal's number to a pipe; the work is done by whoever is connected. While the
// object lives those signals no longer end the process by themselves; one object per process.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their previous handling.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void requested(int signalNumber);

private:
    void readPipe();

    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform::win
