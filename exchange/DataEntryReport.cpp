/*
 * Builds the data entry report of a list of cases as text lines in the shell's shared ReportLines
 * array. For a case, the fields of its screen set are read from the dictionary, their values are
 * fetched from the data tables, and each value is laid out by its edit type. A screen tagged as
 * external switches to another module's databases, repeats the same walk there and then reopens
 * the program's own. That detour finds the case through CurrentAssessmentId in the shared state,
 * which must be set beforehand. A cache keeps field lists and table names for the length of a
 * report.
 */
#include "exchange/DataEntryReport.h"

#include "dictionary/DictionaryState.h"
#include "dictionary/clsFields.h"
#include "dictionary/desgeneral.h"
#include "shell/EngineHelpers.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/WaitCursor.h"

#include <QListWidget>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace exchange {

namespace dao = platform::dao;
namespace pa = platform::automation;
using shell::append_to_array;
using shell::count_char;
using shell::get_delimited_field;
using shell::pad_right;
using shell::trimBlanks;

namespace {

// A label of this width, ": " and a value of 22 characters make a line of 65 characters (41 + 2 +
// 22).
constexpr int labelWidth = 41;
const std::string underline67(67, '_');
const std::string underline69(69, '_');

// The numbers are compared with the dictionary's edittype column as stored, so they must not be
// renumbered. A type missing here is printed as a plain value by the default case of
// format_report_value.
enum EditType : std::int32_t {
    PickOne = 1,
    CheckList = 2,
    MedicationList = 3,
    Heading = 4,
    Grid = 5,
    NumberWithUnit = 16,
    ImportText = 30,
    MultipleNumbers = 31,
    TextPerOption32 = 32,
    Picture = 33,
    CodeList = 34,
    TextPerOption35 = 35,
    TextPerOption37 = 37,
    ExternalList = 39,
};

// The functions here add to this array and do not empty it, so lines already in it stay in front
// of the report.
shell::ReportLineArray& lines()
{
    return shell::shellState().ReportLines;
}

void add(const std::string& line)
{
    append_to_array(lines(), line);
}

void wrap(std::string text, int width)
{
    shell::wrap_lines(lines(), text, width);
}

// Null and empty text become the same, so the report treats both as a value not filled in.
std::string text(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

// The columns of a joined query: under "TABLE.column" when the name occurs in several of its
// tables, else under its own name. Resolved once per query.
class QueryColumns {
public:
    // The positions found later follow the column order of this recordset and hold for no other
    // query.
    explicit QueryColumns(dao::Recordset& records)
    {
        for (int index = 0; index < records.FieldCount(); ++index) {
            names_.push_back(records.Fields(index).Name());
        }
    }
    // The position of the first of the names the query has; -1 when it has none.
    int find(std::initializer_list<const char*> candidates) const
    {
        // The candidates form the outer loop, so an earlier name wins wherever its column stands.
        // A qualified name is therefore listed before the plain one.
        for (const char* candidate : candidates) {
            for (std::size_t index = 0; index < names_.size(); ++index) {
                if (pa::equalsIgnoringCase(names_[index], candidate)) {
                    return static_cast<int>(index);
                }
            }
        }
        return -1;
    }

private:
    std::vector<std::string> names_;
};

// Takes the -1 of QueryColumns::find as it comes: a column the query lacks reads as empty text
// instead of failing.
std::string column(dao::Recordset& records, int position)
{
    return position < 0 ? std::string() : text(records.Fields(position).Value());
}

// Text that does not begin with a number, or whose number is too large for a long, gives 0.
// Characters after the number are ignored, so "12abc" gives 12.
std::int32_t number(const std::string& value)
{
    try {
        return static_cast<std::int32_t>(std::stol(trimBlanks(value)));
    } catch (const std::exception&) {
        return 0;
    }
}

// DAO stores a true value as -1, hence that form next to "1" and "true".
bool truthy(const std::string& value)
{
    const std::string trimmed = shell::toLowerAscii(trimBlanks(value));
    return trimmed == "-1" || trimmed == "1" || trimmed == "true";
}

std::vector<ReportField> namedFields(const char* query, dao::Database& dictionary, const std::vector<std::string>& values)
{
    dao::Recordset records;
    // The exception keeps a query that cannot run from looking like a screen set or grid without
    // fields.
    if (!dictionary::DictionaryRecordset(query, dao::dbOpenSnapshot, dictionary, records, values)) {
        throw dao::DaoError(dao::errors::itemNotFound, std::string("The dictionary query ") + query + " cannot be run.");
    }
    const QueryColumns columns(records);
    const int fieldname = columns.find({"MASTER.fieldname", "fieldname"});
    const int screenname = columns.find({"VIEWS.screenname", "MULTVIEWS.screenname", "screenname"});
    const int screensetname = columns.find({"SCREENS.screensetname", "screensetname"});
    // Title and tag of the screen are sought under their qualified names only. A plain "Title" is
    // taken as the field's own title further down, and accepting it here would mix the two up.
    const int screenTitle = columns.find({"SCREENS.title"});
    const int screenTag = columns.find({"SCREENS.tag"});
    const int parentscreen = columns.find({"parentscreen"});
    const int subtab = columns.find({"subtab"});
    const int indent = columns.find({"VIEWS.indent", "MULTVIEWS.indent", "indent"});
    const int edittype = columns.find({"edittype"});
    const int title = columns.find({"MASTER.Title", "Title"});
    const int fielddata = columns.find({"FieldData"});
    const int fieldvalue = columns.find({"fieldvalue"});
    std::vector<ReportField> fields;
    while (!records.EOF_()) {
        ReportField field;
        // Names are trimmed because they serve as keys for lookups and comparisons; titles and
        // option lists keep their blanks.
        field.fieldname = trimBlanks(column(records, fieldname));
        field.screenname = trimBlanks(column(records, screenname));
        field.screensetname = trimBlanks(column(records, screensetname));
        field.screenTitle = column(records, screenTitle);
        field.screenTag = column(records, screenTag);
        field.parentscreen = trimBlanks(column(records, parentscreen));
        field.subtab = truthy(column(records, subtab));
        field.indent = number(column(records, indent));
        field.edittype = number(column(records, edittype));
        field.title = column(records, title);
        field.fielddata = column(records, fielddata);
        field.fieldvalue = column(records, fieldvalue);
        fields.push_back(std::move(field));
        records.MoveNext();
    }
    records.Close();
    return fields;
}

// The storage table of a variable, from FieldTables; empty when it has none.
std::string storageTable(const std::string& fieldname)
{
    const auto& tables = dictionary::dictionaryState().FieldTables;
    // The empty name is a valid answer: screenSetLines takes it to mean that the value is in the
    // module's own table.
    if (!tables || !tables->Exists(fieldname)) {
        return {};
    }
    const auto item = tables->Item(fieldname).objectAs<dictionary::clsFields>();
    return item ? trimBlanks(item->pcfile) : std::string();
}

// A table named by the dictionary, checked against the database before it goes into a statement.
std::string checkedTable(dao::Database& db, const std::string& name)
{
    // A table name cannot be bound to a "?" like a value, so the name the database itself gives is
    // quoted and put into the statement.
    return dao::quoteName(db.TableDefs(name).name);
}

// What one report reads again and again from the same databases: the field rows of the dictionary's
// queries and the checked names of the data tables.
struct ReportCache {
    std::map<std::string, std::vector<ReportField>> fields;
    std::map<std::string, std::string> tables;

    // The reference stays valid while other entries are added, because a std::map does not move
    // its elements. screenSetLines depends on this: it walks one list while multipleRecordLines
    // adds the lists of the grids.
    const std::vector<ReportField>& fieldsOf(const char* query, dao::Database& dictionary,
                                             const std::vector<std::string>& values)
    {
        // Database, query and values all belong to the key, since the same query gives other rows
        // for another dictionary or another grid.
        std::string key = dictionary.Name() + "|" + query;
        for (const std::string& value : values) {
            key += "|" + value;
        }
        auto found = fields.find(key);
        if (found == fields.end()) {
            // The query runs before anything is stored, so one that throws leaves no entry behind
            // and is tried again on the next call.
            found = fields.emplace(key, namedFields(query, dictionary, values)).first;
        }
        return found->second;
    }
    const std::string& table(dao::Database& db, const std::string& name)
    {
        const std::string key = db.Name() + "|" + shell::toLowerAscii(name);
        auto found = tables.find(key);
        if (found == tables.end()) {
            found = tables.emplace(key, checkedTable(db, name)).first;
        }
        return found->second;
    }
};

// The columns of one row by name (letter case aside), read once.
using RowValues = std::unordered_map<std::string, std::string>;

RowValues valuesOf(dao::Recordset& row)
{
    RowValues values;
    for (int index = 0; index < row.FieldCount(); ++index) {
        // When two columns share a name, the value of the first stays, because emplace does not
        // overwrite.
        values.emplace(shell::toLowerAscii(row.Fields(index).Name()), text(row.Fields(index).Value()));
    }
    return values;
}

// The first row with the key, read once more after the locks are freed when there is none.
std::optional<RowValues> rowOf(dao::Database& db, const std::string& table, const std::string& qid, ReportCache& cache)
{
    const std::string sql = "SELECT * FROM " + cache.table(db, table) + " WHERE QID = ?";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt opens a new snapshot, as an open one does not show rows that were added
        // later.
        dao::Recordset records = db.OpenRecordset(sql, dao::dbOpenSnapshot, {dao::Variant(qid)});
        if (!records.EOF_()) {
            RowValues values = valuesOf(records);
            records.Close();
            return values;
        }
        records.Close();
    }
    return std::nullopt;
}

// A column the row lacks and a column without a value give the same empty text.
std::string valueOf(const RowValues& row, const std::string& fieldname)
{
    const auto found = row.find(shell::toLowerAscii(fieldname));
    return found == row.end() ? std::string() : found->second;
}

// The titles exist only in the list of the cases window. Without that window the result is empty,
// and screenSetLines leaves its heading out.
std::vector<std::string> screenSetTitles()
{
    std::vector<std::string> titles;
    shell::ShellState& state = shell::shellState();
    if (!state.cases) {
        return titles;
    }
    if (const auto* list = state.cases->findChild<QListWidget*>(QStringLiteral("lstConsult"))) {
        for (int row = 0; row < list->count(); ++row) {
            titles.push_back(list->item(row)->text().toStdString());
        }
    }
    return titles;
}

// Items of a ";"-list: only those closed by ";" count.
std::vector<std::string> closedItems(const std::string& list)
{
    // "a;b;c" gives "a" and "b". An empty item between two separators is kept, so that lists
    // matched by position stay in step.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Up to 22 characters fit behind the label. From 23 on the label stands alone and the value goes
// on a line of its own, after 31 blanks; both layouts are 65 characters wide.
void shortOrLongValue(const std::string& label, const std::string& value)
{
    if (value.size() < 23) {
        add(label + ": " + pad_right(value, 22));
    } else {
        add(label + std::string(24, ' '));
        add(std::string(31, ' ') + ": " + pad_right(value, 32));
    }
}

// Each "!!!" up to the next "<<<" after it becomes a line break; a "!!!" without one ends the text.
std::string pictureText(std::string value)
{
    for (std::size_t start = value.find("!!!"); start != std::string::npos; start = value.find("!!!", start)) {
        const std::size_t end = value.find("<<<", start + 3);
        if (end == std::string::npos) {
            value.erase(start);
            break;
        }
        // In "a!!!x<<<b" the mark starts at 1 and its end at 5, so seven characters give way to
        // the line break and "a", break, "b" remain.
        value.replace(start, end + 3 - start, "\r\n");
        // Steps over the two characters just put in, so the search goes on behind them.
        start += 2;
    }
    return value;
}

void externalListLines(const ReportField& field, const std::string& value, const std::string& dictionaryPath)
{
    std::string file;
    std::string table;
    std::string description;
    std::string codeIndex;
    std::string fileName;
    std::string folder = shell::split_path(dictionaryPath, fileName);
    // The folder goes in as the dictionary's and may come back as the application's, so the path
    // must be built after this call. When the file is in neither, the user has been told and just
    // the label line remains.
    if (!equatexternal_list_initialize(field.fielddata, file, table, description, codeIndex, folder,
                                       shell::shellState().AppPath)) {
        return;
    }
    dao::Database options = dao::OpenDatabase(shell::QualifyPath(folder) + file, false, true);
    try {
        // Seek works on a table-type recordset with a current index only, so neither a snapshot
        // nor leaving out setIndex would do.
        dao::Recordset codes = options.OpenRecordset(options.TableDefs(table).name, dao::dbOpenTable, {}, dao::dbReadOnly);
        codes.setIndex(codeIndex);
        for (const std::string& code : closedItems(value)) {
            // A code the table does not know is printed as it stands.
            std::string shown = code;
            codes.Seek("=", dao::Variant(code));
            if (!codes.NoMatch()) {
                shown = text(codes.Fields(description).Value());
            }
            add(std::string(10, ' ') + ": " + pad_right(shown, 53));
        }
        codes.Close();
    } catch (...) {
        // The database is closed before the exception goes on to format_report_value, which ends
        // the value there; lines already added stay.
        options.Close();
        throw;
    }
    options.Close();
}

} // namespace

// Appends the lines of one value in the layout of its edit type. An exception ends this value
// alone, so a damaged option list does not stop the report.
void format_report_value(const ReportField& field, const std::string& value, std::int32_t indent,
                         const std::string& title, const std::string& dictionaryPath)
{
    // A negative indent counts as 0; converted to an unsigned size it would become an enormous
    // length.
    const std::string indentBlanks(static_cast<std::size_t>(std::max(0, indent)), ' ');
    const std::string label = pad_right(indentBlanks + title, labelWidth);
    const std::vector<std::string> captions = closedItems(field.fielddata);
    const std::string labelLine = label + std::string(24, ' ');
    try {
        switch (field.edittype) {
        case PickOne: {
            // Codes and captions are matched by position: with codes "1;2;" and captions "No;Yes;"
            // the value "2" prints "Yes". A value without a matching code is printed itself, and a
            // code without a caption prints empty text.
            std::string shown = value;
            const std::vector<std::string> codes = closedItems(field.fieldvalue);
            const std::string wanted = shell::toUpperAscii(trimBlanks(value));
            for (std::size_t k = 0; k < codes.size(); ++k) {
                if (shell::toUpperAscii(trimBlanks(codes[k])) == wanted) {
                    shown = k < captions.size() ? captions[k] : std::string();
                    break;
                }
            }
            if (shown.size() < 23) {
                add(label + ": " + pad_right(shown, 22));
            } else {
                add(labelLine);
                add(std::string(10, ' ') + ": " + shell::mid_padded(shown, 1, 53));
            }
            break;
        }
        case CheckList:
            add(labelLine);
            // Position 1 belongs to the last caption, position p from 2 on to the caption with
            // index p - 2. With captions "A;B;None;" the value "101" prints "None" and then "B". A
            // marked position beyond the captions prints an empty one.
            for (std::size_t p = 1; p <= value.size(); ++p) {
                if (value[p - 1] != '1' || captions.empty()) {
                    continue;
                }
                const std::size_t caption = p == 1 ? captions.size() - 1 : p - 2;
                add(std::string(10, ' ') + ": " +
                    pad_right(caption < captions.size() ? captions[caption] : std::string(), indent + 53));
            }
            break;
        case MultipleNumbers:
            add(labelLine);
            // Captions "A;B;" and the value "5;7" give "A=5" and "B=7". The captions drive the
            // loop, so one without a number still gets its line.
            for (std::size_t k = 0; k < captions.size(); ++k) {
                add(std::string(static_cast<std::size_t>(std::max(1, indent)), ' ') + std::string(10, ' ') + ": " +
                    pad_right(captions[k] + "=" + get_delimited_field(value, static_cast<int>(k), ';'), 53));
            }
            break;
        case ExternalList:
            add(labelLine);
            // A value that begins with "-" is printed as "UTD", without opening the list's file.
            if (!value.empty() && value.front() == '-') {
                add(std::string(10, ' ') + ": " + pad_right("UTD", 53));
            } else {
                externalListLines(field, value, dictionaryPath);
            }
            break;
        case Picture:
            add(labelLine);
            // The label is printed in any case; the frame of underlines appears only around text
            // that is not blank.
            if (!trimBlanks(value).empty()) {
                add(underline67);
                wrap(pictureText(value), indent + 65);
                add(underline67);
            }
            break;
        case MedicationList:
        case Grid:
            // Prints a heading without records. For fields of a screen set, screenSetLines goes to
            // multipleRecordLines instead of coming here.
            add(pad_right(title, labelWidth) + ": " + std::string(30, ' '));
            break;
        case NumberWithUnit:
            // The first item of fielddata goes in parentheses behind the title before padding, so
            // the colon stays in its column while the label fits.
            shortOrLongValue(pad_right(indentBlanks + title + "(" + (captions.empty() ? "" : captions[0]) + ")", labelWidth),
                             value);
            break;
        case Heading:
            break;
        case ImportText:
        case TextPerOption32:
        case CodeList:
        case TextPerOption35:
        case TextPerOption37:
            // For these types the label is printed and the value is left out.
            add(labelLine);
            break;
        default:
            shortOrLongValue(label, value);
            break;
        }
    } catch (const std::exception&) {
        // The value's remaining lines are left out.
    }
}

namespace {

// With filled at 2, titles with blank values are printed, and only if the case has no record. With
// any other number the existing records are listed, and a case without records adds nothing.
void multipleRecordLines(const std::string& qid, dao::Database& data, const ReportField& field, std::int16_t filled,
                         const std::string& table, dao::Database& dictionary, const std::string& dictionaryPath,
                         ReportCache& cache)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> records;
    try {
        const std::string sql = "SELECT * FROM " + cache.table(data, table) + " WHERE QID = ?";
        // The second read takes place only when the first found no rows, so records cannot be
        // listed twice.
        for (int attempt = 0; attempt < 2 && records.empty(); ++attempt) {
            dao::Recordset rows = data.OpenRecordset(sql, dao::dbOpenSnapshot, {dao::Variant(qid)});
            while (!rows.EOF_()) {
                std::vector<std::pair<std::string, std::string>> values;
                for (int index = 0; index < rows.FieldCount(); ++index) {
                    values.emplace_back(rows.Fields(index).Name(), text(rows.Fields(index).Value()));
                }
                records.push_back(std::move(values));
                rows.MoveNext();
            }
            rows.Close();
        }
        const std::vector<ReportField>& children = cache.fieldsOf("MULTVIEWFIELDS", dictionary, {field.fieldname});
        // Names from the dictionary and from the table may differ in letter case; a column the
        // record lacks gives empty text.
        auto valueIn = [](const std::vector<std::pair<std::string, std::string>>& record, const std::string& name) {
            for (const auto& [column, value] : record) {
                if (pa::equalsIgnoringCase(column, name)) {
                    return value;
                }
            }
            return std::string();
        };
        const std::string indentBlanks(static_cast<std::size_t>(std::max(0, field.indent)), ' ');
        if (filled != 2 && !records.empty()) {
            for (const auto& record : records) {
                const std::string key = valueIn(record, field.fieldname);
                // A record whose own key is blank is left out together with its child fields.
                if (trimBlanks(key).empty()) {
                    continue;
                }
                add(pad_right(indentBlanks + field.title, labelWidth) + ": " + pad_right(key, 33));
                for (const ReportField& child : children) {
                    const std::string value = valueIn(record, child.fieldname);
                    if (!trimBlanks(value).empty()) {
                        // A child without an indent is moved in by one, which sets it off from the
                        // line of its record.
                        format_report_value(child, value, child.indent == 0 ? 1 : child.indent, child.title,
                                            dictionaryPath);
                    }
                }
            }
        } else if (filled == 2 && records.empty()) {
            add(indentBlanks + pad_right(field.title, 30) + ": " + std::string(33, ' '));
            for (const ReportField& child : children) {
                add(indentBlanks + pad_right(child.title, 30) + ": " + std::string(33, ' '));
            }
        }
    } catch (const dao::DaoError& error) {
        // Only database errors end here with a message, and the caller's walk goes on with the
        // next field. Other exceptions pass on to the caller.
        shell::VelMsg("One or more of the multiple records were not printed. Check the data and try again. (" +
                          std::to_string(error.number()) + ")",
                      shell::vbOKOnly, "");
    }
}

void screenSetLines(const std::string& qid, dao::Database& data, std::int16_t filled, const std::string& module,
                    dao::Database& dictionary, const std::string& dictionaryPath, ReportCache& cache)
{
    std::optional<RowValues> row = rowOf(data, module, qid, cache);
    // The case's row in the module's table names its screen set, so without it nothing can be
    // listed and no heading is written.
    if (!row) {
        return;
    }
    // The stored number counts from 1, while the titles and the name lookup count from 0: a stored
    // 2 means titles[1] and index 1. Text that is no number becomes 0 and gives an empty title.
    const std::int32_t screenSet = number(valueOf(*row, "screens"));
    const std::vector<std::string> titles = screenSetTitles();
    if (!titles.empty()) {
        add(pad_right(module + " Module , Screen Set: ", 67));
        wrap(screenSet >= 1 && static_cast<std::size_t>(screenSet) <= titles.size()
                 ? titles[static_cast<std::size_t>(screenSet - 1)]
                 : std::string(),
             65);
    }
    platform::ui::WaitCursor hourglass;
    const std::string screenSetName = dictionary::GetScreensetName(dictionary, screenSet - 1, module);
    const std::vector<ReportField>& fields = cache.fieldsOf("SCREENSETFIELDS", dictionary, {module, screenSetName});

    std::string previousScreen;
    bool first = true;
    bool external = false;
    // Neighbouring fields of the same storage table share one read of its row; a field from
    // another table causes a new read.
    std::string lastTable;
    std::optional<RowValues> storageRow;
    for (const ReportField& field : fields) {
        try {
            // Tested before the heading is written, so a screen holding nothing but system fields
            // gets no heading.
            if (shell::is_system_field(field.fieldname)) {
                continue;
            }
            // A heading is written whenever the screen name changes, so the query must deliver the
            // fields grouped by screen. The flag covers a first screen whose name is empty.
            if (first || field.screenname != previousScreen) {
                first = false;
                previousScreen = field.screenname;
                external = field.screenTag.find("EXTERNAL:") != std::string::npos;
                if (external) {
                    // The outside module's lines go in where its screen stands. The remaining
                    // fields of that screen are then skipped, so this runs once for it.
                    report_external(field.screenTag, filled);
                } else {
                    std::string heading = trimBlanks(field.screenTitle);
                    if (field.subtab) {
                        // A subtab "B" below a parent screen titled "A" is headed "A: B".
                        heading = dictionary::dictionary_get_screen_fact(dictionary, field.screensetname,
                                                                          field.parentscreen, "title") +
                                  ": " + heading;
                    }
                    add(underline67);
                    add(pad_right(heading, 67));
                    add(underline67);
                }
            }
            if (external || field.edittype == Heading) {
                continue;
            }
            const std::string table = storageTable(field.fieldname);
            if (field.edittype == MedicationList || field.edittype == Grid) {
                multipleRecordLines(qid, data, field, filled, table, dictionary, dictionaryPath, cache);
                continue;
            }
            std::string value;
            // A field without a known table, or in the module's own, is taken from the row read at
            // the start; no further query is needed.
            if (table.empty() || pa::equalsIgnoringCase(table, module)) {
                value = valueOf(*row, field.fieldname);
            } else {
                if (!pa::equalsIgnoringCase(table, lastTable)) {
                    lastTable = table;
                    storageRow = rowOf(data, table, qid, cache);
                }
                value = storageRow ? valueOf(*storageRow, field.fieldname) : std::string();
            }
            value = trimBlanks(value);
            // 1 prints filled fields, 2 empty ones and 3 both; any other number prints none. The
            // value is trimmed before this, so blanks count as empty.
            const bool report = filled == 3 || (filled == 1 && !value.empty()) || (filled == 2 && value.empty());
            if (report) {
                format_report_value(field, value, field.indent, field.title, dictionaryPath);
            }
        } catch (const std::exception&) {
            // The walk goes on with the next field.
        }
    }
}

} // namespace

