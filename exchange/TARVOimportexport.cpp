/*
 * Converts between KESH rows and the fixed-width text of a submission record, in both directions.
 * For export, a builder looks up the row's columns once and then composes a text for the row's
 * current position. For import, ImportRecordWriter works out once how each layout item is stored,
 * and fill turns a record into column values, which go either into a recordset in edit or into one
 * UPDATE statement. The item values come from the layout items' data, so the record must have been
 * split into them before it is written. Failures while a record is built or written are reported
 * and end in false.
 */
#include "exchange/TARVOimportexport.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "validation/CalendarDate.h"
#include "validation/RecordFormat.h"
#include "validation/RecordText.h"

#include <QDate>

#include <map>
#include <stdexcept>

namespace exchange {

namespace dao = platform::dao;
namespace text = validation::text;
using validation::clsTARVOVar;

namespace {

constexpr int LengthTooLongText = 103;
constexpr int BuildFailedText = 104;
constexpr std::int32_t NumberEditType = 7;
constexpr const char* ImportLocation = "build_TARVO_import_data_from_rset";

// A column of the row for the failure message; what the row does not have reads as empty.
std::string columnOrEmpty(dao::Recordset& row, std::string_view column)
{
    // Used while a failure message is being put together, so a second failure here must not
    // replace the first.
    try {
        return row.Fields(column).Value().toString();
    } catch (...) {
        return {};
    }
}

std::string todayAsStored()
{
    return platform::clock::today().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// YYYYMMDDhhmm with AM or PM as "MM/DD/YYYY hh:mm:00", the hour on the 24-hour clock; a blank time
// of day gives the date alone.
std::string dateTimeAsStored(std::string_view value)
{
    // Positions count from 1: the hour is at 9, the minutes at 11 and the AM or PM mark at 13.
    // "0330PM" becomes 15:30:00, "1215AM" becomes 00:15:00, and 12 PM stays 12.
    std::string stored = text::recordDateAsText(value);
    if (text::isBlankText(text::mid(value, 9))) {
        return stored;
    }
    std::string hour(text::mid(value, 9, 2));
    const bool afternoon = shell::toUpperAscii(text::mid(value, 13, 2)) == "PM";
    const auto hourValue = text::leadingDigitsValue(hour);
    if (afternoon && hourValue >= 1 && hourValue <= 11) {
        hour = std::to_string(hourValue + 12);
    } else if (!afternoon && hourValue == 12) {
        hour = "00";
    }
    stored += " " + hour + ":" + std::string(text::mid(value, 11, 2)) + ":00";
    return stored;
}

// A number as its value is written, without leading zeros ("007" gives "7", "000" gives "0"); a
// text that is no plain number is kept as it is.
std::string withoutLeadingZeros(const std::string& s)
{
    const std::string_view number = text::trim(s);
    const std::size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (char c : part) {
            if (!text::isDigit(c)) {
                return false;
            }
        }
        return true;
    };
    // A sign, a letter or a second point makes the text no plain number, as does a lone "."; it is
    // then returned untrimmed.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
        return s;
    }
    // Stops at the last digit, so that "000" keeps one zero. Zeros at the end of the fraction go
    // as well: "2.50" gives "2.5", "1.0" gives "1" and ".5" gives "0.5".
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    std::string value(whole.empty() ? "0" : whole);
    if (!fraction.empty()) {
        value += "." + std::string(fraction);
    }
    return value;
}

bool isStructuralField(std::string_view fieldname)
{
    for (const char* name :
         {"DATA_END", "CNT_FILLER", "OSTREL_OTHR1", "OSTREL_OTHR2", "OSTREL_OTHR3", "FILLER_END", "CRG_RTN", "LN_FD"}) {
        if (text::isFieldNamed(fieldname, name)) {
            return true;
        }
    }
    return false;
}

// These items are still walked by ImportRecordWriter::fill, but have no column looked up and no
// value set.
bool isNeverWritten(std::string_view fieldname)
{
    return text::isFieldNamed(fieldname, "CNT_FILLER") || text::isFieldNamed(fieldname, "FILLER_END") ||
           text::containsUpper(fieldname, "OSTREL_OTH");
}

// The text an imported field is stored as, from the field's text s (a check list's whole gathered
// text for its item 1).
std::string storedFormOf(const ImportRecordWriter::Item& field, std::string s)
{
    using Form = ImportRecordWriter::Item::Form;
    // The tests for fillers come before the conversion by form, so that a date or number field
    // full of stars or ampersands ends as an empty column and is not converted.
    if (text::isBlankText(s) || text::isRunOf(s, '*', field.width) || text::isRunOf(s, '&', field.width)) {
        return {};
    }
    // A run of dashes shrinks to one dash whatever the field's width or form. Check lists are left
    // out because their text is a row of options, not one value.
    if (!field.checkList && text::isRunOf(s, '-', s.size())) {
        return "-";
    }
    switch (field.form) {
    case Form::Date:
        s = text::recordDateAsText(s);
        break;
    case Form::DateTime:
        s = dateTimeAsStored(s);
        break;
    case Form::Number:
        s = withoutLeadingZeros(s);
        break;
    case Form::Structural:
        s.clear();
        break;
    case Form::NumberAsIs:
    case Form::Text:
        break;
    }
    // Text that fills its field keeps its case; shorter text loses its trailing blanks and is put
    // in upper case. At width 5, "Ab   " is stored as "AB" and "Abcde" stays as it is. Leading
    // blanks of a shorter text are kept.
    if (text::trim(s).size() != field.width) {
        s = shell::toUpperAscii(text::trimRight(s));
    }
    return s;
}

// What is stored of the layout item.
ImportRecordWriter::Item importedItem(const clsTARVOVar& item)
{
    using Form = ImportRecordWriter::Item::Form;
    ImportRecordWriter::Item field;
    // Points at the layout's own item, because its data changes with each line that is split; the
    // layout must therefore live as long as the writer's items.
    field.item = &item;
    field.width = static_cast<std::size_t>(std::max(0, item.length));
    field.checkList = text::trim(item.fld_type) == "CHECKLIST";
    field.listEnd = item.checklistcnt == 1;
    field.written = !isNeverWritten(item.fieldname) && text::trim(item.PCFile) == "KESH";
    field.impairment = text::containsUpper(item.range, "IMPAIRMENT");
    if (text::trim(item.fld_type) == "DATE") {
        // The length tells the two date forms apart: 8 characters are a plain date, and another
        // length is read as a date with a time of day.
        field.form = item.length == 8 ? Form::Date : Form::DateTime;
    } else if (item.edittype == NumberEditType && item.length > 1) {
        // The correction number keeps its leading zero, since "00" and "01" are compared as text
        // elsewhere. An item one character long has no leading zero to lose and falls through to
        // the next test.
        field.form = item.location != "CORRECTION_NUM" ? Form::Number : Form::NumberAsIs;
    } else if (isStructuralField(item.fieldname)) {
        field.form = Form::Structural;
    }
    field.column = std::string(text::trim(item.fieldname));
    return field;
}

} // namespace

