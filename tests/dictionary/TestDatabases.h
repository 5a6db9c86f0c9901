#pragma once

// Small databases made by hand for one test, in a temporary folder removed afterwards.

#include "platform/dao/dao.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace dictionarytest {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/", or a file in it.
    std::string path(const std::string& name = {}) const;

private:
    std::filesystem::path path_;
};

struct Column {
    std::string name;
    platform::dao::FieldType type = platform::dao::FieldType::Text;
};

// A new database with the tables given (text columns unless said otherwise).
platform::dao::Database createDatabase(const std::string& path);
void createTable(platform::dao::Database& db, const std::string& table, const std::vector<Column>& columns);
// Inserts one row; the values go with the columns named.
void insertRow(platform::dao::Database& db, const std::string& table,
               const std::vector<std::pair<std::string, platform::dao::Variant>>& values);

// The column names of a table, in order.
std::vector<std::string> columnNames(platform::dao::Database& db, const std::string& table);

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

} // namespace dictionarytest
