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
    // A grid or medication list, and its post-processing items (";"-terminated).
    bool Multiple = false;
    std::string postproc;
};

// One row of MULTVIEWS: a column (child) of a grid.
struct GridChildRow {
    std::string parentfield;
    std::int32_t order = 0;
    std::string fieldname;
    std::int32_t indent = 0;
    bool readonly = false;
    bool mandatory = false;
    std::string postproc;
};

// What the screens' rules read of a variable's MASTER row.
struct FieldRow {
    std::string fieldname;
    std::string Title;
    std::int32_t edittype = 0;
    std::string tag;
};

// The screens' fields, the grids' columns, the screens' titles and the variables' MASTER rows, read
// once when a case opens and walked in memory in screen order, so rule
// walks over a screen run no query and share no cursor.
class ViewTable {
public:
    ViewTable() = default;
    ViewTable(ViewTable&&) noexcept = default;
    ViewTable& operator=(ViewTable&&) noexcept = default;
    // Rows are handed out by address; a copy would hand out the original's.
    ViewTable(const ViewTable&) = delete;
    ViewTable& operator=(const ViewTable&) = delete;

    // Every row of VIEWS, MULTVIEWS and MASTER and the titles of SCREENS. Throws the database layer's
    // error when a table cannot be read.
    static ViewTable load(platform::dao::Database& dictionary);

    // The fields of a screen (screenname trimmed and compared without regard to case), in order.
    const std::vector<const ViewRow*>& fieldsOf(std::string_view screenname) const;

    // The columns of a grid (parentfield compared without regard to case), in order.
    const std::vector<const GridChildRow*>& childrenOf(std::string_view gridfield) const;

    // The MASTER row of a field (compared without regard to case); nullptr when it has none.
    const FieldRow* field(std::string_view fieldname) const;

    // The screen's FieldTitle in SCREENS; empty when it has none.
    std::string screenTitle(std::string_view screenname) const;

private:
    std::vector<ViewRow> rows_;
    std::unordered_map<std::string, std::vector<const ViewRow*>> byScreen_;
    std::vector<GridChildRow> children_;
    std::unordered_map<std::string, std::vector<const GridChildRow*>> byGrid_;
    std::unordered_map<std::string, std::string> titles_;
    std::unordered_map<std::string, FieldRow> fields_;
};

} // namespace equations