// ---- Building a record ------------------------------------------------------------------------

namespace {

// The row's columns by name in upper case; the first of equal names.
std::map<std::string, int> columnsByName(dao::Recordset& row)
{
    std::map<std::string, int> byName;
    for (int index = 0; index < row.FieldCount(); ++index) {
        byName.emplace(shell::toUpperAscii(row.Fields(index).Name()), index);
    }
    return byName;
}

} // namespace

// Columns are looked up by name once, and a missing one is noted as -1, which raises an error only
// when a record asks for it. The row is kept by pointer: it must outlive the builder and keep its
// columns, but may move to another record between builds.
ExportRecordBuilder::ExportRecordBuilder(std::shared_ptr<platform::automation::Collection> TarvoVars, dao::Recordset& row)
    : layout_(std::move(TarvoVars))
    , row_(&row)
    , writer_(layout_, [byName = columnsByName(row)](const std::string& fieldname) {
        const auto found = byName.find(shell::toUpperAscii(fieldname));
        return found == byName.end() ? -1 : found->second;
    })
{
    // A layout item of the wrong kind fails the making of the builder, before any record is built.
    for (std::int32_t position = 1; position <= layout_.count(); ++position) {
        layout_.at(position);
    }
}

std::string_view ExportRecordBuilder::columnText(std::int32_t column, std::int32_t position)
{
    if (column < 0) {
        throw dao::DaoError(dao::errors::itemNotFound,
                            "Item not found in this collection. (" + layout_.at(position).fieldname + ")");
    }
    // The returned view points into value_ or text_, so it is good only until the next call.
    value_ = row_->Fields(column).Value();
    if (const std::string* text = value_.text()) {
        return *text;
    }
    text_ = value_.toString();
    return text_;
}