void report_multiple_records(const std::string& qid, dao::Database& data, const ReportField& field,
                             std::int16_t filled, const std::string& table, dao::Database& dictionary,
                             const std::string& dictionaryPath)
{
    // The cache lives as long as this call, so a later call sees changes made to the databases in
    // between.
    ReportCache cache;
    multipleRecordLines(qid, data, field, filled, table, dictionary, dictionaryPath, cache);
}

void report_screen_set_lines(const std::string& qid, dao::Database& data, std::int16_t filled,
                             const std::string& module, dao::Database& dictionary, const std::string& dictionaryPath)
{
    // report_external comes in here after opening another module's databases, and with a new cache
    // it takes over nothing read from the program's own.
    ReportCache cache;
    screenSetLines(qid, data, filled, module, dictionary, dictionaryPath, cache);
}

// The tag must contain "EXTERNAL:", and the shared state must hold the ID of the case being
// reported.
void report_external(const std::string& loctag, std::int16_t locfilled)
{
    ReportCache cache;
    shell::ShellState& state = shell::shellState();
    std::string study;
    try {
        if (loctag.find("EXTERNAL:FIELD:") == std::string::npos) {
            const std::size_t at = loctag.find("EXTERNAL:");
            // The marker has nine characters, and the three behind it are the code: "EXTERNAL:abc"
            // gives "ABC".
            study = shell::toUpperAscii(trimBlanks(loctag.substr(at + 9, 3)));
        } else {
            std::string item = shell::get_tag_item(loctag, "EXTERNAL:", ";");
            if (item.empty()) {
                item = loctag;
            }
            // "EXTERNAL:FIELD:" has 15 characters, so "EXTERNAL:FIELD:abc" leaves "abc". An item
            // that is no longer than that leaves no name.
            const std::string fieldname = trimBlanks(item.size() > 15 ? item.substr(15) : std::string());
            const std::string table = storageTable(fieldname);
            std::optional<RowValues> row = rowOf(state.DataDb, table, state.CurrentAssessmentId, cache);
            if (row) {
                study = shell::toUpperAscii(trimBlanks(valueOf(*row, fieldname)));
            }
        }
    } catch (const std::exception&) {
        // No other databases have been opened at this point, so it can leave without restoring
        // anything.
        return;
    }
    if (study.empty()) {
        return;
    }
    std::string firstScreenSet;
    bool failed = false;
    std::string dictionaryPath;
    std::string dataFolder;
    bool opened = false;
    try {
        opened = shell::open_study_databases(study, firstScreenSet, failed, false, dictionaryPath, dataFolder);
        if (opened) {
            report_screen_set_lines(state.CurrentAssessmentId, state.DataDb, locfilled, study, state.DictionaryDb,
                                    dictionaryPath);
        }
    } catch (const std::exception&) {
        // An exception counts as a failed opening, which makes sure that the reopening below takes
        // place.
        failed = true;
    }
    // The program always goes on with its own databases.
    if (opened || failed) {
        // Needed after a failure too, since the shared databases may have been exchanged by then.
        shell::open_module();
    }
}

