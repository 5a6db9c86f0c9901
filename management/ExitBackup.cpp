/*
 * Collects the four databases, snapshots each into a work folder and then moves the result into
 * the backup folder. BackupDatabases drives the whole path: databasesOf lists sources and backup
 * names, snapshot makes the copies, and the plan's kind decides whether they are moved as they are
 * or packed first. Helpers report failure by throwing, and BackupDatabases turns that into false
 * and errorText. RefusedBackupFolder is a separate check on the folder names that changes nothing
 * on disk.
 */
#include "management/ExitBackup.h"

#include "platform/dao/Database.h"
#include "platform/win/Folders.h"
#include "platform/zip/Zip.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace management {

namespace fs = std::filesystem;
namespace dao = platform::dao;

namespace {

// Makes two spellings of one folder compare equal: links and dots resolved, trailing slashes
// dropped, letters lowered, so "/Data/Kesh/" and "/data/kesh" give the same text.
std::string folded(const std::string& folder)
{
    std::error_code ignored;
    std::string text = fs::weakly_canonical(fs::path(folder), ignored).string();
    // Resolving gives an empty path when it fails; the folder as typed is then compared instead.
    if (text.empty()) {
        text = folder;
    }
    // The size test keeps the root folder "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

fs::path found(const std::string& folder, const std::string& name)
{
    return platform::win::resolveFileName(platform::win::joinPath(folder, name));
}

// A database and the name it gets in the backup.
struct Backed {
    fs::path source;
    std::string name;
};

std::vector<Backed> databasesOf(const BackupPlan& plan)
{
    const bool copies = plan.kind == BackupKind::Copies;
    return {{found(plan.storeFolder, "KESH.MDB"), copies ? "kesh.mdb" : "KESH.MDB"},
            {found(plan.storeFolder, "KESHTRACK.MDB"), copies ? "keshtrack.MDB" : "KESHTRACK.MDB"},
            {found(plan.applicationFolder, "EXPORT.MDB"), "EXPORT.MDB"},
            {found(plan.archiveFolder, plan.archiveName + ".MDB"), plan.archiveName + ".MDB"}};
}

// A consistent copy of the database in the file, through the engine's backup.
void snapshot(const fs::path& source, const fs::path& target)
{
    // Names the missing file in the error; one missing database ends the whole backup.
    if (!fs::is_regular_file(source)) {
        throw std::runtime_error("The database " + source.string() + " is missing.");
    }
    dao::Database database = dao::OpenDatabase(source, false, true);
    database.backupTo(target);
    database.Close();
}

// A copy of the file (with its mode) under the target's name, replacing what was there only once
// it is complete.
void copyAs(const fs::path& file, const fs::path& target)
{
    // The partial file lies beside the target, so the closing rename stays within one folder.
    const fs::path part = target.parent_path() / ("." + target.filename().string() + ".part");
    std::error_code ignored;
    // A partial file left by an interrupted run would make copy_file fail, as it does not
    // overwrite by default.
    fs::remove(part, ignored);
    fs::copy_file(file, part);
    fs::rename(part, target);
}

} // namespace

int RefusedBackupFolder(const std::string& backupFolder, const std::string& applicationFolder,
                        const std::string& storeFolder, const std::string& archiveFolder)
{
    if (backupFolder.empty()) {
        return 0;
    }
    const std::string backup = folded(backupFolder);
    const std::pair<std::string, int> own[] = {
        {applicationFolder, 131}, {storeFolder, 142}, {archiveFolder, 143}};
    // The first match wins, so a folder that is both application and store folder gives 131. Own
    // folders left empty are skipped.
    for (const auto& [folder, message] : own) {
        if (!folder.empty() && folded(folder) == backup) {
            return message;
        }
    }
    return 0;
}

bool BackupDatabases(const BackupPlan& plan, std::string& errorText)
{
    errorText.clear();
    try {
        const fs::path backup(plan.backupFolder);
        if (!fs::is_directory(backup)) {
            throw std::runtime_error("The backup folder " + plan.backupFolder + " does not exist.");
        }
        // Placed inside the backup folder so that the renames below stay on one file system. Its
        // destructor removes it with whatever is left inside, on failure too.
        QTemporaryDir work(QString::fromStdString((backup / ".KESHBACKUP-XXXXXX").string()));
        if (!work.isValid()) {
            throw std::runtime_error("No work folder can be made in " + plan.backupFolder + ".");
        }
        const fs::path workFolder(work.path().toStdString());
        std::vector<platform::zip::Entry> entries;
        // All four snapshots are finished before anything in the backup folder is replaced.
        for (const Backed& each : databasesOf(plan)) {
            const fs::path copy = workFolder / each.name;
            snapshot(each.source, copy);
            entries.push_back({each.name, copy});
        }
        if (plan.kind == BackupKind::Copies) {
            // The work folder lies in the backup folder: each copy replaces the previous one at once.
            for (const auto& entry : entries) {
                fs::rename(entry.source, backup / entry.name);
            }
            return true;
        }
        const fs::path zip = workFolder / "KESHMDB.ZIP";
        platform::zip::writeArchive(zip, entries);
        const bool selfExtracting = plan.kind == BackupKind::SelfExtracting;
        fs::path made = zip;
        if (selfExtracting) {
            made = workFolder / "KESHMDB.EXE";
            platform::zip::makeSelfExtracting(plan.extractor, zip, made);
        }
        const std::string name = selfExtracting ? "KESHMDB.EXE" : "KESHMDB.ZIP";
        const fs::path previous = found(plan.backupFolder, name);
        // The last archive is copied to the application folder before the new one takes its name;
        // if that copy fails, the exception leaves the old archive in place.
        if (fs::is_regular_file(previous)) {
            copyAs(previous, fs::path(plan.applicationFolder) / (selfExtracting ? "KESHBACK.EXE" : "KESHBACK.ZIP"));
        }
        fs::rename(made, backup / name);
        // The previous archive may have been found under another case, such as "keshmdb.zip". The
        // rename did not replace that file, so it is removed here.
        if (previous != backup / name) {
            std::error_code ignored;
            fs::remove(previous, ignored);
        }
        return true;
    } catch (const std::exception& failure) {
        errorText = failure.what();
        return false;
    }
}

} // namespace management
