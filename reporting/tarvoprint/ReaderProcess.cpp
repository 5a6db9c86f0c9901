/*
 * Runs the PDF reader as a child process and turns its output and its exit into two lasting flags,
 * ready and ended, announced through changed(). The constructor connects the process signals
 * before starting the program; readOutput looks for the "ready" line, and finish serves both an
 * exit and a failed start. Whichever comes first also deletes the FDF file, with the destructor as
 * the last resort.
 */
#include "reporting/tarvoprint/ReaderProcess.h"

#include <QStringList>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace printing {

ReaderProcess::ReaderProcess(const std::string& program, const std::vector<std::string>& arguments,
                             std::string fdfPath)
    : fdfPath_(std::move(fdfPath))
{
    struct stat file {};
    if (::stat(fdfPath_.c_str(), &file) == 0) {
        fdfDevice_ = file.st_dev;
        fdfInode_ = file.st_ino;
    }
    QStringList args;
    for (const std::string& argument : arguments) {
        args << QString::fromStdString(argument);
    }
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setInputChannelMode(QProcess::ManagedInputChannel);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &ReaderProcess::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this, &ReaderProcess::readErrors);
    connect(&process_, &QProcess::finished, this, &ReaderProcess::finish);
    // QProcess emits no finished signal for a program that never started, so that case is sent to
    // finish() here; a wait on hasEnded() would otherwise go on.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            finish();
        }
    });
    process_.start(QString::fromStdString(program), args, QIODevice::ReadOnly);
    process_.closeWriteChannel();
}

ReaderProcess::~ReaderProcess()
{
    // Cut first, because waitForFinished below would otherwise run finish() and emit changed()
    // from an object being destroyed.
    disconnect(&process_, nullptr, this, nullptr);
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    removeFdf();
}

void ReaderProcess::end()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
    }
}

void ReaderProcess::readOutput()
{
    pending_ += process_.readAllStandardOutput();
    if (ready_) {
        pending_.clear();
        return;
    }
    // Output arrives in arbitrary pieces: "re" stays in pending_ until "ady\n" completes the line.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QByteArray line = pending_.left(end).trimmed();
        pending_.remove(0, end + 1);
        if (line == "ready") {
            ready_ = true;
            pending_.clear();
            removeFdf();
            emit changed();
            return;
        }
    }
}

void ReaderProcess::readErrors()
{
    // Kept to tell the person why a reader failed; a talkative reader keeps only its last words.
    constexpr qsizetype Kept = 2000;
    errors_ += process_.readAllStandardError();
    if (errors_.size() > Kept) {
        errors_ = errors_.right(Kept);
    }
}

std::string ReaderProcess::errorText() const
{
    // A failing reader says why last; what came before is the toolkit's own chatter.
    const QStringList lines = QString::fromLocal8Bit(errors_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = line->trimmed();
        if (!text.isEmpty()) {
            return text.toStdString();
        }
    }
    return {};
}

void ReaderProcess::finish()
{
    if (ended_) {
        return;
    }
    // Drained before ended_ is set, so a "ready" written just before the exit still counts for
    // saidReady().
    readOutput();
    readErrors();
    ended_ = true;
    removeFdf();
    emit changed();
}

void ReaderProcess::removeFdf()
{
    if (fdfPath_.empty()) {
        return;
    }
    struct stat file {};
    if (::stat(fdfPath_.c_str(), &file) == 0 && file.st_dev == fdfDevice_ && file.st_ino == fdfInode_) {
        std::error_code ignored;
        std::filesystem::remove(fdfPath_, ignored);
    }
    // An empty path turns later calls into no-ops.
    fdfPath_.clear();
}

} // namespace printing
