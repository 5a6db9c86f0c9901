/*
 * Turns dictionary rows into the text of help files, returned as strings rather than written to
 * disk. dictionaryHelpText and htmlHelpText collect topics as pairs of a number and an entry, and
 * helpFile prints them: first the linked contents list, then the topics in the same order. Both
 * keep number 1 free, because helpFile gives it to the contents. htmlHelpFileName stands apart and
 * cuts a name out of the module definition.
 */
#include "data/tool/HelpFiles.h"

#include "data/tool/DataError.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace databuild {

namespace {

std::string upper(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for the negative values that
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The text as one HTML paragraph: markup characters escaped, line ends as breaks, so that no body
// line starts with a directive.
std::string paragraph(std::string_view text)
{
    std::string html = "<p>";
    for (const char c : text) {
        switch (c) {
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '&':
            html += "&amp;";
            break;
        // Dropping the carriage return lets a "\r\n" pair give one break, not two.
        case '\r':
            break;
        case '\n':
            html += "<br>";
            break;
        default:
            html += c;
        }
    }
    return html + "</p>\n";
}

// A title on one line.
std::string titleLine(std::string title)
{
    std::replace(title.begin(), title.end(), '\n', ' ');
    title.erase(std::remove(title.begin(), title.end(), '\r'), title.end());
    return title;
}

struct Entry {
    std::string keyword;
    std::string title;
    std::string help;
};

std::string helpFile(const std::string& caption, const std::vector<std::pair<int, Entry>>& topics)
{
    std::string file = "@title " + caption + "\n@contents 1\n@topic 1 Contents\n<ul>\n";
    for (const auto& [id, entry] : topics) {
        std::string title = entry.title;
        // The ampersand must be replaced first, or the "&" of a fresh "&lt;" would be escaped
        // again. Searching on from at + 1 steps past the "&" just inserted, so "A&B" becomes
        // "A&amp;B" and the loop ends.
        for (const auto& [from, to] : {std::pair<char, const char*>{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}}) {
            for (std::size_t at = title.find(from); at != std::string::npos; at = title.find(from, at + 1)) {
                title.replace(at, 1, to);
            }
        }
        file += "<li><a href=\"context:" + std::to_string(id) + "\">" + title + "</a></li>\n";
    }
    file += "</ul>\n";
    for (const auto& [id, entry] : topics) {
        file += "@topic " + std::to_string(id) + " " + titleLine(entry.title) + "\n";
        if (!entry.keyword.empty()) {
            file += "@keywords " + entry.keyword + "\n";
        }
        file += paragraph(entry.help);
    }
    return file;
}

} // namespace

std::string dictionaryHelpText(const ModuleText& text)
{
    std::vector<std::pair<int, Entry>> topics;
    // Numbers are handed out only to rows that have help, so adding or removing a help text shifts
    // the numbers of the topics after it.
    int id = 2;
    const TextTable& master = text.dictionary.rows("MASTER");
    for (std::size_t row = 0; row < master.rowCount(); ++row) {
        const std::string help = master.text(row, "help");
        if (help.empty()) {
            continue;
        }
        const std::string name = upper(master.text(row, "fieldname"));
        topics.push_back({id++, {name, name + " " + master.text(row, "FieldTitle"), help}});
    }
    std::set<std::string> screens;
    const TextTable& screenRows = text.dictionary.rows("SCREENS");
    for (std::size_t row = 0; row < screenRows.rowCount(); ++row) {
        const std::string help = screenRows.text(row, "help");
        const std::string key = upper(screenRows.text(row, "screenname").substr(0, 10));
        // The empty help is tested before the insert, so a screen without help does not claim its
        // key. Of several screens with help that share their first ten characters, the first row
        // wins.
        if (help.empty() || !screens.insert(key).second) {
            continue;
        }
        topics.push_back({id++, {key, "Screen " + screenRows.text(row, "FieldTitle"), help}});
    }
    return helpFile("KESH dictionary help", topics);
}

std::string htmlHelpText(const ModuleText& text)
{
    std::vector<std::pair<int, Entry>> topics;
    const TextTable& rows = text.dictionary.rows("HTMLHELP");
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        const std::string key = rows.text(row, "fieldname");
        // The number comes from the table, not from a counter; stoi throws when the cell does not
        // start with a number.
        const int id = std::stoi(rows.text(row, "HTMLHelpID"));
        if (id == 1) {
            throw DataError("HTMLHELP: help id 1 is the contents of the HTML help file");
        }
        topics.push_back({id, {key, key, "Help on " + key + "."}});
    }
    return helpFile("KESH help", topics);
}

std::string htmlHelpFileName(const ModuleText& text)
{
    const std::string open = "<SpecificHelp>";
    const std::size_t from = text.moduleDefinition.find(open);
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t to = text.moduleDefinition.find("</SpecificHelp>", from);
    if (to == std::string::npos) {
        throw DataError("dictionary.xml: SpecificHelp is not closed");
    }
    // The length leaves out the opening tag: with the tag at 100, its 14 characters and the
    // closing tag at 127, 13 characters are taken from 114 on.
    return text.moduleDefinition.substr(from + open.size(), to - from - open.size());
}

} // namespace databuild
