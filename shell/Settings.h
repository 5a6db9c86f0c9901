#pragma once

#include "shell/clsSession.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::dao {
class Database;
}

namespace shell {

// The three stores of settings: KESH.INI of this workstation (folder KESHPRINT under the settings
// folder), the installation flags in the tag of the dictionary's SYSTEM row, and the session.

inline constexpr std::string_view SettingsFileName = "KESH.INI";
inline constexpr std::string_view SettingsSection = "KESH";
// The error log of report_error, beside KESH.INI.
inline constexpr std::string_view ErrorLogName = "KESHERR.LOG";

// The folder of KESH.INI with a trailing "/"; empty when the settings folder cannot be found.
// Does not create it.
std::string settingsFolder();

// Makes sure the folder of KESH.INI exists: a missing KESHPRINT is made for this user only (its
// own settings and error log are kept there), the folders above it as usual. False when the
// settings folder cannot be found or made.
bool ensureSettingsFolder();

// Mode 1 only makes sure the folder exists and sets the session's INIPath; any other mode also
// reads the keyword's setting (ACROBAT, REPORT, EXPORT, BACKUP, IMPORT, PRINT, THISLOC, PHONE,
// COMPRESSION, SAPI) into the session (SAPI into SpeechEnabled). Values are trimmed. False when
// the settings folder is unknown (with string 115), the file is missing (for ACROBAT with speech
// off after string 112) or a failure occurred.
bool get_parameter_from_ini(std::int16_t mode, std::string_view keyword);

// Writes one key of section [KESH] of KESH.INI in the settings folder; false when it failed.
bool writeIniSetting(std::string_view key, std::string_view value);

// The diagnostic user id of report_error (key DIAGUSER); empty when not set.
std::string diagnosticUserId();

// Adds (on) or removes (off) the token, with its ";", in the tag of the dictionary's SYSTEM row.
void set_system_flag(const std::string& token, bool on);
// The same in the given dictionary; false when the row could not be written.
bool setSystemFlagIn(platform::dao::Database& dictionary, const std::string& token, bool on);
// Replaces or adds the numeric token prefix & number & ";".
void set_system_number(const std::string& prefix, std::int32_t number);

// The tag of the first SYSTEM row of the open dictionary; empty when it cannot be read.
std::string readSystemTag();

// Copies the installation flags of a SYSTEM tag into the session.
void copyInstallationFlags(const std::string& tag, clsSession& session);

// The number after prefix up to the next ";": fallback without the prefix, 0 without the ";".
std::int32_t systemNumber(const std::string& tag, const std::string& prefix, std::int32_t fallback);

} // namespace shell
