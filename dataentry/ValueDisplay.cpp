/*
 * Turns stored codes and values into readable text and offers the small lookups and text helpers
 * around that. Format_Field_Value is the hub: it reads the edit type of the current MASTER row and
 * builds the text from that row's lists, an ICD9.MDB description or an external option file. Lists
 * are strings whose items each end in ";", so counting the marks gives the number of items. The
 * databases are opened anew for each lookup, and most failures come back as an empty result
 * instead of an exception.
 */
#include "dataentry/ValueDisplay.h"

#include "equations/EnableDisable.h"
#include "equations/basEquationShare.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLAData.h"
#include "dictionary/UtdText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/shareable.h"

#include "platform/dao/DaoError.h"
#include "platform/win/CharWidths.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace dataentry {

namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;
using shell::count_char;
using shell::get_delimited_field;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

constexpr const char* crlf = "\r\n";

// Indexes count from 0, as in the loops that use it: with "Yes;No;" the marks give two items, 0
// and 1.
std::string item(const std::string& list, int index)
{
    return get_delimited_field(list, index, ';');
}

std::string column(dao::Recordset& row, const char* name)
{
    return row.Fields(name).Value().toString();
}

// The lines of a list of parts, each as its own line; every line but the first after the prefix.
void addLine(std::string& result, bool first, const std::string& prefix, const std::string& blanks,
             const std::string& text)
{
    result += (first ? std::string() : prefix) + blanks + text + crlf;
}

// Copies the text up to each "!!!" and puts a line break in place of what lies between it and the
// next "<<<".
std::string pictureText(const std::string& value)
{
    std::string result;
    std::size_t from = 0;
    while (true) {
        const auto marks = value.find("!!!", from);
        if (marks == std::string::npos) {
            return result + value.substr(from);
        }
        result += value.substr(from, marks - from);
        const auto end = value.find("<<<", marks + 3);
        // An opening mark that is never closed drops the rest of the text.
        if (end == std::string::npos) {
            return result;
        }
        result += crlf;
        from = end;
    }
}

std::string optionFileLines(const std::string& fielddata, const std::string& value, const std::string& blanks,
                            const std::string& prefix)
{
    const share_dataentry& s = dataEntryState();
    std::string file, table, shown, index;
    std::string folder = std::filesystem::path(s.goptions->path_diction).parent_path().string();
    // The check supplies the file, table, shown column and index used below; when it fails the
    // field gets no text at all.
    if (!equations::Check_External_Option_Files(fielddata, file, table, shown, index, folder, s.SessionAppPath)) {
        return {};
    }
    dao::Database db = dictionary::KORLAData::openDatabase((std::filesystem::path(folder) / file).string(), true);
    dao::Recordset rows = db.OpenRecordset(table, dao::dbOpenTable);
    // Seek works on a table-type recordset with a current index, so the index must be set before
    // the loop.
    rows.setIndex(index);
    std::string result;
    for (int i = 0; i < count_char(value, ';'); ++i) {
        const std::string code = item(value, i);
        rows.Seek("=", code);
        // A code missing from the option file is shown as the code itself, so the entry does not
        // vanish from the list.
        addLine(result, i == 0, prefix, blanks, rows.NoMatch() ? code : rows.Fields(shown).Value().toString());
    }
    return result;
}

} // namespace

