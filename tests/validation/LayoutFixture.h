/*
 * Builds record and header layouts in memory, so that a test can state the fields it needs instead
 * of writing a dictionary. Rows start from field() and chained setters, may be wrapped by framed,
 * and go through makeLayout, which hands out columns and order and stores the items under their
 * locations. SplitRecord then runs a record's text over such a layout, and itemAt and itemOf fetch
 * the items to look at. The last helpers do the same for a collection of errors.
 */
#pragma once

// Layouts held in memory, built the way the loaders build them: running columns from the widths,
// export order from 1, keyed by location.

#include "platform/automation/Collection.h"
#include "validation/RecordLayout.h"
#include "validation/clsError.h"
#include "validation/clsHeaderTrailer.h"
#include "validation/clsTARVOVar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace validation::testing {

// One layout row, written field("20A", 2).type("CHECKLIST").range("01,02").
struct FieldRow {
    std::string location;
    std::int32_t length = 1;
    std::string fld_type;
    std::string range_;
    std::string fieldname; // the location in lower case with "kesh" in front when left empty
    std::int32_t checklistcnt = 0;
    std::string TARVOpict;
    std::int32_t edittype = 0;
    std::string status_x;
    std::string status_adm;
    std::string form_desc; // "Item <location>" when left empty

    // The setters change the row in place and return a reference to it, so a chain on field()
    // works on a temporary. Copy the result into a vector or a variable within the same statement;
    // a reference kept longer would dangle.
    FieldRow& type(std::string value) { fld_type = std::move(value); return *this; }
    FieldRow& range(std::string value) { range_ = std::move(value); return *this; }
    FieldRow& name(std::string value) { fieldname = std::move(value); return *this; }
    FieldRow& option(std::int32_t position) { checklistcnt = position; return *this; }
    FieldRow& picture(std::string value) { TARVOpict = std::move(value); return *this; }
    FieldRow& edit(std::int32_t value) { edittype = value; return *this; }
    FieldRow& notOnInactivation() { status_x = "I"; return *this; }
    FieldRow& notOnAdmission() { status_adm = "I"; return *this; }
    FieldRow& description(std::string value) { form_desc = std::move(value); return *this; }
};

inline FieldRow field(std::string location, std::int32_t length)
{
    FieldRow row;
    row.location = std::move(location);
    row.length = length;
    return row;
}

// Fields lie side by side in the order of the rows, without gaps: widths 2, 8 and 8 give columns
// 1-2, 3-10 and 11-18. A test record therefore has to list its values in the same order and at
// full width.
inline std::shared_ptr<platform::automation::Collection> makeLayout(const std::vector<FieldRow>& rows)
{
    auto layout = std::make_shared<platform::automation::Collection>();
    std::int32_t column = 1;
    std::int32_t order = 0;
    for (const FieldRow& row : rows) {
        auto item = std::make_shared<clsTARVOVar>();
        item->location = row.location;
        item->length = row.length;
        item->fld_type = row.fld_type;
        item->range = row.range_;
        // Location "20A" without a name of its own becomes "kesh20a". Only A to Z are folded, so
        // digits and underscores pass unchanged.
        if (row.fieldname.empty()) {
            std::string name = "kesh";
            for (char c : row.location) {
                name.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            }
            item->fieldname = name;
        } else {
            item->fieldname = row.fieldname;
        }
        item->checklistcnt = row.checklistcnt;
        item->TARVOpict = row.TARVOpict;
        item->edittype = row.edittype;
        item->status_x = row.status_x;
        item->status_adm = row.status_adm;
        item->form_desc = row.form_desc.empty() ? "Item " + row.location : row.form_desc;
        item->ExportOrder = ++order;
        item->StartPos = column;
        // EndPos is inclusive, hence the minus one. A row of length 0 ends one column before it
        // starts, and the next row starts at the same column.
        item->EndPos = column + row.length - 1;
        column += row.length;
        // The location is the key that itemOf and LayoutView look up, so the rows of one layout
        // need distinct locations.
        layout->Add(item, row.location);
    }
    return layout;
}

// The record's own first and last fields around the given ones: REC_ID, the fields, then
// DATA_END, CRG_RTN and LN_FD.
inline std::vector<FieldRow> framed(std::vector<FieldRow> fields)
{
    std::vector<FieldRow> rows;
    rows.push_back(field("REC_ID", 2).range("B2,X2").name("REC_ID"));
    // REC_ID takes columns 1-2, so the first given field starts at column 3 with export order 2. A
    // single field of width 8 fills 3-10, which puts DATA_END at 11, CRG_RTN at 12 and LN_FD at
    // 13.
    rows.insert(rows.end(), fields.begin(), fields.end());
    rows.push_back(field("DATA_END", 1).range("%").name("DATA_END"));
    rows.push_back(field("CRG_RTN", 1).range("VALID").name("CRG_RTN"));
    rows.push_back(field("LN_FD", 1).range("VALID").name("LN_FD"));
    return rows;
}

// Takes pairs of location and width. Header items get a start and a length but no end column or
// export order: widths 2 and 16 start at 1 and 3.
inline std::shared_ptr<platform::automation::Collection> makeHeaderLayout(
    const std::vector<std::pair<std::string, std::int32_t>>& fields)
{
    auto layout = std::make_shared<platform::automation::Collection>();
    std::int32_t column = 1;
    for (const auto& [location, width] : fields) {
        auto item = std::make_shared<clsHeaderTrailer>();
        item->location = location;
        item->TARVOlen = width;
        item->start_pos = column;
        column += width;
        layout->Add(item, location);
    }
    return layout;
}

inline std::shared_ptr<clsTARVOVar> itemAt(const platform::automation::Collection& layout, std::int32_t position)
{
    return layout.Item(position).objectAs<clsTARVOVar>();
}

inline std::shared_ptr<clsTARVOVar> itemOf(const platform::automation::Collection& layout, const std::string& key)
{
    return layout.Item(key).objectAs<clsTARVOVar>();
}

inline void SplitRecord(const std::shared_ptr<platform::automation::Collection>& layout, const std::string& record)
{
    // The view lives only for this call, so what the split leaves for the caller is in the
    // layout's own items.
    LayoutView view(layout);
    splitRecord(record, view, false);
}

// The errorstrings of the set, in order.
inline std::vector<std::string> findings(const platform::automation::Collection& errors)
{
    std::vector<std::string> texts;
    for (const auto& entry : errors) {
        texts.push_back(entry.objectAs<clsError>()->errorstring);
    }
    return texts;
}

inline std::shared_ptr<clsError> findingAt(const platform::automation::Collection& errors, std::int32_t position)
{
    return errors.Item(position).objectAs<clsError>();
}

} // namespace validation::testing
