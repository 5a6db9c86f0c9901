/*
 * Makes and fills small databases and files for tests. A TempFolder owns a uniquely named folder
 * and deletes it with its contents when it goes out of scope, so it must outlive whatever still
 * uses files in it. The free functions create a database, add tables and rows, and read back
 * column names or raw file contents.
 */
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dictionarytest {

namespace dao = platform::dao;

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "dictionary_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code a failed removal does not throw a filesystem error, which would end the
    // program if it left the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::path(const std::string& name) const
{
    return path_.string() + "/" + name;
}

dao::Database createDatabase(const std::string& path)
{
    return dao::CreateDatabase(path);
}

void createTable(dao::Database& db, const std::string& table, const std::vector<Column>& columns)
{
    dao::TableDef def;
    def.name = table;
    for (const Column& column : columns) {
        dao::FieldDef field;
        field.name = column.name;
        field.type = column.type;
        def.fields.push_back(field);
    }
    db.CreateTable(def);
}

void insertRow(dao::Database& db, const std::string& table,
               const std::vector<std::pair<std::string, dao::Variant>>& values)
{
    std::string names;
    std::string marks;
    dao::Params params;
    for (const auto& [name, value] : values) {
        // Names, marks and parameters grow in step, so the nth mark is bound to the nth value; two
        // values give VALUES (?, ?). Column names cannot be bound and are quoted instead.
        names += (names.empty() ? "" : ", ") + dao::quoteName(name);
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(value);
    }
    db.Execute("INSERT INTO " + dao::quoteName(table) + " (" + names + ") VALUES (" + marks + ")", params,
               dao::dbFailOnError);
}

std::vector<std::string> columnNames(dao::Database& db, const std::string& table)
{
    std::vector<std::string> names;
    for (const dao::FieldDef& field : db.TableDefs(table).fields) {
        names.push_back(field.name);
    }
    return names;
}

void writeFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of the statement, so the content is written out
    // before the function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace dictionarytest