// Takes apart a list such as "file;table;description;index;" and looks for the file, first in
// locdir, then in the application's folder. locdir changes only when the second place has it; when
// neither does, the user is told both paths.
bool equatexternal_list_initialize(const std::string& loceditdata, std::string& lfile, std::string& ltable,
                                   std::string& lstr, std::string& lcode, std::string& locdir,
                                   const std::string& locapppath)
{
    lfile = get_delimited_field(loceditdata, 0, ';');
    ltable = get_delimited_field(loceditdata, 1, ';');
    lstr = get_delimited_field(loceditdata, 2, ';');
    lcode = get_delimited_field(loceditdata, 3, ';');
    const std::string inDictionaryFolder = shell::QualifyPath(locdir) + lfile;
    // With an empty name the path would be the folder itself, so the name is tested before the
    // file.
    if (!lfile.empty() && shell::fileexists(inDictionaryFolder)) {
        return true;
    }
    const std::string inApplicationFolder = shell::QualifyPath(locapppath) + lfile;
    if (!lfile.empty() && shell::fileexists(inApplicationFolder)) {
        locdir = shell::QualifyPath(locapppath);
        return true;
    }
    shell::VelMsg("Option (External) file " + inDictionaryFolder + " does not exist.", shell::vbOKOnly, "");
    shell::VelMsg("Option (External) file " + inApplicationFolder + " does not exist.", shell::vbOKOnly, "");
    return false;
}

