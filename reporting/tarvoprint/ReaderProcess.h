#pragma once

// The PDF reader as the printing library holds it: a started process whose window counts as open
// from the moment it writes "ready" on its standard output until it ends.

#include <QObject>
#include <QProcess>

#include <cstdint>
#include <string>
#include <vector>

namespace printing {

class ReaderProcess final : public QObject {
    Q_OBJECT
public:
    // Starts the program with the arguments (no shell). The FDF file is removed once the reader
    // has said it is ready, or has ended without.
    ReaderProcess(const std::string& program, const std::vector<std::string>& arguments, std::string fdfPath);
    ~ReaderProcess() override;

    // The reader's window is open: it said "ready" and still runs.
    bool isOpen() const { return ready_ && !ended_; }
    bool hasEnded() const { return ended_; }
    bool saidReady() const { return ready_; }
    // The last line the reader wrote on its standard error, trimmed.
    std::string errorText() const;
    // Asks a running reader to close.
    void end();

signals:
    // Ready or ended.
    void changed();

private:
    void readOutput();
    void readErrors();
    void finish();
    void removeFdf();

    QProcess process_;
    std::string fdfPath_;
    // The FDF file given to this reader; a later print's file of the same name is not removed.
    std::uint64_t fdfDevice_ = 0;
    std::uint64_t fdfInode_ = 0;
    QByteArray pending_;
    QByteArray errors_;
    bool ready_ = false;
    bool ended_ = false;
};

} // namespace printing
