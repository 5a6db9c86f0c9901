/*
 * Keeps settings in two places: keys of an ini file in a folder below the Windows folder, and a
 * text tag in the SYSTEM row of the dictionary database. Ini values are read on request, one
 * keyword a call, into the session or the shell's state. The tag strings flags and numbers
 * together; its changes share one routine that edits the row and repeats on a conflict, while
 * callers supply only the step from old text to new. Reading the tag is separate from interpreting
 * it, so one read can serve many flags.
 */
#include "shell/Settings.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "resources/StringTable.h"

#include <QDir>

#include <cctype>
#include <functional>

namespace shell {

namespace {

// One row joins the caller's keyword, the key in the file and the session property it fills.
// Keyword and key can differ: "ACROBAT" reads ACROPATH into AcrobatPathFilename.
struct Keyword {
    std::string_view keyword;
    std::string_view key;
    std::string clsSession::*property;
};

// Keywords read into a text property of the session.
constexpr Keyword TextKeywords[] = {
    {"ACROBAT", "ACROPATH", &clsSession::AcrobatPathFilename},
    {"REPORT", "REPORTPATH", &clsSession::ReportPath},
    {"EXPORT", "EXPORTPATH", &clsSession::ExportPath},
    {"BACKUP", "BACKUPPATH", &clsSession::BackupPath},
    {"IMPORT", "IMPORTPATH", &clsSession::ImportPath},
    {"PRINT", "PRINTPATH", &clsSession::PrintPath},
    {"THISLOC", "THISLOC", &clsSession::LocationName},
    {"PHONE", "PHONE", &clsSession::LocationPhone},
};

std::string settingsFile()
{
    const std::string folder = settingsFolder();
    // Without a Windows folder the result stays empty; otherwise the bare file name would be taken
    // as a relative path.
    return folder.empty() ? std::string() : folder + std::string(SettingsFileName);
}

std::string readSetting(std::string_view key)
{
    // A missing key yields the one-blank default, which is trimmed to empty text, so a missing key
    // and a blank one look alike.
    return trimBlanks(platform::win::getPrivateProfileString(SettingsSection, key, " ", settingsFile()));
}

// Runs one change of the SYSTEM row; "changed by another user" repeats it a few times, any other
// failure leaves the tag as it was.
bool changeSystemTag(platform::dao::Database& dictionary, const std::function<std::string(const std::string&)>& change)
{
    // Each attempt opens the row and reads the tag again, so a repeat builds on the other user's
    // text instead of overwriting it. The change function can therefore run up to five times and
    // must depend on its argument alone.
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            platform::dao::Recordset system = dictionary.OpenRecordset("SYSTEM", platform::dao::dbOpenTable);
            if (system.EOF_()) {
                return false;
            }
            system.Edit();
            const std::string tag = system.Fields("tag").Value().toString();
            const std::string changed = change(tag);
            // An unchanged tag ends the edit without writing and counts as success, so setting a
            // flag that is already set costs no update.
            if (changed == tag) {
                system.CancelUpdate();
                return true;
            }
            system.Fields("tag") = platform::dao::Variant(changed);
            system.Update();
            return true;
        } catch (const platform::dao::DaoError& error) {
            // Only a conflict with another user falls through to the next attempt; after five of
            // them the result is false.
            if (error.number() != platform::dao::errors::recordChanged) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace

std::string settingsFolder()
{
    const std::string windows = platform::win::windowsFolder();
    if (windows.empty()) {
        return std::string();
    }
    // The inner call puts a separator before KESHPRINT, the outer one closes the path so that a
    // file name can be appended directly.
    return QualifyPath(QualifyPath(windows) + "KESHPRINT");
}

bool ensureSettingsFolder()
{
    const std::string windows = platform::win::windowsFolder();
    if (windows.empty()) {
        return false;
    }
    const QString folder = QString::fromStdString(settingsFolder());
    const QDir dir;
    if (dir.exists(folder)) {
        return true;
    }
    // mkpath() makes the Windows folder where it is missing, then mkdir() makes the last level
    // open to its owner only. mkdir() also fails when the folder already exists, so the final test
    // accepts one that another process made in the meantime.
    return dir.mkpath(QString::fromStdString(windows)) &&
           (dir.mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            dir.exists(folder));
}

bool get_parameter_from_ini(std::int16_t mode, std::string_view keyword)
{
    try {
        ShellState& state = shellState();
        const std::string folder = settingsFolder();
        if (folder.empty()) {
            VelMsg(std::string(resources::loadStringOr(115, "")), vbCritical, "");
            return false;
        }
        state.MySession->INIPath = folder;
        if (!ensureSettingsFolder()) {
            return false;
        }
        // Mode 1 only sets INIPath and prepares the folder, so it succeeds even when there is no
        // settings file yet.
        if (mode == 1) {
            return true;
        }
        if (!fileexists(settingsFile())) {
            // The message is tied to one keyword, so reading several in turn does not repeat it
            // for each; with speech on it is left out.
            if (keyword == "ACROBAT" && state.SpeechEnabled == 0) {
                VelMsg(std::string(resources::loadStringOr(112, "")), vbCritical, "");
            }
            return false;
        }
        for (const Keyword& entry : TextKeywords) {
            if (keyword == entry.keyword) {
                (*state.MySession).*entry.property = readSetting(entry.key);
                return true;
            }
        }
        if (keyword == "COMPRESSION") {
            // Both flags are set on each read, so at most one is on: "zip" gives CompressMDB,
            // "exe" gives BackupToEXE, and any other value turns both off.
            const std::string value = toUpperAscii(readSetting("COMPRESSION"));
            state.MySession->CompressMDB = value == "ZIP";
            state.MySession->BackupToEXE = value == "EXE";
        } else if (keyword == "SAPI") {
            // YES may stand anywhere in the value but must be in capitals; a missing key switches
            // speech off.
            state.SpeechEnabled = readSetting("SAPI").find("YES") != std::string::npos ? -1 : 0;
        }
        // A keyword that matches nothing also ends here, with true and nothing read.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool writeIniSetting(std::string_view key, std::string_view value)
{
    const std::string file = settingsFile();
    // Without a settings folder nothing is written and the result is false.
    return !file.empty() && platform::win::writePrivateProfileString(SettingsSection, key, value, file);
}

std::string diagnosticUserId()
{
    const std::string file = settingsFile();
    return file.empty() ? std::string() : trimBlanks(platform::win::getPrivateProfileString(SettingsSection, "DIAGUSER", "", file));
}

void set_system_flag(const std::string& token, bool on)
{
    // The outcome is dropped; a caller that needs it uses setSystemFlagIn().
    setSystemFlagIn(shellState().DictionaryDb, token, on);
}

bool setSystemFlagIn(platform::dao::Database& dictionary, const std::string& token, bool on)
{
    return changeSystemTag(dictionary, [&](const std::string& tag) {
        const bool present = tag.find(token) != std::string::npos;
        if (on && !present) {
            // The token is appended as given, with no separator added, so it has to bring its own
            // ";".
            return tag + token;
        }
        if (!on && present) {
            return remove_delimited_item(tag, token, ";");
        }
        return tag;
    });
}

void set_system_number(const std::string& prefix, std::int32_t number)
{
    changeSystemTag(shellState().DictionaryDb, [&](const std::string& tag) {
        std::string rest = tag;
        const std::size_t at = rest.find(prefix);
        // The old entry is cut out with its ";" and the new one goes to the end: with prefix
        // "KESHARCSIZE:" and 800, "SILENT;KESHARCSIZE:500;TRACKING;" becomes
        // "SILENT;TRACKING;KESHARCSIZE:800;". An entry without a closing ";" is cut to the end of
        // the tag.
        if (at != std::string::npos) {
            const std::size_t end = rest.find(';', at);
            rest.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
        return rest + prefix + std::to_string(number) + ";";
    });
}

std::string readSystemTag()
{
    try {
        platform::dao::Recordset system = shellState().DictionaryDb.OpenRecordset("SYSTEM", platform::dao::dbOpenTable);
        // No row and a failed read both give empty text, which the readers of the tag take as no
        // flags set.
        return system.EOF_() ? std::string() : system.Fields("tag").Value().toString();
    } catch (const std::exception&) {
        return std::string();
    }
}

std::int32_t systemNumber(const std::string& tag, const std::string& prefix, std::int32_t fallback)
{
    const std::size_t at = tag.find(prefix);
    // The fallback is for a missing prefix only; an entry without its closing ";" or without
    // digits gives 0.
    if (at == std::string::npos) {
        return fallback;
    }
    const std::size_t begin = at + prefix.size();
    const std::size_t end = tag.find(';', begin);
    if (end == std::string::npos) {
        return 0;
    }
    std::int32_t number = 0;
    for (std::size_t i = begin; i < end && std::isdigit(static_cast<unsigned char>(tag[i])) != 0; ++i) {
        number = number * 10 + (tag[i] - '0');
        // Stopping here keeps the next step from overflowing 32 bits: the largest value reached is
        // 99,999,999 * 10 + 9 = 999,999,999. Reading also ends at the first character that is not
        // a digit, so "12x;" gives 12.
        if (number > 99'999'999) {
            break;
        }
    }
    return number;
}

void copyInstallationFlags(const std::string& tag, clsSession& session)
{
    const auto has = [&tag](std::string_view token) { return tag.find(token) != std::string::npos; };
    session.DisplayAssessmentWarnings = has("DISPWARN");
    session.RestrictNextAssessment = has("NEXTASMT");
    session.PrintSilent = has("SILENT");
    session.TrackingEnabled = has("TRACKING");
    // ShowColorTabs and UserOpenInUseAssessment are on unless their token forbids it, so an empty
    // tag leaves these two on, the other flags off and the archive size at 1000.
    session.ShowColorTabs = !has("NOCOLORTABS");
    session.UserOpenInUseAssessment = !has("NOINUSE");
    session.WarnIfArchiveSizeExceeded = has("ARCWARN");
    session.ArchiveSize = systemNumber(tag, "KESHARCSIZE:", 1000);
}

} // namespace shell
