#pragma once

// Another workstation on the same data store, as a process: this test program started again with
// one child test and the environment it reads. The child talks in words on its standard output
// and takes lines on its standard input.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

class ChildWorkstation {
public:
    // test: the full name of the child test, "Suite.Test".
    ChildWorkstation(const std::string& test, const std::map<std::string, std::string>& variables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables) {
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
        process_.start(self, {QString::fromStdString("--gtest_filter=" + test)});
    }
    ~ChildWorkstation()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    ChildWorkstation(const ChildWorkstation&) = delete;
    ChildWorkstation& operator=(const ChildWorkstation&) = delete;

    // Waits until the child has written the word; false after a minute without it.
    bool waitFor(const std::string& word)
    {
        while (output_.find(word) == std::string::npos) {
            if (!process_.waitForReadyRead(60000)) {
                return false;
            }
            output_ += process_.readAllStandardOutput().toStdString();
        }
        return true;
    }
    void tell(const std::string& line)
    {
        process_.write((line + "\n").c_str());
        process_.waitForBytesWritten(30000);
    }
    // Waits for the end; true when the child passed. output() and errors() then hold all it wrote.
    bool finish()
    {
        process_.closeWriteChannel();
        const bool ended = process_.waitForFinished(120000);
        output_ += process_.readAllStandardOutput().toStdString();
        errors_ = process_.readAllStandardError().toStdString();
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    QProcess process_;
    std::string output_;
    std::string errors_;
};

} // namespace testsupport
