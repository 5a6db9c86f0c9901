#pragma once

// What the shell's tests share: a temporary folder, the settings folder pointed into it, and the
// seams that keep tests silent and off the real clock.

#include "shell/ShellState.h"

#include "platform/clock/FixedClock.h"
#include "platform/dao/dao.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace shell::test {

// Sets an environment variable for the lifetime of the object.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentVariable()
    {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(content.data(), static_cast<qint64>(content.size()));
}

inline std::string readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::string();
    }
    return file.readAll().toStdString();
}

// A fresh state, a temporary folder with the settings folder inside it, no sound, no real time,
// and every message box answered from the script.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : windows_("QUILLET_WINDIR", temp_.path().toStdString() + "/windows")
    {
        resetShellState();
    }
    ~ShellTest() override
    {
        closeDatabases();
        resetShellState();
    }

    std::string folder() const { return temp_.path().toStdString() + "/"; }
    std::string iniFolder() const { return folder() + "windows/KESHPRINT/"; }

    void writeIni(const std::string& content)
    {
        QDir().mkpath(QString::fromStdString(iniFolder()));
        writeFile(iniFolder() + "KESH.INI", content);
    }

    static void closeDatabases()
    {
        ShellState& state = shellState();
        for (platform::dao::Database* db : {&state.DictionaryDb, &state.TrackingDb, &state.DataDb, &state.ArchiveDb}) {
            if (db->isOpen()) {
                db->Close();
            }
        }
    }

    QTemporaryDir temp_;
    EnvironmentVariable windows_;
    platform::speech::VoiceRecorder voices;
    platform::ui::Responder boxes;
    platform::clock::FixedClock clock;
};

} // namespace shell::test
