/*
 * Opens one database file read-only for the lifetime of the reader and runs SQL text against it.
 * Results pass through rows(), which yields text, or an empty optional for NULL; value() and
 * columns() pick from its result. A failed open, prepare or step throws std::runtime_error with
 * SQLite's message, so a caller never gets half a result.
 */
#pragma once

// Reads the generated files with SQLite itself, not with the build's own code, so the tests see
// what any reader of the files sees.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace datatest {

using Row = std::vector<std::optional<std::string>>;

class SqliteReader {
public:
    explicit SqliteReader(const std::filesystem::path& file)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // The message is copied before the close, which frees it. The close is needed here
            // because no destructor runs after a throwing constructor.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error(file.string() + ": " + message);
        }
    }
    ~SqliteReader() { sqlite3_close(db_); }
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

    std::vector<Row> rows(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        std::vector<Row> out;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                // SQLite returns a null pointer for NULL. Other text is copied, as the next step
                // invalidates it.
                if (text)
                    row.emplace_back(reinterpret_cast<const char*>(text));
                else
                    row.emplace_back(std::nullopt);
            }
            out.push_back(row);
        }
        // Finalized before the error check, so the throw leaves no open statement.
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        return out;
    }

    // First column of the first row. No row and NULL both give an empty string.
    std::string value(const std::string& sql) const
    {
        const std::vector<Row> r = rows(sql);
        if (r.empty() || r.front().empty() || !r.front().front())
            return {};
        return *r.front().front();
    }

    // Column names of a table, in declaration order.
    std::vector<std::string> columns(const std::string& table) const
    {
        std::vector<std::string> names;
        for (const Row& r : rows("PRAGMA table_info(\"" + table + "\")"))
            names.push_back(*r[1]);
        return names;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace datatest
