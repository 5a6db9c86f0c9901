#pragma once

// The backup of the program's databases when it ends: a ZIP archive, a self-extracting archive
// made from it, or plain copies, in the backup folder. Every database is read through the
// database engine's backup, so a copy holds exactly what was committed when it was taken.

#include <string>

namespace management {

enum class BackupKind { Zip, SelfExtracting, Copies };

// Where the databases are and where they go. Folders as typed; file names are found without
// regard to case inside their folder.
struct BackupPlan {
    std::string applicationFolder; // EXPORT.MDB; KESHBACK.ZIP or KESHBACK.EXE, the previous archive
    std::string storeFolder;       // KESH.MDB and KESHTRACK.MDB
    std::string archiveFolder;     // the active archive
    std::string archiveName;       // its base name, without ".MDB"
    std::string backupFolder;
    std::string extractor;         // the program a self-extracting archive starts with
    BackupKind kind = BackupKind::Zip;
};

// The backup folder refused because it is one of the program's own folders: 131 the application
// folder, 142 the data-store folder, 143 the archive folder (folders compared resolved and
// without regard to case); 0 when it may be used.
int RefusedBackupFolder(const std::string& backupFolder, const std::string& applicationFolder,
                        const std::string& storeFolder, const std::string& archiveFolder);

// Writes the backup. ZIP: KESHMDB.ZIP with KESH.MDB, KESHTRACK.MDB, EXPORT.MDB and the archive's
// file; self-extracting: KESHMDB.EXE made from that ZIP, which is then removed; the previous
// KESHMDB.ZIP (or .EXE) is kept in the application folder as KESHBACK.ZIP (or .EXE). Copies:
// kesh.mdb, keshtrack.MDB, EXPORT.MDB and the archive's file replace the previous copies. Each
// file is written under a temporary name and renamed when complete; files are mode 0600, the
// self-extracting archive 0700. False with the reason in errorText when a database cannot be
// read or a file cannot be written: the previous backup then stays as it was.
bool BackupDatabases(const BackupPlan& plan, std::string& errorText);

} // namespace management
