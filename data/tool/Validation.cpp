/*
 * Checks the rules that hold between the module's tables, the record layouts and the storage
 * layout, after the single cells have already been checked on reading. Each check gets the data
 * read-only and adds plain sentences to one shared Problems list, so a single run shows many
 * mistakes together. The checks do not depend on each other; their order only sets the order of
 * the messages. Asking for a table that its schema does not declare still throws DataError and
 * ends the run.
 */
#include "data/tool/Validation.h"

#include <algorithm>
#include <map>
#include <set>

namespace databuild {
namespace {

// Collects messages in the order they are found. take() moves the list out, so it belongs at the
// very end.
class Problems {
public:
    void add(std::string problem) { list_.push_back(std::move(problem)); }
    std::vector<std::string> take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
};

// Only the layout's side is trimmed and raised to upper case, so the caller must pass the location
// in upper case without blanks. Returns the first match as a pointer into the layout, or null.
const RecordField* findLocation(const std::vector<RecordField>& layout, std::string_view location)
{
    for (const RecordField& f : layout) {
        if (toUpper(trim(f.location)) == location)
            return &f;
    }
    return nullptr;
}

std::string span(const RecordField& f)
{
    return std::to_string(f.start) + "-" + std::to_string(f.end);
}

// The rules shared by the assessment, header and trailer records: an unbroken order, positive
// widths, the total width, unique locations and the opening REC_ID.
void checkWidths(const std::vector<RecordField>& layout, std::string_view table, int total, Problems& problems)
{
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // The field at index 0 must carry 1, the next 2, and so on. One missing number makes the
        // rows after it fail too, so the first message is the telling one.
        if (layout[i].exportOrder != static_cast<int>(i) + 1)
            problems.add(std::string(table) + ": export_order must run 1, 2, 3 ... without gaps (row " +
                         layout[i].location + ")");
        if (layout[i].length < 1)
            problems.add(std::string(table) + ": " + layout[i].location + " has no width");
    }
    // The end column of the last field stands for the total; an empty layout counts as 0 wide.
    const int sum = layout.empty() ? 0 : layout.back().end;
    if (sum != total)
        problems.add(std::string(table) + ": the widths add up to " + std::to_string(sum) + ", not " +
                     std::to_string(total));
    std::set<std::string> seen;
    for (const RecordField& f : layout) {
        // insert reports false when the location was there before, so the first holder passes and
        // each repetition is named.
        if (!seen.insert(toUpper(trim(f.location))).second)
            problems.add(std::string(table) + ": location " + f.location + " is not unique");
    }
    // The empty test has to come first, because front() needs an element.
    if (layout.empty() || toUpper(trim(layout.front().location)) != "REC_ID" || layout.front().length != 2)
        problems.add(std::string(table) + ": the first field must be REC_ID, 2 wide");
}

// Columns count from 1 and both ends belong to the field: REC_ID at 1-2 is 2 wide. An absent field
// and a misplaced one give different messages.
void checkPlaced(const std::vector<RecordField>& layout, std::string_view table, std::string_view location,
                 int start, int end, Problems& problems)
{
    const RecordField* f = findLocation(layout, location);
    if (!f)
        problems.add(std::string(table) + ": no field " + std::string(location));
    else if (f->start != start || f->end != end)
        problems.add(std::string(table) + ": " + std::string(location) + " is at " + span(*f) + ", it must be at " +
                     std::to_string(start) + "-" + std::to_string(end));
}

void checkAssessmentLayout(const ModuleText& module, const ModuleLayout& layout, Problems& problems)
{
    const std::vector<RecordField> record = recordLayout(module.dictionary, "KESH_d100");
    checkWidths(record, "KESH_d100", 1260, problems);
    // With fewer than three fields the index below would wrap around, since sizes are unsigned.
    if (record.size() >= 3) {
        const char* last[] = {"DATA_END", "CRG_RTN", "LN_FD"};
        for (int i = 0; i < 3; ++i) {
            // For 300 fields this visits the indexes 297, 298 and 299, in the order of the names
            // above.
            const RecordField& f = record[record.size() - 3 + i];
            if (f.fieldname != last[i] || f.length != 1)
                problems.add(std::string("KESH_d100: the last three fields must be DATA_END, CRG_RTN and LN_FD, ") +
                             "1 wide each");
        }
    }
    // Fields whose place in the record is fixed. Widening any field in front of one of them shifts
    // it and is reported here, even if the total width were made up elsewhere. CMG at 754-763, for
    // example, is 10 wide.
    const struct {
        const char* location;
        int start, end;
    } fixed[] = {{"REC_ID", 1, 2},    {"4", 246, 257},    {"5A", 258, 275},        {"7", 284, 292},
                 {"12", 307, 314},    {"13", 315, 322},   {"40", 604, 611},        {"CMG", 754, 763},
                 {"CMG_VERSI", 764, 773}, {"DATA_END", 1258, 1258}, {"CRG_RTN", 1259, 1259}, {"LN_FD", 1260, 1260}};
    for (const auto& f : fixed)
        checkPlaced(record, "KESH_d100", f.location, f.start, f.end, problems);
    // An inactivation record copies these columns from the assessment's record: whole fields only.
    const std::pair<int, int> carried[] = {{42, 57}, {246, 293}, {307, 314}, {604, 611}};
    for (const auto& [first, last] : carried) {
        // One field must begin exactly at the first column and one must end exactly at the last. A
        // field lying across a border, say 290-295 over the end of 246-293, would be copied in
        // part.
        const bool starts = std::any_of(record.begin(), record.end(), [&](const RecordField& f) { return f.start == first; });
        const bool ends = std::any_of(record.begin(), record.end(), [&](const RecordField& f) { return f.end == last; });
        if (!starts || !ends)
            problems.add("KESH_d100: columns " + std::to_string(first) + "-" + std::to_string(last) +
                         " of an inactivation record must hold whole fields");
    }
    // Written as i + 1 < size so that an empty record does not wrap around to a huge limit.
    for (std::size_t i = 0; i + 1 < record.size(); ++i) {
        if (toUpper(trim(record[i].location)) == "CORRECTION_NUM" && toUpper(trim(record[i + 1].location)) != "CNT_FILLER")
            problems.add("KESH_d100: CNT_FILLER must follow CORRECTION_NUM");
    }
    // These names are written in upper case, as findLocation needs.
    for (const std::string& location : requiredLocations()) {
        if (!findLocation(record, location))
            problems.add("KESH_d100: no field at location " + location);
    }

    // Every field is a variable of the main table, so the record can be built from its row.
    std::map<std::string, int> uses;
    // Counts for each variable how many record fields name it. The loop has to finish before the
    // check lists are examined, since they compare against the full count.
    for (const RecordField& f : record) {
        ++uses[f.fieldname];
        const Variable* v = layout.variable(f.fieldname);
        // The null test guards the table test after it. A field without a variable is reported
        // once here and passed over quietly further down.
        if (!v)
            problems.add("KESH_d100: " + f.location + " names " + f.fieldname + ", which is no variable of the module");
        else if (v->table != layout.moduleId)
            problems.add("KESH_d100: " + f.location + " is stored in " + v->table + ", not in the main table " +
                         layout.moduleId);
        // Only dates 8 wide are held to this picture; other widths are left alone.
        if (trim(f.type) == "DATE" && f.length == 8 && trim(f.picture) != "YYYYMMDD")
            problems.add("KESH_d100: date " + f.location + " must have the picture YYYYMMDD");
        // The field is recognised by the words of its range text, not by its type.
        if (f.range.find("ICD-9") != std::string::npos && f.length != 7)
            problems.add("KESH_d100: ICD-9 code " + f.location + " must be 7 wide");
    }

    // Check lists: one field per option, together, entries 2, 3 ... and the closing entry 1 last.
    for (std::size_t i = 0; i < record.size();) {
        // The index moves by one for an ordinary field and by a whole run for a check list.
        const RecordField& f = record[i];
        if (trim(f.type) != "CHECKLIST") {
            // A count other than 0 is reserved for check-list entries.
            if (f.checklistcnt != 0)
                problems.add("KESH_d100: " + f.location + " is no check-list entry but has checklistcnt " +
                             std::to_string(f.checklistcnt));
            // Two ordinary fields may not share a variable; only the entries of a check list do.
            if (uses[f.fieldname] > 1)
                problems.add("KESH_d100: " + f.fieldname + " carries several fields but is no check list");
            ++i;
            continue;
        }
        // j ends one past the last neighbouring entry of the same variable. The field at i belongs
        // to the run itself, so j is at least i + 1.
        std::size_t j = i;
        while (j < record.size() && trim(record[j].type) == "CHECKLIST" && record[j].fieldname == f.fieldname)
            ++j;
        const int entries = static_cast<int>(j - i);
        for (std::size_t k = i; k < j; ++k) {
            // For four entries at indexes 10 to 13, j is 14 and the wanted numbers are 2, 3, 4 and
            // 1: the closing entry takes 1, the others their place in the run plus 2.
            const int want = k + 1 == j ? 1 : static_cast<int>(k - i) + 2;
            if (record[k].checklistcnt != want || record[k].length != 1)
                problems.add("KESH_d100: check-list entry " + record[k].location + " must be 1 wide with checklistcnt " +
                             std::to_string(want));
        }
        // A list split into runs of 3 and 2 has 5 uses, which neither run matches, so both are
        // reported.
        if (uses[f.fieldname] != entries)
            problems.add("KESH_d100: the entries of check list " + f.fieldname + " must stand together");
        // The variable stores one character per entry, so its length must equal the number of
        // entries.
        if (const Variable* v = layout.variable(f.fieldname); v && (v->editType != 2 || v->length != entries))
            problems.add("KESH_d100: " + f.fieldname + " must be a check list (edit type 2) of " +
                         std::to_string(entries) + " characters");
        i = j;
    }
}

// Each storage column holds what fills it whole: the record items stored in it (a check list's
// entries together) and its variable's box in data entry (fieldlen).
void checkColumnWidths(const ModuleText& module, const ModuleLayout& layout, Problems& problems)
{
    // What the record puts into one column: the summed width, and the locations for the message.
    struct Filler {
        int width = 0;
        std::vector<std::string> locations;
    };
    // Keyed without regard to case, because the column names looked up below may be spelled
    // differently.
    std::map<std::string, Filler, NoCaseLess> items;
    for (const RecordField& f : recordLayout(module.dictionary, "KESH_d100")) {
        Filler& item = items[trim(f.fieldname)];
        // The widths add up, so a check list of four entries, each 1 wide, needs a column of 4
        // characters.
        item.width += f.length;
        item.locations.push_back(trim(f.location));
    }
    for (const StorageTable& table : layout.tables) {
        for (const ColumnSpec& column : storageTableSpec(table).columns) {
            // Only a column that is too narrow is a problem; spare width is accepted.
            const auto narrower = [&](int width, const std::string& what) {
                if (column.size < width)
                    problems.add(table.name + ": column " + column.name + " is " + std::to_string(column.size) +
                                 " characters wide, narrower than " + what + " (" + std::to_string(width) +
                                 " characters)");
            };
            // A column may have a record item, a data-entry box, both or neither; each one present
            // is compared by itself.
            if (const auto found = items.find(column.name); found != items.end()) {
                const Filler& item = found->second;
                std::string what = item.locations.size() == 1 ? "the record item" : "the record items";
                for (std::size_t i = 0; i < item.locations.size(); ++i)
                    what += (i ? ", " : " ") + item.locations[i];
                narrower(item.width, what);
            }
            if (const Variable* v = layout.variable(column.name))
                narrower(v->length, "the data-entry box of " + v->fieldname);
        }
    }
}

void checkHeaderTrailer(const ModuleText& module, Problems& problems)
{
    const std::vector<RecordField> header = recordLayout(module.dictionary, "KESH_h100");
    const std::vector<RecordField> trailer = recordLayout(module.dictionary, "KESH_t100");
    // Header and trailer stop at DATA_END in column 1258, while the assessment record goes on with
    // two more fields to 1260.
    checkWidths(header, "KESH_h100", 1258, problems);
    checkWidths(trailer, "KESH_t100", 1258, problems);
    checkPlaced(header, "KESH_h100", "FILE_DT", 588, 595, problems);
    checkPlaced(header, "KESH_h100", "TEST_SW", 596, 596, problems);
    checkPlaced(header, "KESH_h100", "DATA_END", 1258, 1258, problems);
    checkPlaced(trailer, "KESH_t100", "TOT_REC", 3, 8, problems);
    checkPlaced(trailer, "KESH_t100", "FILLER1", 9, 1257, problems);
    checkPlaced(trailer, "KESH_t100", "DATA_END", 1258, 1258, problems);

    // The header's columns 3-587 are the facility row's columns FED_ID to SFW_EXTEN, in order and width.
    const TableSpec* facility = module.dataStore.spec.table("FACILITY");
    // Without the table there is nothing to compare, so the rest of the check is left out.
    if (!facility) {
        problems.add("the data store declares no FACILITY table");
        return;
    }
    std::vector<const ColumnSpec*> columns;
    bool inside = false;
    for (const ColumnSpec& c : facility->columns) {
        // Once FED_ID is met the flag stays set, and the loop leaves only after SFW_EXTEN has been
        // added, so both ends are included. If SFW_EXTEN comes before FED_ID, nothing is
        // collected.
        inside = inside || equalsNoCase(c.name, "FED_ID");
        if (inside)
            columns.push_back(&c);
        if (equalsNoCase(c.name, "SFW_EXTEN"))
            break;
    }
    std::vector<const RecordField*> fields;
    for (const RecordField& f : header) {
        // Takes only fields lying wholly within the range. One that crosses a border is left out,
        // and the test of the first start and last end then notices the gap.
        if (f.start >= 3 && f.end <= 587)
            fields.push_back(&f);
    }
    // Equal counts are required first, which keeps fields[i] within bounds in the loop.
    bool same = columns.size() == fields.size();
    for (std::size_t i = 0; same && i < columns.size(); ++i)
        same = equalsNoCase(columns[i]->name, trim(fields[i]->location)) && columns[i]->size == fields[i]->length;
    if (!same || fields.empty() || fields.front()->start != 3 || fields.back()->end != 587)
        problems.add("FACILITY: columns FED_ID to SFW_EXTEN must be the header's fields of columns 3-587, in order and width");
}

// Checks that screen sets, screens, views and grid columns refer to each other properly. The names
// are gathered before the rows that refer to them are tested, so the order of rows within a table
// does not matter.
void checkScreens(const ModuleText& module, const ModuleLayout& layout, Problems& problems)
{
    const DatabaseText& d = module.dictionary;
    const TextTable& sets = d.rows("SCREENSETS");
    const TextTable& screens = d.rows("SCREENS");
    const TextTable& views = d.rows("VIEWS");
    std::set<std::string, NoCaseLess> setNames, screenNames;
    for (std::size_t r = 0; r < sets.rowCount(); ++r)
        setNames.insert(sets.text(r, "screensetname"));
    // The header screen set is named after the module: for a module "ABC" it would be "HEADABC".
    const std::string headerSet = "HEAD" + layout.moduleId;
    if (!setNames.count(headerSet))
        problems.add("SCREENSETS: no header screen set " + headerSet);
    std::map<std::string, int, NoCaseLess> mainTabs;
    for (std::size_t r = 0; r < screens.rowCount(); ++r) {
        const std::string set = screens.text(r, "screensetname");
        const std::string name = screens.text(r, "screenname");
        // Recorded even when the row has other problems, so that one bad screen does not make its
        // views look like strays.
        screenNames.insert(name);
        if (!setNames.count(set))
            problems.add("SCREENS: " + name + " names an unknown screen set " + set);
        // The length counts bytes, and the comparison with the lowered name catches any capital A
        // to Z.
        if (name.size() > 8 || name != toLower(name))
            problems.add("SCREENS: screen name " + name + " must be lower case and at most 8 characters");
        const bool subtab = screens.text(r, "subtab") == "-1";
        const std::string parent = screens.text(r, "parentscreen");
        // Both sides are true for a sub-tab without a parent, and both are false for a main tab
        // that names one; these are the two wrong cases.
        if (subtab == parent.empty())
            problems.add("SCREENS: " + name + " must name its parent screen exactly when it is a sub-tab");
        // Sub-tabs never reach the increment. The twelfth main tab of a set is the first reported,
        // and each further one adds a message.
        if (!subtab && ++mainTabs[set] > 11)
            problems.add("SCREENS: screen set " + set + " has more than 11 main tabs");
    }
    for (const char* required : {"scrhead", "casehead"}) {
        if (!screenNames.count(required))
            problems.add(std::string("SCREENS: no screen ") + required);
    }
    // A reserved screen name that VIEWS may use without a row in SCREENS.
    const std::string deriveScreen = toLower(layout.moduleId) + "deriv";
    for (std::size_t r = 0; r < views.rowCount(); ++r) {
        const std::string screen = views.text(r, "screenname");
        if (!screenNames.count(screen) && !equalsNoCase(screen, deriveScreen))
            problems.add("VIEWS: row for " + views.text(r, "fieldname") + " names an unknown screen " + screen);
    }
    // A grid column belongs to a grid that a screen of the module shows, and only to it.
    const TextTable& multviews = d.rows("MULTVIEWS");
    const TextTable& master = d.rows("MASTER");
    std::map<std::string, std::string, NoCaseLess> editTypes;
    // emplace keeps the first row of a repeated name. The map also answers whether a field is in
    // MASTER at all.
    for (std::size_t r = 0; r < master.rowCount(); ++r)
        editTypes.emplace(trim(master.text(r, "fieldname")), trim(master.text(r, "edittype")));
    for (std::size_t r = 0; r < multviews.rowCount(); ++r) {
        const std::string parent = multviews.text(r, "parentfield");
        const std::string column = multviews.text(r, "fieldname");
        const auto kind = editTypes.find(trim(parent));
        // The missing-parent test guards the access to its edit type. Types 3 and 5 are the ones
        // that may own grid columns.
        if (kind == editTypes.end() || (kind->second != "3" && kind->second != "5"))
            problems.add("MULTVIEWS: " + column + " names " + parent + ", which is no grid or medication list");
        else if (gridScreen(d, layout.moduleId, parent).empty())
            problems.add("MULTVIEWS: the grid " + parent + " of " + column + " is on no screen of the module");
        if (!editTypes.count(trim(column)))
            problems.add("MULTVIEWS: grid column " + column + " is not in MASTER");
        // A grid column is reached through its parent, so a VIEWS row of its own would put it on a
        // screen a second time.
        for (std::size_t v = 0; v < views.rowCount(); ++v) {
            if (equalsNoCase(trim(views.text(v, "fieldname")), trim(column)))
                problems.add("MULTVIEWS: grid column " + column + " is also on screen " + views.text(v, "screenname"));
        }
    }
    // A derived variable lives in the derive tables only: it may not be shown on a module screen.
    std::set<std::string, NoCaseLess> derived;
    // A separate pass, because a variable's module-screen row may stand before its derive row.
    for (std::size_t r = 0; r < views.rowCount(); ++r) {
        if (equalsNoCase(views.text(r, "screenname"), deriveScreen))
            derived.insert(views.text(r, "fieldname"));
    }
    for (std::size_t r = 0; r < views.rowCount(); ++r) {
        if (!equalsNoCase(views.text(r, "screenname"), deriveScreen) && derived.count(views.text(r, "fieldname")))
            problems.add("VIEWS: derived variable " + views.text(r, "fieldname") + " is also on screen " +
                         views.text(r, "screenname"));
    }
}

// Follows the case-status field from the casehead screen to its choices in MASTER, then checks
// that the CASESTATUS equation has one flag for each choice.
void checkCaseStatus(const ModuleText& module, Problems& problems)
{
    const TextTable& equations = module.dictionary.rows("EQUATIONS");
    const TextTable& master = module.dictionary.rows("MASTER");
    const TextTable& views = module.dictionary.rows("VIEWS");
    std::string statusField;
    // The first casehead row with a field name decides; later rows of that screen are not
    // consulted.
    for (std::size_t r = 0; r < views.rowCount() && statusField.empty(); ++r) {
        if (views.text(r, "screenname") == "casehead")
            statusField = views.text(r, "fieldname");
    }
    // Stays 0 when MASTER lacks the field. Any flags then fail as well, because an empty text and
    // a length other than 0 are both refused.
    std::size_t choices = 0;
    for (std::size_t r = 0; r < master.rowCount(); ++r) {
        if (equalsNoCase(master.text(r, "fieldname"), statusField)) {
            if (master.text(r, "edittype") != "1")
                problems.add("MASTER: the case-status field " + statusField + " must be a pick-one list");
            choices = listItems(master.text(r, "fieldvalue")).size();
        }
    }
    int rules = 0;
    for (std::size_t r = 0; r < equations.rowCount(); ++r) {
        if (toUpper(trim(equations.text(r, "eventtype"))) != "CASESTATUS")
            continue;
        ++rules;
        const std::string tag = equations.text(r, "tag");
        for (const char* key : {"COMPLETE:", "ADMISSION:"}) {
            const auto at = tag.find(key);
            // The search for ";" starts at the key, so one that ends an earlier part is not taken
            // by mistake.
            const auto end = at == std::string::npos ? at : tag.find(';', at);
            // In "COMPLETE:0110;" the key is 9 long and the ";" stands at 13, so 13 - 0 - 9 = 4
            // characters remain, "0110", right for four choices. A missing key or a missing ";"
            // gives an empty text, which is reported.
            const std::string flags = end == std::string::npos ? std::string()
                                                               : tag.substr(at + std::string(key).size(), end - at - std::string(key).size());
            if (flags.empty() || flags.find_first_not_of("01") != std::string::npos || flags.size() != choices)
                problems.add(std::string("EQUATIONS: the case-status rule needs ") + key +
                             " with one 0 or 1 per choice of the case-status field, ended by \";\"");
        }
    }
    // Reports a missing rule as well as a second one; the loop alone would pass a table with no
    // rule at all.
    if (rules != 1)
        problems.add("EQUATIONS: exactly one CASESTATUS rule is expected");
}

// A pick-one item's options and their stored values go together by position: a caption holding
// the list separator would shift every value after it.
void checkOptionValues(const ModuleText& module, Problems& problems)
{
    const TextTable& master = module.dictionary.rows("MASTER");
    for (std::size_t r = 0; r < master.rowCount(); ++r) {
        const std::string values = master.text(r, "fieldvalue");
        // Items without stored values have nothing to pair up and are passed over.
        if (master.text(r, "edittype") != "1" || trim(values).empty())
            continue;
        const std::size_t options = listItems(master.text(r, "FieldData")).size();
        const std::size_t codes = listItems(values).size();
        // With the captions "Yes; partly;No;" and the values "1;2;" the counts are 3 and 2, which
        // betrays the extra separator.
        if (options != codes)
            problems.add("MASTER: " + master.text(r, "fieldname") + " lists " + std::to_string(options) +
                         " options but " + std::to_string(codes) + " values");
    }
}

void checkTracking(const ModuleText& module, const ModuleLayout& layout, Problems& problems)
{
    const TextTable& objects = module.dictionary.rows("TRACKED_OBJECTS");
    const TextTable& events = module.dictionary.rows("EVENTS");
    // Ids are compared as numbers, so "01" and "1" mean the same object.
    std::set<int> objectIds, eventIds;
    for (std::size_t r = 0; r < objects.rowCount(); ++r) {
        objectIds.insert(std::stoi(objects.text(r, "ID")));
        const std::string name = objects.text(r, "Name");
        const TableSpec* table = module.tracking.spec.table(name);
        // listItems ignores an unterminated rest, so a ";" is added to keep the last key: "A;B"
        // gives A and B. If the list already ends with one, the extra empty item is dropped below.
        const std::vector<std::string> keys = listItems(objects.text(r, "LinkFields") + ";");
        std::vector<std::string> want;
        for (const std::string& key : keys) {
            if (!trim(key).empty())
                want.push_back(trim(key));
        }
        // The tracking table must hold the keys first and then these five columns, in this order.
        for (const char* column : {"event_id", "occurrence", "username", "event_date", "tag"})
            want.emplace_back(column);
        // An unknown table or a different column count settles the matter before any column is
        // indexed.
        bool same = table && table->columns.size() == want.size();
        for (std::size_t i = 0; same && i < want.size(); ++i)
            same = equalsNoCase(table->columns[i].name, want[i]);
        if (!same)
            problems.add("KESHTRACK.MDB: tracked object " + name +
                         " needs a table of that name with its key columns and the event columns");
        const std::string source = objects.text(r, "pcfile");
        const TableSpec* data = module.dataStore.spec.table(source);
        // The source may be a table declared in the data store's schema or one of the layout's
        // storage tables; a key column found in either is accepted.
        const StorageTable* storage = layout.table(source);
        // Leaves out the five event columns at the end: two keys make seven names, and k takes 0
        // and 1. The 5 must change together with the list of event columns.
        for (std::size_t k = 0; k + 5 < want.size(); ++k) {
            const bool known = (data && data->column(want[k])) ||
                               (storage && std::any_of(storage->columns.begin(), storage->columns.end(),
                                                       [&](const StorageColumn& c) { return equalsNoCase(c.name, want[k]); }));
            if (!known)
                problems.add("TRACKED_OBJECTS: key column " + want[k] + " of " + name + " is not a column of " + source);
        }
    }
    for (std::size_t r = 0; r < events.rowCount(); ++r) {
        eventIds.insert(std::stoi(events.text(r, "ID")));
        // Runs after all the objects are known, so this is a real lookup and not a matter of row
        // order.
        if (!objectIds.count(std::stoi(events.text(r, "ObjectID"))))
            problems.add("EVENTS: event " + events.text(r, "ID") + " names an unknown tracked object");
    }
    // Ids that must exist in EVENTS. The gaps, such as 6 to 9 and 23, are not demanded, and
    // additional events are allowed.
    for (int id : {1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 24, 25, 26, 27, 28}) {
        if (!eventIds.count(id))
            problems.add("EVENTS: no event " + std::to_string(id));
    }
}

// Makes sure that the registry, the SYSTEM table and the module definition all speak of the module
// the layout was made for.
void checkRegistry(const ModuleText& module, const ModuleLayout& layout, Problems& problems)
{
    const TextTable& sampreas = module.registry.rows("sampreas");
    bool found = false;
    for (std::size_t r = 0; r < sampreas.rowCount(); ++r)
        found = found || equalsNoCase(sampreas.text(r, "studyname"), layout.moduleId);
    if (!found)
        problems.add("sampreas: no row for module " + layout.moduleId);
    const TextTable& system = module.dictionary.rows("SYSTEM");
    // The row count is tested first, because reading row 0 of an empty table would throw.
    if (system.rowCount() != 1 || !equalsNoCase(system.text(0, "modulename"), layout.moduleId))
        problems.add("SYSTEM: one row for module " + layout.moduleId + " is expected");
    for (const char* section : {"HelpIDs", "ProgrammerInterfaces", "MainWindowProperties", "Preferences"}) {
        // A plain text search for the bare tags: an opening tag with attributes would not be
        // found, and neither nesting nor order is examined.
        const std::string open = std::string("<") + section + ">";
        const std::string close = std::string("</") + section + ">";
        if (module.moduleDefinition.find(open) == std::string::npos || module.moduleDefinition.find(close) == std::string::npos)
            problems.add(std::string("dictionary.xml: no section ") + section);
    }
}

} // namespace

