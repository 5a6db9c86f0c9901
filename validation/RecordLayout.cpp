/*
 * Loads fixed-width record layouts from a dictionary database into collections keyed by location,
 * and cuts records into fields by them. The loaders turn each row's width into a running start
 * column. The splitter does not read those stored columns: it adds up the lengths again, so the
 * items must stay in export order. The loaders and both SplitRecordIntoFields overloads show a
 * failure and return normally, so a caller gets no error result, while splitRecord lets it
 * propagate.
 */
#include "validation/RecordLayout.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"
#include "platform/dao/dao.h"
#include "platform/win/Folders.h"
#include "shell/shareable.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordText.h"
#include "validation/clsHeaderTrailer.h"

#include <cmath>

namespace validation {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

constexpr std::int32_t NumberEditType = 7;

// The assessment layout: the layout rows joined with the variables they carry, in export order.
constexpr std::string_view RecordLayoutQuery =
    "SELECT d.\"Len\", d.\"location\", d.\"form_desc\", d.\"range\", d.\"Picture\", d.\"Type\", "
    "d.\"status_x\", d.\"status_adm\", d.\"checklistcnt\", m.\"fieldname\" AS \"fieldname\", "
    "m.\"edittype\" AS \"edittype\", m.\"PCFile\" AS \"PCFile\" "
    "FROM \"KESH_d100\" AS d INNER JOIN \"MASTER\" AS m ON d.\"FIELDNAME\" = m.\"FIELDNAME\" "
    "ORDER BY d.\"export_order\"";

dao::Database openDictionary(const std::string& path)
{
    return dao::OpenDatabase(platform::win::resolveFileName(path));
}

std::string textOf(dao::Recordset& rows, std::string_view column)
{
    return rows.Fields(column).Value().toString();
}

// A column that must hold a value.
dao::Variant requiredValue(dao::Recordset& rows, std::string_view column)
{
    dao::Variant value = rows.Fields(column).Value();
    // A text of nothing but blanks counts as missing, like null. The column name ends the message,
    // so the box shown by the loader tells which column was empty.
    if (value.isNull() || (value.text() != nullptr && text::isBlankText(*value.text()))) {
        throw pa::AutomationError(pa::errors::InvalidUseOfNull,
                                  pa::standardDescription(pa::errors::InvalidUseOfNull) + ": " + std::string(column));
    }
    return value;
}

// A whole number, halves to even, as the layout's numbers convert.
std::int32_t wholeNumber(const dao::Variant& value)
{
    return pa::Variant(value.toString()).toInt32();
}

// The number at the start of the width's text, halves to even; 0 when it begins with none.
std::int32_t leadingWidth(const std::string& text)
{
    return static_cast<std::int32_t>(std::nearbyint(pa::leadingNumber(text)));
}

// Keys are trimmed and upper case, so " 20a " is stored as "20A", the spelling the rule items use.
std::string layoutKey(std::string_view location)
{
    return shell::toUpperAscii(text::trim(location));
}

} // namespace