bool ExportRecordBuilder::build(std::string& text) noexcept
{
    platform::ui::WaitCursor hourglass;
    try {
        writer_.write(
            [this](std::int32_t column, std::int32_t position) { return columnText(column, position); }, text,
            [](const clsTARVOVar& item) {
                shell::VelMsg(resources::loadStringOr(LengthTooLongText, "The length of the data is too long.") + "(" +
                                  item.fieldname + ")",
                              shell::vbOKOnly, "");
            });
        // A text of another width is not a valid record and ends in the failure message below,
        // even if the writer raised nothing.
        if (text.size() == validation::RecordWidth) {
            return true;
        }
    } catch (const validation::RecordFormatError&) {
        // A value too long for its field ends the build; the message below says so.
    } catch (const std::exception& failure) {
        shell::report_error("Function", "build_TARVO_export_string", shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", "build_TARVO_export_string", 0, "unknown failure");
    }
    try {
        shell::VelMsg(resources::loadStringOr(BuildFailedText, "The build of the export string failed.") + "(" +
                          columnOrEmpty(*row_, "qid") + ", " + columnOrEmpty(*row_, "kesh5a") + ")",
                      shell::vbOKOnly, "");
    } catch (...) {
        // The result says it all when even the message cannot be shown.
    }
    return false;
}

bool build_TARVO_export_string(dao::Recordset& row, const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                               std::string& text) noexcept
{
    try {
        // Looks the columns up anew for each call; for a run of rows one builder that is kept
        // saves that work.
        ExportRecordBuilder builder(TarvoVars, row);
        return builder.build(text);
    } catch (const std::exception& failure) {
        shell::report_error("Function", "build_TARVO_export_string", shell::errorNumberOf(failure), failure.what());
        return false;
    }
}

// ---- Writing an imported record ---------------------------------------------------------------

ImportRecordWriter::ImportRecordWriter(std::shared_ptr<platform::automation::Collection> TarvoVars)
    : layout_(std::move(TarvoVars))
{
    // Up to the first position that holds no layout item: writing a record fails there, as the
    // layout itself answers.
    try {
        for (std::int32_t position = 1; position <= layout_.count(); ++position) {
            items_.push_back(importedItem(layout_.at(position)));
        }
    } catch (const std::exception&) {
    }
}

// The row and the table share this lookup and differ in find. columns.items gets an entry even for
// an item that is not written, because fill uses the same index for items_ and columns.items.
template <typename Find>
ImportRecordWriter::Columns ImportRecordWriter::findColumns(const Find& find) const
{
    Columns columns;
    columns.sysdt = find("KESHsysdt");
    columns.actionrs = find("actionrs");
    columns.admComp = find("adm_comp");
    columns.exported = find("keshexprt");
    for (const Item& item : items_) {
        columns.items.push_back(item.written ? find(item.column) : Column{});
    }
    return columns;
}

void ImportRecordWriter::findColumns(dao::Recordset& row)
{
    // The identity is cleared first and set last, so that a lookup that fails halfway is repeated
    // for the next record instead of being taken as complete.
    rowShape_.reset();
    rowColumns_ = findColumns([&row](std::string_view name) {
        Column column;
        try {
            const dao::Field field = row.Fields(name);
            column.index = field.Index();
            column.text = field.Type() == dao::FieldType::Text;
            column.size = field.Size() == 0 ? 255 : field.Size();
        } catch (const dao::DaoError&) {
            column.index = -1; // the row has none: setting it fails as the row answers
        }
        return column;
    });
    rowShape_ = row.FieldsIdentity();
}

// Reads the table definition once per writer. byName gives a column's position, which then indexes
// tableNames_, values_ and isSet_ alike, so the three must keep the same length and order.
void ImportRecordWriter::findColumns(dao::Database& db)
{
    const dao::TableDef table = db.TableDefs("KESH");
    std::map<std::string, int> byName; // upper case; the first of equal names
    tableNames_.clear();
    for (const dao::FieldDef& field : table.fields) {
        byName.emplace(shell::toUpperAscii(field.name), static_cast<int>(tableNames_.size()));
        tableNames_.push_back(dao::quoteName(field.name));
    }
    tableColumns_ = findColumns([&](std::string_view name) {
        Column column;
        const auto found = byName.find(shell::toUpperAscii(std::string(name)));
        if (found != byName.end()) {
            const dao::FieldDef& field = table.fields[static_cast<std::size_t>(found->second)];
            column.index = found->second;
            column.text = field.type == dao::FieldType::Text;
            column.size = field.size == 0 ? 255 : field.size;
        }
        return column;
    });
    values_.assign(tableNames_.size(), dao::Variant());
    isSet_.assign(tableNames_.size(), false);
    // The kept statement was built from the earlier positions and goes with them. tableRead_ is
    // set last, so a failure above makes the next record read the table again.
    statementOrder_.clear();
    statement_.clear();
    tableRead_ = true;
}

namespace {

// A text longer than its column is refused before it reaches the row, so that the failure names
// the item.
void requireWidth(const ImportRecordWriter::Column& column, std::string_view name, const std::string& value)
{
    if (column.text && dao::textWidth(value) > column.size) {
        throw dao::DaoError(dao::errors::fieldTooSmall,
                            "The field is too small to accept the amount of data you attempted to add. (" +
                                std::string(name) + ")");
    }
}

} // namespace

// Sets a column of the row in edit.
void ImportRecordWriter::set(dao::Recordset& row, const Column& column, std::string_view name, std::string value)
{
    if (column.index < 0) {
        row.Fields(name); // raises, naming the column
    }
    requireWidth(column, name, value);
    // Empty text is stored as null, the form that the search for a correction target accepts as an
    // empty column.
    row.Fields(column.index).setValue(value.empty() ? dao::Variant(dao::null) : dao::Variant(std::move(value)));
}

// Hands the record's values to set in layout order; set decides whether they go to a row or to a
// statement. Errors give status "0" even when exportedStatus is asked for; without them it is "3"
// or "5". find_TARVO_correction_target accepts a target only with "3", so the three values must
// stay in step with it. The assessment date is cut from the record text itself, not from the
// item's data.
template <typename Set>
void ImportRecordWriter::fill(const std::string& record, const Columns& columns, bool hasErrors, bool exportedStatus,
                              bool inactivationOnly, std::string& writing, const Set& set)
{
    const clsTARVOVar& assessmentDate = layout_.item("13");
    std::string sysdt = date_format(text::trim(text::mid(
        record, static_cast<std::size_t>(assessmentDate.StartPos),
        static_cast<std::size_t>(std::max(0, assessmentDate.EndPos - assessmentDate.StartPos + 1)))));
    // A blank or wrongly long date has already become today's date in date_format; this catches
    // eight characters that are no real date.
    if (!validation::isValidDate(sysdt)) {
        sysdt = todayAsStored();
    }
    set(columns.sysdt, "KESHsysdt", std::move(sysdt));
    set(columns.actionrs, "actionrs", hasErrors ? "0" : (exportedStatus ? "3" : "5"));
    if (!hasErrors) {
        set(columns.admComp, "adm_comp", "Y");
    }
    // The item columns of an inactivation were copied from its target, and writing them from the
    // record would overwrite them.
    if (inactivationOnly) {
        return;
    }
    set(columns.exported, "keshexprt", record + "\r\n");
    std::string gathered; // the check list met so far, from its second entry on
    for (std::int32_t position = 1; position <= layout_.count(); ++position) {
        // items_ is shorter than the layout when an item could not be read at construction. The
        // record then fails here instead of reading past the end.
        if (static_cast<std::size_t>(position) > items_.size()) {
            layout_.at(position); // no layout item: raises as the layout answers
            throw std::runtime_error("The layout item at position " + std::to_string(position) +
                                     " could not be read.");
        }
        const Item& field = items_[static_cast<std::size_t>(position - 1)];
        std::string s(text::left(field.item->data, field.width));
        if (field.checkList) {
            // An option without an answer becomes "0", so that the options after it keep their
            // place in the list.
            if (s == "&" || s == "*" || s.empty()) {
                s = "0";
            }
            // The list's last entry in the layout is its item 1, whose character goes in front of
            // the gathered ones: entries "0", "1", "0" followed by an end entry "1" are stored as
            // "1010".
            if (!field.listEnd) {
                gathered += s;
                continue;
            }
            s += gathered;
        }
        s = storedFormOf(field, std::move(s));
        // "0000" is thus stored as an empty column.
        if (field.checkList && s.find('1') == std::string::npos) {
            s.clear(); // a list with no option checked
        }
        if (field.written) {
            if (!s.empty() && field.impairment) {
                s += ";";
            }
            // Set before the value is handed over, so that the failure message can name the item
            // when set raises an error. It is cleared after the loop, when a later failure no
            // longer belongs to one item.
            writing = field.item->fieldname;
            if (text::isBlankText(s)) {
                s.clear();
            }
            set(columns.items[static_cast<std::size_t>(position - 1)], field.column, std::move(s));
        }
        // Without this the options of one check list would run into the next.
        gathered.clear();
    }
    writing.clear();
}

// Writes through a recordset: puts the row in edit if needed, fills the edit buffer and saves it.
// Since the function is noexcept, a failure is caught, reported and turned into false, with the
// edit cancelled.
bool ImportRecordWriter::write(const std::string& record, dao::Recordset& row, bool hasErrors, bool exportedStatus,
                               bool inactivationOnly) noexcept
{
    const double start = platform::clock::elapsedSeconds();
    platform::ui::WaitCursor hourglass;
    std::string writing; // the fieldname of the item being written, for the failure message
    // Every step that reaches the database follows the lock rule, in one window of silent retries
    // from the start. Setting a column only changes the edit buffer: its failure is no lock, and
    // is reported below like any other.
    const auto step = [start](const std::function<void()>& action) {
        return shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Function", ImportLocation, start, action);
    };
    const auto leftUnsaved = [&row, &writing] {
        if (!writing.empty()) {
            shell::VelMsg(writing, shell::vbOKOnly, "");
        }
        try {
            // An edit left open would make the next call skip Edit and go on with the half-filled
            // buffer.
            if (row.editMode() != dao::EditMode::None) {
                row.CancelUpdate();
            }
        } catch (...) {
            // Nothing was saved either way.
        }
        return false;
    };

    try {
        // A row the caller has just added is in edit already.
        if (row.editMode() == dao::EditMode::None && !step([&row] { row.Edit(); })) {
            return leftUnsaved();
        }
        // Column positions are reused from record to record while the recordset has the same
        // fields.
        if (!rowShape_ || row.FieldsIdentity() != rowShape_) {
            findColumns(row);
        }
        fill(record, rowColumns_, hasErrors, exportedStatus, inactivationOnly, writing,
             [&](const Column& column, std::string_view name, std::string value) {
                 set(row, column, name, std::move(value));
             });
        if (!step([&row] { row.Update(); })) {
            return leftUnsaved();
        }
        // The database engine frees its read locks after each statement by itself.
        return true;
    } catch (const std::exception& failure) {
        shell::report_error("Function", ImportLocation, shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", ImportLocation, 0, "unknown failure");
    }
    return leftUnsaved();
}

// Writes the same values as write does, but by one UPDATE on the key, so the row must exist
// already. The values wait in values_ at their column's position, and setOrder_ remembers which
// columns this record set.
bool ImportRecordWriter::writeStored(const std::string& record, dao::Database& db, const std::string& qid,
                                     bool hasErrors, bool exportedStatus, bool inactivationOnly) noexcept
{
    const double start = platform::clock::elapsedSeconds();
    platform::ui::WaitCursor hourglass;
    std::string writing; // the fieldname of the item being written, for the failure message
    const auto unsaved = [&writing] {
        if (!writing.empty()) {
            shell::VelMsg(writing, shell::vbOKOnly, "");
        }
        return false;
    };
    try {
        if (!tableRead_) {
            findColumns(db);
        }
        // Only the flags raised by the previous record are taken back, also when that record
        // failed halfway.
        for (const int index : setOrder_) {
            isSet_[static_cast<std::size_t>(index)] = false;
        }
        setOrder_.clear();
        // As the row in edit takes them: the last value set of a column counts, in the place it
        // was first set.
        fill(record, tableColumns_, hasErrors, exportedStatus, inactivationOnly, writing,
             [&](const Column& column, std::string_view name, std::string value) {
                 if (column.index < 0) {
                     throw dao::DaoError(dao::errors::itemNotFound,
                                         "Item not found in this collection: field '" + std::string(name) + "'.");
                 }
                 requireWidth(column, name, value);
                 const auto at = static_cast<std::size_t>(column.index);
                 values_[at] = value.empty() ? dao::Variant(dao::null) : dao::Variant(std::move(value));
                 if (!isSet_[at]) {
                     isSet_[at] = true;
                     setOrder_.push_back(column.index);
                 }
             });
        // The statement is rebuilt only when the set of columns or their order changes, as when a
        // record with errors, which leaves out adm_comp, follows one without.
        if (setOrder_ != statementOrder_ || statement_.empty()) {
            statement_ = "UPDATE KESH SET ";
            for (std::size_t n = 0; n < setOrder_.size(); ++n) {
                statement_ += (n == 0 ? "" : ", ") + tableNames_[static_cast<std::size_t>(setOrder_[n])] + " = ?";
            }
            statement_ += " WHERE QID = ? AND REABSTRA = '0'";
            statementOrder_ = setOrder_;
        }
        dao::Params values;
        values.reserve(setOrder_.size() + 1);
        for (const int index : setOrder_) {
            // The moved-out slots are not read again before a later record fills them, because
            // only columns that were set get into setOrder_. The key comes last, to meet the last
            // question mark.
            values.push_back(std::move(values_[static_cast<std::size_t>(index)]));
        }
        values.emplace_back(qid);
        long written = 0;
        if (!shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Function", ImportLocation, start,
                                     [&] { written = db.Execute(statement_, values, dao::dbFailOnError); })) {
            return unsaved();
        }
        // No matching row counts as a failure although the statement itself succeeded; no message
        // is shown for it here.
        return written == 1;
    } catch (const std::exception& failure) {
        shell::report_error("Function", ImportLocation, shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", ImportLocation, 0, "unknown failure");
    }
    return unsaved();
}

bool build_TARVO_import_data_from_rset(const std::string& record, dao::Recordset& row,
                                       const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                                       bool hasErrors, bool exportedStatus, bool inactivationOnly) noexcept
{
    try {
        ImportRecordWriter writer(TarvoVars);
        return writer.write(record, row, hasErrors, exportedStatus, inactivationOnly);
    } catch (const std::exception& failure) {
        shell::report_error("Function", ImportLocation, shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", ImportLocation, 0, "unknown failure");
    }
    // Needed when making the writer fails, because write has then not run and cannot cancel the
    // caller's edit.
    try {
        if (row.editMode() != dao::EditMode::None) {
            row.CancelUpdate();
        }
    } catch (...) {
    }
    return false;
}

// ---- Record dates -----------------------------------------------------------------------------

std::string date_format(std::string_view value) noexcept
{
    try {
        if (value.size() == 8) {
            return text::recordDateAsText(value);
        }
        if (value.size() == 14) {
            return dateTimeAsStored(value);
        }
        // Empty text ends here as well, so a caller for whom blank means no date must test for it
        // first, as storedDate does.
        return todayAsStored();
    } catch (const std::exception& failure) {
        shell::report_error("Function", "date_format", shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", "date_format", 0, "unknown failure");
    }
    // Reached only after a failure; the caller gets empty text and no exception.
    return {};
}

} // namespace exchange
