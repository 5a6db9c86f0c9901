/*
 * Decides which storage table holds each variable and which ID it gets. placeModuleVariables sends
 * the derive rows and then the module rows through one Placer, so the IDs run on across both
 * passes while the set of placed names starts afresh. Plain fields fill a table up to its size and
 * then move to a numbered one; a grid gets a table of its own together with its columns. The
 * functions that build table names and those that recognise them share the suffixes S and ML and
 * must change together.
 */
#include "dictionary/StorageLayout.h"

#include "dictionary/ListText.h"

#include <cctype>
#include <set>

namespace dictionary {

namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upper(text[i]) != upper(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Empty text is refused, so "ABCS" without a number is not a split table of "ABC".
bool allDigits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool hasNumberedSuffix(std::string_view table, std::string_view moduleId, std::string_view kind)
{
    // An empty module id would be a prefix of any table name, so it is refused first.
    if (moduleId.empty() || !startsWithIgnoringCase(table, moduleId)) {
        return false;
    }
    const std::string_view rest = table.substr(moduleId.size());
    // The order matters: substr throws if rest is shorter than kind, and the prefix test rules
    // that out. For module "ABC" and kind "S", "abcs12" passes and "ABCSX" does not.
    return startsWithIgnoringCase(rest, kind) && allDigits(rest.substr(kind.size()));
}

// The running placement of one pass: the next ID, the names placed so far, the output.
class Placer {
public:
    explicit Placer(std::vector<Placement>& out) : out_(out) {}

    // Names are compared exactly, so callers must pass them through storageName first.
    bool placed(const std::string& name) const { return placed_.count(name) != 0; }
    void markPlaced(const std::string& name) { placed_.insert(name); }
    void forgetPlaced() { placed_.clear(); }

    // Does not mark the name as placed; the caller does that with markPlaced.
    void add(const std::string& name, const std::string& table, bool multchild, bool readonly)
    {
        out_.push_back(Placement{name, table, nextId_++, multchild, readonly});
    }
    // Leaves a gap in the IDs without placing anything.
    void skipId() { ++nextId_; }

private:
    std::vector<Placement>& out_;
    std::set<std::string> placed_;
    std::int32_t nextId_ = 1;
};

} // namespace

std::int32_t storageTableSize(std::int32_t maxFields)
{
    // Sizes outside 50 to 249 fall back to 250: 120 stays 120, but 0 and 49 both give 250.
    return (maxFields >= 50 && maxFields <= 249) ? maxFields : 250;
}

bool isGridEditType(std::int32_t edittype)
{
    return edittype == 3 || edittype == 5;
}

// Trims spaces, not tabs, and raises ASCII letters: " age " becomes "AGE". A name of spaces alone
// becomes empty.
std::string storageName(std::string_view fieldname)
{
    const auto first = fieldname.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = fieldname.find_last_not_of(' ');
    std::string name(fieldname.substr(first, last - first + 1));
    for (char& c : name) {
        c = upper(c);
    }
    return name;
}

std::string splitTableName(const std::string& moduleId, std::int32_t number)
{
    return moduleId + "S" + std::to_string(number);
}

std::string gridTableName(const std::string& moduleId, std::int32_t number)
{
    return moduleId + "ML" + std::to_string(number);
}

bool isSplitTable(std::string_view table, std::string_view moduleId)
{
    return hasNumberedSuffix(table, moduleId, "S");
}

bool isGridTable(std::string_view table, std::string_view moduleId)
{
    return hasNumberedSuffix(table, moduleId, "ML");
}

std::vector<Placement> placeModuleVariables(const std::string& moduleId, std::int32_t tableSize,
                                            const ModuleLayoutRows& rows)
{
    std::vector<Placement> out;
    Placer placer(out);

    if (rows.deriveTables) {
        std::string table = "DERIVE";
        std::int32_t fill = 2; // QID and REABSTRA come first
        std::int32_t split = 0;
        for (const FieldRow& row : rows.derive) {
            const std::string name = storageName(row.fieldname);
            if (!row.stored || placer.placed(name)) {
                continue;
            }
            placer.add(name, table, false, row.readonly);
            // The count includes the two leading columns, so with a size of 250 DERIVE takes 248
            // rows and the next one goes to DERIVES1.
            if (++fill >= tableSize) {
                table = "DERIVES" + std::to_string(++split);
                fill = 2;
            }
            placer.markPlaced(name);
        }
    }

    // QID comes first whatever its place on the screens; it is read-only as its first view says.
    bool qidReadonly = false;
    for (const FieldRow& row : rows.module) {
        if (storageName(row.fieldname) == "QID") {
            qidReadonly = row.readonly;
            break;
        }
    }
    // A name from the derive pass may be placed again in the module's own tables. It then has two
    // placements with different IDs, and AddVariable keeps the first.
    placer.forgetPlaced();
    // Marked in advance so that a QID row met in the loop is not placed a second time.
    placer.markPlaced("QID");
    placer.add("QID", moduleId, false, qidReadonly);
    std::string table = moduleId;
    std::int32_t fill = 1; // QID
    std::int32_t split = 0;
    std::int32_t grid = 1;
    for (const FieldRow& row : rows.module) {
        const std::string name = storageName(row.fieldname);
        if (!row.stored || placer.placed(name)) {
            continue;
        }
        if (isGridEditType(row.edittype)) {
            const std::string gridTable = gridTableName(moduleId, grid);
            // The grid variable lives in the same table as its columns and does not count towards
            // the fill of the module's table. Its read-only flag is false whatever its row says.
            placer.add(name, gridTable, false, false);
            placer.markPlaced(name);
            const auto found = rows.grids.find(name);
            if (found != rows.grids.end()) {
                for (const FieldRow& column : found->second.columns) {
                    const std::string columnName = storageName(column.fieldname);
                    if (!placer.placed(columnName)) {
                        placer.add(columnName, gridTable, true, false);
                        placer.markPlaced(columnName);
                    }
                }
            }
            if (rows.deriveTables) {
                const bool anyDerived = found != rows.grids.end() && !found->second.derived.empty();
                // With derive tables, a grid of edit type 3 uses up an ID here even without
                // derived columns. If the grid has ID 10 and its columns 11 and 12, its first
                // derived column gets 14.
                if (anyDerived || row.edittype == 3) {
                    placer.skipId();
                    if (anyDerived) {
                        // Shares the number of the grid, so DERIVEML2 goes with the ML2 table of
                        // the module.
                        const std::string deriveTable = "DERIVEML" + std::to_string(grid);
                        for (const FieldRow& column : found->second.derived) {
                            const std::string columnName = storageName(column.fieldname);
                            if (!placer.placed(columnName)) {
                                placer.add(columnName, deriveTable, true, false);
                                placer.markPlaced(columnName);
                            }
                        }
                    }
                }
            }
            ++grid;
            continue;
        }
        placer.add(name, table, false, row.readonly);
        // The module's first table starts with QID alone and so takes 249 more fields at a size of
        // 250; split tables start at 2 and take 248.
        if (++fill >= tableSize) {
            table = splitTableName(moduleId, ++split);
            fill = 2;
        }
        placer.markPlaced(name);
    }
    return out;
}

// Goes through the placements in order, as LoadVariables does when it fills tables.
std::string tableList(const std::vector<Placement>& placements)
{
    std::string list;
    for (const Placement& placement : placements) {
        appendItem(list, placement.pcfile);
    }
    return list;
}

} // namespace dictionary
