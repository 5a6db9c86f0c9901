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

#include <stdexcept>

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

void refreshSpeechSetting() noexcept
{
    try {
        const std::string folder = shell::settingsFolder();
        if (folder.empty()) {
            return;
        }
        const std::string file = platform::win::joinPath(folder, shell::SettingsFileName);
        if (!shell::fileexists(file)) {
            return;
        }
        const std::string value = platform::win::getPrivateProfileString(shell::SettingsSection, "SAPI", "", file);
        shell::shellState().SpeechEnabled = value.find("YES") != std::string::npos ? -1 : 0;
    } catch (...) {
        // The flag stays as it was.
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
