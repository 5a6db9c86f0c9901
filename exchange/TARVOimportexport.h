#pragma once

// The program's own conversion between a row of the assessment table KESH and its fixed-width
// record of 1260 characters, along the data-record layout (items of validation::clsTARVOVar).
// Fields are written through the record-writing routines that the validation library's builder
// uses, so a row gives the same record whoever builds it.

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "validation/LayoutView.h"
#include "validation/RecordFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Builds the records of the rows of one row source along one layout: each item's column is found
// by name once, when the builder is made, and read by index for every row. The layout and the row
// source must outlive the builder.
class ExportRecordBuilder {
public:
    ExportRecordBuilder(std::shared_ptr<platform::automation::Collection> TarvoVars, platform::dao::Recordset& row);
    ExportRecordBuilder(const ExportRecordBuilder&) = delete;
    ExportRecordBuilder& operator=(const ExportRecordBuilder&) = delete;

    // The record of the row's current record appended to text, each item's data left at the text
    // written for its field. True when text is then 1260 characters long. A field of the wrong
    // width is told (string 103) and the build goes on; a value too long for its field, a column
    // the row lacks or a record of the wrong length is told (string 104) and gives false.
    bool build(std::string& text) noexcept;

private:
    // The current row's text of the column (-1: the row has none) for the item at the position;
    // valid until the next call.
    std::string_view columnText(std::int32_t column, std::int32_t position);

    validation::LayoutView layout_;
    platform::dao::Recordset* row_;
    validation::RecordWriter writer_;
    platform::dao::Variant value_; // the value last read
    std::string text_;             // its text when it is no text value
};

// The record of the row (positioned on an assessment row) appended to text; true when text is then
// exactly 1260 characters long.
bool build_TARVO_export_string(platform::dao::Recordset& row,
                               const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                               std::string& text) noexcept;

// Writes imported records into assessment rows along one layout: what each item is and whether
// and how it is stored is worked out once, when the writer is made, and the rows' columns are
// found by name once for each shape of row. The layout must outlive the writer, its items'
// descriptions unchanged.
class ImportRecordWriter {
public:
    explicit ImportRecordWriter(std::shared_ptr<platform::automation::Collection> TarvoVars);
    ImportRecordWriter(const ImportRecordWriter&) = delete;
    ImportRecordWriter& operator=(const ImportRecordWriter&) = delete;

    // As build_TARVO_import_data_from_rset.
    bool write(const std::string& record, platform::dao::Recordset& row, bool hasErrors, bool exportedStatus,
               bool inactivationOnly) noexcept;
    // The same into the assessment row of the key (REABSTRA "0") in the table KESH of db, which
    // the caller has just added in its own transaction, so that no one else can have changed it:
    // one UPDATE of the columns the record sets, without reading the row. True only when the row
    // was written; a failure leaves it as it was.
    bool writeStored(const std::string& record, platform::dao::Database& db, const std::string& qid, bool hasErrors,
                     bool exportedStatus, bool inactivationOnly) noexcept;

    const std::shared_ptr<platform::automation::Collection>& layout() const noexcept { return layout_.collection(); }

    // What is stored of one layout item.
    struct Item {
        const validation::clsTARVOVar* item = nullptr;
        std::size_t width = 0;
        bool checkList = false;
        bool listEnd = false; // the list's entry that takes the gathered text (checklistcnt 1)
        bool written = false; // into the row's column of the item's trimmed fieldname
        bool impairment = false;
        enum class Form { Text, Date, DateTime, Number, NumberAsIs, Structural } form = Form::Text;
        std::string column;
    };
    // A column of the row: its index (-1: none), whether it holds text, and its width.
    struct Column {
        int index = -1;
        bool text = false;
        int size = 0;
    };

private:
    // The columns the writer sets, found in one row shape or table.
    struct Columns {
        std::vector<Column> items; // of items_, in their order
        Column sysdt, actionrs, admComp, exported;
    };
    template <typename Find>
    Columns findColumns(const Find& find) const;
    void findColumns(platform::dao::Recordset& row);
    void findColumns(platform::dao::Database& db);
    // Works out every column value of the record and hands it to set(column, name, value), in the
    // order the row takes them; writing holds the fieldname of the item being written.
    template <typename Set>
    void fill(const std::string& record, const Columns& columns, bool hasErrors, bool exportedStatus,
              bool inactivationOnly, std::string& writing, const Set& set);
    void set(platform::dao::Recordset& row, const Column& column, std::string_view name, std::string value);

    validation::LayoutView layout_;
    std::vector<Item> items_;
    std::shared_ptr<const void> rowShape_; // the fields the columns below were found in
    Columns rowColumns_;
    // For writeStored: the table's columns, their names, and the UPDATE of the columns last set.
    bool tableRead_ = false;
    Columns tableColumns_;
    std::vector<std::string> tableNames_; // quoted, by column index
    std::vector<platform::dao::Variant> values_; // by column index
    std::vector<bool> isSet_;                    // by column index
    std::vector<int> setOrder_;                  // the indexes set, in the order first set
    std::vector<int> statementOrder_;            // those the statement below sets
    std::string statement_;
};

// Writes an imported record (a line of 1258 characters, without its line end) into the row
// positioned on a new assessment row; the layout's items already hold the record's fields in their
// data. True only when the row was saved; any other outcome leaves the row unsaved.
bool build_TARVO_import_data_from_rset(const std::string& record, platform::dao::Recordset& row,
                                       const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                                       bool hasErrors, bool exportedStatus, bool inactivationOnly) noexcept;

// A record date in the form the assessment table stores: YYYYMMDD as "MM/DD/YYYY", YYYYMMDDhhmm
// with AM or PM as "MM/DD/YYYY hh:mm:00" on the 24-hour clock (or "MM/DD/YYYY" when its time is
// blank); any other length gives today's date.
std::string date_format(std::string_view value) noexcept;

} // namespace exchange