Variant Format_Field_Value(dao::Recordset& master, std::string& value, std::int16_t indent, const std::string&,
                           const std::string& prefix, const Variant& lineEnd)
{
    std::string result;
    try {
        // A negative indent counts as 0; converted to an unsigned length it would ask for an
        // enormous string.
        const std::string blanks(static_cast<std::size_t>(std::max<std::int16_t>(indent, 0)), ' ');
        const std::string end = lineEnd.toStringOrEmpty();
        const std::string trimmed = trimBlanks(value);
        const std::string fielddata = column(master, "fielddata");
        const auto edittype = static_cast<std::int16_t>(master.Fields("edittype").Value().toInteger());
        switch (edittype) {
        case dictionary::PickOne: {
            // fieldvalue holds the codes and fielddata the texts in the same order. With codes
            // "Y;N;" and texts "Yes;No;", the value " n" matches item 1 and gives "No". Without a
            // match only the indent and the line end remain.
            const std::string codes = column(master, "fieldvalue");
            std::string shown;
            for (int i = 0; i < count_char(codes, ';'); ++i) {
                if (toUpperAscii(trimBlanks(item(codes, i))) == toUpperAscii(trimmed)) {
                    shown = item(fielddata, i);
                    break;
                }
            }
            result = blanks + shown + end;
            break;
        }
        case dictionary::CheckList:
            // The first position belongs to the last item of the list and overrules the others:
            // with "Red;Blue;None;" a value starting with "1" gives "None" alone.
            if (!value.empty() && value[0] == '1') {
                result = blanks + item(fielddata, count_char(fielddata, ';') - 1);
                break;
            }
            // Positions from the second on belong to the items from the first on. With
            // "Red;Blue;None;" the value "0110" gives p = 2, item 0, "Red", and p = 3, item 1,
            // "Blue".
            for (std::size_t p = 2; p <= value.size(); ++p) {
                if (value[p - 1] == '1') {
                    addLine(result, p == 2, prefix, blanks, item(fielddata, static_cast<int>(p) - 2));
                }
            }
            break;
        case dictionary::ICD9Code: {
            const share_dataentry& s = dataEntryState();
            // The first character of fielddata chooses the code table. A code without a
            // description still gets its parentheses, left empty.
            result = blanks + trimmed + " (" +
                     Get_Code_Description(trimmed, fielddata.substr(0, 1), s.goptions->path_meds, s.SessionAppPath)
                         .toStringOrEmpty() +
                     ")" + end;
            break;
        }
        case dictionary::MultiNumber:
            // The labels set the number of lines: "Height;Weight;" with "170;65;" gives
            // "Height=170" and "Weight=65".
            for (int i = 0; i < count_char(fielddata, ';'); ++i) {
                addLine(result, i == 0, prefix, blanks, item(fielddata, i) + "=" + item(value, i));
            }
            break;
        case dictionary::ExternalList:
            // The mark is tested first, because it is not a code that could be looked up in the
            // option file.
            if (Is_UTD_Value(-1, value, dataEntryState().goptions->UTDCharacter) != 0) {
                result = blanks + "UTD";
            } else {
                result = optionFileLines(fielddata, value, blanks, prefix);
            }
            break;
        // These types are shown as stored, trimmed but without the indent.
        case dictionary::ImportText:
        case dictionary::TextPerOption:
        case dictionary::CodeList:
        case dictionary::TextPerOption35:
        case dictionary::TextPerOption37:
            result = trimmed + end;
            break;
        case dictionary::Picture:
            result = blanks + pictureText(trimmed) + " " + item(fielddata, count_char(fielddata, ';') - 1) + end;
            break;
        case dictionary::UnitsNumber:
            result = blanks + trimmed + " " + item(fielddata, 0) + end;
            break;
        // These types give an empty text, without even a line end.
        case dictionary::MedicationList:
        case dictionary::Grid:
            break;
        default:
            result = blanks + trimmed + end;
            break;
        }
    } catch (const std::exception&) {
        value.clear();
    }
    return Variant(result);
}

Variant Get_Code_Description(const std::string& code, const std::string& kind, const std::string& medsFolder,
                             const std::string& appFolder)
{
    std::string table;
    if (kind == "D") {
        table = "ICD9DIAG";
    } else if (kind == "P") {
        table = "ICD9PROC";
    } else if (kind == "C") {
        table = "cpt90";
    } else {
        return Variant(std::string());
    }
    try {
        std::string key = code;
        // The key is sought without its dots: "250.00" becomes "25000".
        key.erase(std::remove(key.begin(), key.end(), '.'), key.end());
        std::string file = dictionary::KORLAData::resolvePath((std::filesystem::path(medsFolder) / "ICD9.MDB").string());
        // An empty folder would leave only the bare file name, so it goes straight to the
        // application folder.
        if (medsFolder.empty() || !shell::fileexists(file)) {
            file = dictionary::KORLAData::resolvePath((std::filesystem::path(appFolder) / "ICD9.MDB").string());
        }
        dao::Database db = dictionary::KORLAData::openDatabase(file, true);
        dao::Recordset rows = db.OpenRecordset(table, dao::dbOpenTable);
        rows.setIndex("code");
        rows.Seek("=", key);
        if (!rows.NoMatch()) {
            return Variant(rows.Fields("desc").Value().toString());
        }
    } catch (const std::exception&) {
        // No description then.
    }
    return Variant(std::string());
}

