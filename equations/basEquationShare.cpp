/*
 * Turns medication names and category numbers into lists of category codes from a medication
 * database, and finds the outside file an option field names. Category lists and the medication
 * layouts other than 0 go through Add_Sub_Categories, which starts a recursive walk down to the
 * leaves; layout 0 takes its codes straight from the rows of the generic name. Lookups by name
 * open a table, set its index and seek before a row is read. Database failures are not passed on:
 * the walk takes them as no sub-categories, and the medication lookup keeps what it had gathered.
 */
#include "equations/basEquationShare.h"

#include "dictionary/KORLAData.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <cmath>
#include <exception>
#include <filesystem>

namespace equations {

namespace dao = platform::dao;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

std::string codeText(std::int16_t code)
{
    return std::to_string(code);
}

// Only categories with children enter visited, which the whole walk shares. A leaf under two
// parents is therefore listed twice: with 1 over 2 and 3, and both over 4, the result holds 4 two
// times. A category whose children were all visited gives nothing, not its own code, so a cycle of
// 1 and 2 alone ends with an empty result.
std::string subCategories(dao::Database& meds, std::int16_t id, const std::string& quote, const std::string& separator,
                          std::vector<std::string>& codes, bool collect, std::set<std::int16_t>& visited)
{
    std::vector<std::int16_t> children;
    try {
        dao::Recordset rows = meds.OpenRecordset(
            "SELECT sub_category_id FROM multum_category_sub_xref WHERE category_id = ?", dao::dbOpenSnapshot, {id});
        for (; !rows.EOF_(); rows.MoveNext()) {
            children.push_back(static_cast<std::int16_t>(rows.Fields(0).Value().toInteger()));
        }
    } catch (const std::exception&) {
        // Passed over: the category then counts as a leaf.
        children.clear();
    }
    if (children.empty()) {
        if (collect) {
            codes.push_back(codeText(id));
        }
        return quote + codeText(id) + quote + separator;
    }
    std::string result;
    visited.insert(id);
    for (std::int16_t child : children) {
        if (visited.count(child) == 0) {
            result += subCategories(meds, child, quote, separator, codes, collect, visited);
        }
    }
    return result;
}

// Text that is not wholly a number gives 0, as do an empty text and a size above 32767, which
// would not fit the cast. "12" gives 12, "12a" gives 0 because only two of its three characters
// were used, and "40000" gives 0.
std::int16_t categoryNumber(const std::string& text)
{
    const std::string trimmed = trimBlanks(text);
    try {
        std::size_t used = 0;
        const double value = std::stod(trimmed, &used);
        if (used != trimmed.size() || !std::isfinite(value) || std::fabs(value) > 32767.0) {
            return 0;
        }
        return static_cast<std::int16_t>(std::nearbyint(value));
    } catch (const std::exception&) {
        return 0;
    }
}

// Every row from the current one on whose column equals the text (upper case on both sides).
void appendCategoriesOfRows(dao::Recordset& rows, const char* column, const std::string& text, dao::Database& meds,
                            std::vector<std::string>& codes)
{
    const std::string wanted = toUpperAscii(text);
    // The walk stops at the first row with another text, so the rows must be in the order of this
    // column and stand on the first match, as after seekTable.
    for (; !rows.EOF_() && toUpperAscii(rows.Fields(column).Value().toString()) == wanted; rows.MoveNext()) {
        Add_Sub_Categories(meds, static_cast<std::int16_t>(rows.Fields("category_id").Value().toInteger()), "'", ",",
                           codes, true);
    }
}

// Opened as a table because setting an index and seeking need that type in DAO. The caller must
// test NoMatch before reading a field.
dao::Recordset seekTable(dao::Database& meds, const char* table, const char* index, const std::string& key)
{
    dao::Recordset rows = meds.OpenRecordset(table, dao::dbOpenTable);
    rows.setIndex(index);
    rows.Seek("=", key);
    return rows;
}

} // namespace

// From "A:1;B:2;" the key "B:" is found at 4 and its ";" at 7, which gives "B:2;". An empty key is
// refused explicitly, since find would report it at position 0.
std::string Get_List_Item_At(const std::string& text, const std::string& key)
{
    const auto at = text.find(key);
    if (key.empty() || at == std::string::npos) {
        return {};
    }
    const auto end = text.find(';', at);
    return end == std::string::npos ? std::string() : text.substr(at, end - at + 1);
}

std::string Add_Sub_Categories(dao::Database& meds, std::int16_t category_id, const std::string& quote,
                               const std::string& separator, std::vector<std::string>& codes, bool collect)
{
    std::set<std::int16_t> visited;
    return subCategories(meds, category_id, quote, separator, codes, collect, visited);
}

