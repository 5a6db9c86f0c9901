/*
 * Builds a throwaway dictionary database and removes it again. The constructor creates a folder,
 * creates the tables from the product's schema and loads fixture rows where there are some; the
 * destructor closes the database and deletes the folder. Rule tables loaded earlier do not see
 * rows added later.
 */
#include "RuleDictionary.h"

#include "data/tool/DatabaseWriter.h"
#include "data/tool/Schema.h"
#include "data/tool/TextTable.h"

#include <random>

namespace equationstest {

RuleDictionary::RuleDictionary()
{
    // A random folder name keeps test processes that run at the same time out of each other's
    // database.
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("quillet-rules-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    db_ = platform::dao::CreateDatabase(folder_ / "KESHDICT.MDB");
    const databuild::DatabaseSpec schema =
        databuild::DatabaseSpec::read(std::filesystem::path(QUILLET_DATA_SOURCE) / "dictionary" / "schema.txt");
    for (const char* table : {"EQUATIONS", "MASTER", "VIEWS", "MULTVIEWS", "SCREENS"}) {
        const databuild::TableSpec& tableSpec = *schema.table(table);
        databuild::createTable(db_, tableSpec);
        const std::filesystem::path rows =
            std::filesystem::path(QUILLET_EQUATIONS_FIXTURES) / (std::string(table) + ".tsv");
        if (std::filesystem::exists(rows)) {
            databuild::insertRows(db_, tableSpec, databuild::TextTable::read(rows));
        }
    }
}

RuleDictionary::~RuleDictionary()
{
    // Closed first, because some platforms refuse to delete a file that is still open.
    db_.Close();
    // The overload with an error code does not throw on a failed delete, which matters inside a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void RuleDictionary::addRule(const std::string& id, const std::string& field, const std::string& kind, int order,
                             const std::string& screen, const std::string& equation)
{
    db_.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {platform::dao::Variant(id), platform::dao::Variant(field), platform::dao::Variant(kind),
                 platform::dao::Variant(static_cast<std::int64_t>(order)), platform::dao::Variant(screen),
                 platform::dao::Variant(equation)});
}

} // namespace equationstest
