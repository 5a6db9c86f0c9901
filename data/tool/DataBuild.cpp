/*
 * Turns the module's text data into the database and help files of an installation, and creates
 * the data store of a facility. loadModule comes first: it reads the text, computes the layout and
 * refuses to return a module with problems, so the writers work from validated data.
 * buildApplicationFiles and createDataStore then hand the writers a temporary path, and each
 * finished file is renamed to its real name. The database writers share one pattern: create a new
 * file, create and fill its tables, close it. Failures surface as exceptions, and the destructors
 * of the temporary files clean up on the way out.
 */
#include "data/tool/DataBuild.h"

#include "data/tool/DataError.h"
#include "data/tool/DatabaseWriter.h"
#include "data/tool/GroupingTables.h"
#include "data/tool/HelpFiles.h"
#include "data/tool/Validation.h"

#include "shell/LogonText.h"
#include "shell/PasswordHash.h"

#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace databuild {
namespace dao = platform::dao;
namespace {

// A file written aside and moved into place only when complete, so that a failed build leaves
// no half-made database behind.
class AsideFile {
public:
    explicit AsideFile(std::filesystem::path target) : target_(std::move(target))
    {
        aside_ = target_;
        // Appends to the whole name, so FILES.MDB becomes FILES.MDB.part in the same folder and
        // the later rename stays within one directory.
        aside_ += ".part";
        // A leftover from an interrupted build has to go, because newDatabase refuses a file that
        // exists.
        std::filesystem::remove(aside_);
    }
    ~AsideFile()
    {
        if (!done_) {
            // The error code form does not throw; an exception from here during unwinding would
            // end the program.
            std::error_code ignored;
            std::filesystem::remove(aside_, ignored);
        }
    }
    // A copy would share the temporary path, and whichever object died first could delete the file
    // under the other.
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    const std::filesystem::path& path() const { return aside_; }
    void commit()
    {
        // Replaces an existing target. If the rename throws, done_ stays false and the destructor
        // removes the temporary file.
        std::filesystem::rename(aside_, target_);
        done_ = true;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path aside_;
    bool done_ = false;
};

void requireAbsent(const std::filesystem::path& file)
{
    if (std::filesystem::exists(file))
        throw DataError(file, 0, "exists already; it is left as it is");
}

dao::Database newDatabase(const std::filesystem::path& file)
{
    requireAbsent(file);
    return dao::CreateDatabase(file);
}

void writeTables(dao::Database& db, const DatabaseText& text,
                 const std::map<std::string, ComputedValue, NoCaseLess>& computed = {})
{
    for (const TableSpec& table : text.spec.tables) {
        createTable(db, table);
        // Tables are matched without regard to case; one with no entry gets an empty
        // ComputedValue.
        const auto found = computed.find(table.name);
        insertRows(db, table, text.rows(table.name), found == computed.end() ? ComputedValue() : found->second);
    }
}

void writeText(const std::filesystem::path& file, const std::string& content)
{
    AsideFile aside(file);
    {
        // The inner block closes the stream before the rename. A failed open also shows up at the
        // flush, because writes to an unopened stream leave it in a failed state.
        std::ofstream out(aside.path(), std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            throw DataError(file, 0, "cannot be written");
    }
    aside.commit();
}

using Writer = void (*)(const Module&, const std::filesystem::path&);

void writeDatabaseFile(const Module& module, const std::filesystem::path& file, Writer writer)
{
    AsideFile aside(file);
    writer(module, aside.path());
    aside.commit();
}

// The admin pointer selects the kind of file: with it the declared rows and one employee are
// written, with null the tables stay empty. The storage tables from the layout get no rows in
// either case.
void writeDataStoreFile(const Module& module, const std::filesystem::path& file, const Administrator* admin)
{
    dao::Database db = newDatabase(file);
    for (const TableSpec& table : dataStoreTables(module)) {
        createTable(db, table);
        // An archive database is an empty copy: the facility row and the users stay in the data store.
        if (admin && module.text.dataStore.spec.table(table.name))
            insertRows(db, table, module.text.dataStore.rows(table.name));
    }
    if (admin) {
        // Comes after the loop because the employee table must exist by now. The id is stored in
        // the form checkedUserId returns, the password only as its hash.
        db.Execute("INSERT INTO employee (logname, password, tag, specialflag) VALUES (?, ?, ?, ?)",
                   {dao::Variant(checkedUserId(admin->userId)), dao::Variant(shell::hashPassword(admin->password)),
                    dao::Variant("S;"), dao::Variant(1)},
                   dao::dbFailOnError);
    }
    db.Close();
}

} // namespace

Module loadModule(const std::filesystem::path& dataFolder)
{
    Module module{ModuleText::read(dataFolder), {}};
    module.layout = computeModuleLayout(module.text.dictionary, "KESH");
    // Both validations run before anything is thrown, so one failed build lists all their
    // findings: two problems give "has 2 problem(s):" and two indented lines.
    std::vector<std::string> problems = validateModule(module.text, module.layout);
    for (std::string& problem : validateGroupingTables(module.text.grouping, module.text.dictionary))
        problems.push_back(std::move(problem));
    if (!problems.empty()) {
        std::string message = "the KESH module's data has " + std::to_string(problems.size()) + " problem(s):";
        for (const std::string& problem : problems)
            message += "\n  " + problem;
        throw DataError(message);
    }
    return module;
}

const std::vector<std::string>& applicationFileNames()
{
    // Kept separately from buildApplicationFiles, so a file added or renamed there has to be
    // changed here too. The .chm entry is written only when the module text names an HTML help
    // file.
    static const std::vector<std::string> names = {"KESHDICT.MDB", "FILES.MDB",    "EXPORT.MDB",
                                                   "ICD9.MDB",     "dictionary.xml", "WHATSNEW.TXT",
                                                   "CMG.MDB",      "keshhelp32.hlp", "KESHdict.hlp",
                                                   "KESH.chm"};
    return names;
}

void writeDictionary(const Module& module, const std::filesystem::path& file)
{
    const auto compiled = compileVariables(module.text.dictionary, module.layout);
    // The pointers refer into compiled, which must outlive this map. Of two names that differ only
    // in case, the first one stays.
    std::map<std::string, const CompiledVariable*, NoCaseLess> byName;
    for (const auto& [name, variable] : compiled)
        byName.emplace(name, &variable);
    const TextTable& master = module.text.dictionary.rows("MASTER");
    // Called back for the computed columns while the MASTER rows are inserted. It captures locals
    // by reference, so it must not outlive this function.
    const ComputedValue masterColumns = [&](std::size_t row, std::string_view column) -> dao::Variant {
        const auto found = byName.find(toUpper(trim(master.text(row, "fieldname"))));
        if (found == byName.end())
            return dao::null; // a heading or other display-only row: no variable
        const CompiledVariable& v = *found->second;
        const std::string name = toLower(column);
        if (name == "id")
            return v.id;
        if (name == "pcfile")
            return v.pcfile;
        if (name == "mreadonly")
            return v.mreadonly;
        if (name == "multchild")
            return v.multchild;
        if (name == "hasequation")
            return v.hasequation;
        if (name == "hasenabledisableaction")
            return v.hasenabledisableaction;
        if (name == "hotkey")
            return v.hotkey;
        if (name == "hasmandatoryorule")
            return v.hasmandatoryorule;
        if (name == "skiprules")
            return v.skiprules.empty() ? dao::Variant() : dao::Variant(v.skiprules);
        if (name == "rederive")
            return v.rederive.empty() ? dao::Variant() : dao::Variant(v.rederive);
        // A new computed column stops the build until it is handled above. Rows without a variable
        // have already returned null, so they do not reach this check.
        throw DataError("MASTER has a computed column the build does not know: " + std::string(column));
    };
    const std::vector<RecordField> record = recordLayout(module.text.dictionary, "KESH_d100");
    const TextTable& layoutRows = module.text.dictionary.rows("KESH_d100");
    const ComputedValue recordColumns = [&](std::size_t row, std::string_view column) -> dao::Variant {
        if (!equalsNoCase(column, "strt"))
            throw DataError("KESH_d100 has a computed column the build does not know: " + std::string(column));
        const std::string order = layoutRows.text(row, "export_order");
        for (const RecordField& f : record) {
            // Compared as text: export order 7 matches "7" but not "07". A row that matches no
            // field gets null.
            if (std::to_string(f.exportOrder) == order)
                return f.start;
        }
        return dao::null;
    };
    dao::Database db = newDatabase(file);
    writeTables(db, module.text.dictionary, {{"MASTER", masterColumns}, {"KESH_d100", recordColumns}});
    // Closed before returning, because the caller renames the file next.
    db.Close();
}

void writeRegistry(const Module& module, const std::filesystem::path& file)
{
    dao::Database db = newDatabase(file);
    writeTables(db, module.text.registry);
    db.Close();
}

void writeExportHistory(const Module& module, const std::filesystem::path& file)
{
    dao::Database db = newDatabase(file);
    writeTables(db, module.text.exports);
    db.Close();
}

void writeCodes(const Module& module, const std::filesystem::path& file)
{
    dao::Database db = newDatabase(file);
    writeTables(db, module.text.codes);
    db.Close();
}

// Used by createDataStore and not by buildApplicationFiles, as this database sits beside the data
// store.
void writeTracking(const Module& module, const std::filesystem::path& file)
{
    dao::Database db = newDatabase(file);
    writeTables(db, module.text.tracking);
    db.Close();
}

void buildApplicationFiles(const Module& module, const std::filesystem::path& appFolder)
{
    std::filesystem::create_directories(appFolder);
    // Each file is moved into place on its own, so if the fourth fails the first three are already
    // in the folder.
    writeDatabaseFile(module, appFolder / "KESHDICT.MDB", writeDictionary);
    writeDatabaseFile(module, appFolder / "FILES.MDB", writeRegistry);
    writeDatabaseFile(module, appFolder / "EXPORT.MDB", writeExportHistory);
    writeDatabaseFile(module, appFolder / "ICD9.MDB", writeCodes);
    // Adapts writeGroupingTables, which takes only the grouping text, to the Writer signature. The
    // lambda must capture nothing to convert to a function pointer.
    writeDatabaseFile(module, appFolder / "CMG.MDB", [](const Module& m, const std::filesystem::path& file) {
        writeGroupingTables(m.text.grouping, file);
    });
    writeText(appFolder / "dictionary.xml", module.text.moduleDefinition);
    writeText(appFolder / "WHATSNEW.TXT", module.text.whatsNew);
    writeText(appFolder / "keshhelp32.hlp", module.text.generalHelp);
    writeText(appFolder / "KESHdict.hlp", dictionaryHelpText(module.text));
    const std::string htmlHelp = htmlHelpFileName(module.text);
    if (!htmlHelp.empty()) {
        writeText(appFolder / htmlHelp, htmlHelpText(module.text));
    }
}

std::string checkedUserId(std::string_view typed)
{
    const std::optional<std::string> id = shell::logonText(typed);
    if (!id)
        throw DataError("a user id is 1 to 8 letters and digits");
    // Callers that store the id must use this returned text, not what was typed.
    return *id;
}

void checkPassword(std::string_view typed)
{
    if (!shell::logonText(typed))
        throw DataError("a password is 1 to 8 letters and digits");
}

std::vector<TableSpec> dataStoreTables(const Module& module)
{
    // Storage tables come first, then the declared ones; writeDataStoreFile creates them in this
    // order.
    std::vector<TableSpec> tables;
    for (const StorageTable& table : module.layout.tables)
        tables.push_back(storageTableSpec(table));
    for (const TableSpec& table : module.text.dataStore.spec.tables)
        tables.push_back(table);
    return tables;
}

void createDataStore(const Module& module, const std::filesystem::path& folder, const Administrator& admin)
{
    // Checked before the disk is touched, so a bad id or password leaves no folder or file behind.
    // The returned id is not needed here; writeDataStoreFile asks for it again.
    checkedUserId(admin.userId);
    checkPassword(admin.password);
    const std::filesystem::path store = folder / module.text.dataStore.spec.fileName;
    const std::filesystem::path tracking = folder / module.text.tracking.spec.fileName;
    const std::filesystem::path archive = folder / "KESHARCH.MDB";
    // The final names are tested here because the writers see only the .part paths, and a rename
    // would replace an existing database.
    for (const auto& file : {store, tracking, archive})
        requireAbsent(file);
    std::filesystem::create_directories(folder);
    // All three stay alive until the end, so a failure while writing one removes the temporary
    // files of all.
    AsideFile storeAside(store), trackingAside(tracking), archiveAside(archive);
    writeDataStoreFile(module, storeAside.path(), &admin);
    writeTracking(module, trackingAside.path());
    writeDataStoreFile(module, archiveAside.path(), nullptr);
    // No file gets its final name until all three have been written and closed.
    archiveAside.commit();
    trackingAside.commit();
    // The data store last: a folder with KESH.MDB is a complete one.
    storeAside.commit();
}

} // namespace databuild