std::string Expand_Medication_Categories(dao::Database& meds, const std::string& item, const std::string& marker,
                                         std::string& outList, const std::string& quote, const std::string& separator)
{
    // This return comes before the clearing, so an empty item leaves the caller's outList as it
    // was.
    if (item.empty()) {
        return {};
    }
    outList.clear();
    const auto at = item.find(marker);
    std::string rest = at == std::string::npos ? std::string() : item.substr(at + marker.size());
    if (rest.find(',') == std::string::npos) {
        rest += ",";
    }
    std::vector<std::string> unused;
    std::size_t start = 0;
    // A code counts only when a comma follows it: "5,7," gives two codes, and a lone "5" got its
    // comma above. Each code is walked separately, so leaves shared by two codes appear twice.
    for (auto comma = rest.find(','); comma != std::string::npos; comma = rest.find(',', start)) {
        outList += Add_Sub_Categories(meds, categoryNumber(rest.substr(start, comma - start)), quote, separator,
                                      unused, false);
        start = comma + 1;
    }
    // Exactly one character is cut from the end, so the separator must be a single character. For
    // the leaves 5 and 7, "'5','7'," becomes "'5','7'" and outList "('5','7')". Without leaves
    // outList is "()".
    const std::string result = outList.empty() ? std::string() : outList.substr(0, outList.size() - 1);
    outList = "(" + result + ")";
    return result;
}

void Build_Medication_Code_List(std::vector<std::string>& codes, const std::string& medication, bool addToList,
                                const std::function<void(const std::string&)>& addItem, std::int16_t layout,
                                bool collect, dao::Database& meds)
{
    if (layout == -1) {
        return;
    }
    if (collect) {
        // With layout 0 the first code found replaces "none". In the other layouts codes are
        // appended, so "none" stays as the first entry.
        codes.assign(1, "none");
    }
    auto add = [&](const std::string& text) {
        if (addToList && addItem) {
            addItem(text);
        }
    };
    try {
        const bool newLayout = layout != 0;
        dao::Recordset first = newLayout ? seekTable(meds, "ndc_brand_name", "brand_description", medication)
                                         : seekTable(meds, "meds", "drugs", medication);
        if (first.NoMatch()) {
            if (!newLayout) {
                return;
            }
            // A name that is no brand is tried in lower case as a drug name, then as an active
            // ingredient, and the first table with a match ends the search. The index name serves
            // as the column name too.
            const std::string lower = shell::toLowerAscii(trimBlanks(medication));
            for (auto [table, index] : {std::pair{"category_dname", "drug_name"},
                                        std::pair{"category_ingredient", "active_ingredient"}}) {
                dao::Recordset rows = seekTable(meds, table, index, lower);
                if (!rows.NoMatch()) {
                    add(medication);
                    if (collect) {
                        appendCategoriesOfRows(rows, index, lower, meds, codes);
                    }
                    return;
                }
            }
            add(medication);
            return;
        }
        if (newLayout) {
            if (addToList) {
                std::string shown = medication;
                // The table is tested for first, because opening a missing one could throw and
                // skip the code collection below. Without a generic name the medication is shown
                // as given.
                if (shell::table_exists("brand_generic", meds)) {
                    dao::Recordset generic = seekTable(meds, "brand_generic", "brand_description", medication);
                    if (!generic.NoMatch()) {
                        shown = generic.Fields("drug_name").Value().toString();
                    }
                }
                add(shown);
            }
            if (collect) {
                dao::Recordset brands = seekTable(meds, "category_brand", "brand_description", medication);
                if (!brands.NoMatch()) {
                    appendCategoriesOfRows(brands, "brand_description", medication, meds, codes);
                }
            }
            return;
        }
        const std::string generic = first.Fields("generic").Value().toString();
        add(generic);
        if (collect) {
            dao::Recordset rows = seekTable(meds, "generic", "generic", generic);
            std::size_t next = 0;
            const std::string wanted = toUpperAscii(generic);
            for (; !rows.NoMatch() && !rows.EOF_() && toUpperAscii(rows.Fields("generic").Value().toString()) == wanted;
                 rows.MoveNext()) {
                const std::string code = rows.Fields("code1").Value().toString();
                if (next < codes.size()) {
                    codes[next] = code;
                } else {
                    codes.push_back(code);
                }
                ++next;
            }
        }
    } catch (const std::exception&) {
        // Ends silently with what was collected.
    }
}

bool Check_External_Option_Files(const std::string& FieldData, std::string& file, std::string& table,
                                 std::string& column2, std::string& column3, std::string& firstFolder,
                                 const std::string& secondFolder)
{
    try {
        file = shell::get_delimited_field(FieldData, 0, ';');
        table = shell::get_delimited_field(FieldData, 1, ';');
        column2 = shell::get_delimited_field(FieldData, 2, ';');
        column3 = shell::get_delimited_field(FieldData, 3, ';');
        auto at = [&](const std::string& folder) {
            return dictionary::KORLAData::resolvePath((std::filesystem::path(folder) / file).string());
        };
        // An empty file name is not looked up but still leads to the two messages below. The file,
        // table and column texts are filled in even when the result is false.
        if (!file.empty() && shell::fileexists(at(firstFolder))) {
            return true;
        }
        if (!file.empty() && shell::fileexists(at(secondFolder))) {
            firstFolder = secondFolder;
            return true;
        }
        for (const std::string* folder : {static_cast<const std::string*>(&firstFolder), &secondFolder}) {
            shell::VelMsg("Option (External) file " + shell::QualifyPath(*folder) + file + " does not exist.",
                          shell::vbOKOnly, "");
        }
    } catch (const std::exception&) {
        // No file then.
    }
    return false;
}

} // namespace equations