Variant Seek_Field_Value(dao::Recordset& table, const std::string& index, const std::string& columnName,
                         const std::string& comparison, const std::string& key)
{
    try {
        table.setIndex(index);
        // A key of several parts must end in ";", since the marks are counted: "12;3;" seeks 12
        // and 3, while "12;3" seeks 12 alone. With more than five marks only the first part is
        // used. A key without a mark is sought whole.
        const int separators = count_char(key, ';');
        dao::Params parts;
        if (separators == 0) {
            parts.push_back(key);
        } else {
            const int used = separators <= 5 ? separators : 1;
            for (int i = 0; i < used; ++i) {
                parts.push_back(item(key, i));
            }
        }
        table.Seek(comparison, parts);
        if (table.NoMatch()) {
            return Variant("-");
        }
        const dao::Variant found = table.Fields(columnName).Value();
        // A Null column stays Null, so the caller can tell it from "-" for no row and from the
        // empty result of a failure.
        return found.isNull() ? Variant(platform::automation::Null) : Variant(found.toString());
    } catch (const std::exception&) {
        return Variant();
    }
}

void Apply_Indent_Enable(const std::string&, Collection& fields_collection, Collection& colVariables)
{
    try {
        equations::applyIndentCascade(equations::indentedFieldsOf(colVariables), fields_collection);
    } catch (const std::exception&) {
        // A screen holding something other than field objects leaves the states as they are.
    }
}

std::int16_t Is_UTD_Value(std::int16_t edittype, const std::string& text, const std::string& utdCharacter)
{
    // The result follows the Basic convention of -1 for true. Only the first character of the
    // setting counts, and substr accepts an empty setting.
    return dictionary::isUtdValue(edittype, text, utdCharacter.substr(0, 1)) ? -1 : 0;
}

Variant Replace_All(const std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty()) {
        return Variant(text);
    }
    const std::string upperSearch = toUpperAscii(search);
    // A replacement that contains the search text would be found again without end, so one pass
    // has to do.
    const bool once = toUpperAscii(replacement).find(upperSearch) != std::string::npos;
    std::string result = text;
    // Each search starts again at the beginning and so also finds matches formed by an earlier
    // replacement: "aaaa" with "aa" replaced by "a" goes to "aaa", "aa" and then "a". Only the
    // search works on upper case; the rest of the text keeps its case.
    for (auto at = toUpperAscii(result).find(upperSearch); at != std::string::npos;
         at = toUpperAscii(result).find(upperSearch)) {
        result.replace(at, search.size(), replacement);
        if (once) {
            break;
        }
    }
    return Variant(result);
}

std::string Replace_Text(std::string text, const std::string& search, const std::string& replacement)
{
    if (text.empty() || search.empty() || replacement.empty()) {
        return text;
    }
    // The search goes on behind the inserted text, so a replacement may contain the search text:
    // "aba" with "a" replaced by "aa" becomes "aabaa".
    for (auto at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size())) {
        text.replace(at, search.size(), replacement);
    }
    return text;
}

Variant Text_Width(const std::string& text, const QFont& font)
{
    try {
        const int width = platform::win::textWidth(font, text);
        // The width is narrowed to 16 bits below, where a larger number would turn into a wrong
        // one.
        if (width > 32767 || width < -32768) {
            return Variant();
        }
        return Variant(static_cast<std::int16_t>(width));
    } catch (const std::exception&) {
        return Variant();
    }
}

void Erase_Array(std::vector<std::string>& lines)
{
    lines.clear();
}

} // namespace dataentry
