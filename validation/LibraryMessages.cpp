#include "validation/LibraryMessages.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DaoError.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "shell/ShellState.h"
#include "shell/Settings.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "validation/CheckResults.h"
#include "validation/LibraryState.h"

#include <cstdint>
#include <stdexcept>

#include <sys/stat.h>

namespace validation {

void showMessage(const std::string& text, int buttons) noexcept
{
    try {
        LibraryState& state = libraryState();
        if (state.SilentMode) {
            state.silencedMessages.push_back(text);
            return;
        }
        shell::VelMsg(text, buttons, "");
    } catch (...) {
        // A message that cannot be shown is not a failure of the check that wanted to show it.
    }
}

void showNotice(const std::string& text, int buttons) noexcept
{
    try {
        if (!libraryState().SilentMode) {
            shell::VelMsg(text, buttons, "");
        }
    } catch (...) {
        // As for showMessage.
    }
}

namespace {

// Where a file or folder stands: two equal stamps of one path mean it was not changed between them
// (a folder's entries, a file's text).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileStamp of(const std::string& path)
    {
        struct stat status {};
        FileStamp stamp;
        if (::stat(path.c_str(), &status) == 0) {
            stamp = {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
        }
        return stamp;
    }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The setting as last read, with the stamps of its folder and file then: the file is read again
// only when one of them has changed, since most calls of the library read it.
struct SpeechSettingRead {
    std::string folder;
    FileStamp folderStamp;
    std::string file; // the settings file as found in the folder; "" for none
    FileStamp fileStamp;
    std::int16_t speech = 0;
};

SpeechSettingRead& lastSpeechSettingRead()
{
    static SpeechSettingRead read;
    return read;
}

} // namespace

void refreshSpeechSetting() noexcept
{
    try {
        const std::string folder = shell::settingsFolder();
        if (folder.empty()) {
            return;
        }
        SpeechSettingRead& last = lastSpeechSettingRead();
        const FileStamp folderStamp = FileStamp::of(folder);
        if (!folderStamp.exists) {
            return;
        }
        if (folder != last.folder || !(folderStamp == last.folderStamp) ||
            (!last.file.empty() && !(FileStamp::of(last.file) == last.fileStamp))) {
            last = SpeechSettingRead{folder, folderStamp, {}, {}, 0};
            const std::string file = platform::win::joinPath(folder, shell::SettingsFileName);
            if (shell::fileexists(file)) {
                last.file = platform::win::resolveFileName(file);
                last.fileStamp = FileStamp::of(last.file);
                const std::string value =
                    platform::win::getPrivateProfileString(shell::SettingsSection, "SAPI", "", file);
                last.speech = value.find("YES") != std::string::npos ? -1 : 0;
            }
        }
        if (!last.file.empty()) {
            shell::shellState().SpeechEnabled = last.speech;
        }
    } catch (...) {
        // The flag stays as it was.
        lastSpeechSettingRead() = SpeechSettingRead{};
    }
}

void reportSilencedMessages(platform::automation::Collection& errorSet) noexcept
{
    std::vector<std::string>& messages = libraryState().silencedMessages;
    for (const std::string& text : messages) {
        AddError(WholeRecordFinding, text, "ERROR", errorSet, "", "");
    }
    messages.clear();
}

void discardSilencedMessages() noexcept
{
    libraryState().silencedMessages.clear();
}

std::string describeFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const platform::automation::AutomationError& error) {
        return error.description();
    } catch (const platform::dao::DaoError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unexpected failure.";
    }
}

} // namespace validation
