#pragma once

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace equations {

// One row of the dictionary table VIEWS: a field placed on a screen (Null read as empty, false
// or 0).
struct ViewRow {
    std::string screenname;
    std::int32_t order = 0;
    std::string fieldname;
    bool readonly = false;
    bool mandatory = false;
    std::int32_t indent = 0;
    std::string tag;
};

// The screens' fields, read once when a case opens and walked in memory in screen order, so rule
// walks over a screen run no query and share no cursor.
class ViewTable {
public:
    ViewTable() = default;
    ViewTable(ViewTable&&) noexcept = default;
    ViewTable& operator=(ViewTable&&) noexcept = default;
    // Rows are handed out by address; a copy would hand out the original's.
    ViewTable(const ViewTable&) = delete;
    ViewTable& operator=(const ViewTable&) = delete;

    // Every row of VIEWS. Throws the database layer's error when the table cannot be read.
    static ViewTable load(platform::dao::Database& dictionary);

    // The fields of a screen (screenname trimmed and compared without regard to case), in order.
    const std::vector<const ViewRow*>& fieldsOf(std::string_view screenname) const;

private:
    std::vector<ViewRow> rows_;
    std::unordered_map<std::string, std::vector<const ViewRow*>> byScreen_;
};

} // namespace equations