void LoadRecordLayout(pa::Collection& TARVO_vars, const std::string& locdictpath, const std::string& loctablename) noexcept
{
    try {
        dao::Database dictionary = openDictionary(locdictpath);
        const bool defaultJoin = loctablename.empty();
        // The table name becomes part of the SQL text, so it goes in as a quoted identifier. Such
        // a table needs export_order and the columns read below, except edittype and PCFile, which
        // are read for the default join only.
        dao::Recordset rows = dictionary.OpenRecordset(
            defaultJoin ? std::string(RecordLayoutQuery)
                        : "SELECT * FROM " + dao::quoteName(loctablename) + " ORDER BY \"export_order\"",
            dao::dbOpenSnapshot);
        std::int32_t column = 1;
        std::int32_t count = 0;
        for (; !rows.EOF_(); rows.MoveNext()) {
            auto item = std::make_shared<clsTARVOVar>();
            // Numbered from 1 in each load, not taken from the export_order column: rows with 10
            // and 20 there get 1 and 2.
            item->ExportOrder = ++count;
            item->StartPos = column;
            // A Len that begins with no number gives width 0 here and the load goes on.
            item->length = leadingWidth(textOf(rows, "Len"));
            // Columns are 1-based and the end is inclusive: widths 2 and 8 give 1 to 2, then 3 to
            // 10. Width 0 puts EndPos one before StartPos and leaves the next column unchanged.
            item->EndPos = item->StartPos + item->length - 1;
            column += item->length;
            item->location = layoutKey(textOf(rows, "location"));
            item->form_desc = textOf(rows, "form_desc");
            item->range = textOf(rows, "range");
            item->TARVOpict = textOf(rows, "Picture");
            item->fld_type = textOf(rows, "Type");
            item->status_x = textOf(rows, "status_x");
            item->status_adm = textOf(rows, "status_adm");
            item->fieldname = textOf(rows, "fieldname");
            item->checklistcnt = wholeNumber(requiredValue(rows, "checklistcnt"));
            if (defaultJoin) {
                item->edittype = wholeNumber(requiredValue(rows, "edittype"));
                // This replaces the edittype just read, so a COUNT variable still needs a value in
                // that column. The comparison is case-sensitive.
                if (text::trim(item->fld_type) == "COUNT") {
                    item->edittype = NumberEditType;
                }
                item->PCFile = requiredValue(rows, "PCFile").toString();
            }
            // Copied first, because the call below may empty item before its key argument is
            // evaluated.
            const std::string key = item->location;
            TARVO_vars.Add(std::move(item), key);
        }
    } catch (...) {
        // The function is noexcept, so an exception leaving it would end the program.
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void LoadHeaderTrailerLayout(const std::string& locdictpath, std::shared_ptr<pa::Collection>& target, bool header) noexcept
{
    try {
        dao::Database dictionary = openDictionary(locdictpath);
        dao::Recordset rows = dictionary.OpenRecordset(
            header ? "SELECT * FROM \"KESH_h100\" ORDER BY \"export_order\""
                   : "SELECT * FROM \"KESH_t100\" ORDER BY \"export_order\"",
            dao::dbOpenSnapshot);
        // Created only after the query has opened; done earlier, a failed open would cost the
        // caller the old layout.
        target = std::make_shared<pa::Collection>();
        std::int32_t column = 1;
        for (; !rows.EOF_(); rows.MoveNext()) {
            auto item = std::make_shared<clsHeaderTrailer>();
            item->location = layoutKey(textOf(rows, "location"));
            item->form_desc = textOf(rows, "form_desc");
            item->range = textOf(rows, "range");
            item->TARVOpict = textOf(rows, "pict");
            item->fld_type = textOf(rows, "fld_type");
            // Unlike in the assessment layout, a blank Len stops this load.
            item->TARVOlen = wholeNumber(requiredValue(rows, "Len"));
            item->start_pos = column;
            column += item->TARVOlen;
            const std::string key = item->location;
            target->Add(std::move(item), key);
        }
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

bool isExtraDataField(std::string_view fieldname) noexcept
{
    // The fillers must match as whole names, while OSTREL_OTH may stand anywhere: "ostrel_oth2"
    // counts, "FILLER_END2" does not.
    return text::isFieldNamed(fieldname, "FILLER_END") || text::isFieldNamed(fieldname, "CNT_FILLER") ||
           text::containsUpper(fieldname, "OSTREL_OTH");
}

void splitRecord(std::string_view record, LayoutView& layout, bool IgnoreExtraData)
{
    std::size_t column = 1;
    for (std::int32_t position = 1; position <= layout.count(); ++position) {
        clsTARVOVar& item = layout.at(position);
        // Checked before the cast, which would turn a negative length into a huge width.
        if (item.length < 0) {
            throw pa::AutomationError(pa::errors::InvalidProcedureCall);
        }
        const auto width = static_cast<std::size_t>(item.length);
        // With widths 2, 4 and 3, the record "AB****7" gives "AB", an empty field and "7"; any
        // field after that is empty.
        std::string_view field = text::mid(record, column, width);
        // Advances by the full width even when the field is cut short or emptied, so later fields
        // keep their columns.
        column += width;
        // The run must fill the whole width: "**" left at the record's end in a field of 4 stays
        // as it is.
        if (text::isRunOf(field, '*', width) || (IgnoreExtraData && isExtraDataField(item.fieldname))) {
            field = {};
        }
        // Within the text's capacity (the usual case when records of one layout follow each other)
        // this reuses its storage.
        item.data.assign(field);
    }
}

void SplitRecordIntoFields(std::string_view record, LayoutView& TARVO_vars, bool IgnoreExtraData) noexcept
{
    try {
        splitRecord(record, TARVO_vars, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void SplitRecordIntoFields(std::string_view record, const std::shared_ptr<pa::Collection>& TARVO_vars,
                           bool IgnoreExtraData) noexcept
{
    try {
        // Built inside the try, so a failure to make the view is shown too. The other overload
        // lets a caller reuse one view for many records.
        LayoutView view(TARVO_vars);
        splitRecord(record, view, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

} // namespace validation