// An entry has the form "ID;REABSTRA value". A case without data makes the result false but the
// loop goes on, whereas a database error ends the report. The lines written up to then stay in the
// array.
bool report_Case_Summary_Mult(const std::vector<std::string>& loclist, dao::Database& singledata, dao::Database& locdb,
                              const std::string& locccpdictpath)
{
    shell::ShellState& state = shell::shellState();
    bool result = true;
    // Shared by all cases of the list, so cases with the same screen set query its fields once.
    ReportCache cache;
    for (const std::string& entry : loclist) {
        const std::string qid = get_delimited_field(entry, 0, ';');
        const std::string reabstract = get_delimited_field(entry, 1, ';');
        // Set before the walk because report_external takes the ID from here; after the call it
        // still names the last case handled.
        state.CurrentAssessmentId = qid;
        add(underline69);
        add("ASSESSMENT DATA ENTRY REPORT FOR ASSESSMENT ID = " + pad_right(qid, 12));
        try {
            const std::string table = cache.table(singledata, "KESH");
            dao::Recordset row = singledata.OpenRecordset("SELECT * FROM " + table + " WHERE QID = ? AND REABSTRA = ?",
                                                          dao::dbOpenSnapshot,
                                                          {dao::Variant(qid), dao::Variant(reabstract)});
            // When no row fits both values, the ID alone decides, so a case stored under another
            // REABSTRA value is still reported.
            if (row.EOF_()) {
                row.Close();
                row = singledata.OpenRecordset("SELECT * FROM " + table + " WHERE QID = ?", dao::dbOpenSnapshot,
                                               {dao::Variant(qid)});
            }
            if (row.EOF_()) {
                row.Close();
                add("No data found for this assessment.");
                add(underline69);
                result = false;
                continue;
            }
            // The values are copied so that the recordset is closed before the walk opens others.
            const RowValues values = valuesOf(row);
            row.Close();
            add("Last entry Date: " + pad_right(valueOf(values, "abstdate"), 13) + " Dictionary Version:      " +
                pad_right(valueOf(values, "version"), 9));
            add("Data entry Time:  " + pad_right(valueOf(values, "revtime"), 13) + " Data Entry Version:      " +
                pad_right(valueOf(values, "VERSIONI"), 9));
            add("Data entry user:  " + pad_right(valueOf(values, "abstraid"), 13) + std::string(26, ' ') +
                std::string(9, ' '));
            std::string notes = valueOf(values, "notes");
            // 3 asks for filled and empty fields alike.
            screenSetLines(qid, singledata, 3, "KESH", locdb, locccpdictpath, cache);
            add(underline67);
            add(pad_right("NOTES", 66));
            wrap(notes, 65);
            add(underline67);
            add(underline69);
        } catch (const dao::DaoError& error) {
            // With 64 and 76 the report ends without this message; either way the remaining cases
            // are not reported.
            if (error.number() != 64 && error.number() != 76) {
                shell::VelMsg("The report cannot be generated. Check settings and try again.", shell::vbCritical, "");
            }
            return false;
        }
    }
    return result;
}

} // namespace exchange
