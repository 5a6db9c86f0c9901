/*
 * Stateless helpers that classify column and table names, cut pieces out of tagged text, and pass
 * help, date and process requests to the platform layer. Each function works from its arguments
 * alone, so no call order is needed. The text helpers report a miss through their return value,
 * mostly an empty string, and only the help call shows a message itself.
 */
#include "shell/EngineHelpers.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/Date.h"
#include "platform/help/Help.h"

namespace shell {

namespace {
constexpr std::string_view SystemColumns =
    ";QID;VERSION;SCREENS;VERSIONI;ISINUSE;REVTIME;ABSTDATE;REABSTRA;ABSTRAID;NOTES;ACTIONRS;";
}

bool is_system_field(const std::string& columnName)
{
    // The semicolons around the name force a whole-entry match: "note" becomes ";NOTE;", which is
    // not found although NOTES is listed. An empty name gives ";;" and is not found either.
    return SystemColumns.find(';' + toUpperAscii(trimBlanks(columnName)) + ';') != std::string_view::npos;
}

std::string screen_set_kind(const std::string& name, const std::string& moduleId)
{
    const std::string upperName = toUpperAscii(name);
    const std::string upperId = toUpperAscii(moduleId);
    if (trimBlanks(upperName) == trimBlanks(upperId)) {
        return "S";
    }
    // At least two characters must follow the id, which keeps front() and the two-character test
    // below valid. With id "AB", "ABS1" gives "MS" and "ABML2" gives "M", but "ABS" is too short
    // and gives "".
    if (upperName.compare(0, upperId.size(), upperId) != 0 || upperName.size() < upperId.size() + 2) {
        return std::string();
    }
    const std::string_view rest = std::string_view(upperName).substr(upperId.size());
    if (rest.front() == 'S') {
        return "MS";
    }
    if (rest.substr(0, 2) == "ML") {
        return "M";
    }
    return std::string();
}

std::string connection_path(const std::string& /*connection*/, const std::string& path)
{
    return path;
}

std::string get_tag_item(const std::string& text, const std::string& key, const std::string& delimiter)
{
    if (key.empty() || delimiter.empty()) {
        return std::string();
    }
    const std::size_t start = text.find(key);
    if (start == std::string::npos) {
        return std::string();
    }
    // The search starts at the key itself, so the result includes the key: "A=1;B=2" with key "A="
    // and delimiter ";" gives "A=1".
    const std::size_t end = text.find(delimiter, start);
    if (end == std::string::npos) {
        return std::string();
    }
    return text.substr(start, end - start);
}

std::string strip_cdata(const std::string& text)
{
    constexpr std::string_view Marker = "CDATA[";
    const std::size_t at = text.find(Marker);
    if (at == std::string::npos) {
        return text;
    }
    const std::string rest = text.substr(at + Marker.size());
    // The last three characters are dropped by count, not compared with "]]>"; the size test keeps
    // the subtraction from wrapping below zero.
    return rest.size() <= 3 ? std::string() : rest.substr(0, rest.size() - 3);
}

bool is_valid_date(const std::string& text)
{
    return platform::automation::Date::parse(text).has_value();
}

void show_html_help(QWidget* owner, const std::string& helpFile, std::int32_t contextId)
{
    if (const std::optional<platform::help::HelpError> failure =
            platform::help::showContext(owner, helpFile, contextId)) {
        VelMsg(failure->description(), vbOKOnly, std::string());
    }
}

platform::win::ChildProcess run_program(const std::string& program, const std::vector<std::string>& arguments)
{
    return platform::win::ChildProcess::start(program, arguments);
}

std::string build_preferences_xml(bool noTabColors, bool hideAttestationMenu, const std::string& firstScreenTopElement,
                                  bool checkOnPickOne)
{
    std::string xml = "<Menus>";
    xml += "    <Invisible>";
    if (hideAttestationMenu) {
        xml += "         &Attestation";
    }
    xml += "    </Invisible>";
    xml += "</Menus>";
    xml += "<Preferences>";
    if (noTabColors) {
        xml += "   <NoTabColors>True</NoTabColors>";
    }
    // Unlike NoTabColors, which is left out when false, this setting is written either way.
    xml += checkOnPickOne ? "   <CheckOnPickOne>True</CheckOnPickOne>" : "   <CheckOnPickOne>False</CheckOnPickOne>";
    xml += "</Preferences>";
    if (!firstScreenTopElement.empty()) {
        xml += "<MainWindowProperties>";
        xml += "   <FirstScreenTopElement>";
        xml += firstScreenTopElement;
        xml += "</FirstScreenTopElement>";
        xml += "</MainWindowProperties>";
    }
    return xml;
}

} // namespace shell