// The list is built once, on the first call, and shared by reference afterwards. The entries must
// stay in upper case to be found by findLocation.
const std::vector<std::string>& requiredLocations()
{
    static const std::vector<std::string> locations = [] {
        std::vector<std::string> l = {"REC_ID", "CORRECTION_NUM", "CNT_FILLER", "FAC_DOC_CD", "CMG", "CMG_VERSI",
                                      "2", "3", "4", "5A", "6", "7", "8", "10", "11", "12", "13", "16", "17", "18",
                                      "19", "20A", "20B", "21A", "21D", "22", "23", "33A", "33D", "34A", "34D", "40",
                                      "42", "44A", "44B", "45", "DATA_END", "CRG_RTN", "LN_FD"};
        // Adds the lettered items: for A these are 9A, 43A, 47A, 52AA and 52AD, so the six letters
        // bring 30 locations.
        for (char c = 'A'; c <= 'F'; ++c) {
            l.push_back(std::string("9") + c);
            l.push_back(std::string("43") + c);
            l.push_back(std::string("47") + c);
            l.push_back(std::string("52") + c + "A");
            l.push_back(std::string("52") + c + "D");
        }
        // This group runs further, from 24A to 24J.
        for (char c = 'A'; c <= 'J'; ++c)
            l.push_back(std::string("24") + c);
        return l;
    }();
    return locations;
}

// An empty result means that no check found anything to report. The layout should be the one made
// from the same module, since its names are looked up in the module's tables.
std::vector<std::string> validateModule(const ModuleText& module, const ModuleLayout& layout)
{
    Problems problems;
    checkAssessmentLayout(module, layout, problems);
    checkColumnWidths(module, layout, problems);
    checkHeaderTrailer(module, problems);
    checkScreens(module, layout, problems);
    checkCaseStatus(module, problems);
    checkOptionValues(module, problems);
    checkTracking(module, layout, problems);
    checkRegistry(module, layout, problems);
    return problems.take();
}

} // namespace databuild
