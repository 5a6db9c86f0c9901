/*
 * Cuts equation strings into tokens and clauses and turns operand texts into numbers that can be
 * compared. Text before the first ":" yields tokens ended by ";", text after it yields parts ended
 * by "|" that are grouped into clauses, and an operand refers back to a token by a one-based
 * number such as T01. Dates and times become plain doubles, with datetimeToHours combining the
 * results of dateToDayNumber and timeToMinutes. Nothing is kept between calls except constants
 * built on first use, and the converters answer unusable text with an empty optional.
 */
#include "equations/EquationText.h"

#include "dictionary/UtdText.h"

#include "platform/automation/Date.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <regex>

namespace equations::text {

std::string trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::vector<std::string> tokensOf(std::string_view equation)
{
    std::vector<std::string> tokens;
    const std::size_t colon = equation.find(':');
    if (colon == std::string_view::npos) {
        return tokens;
    }
    std::string_view section = equation.substr(0, colon);
    while (!section.empty()) {
        const std::size_t end = section.find(';');
        if (end == std::string_view::npos) {
            break; // characters after the last ";" are no token
        }
        // Empty tokens are kept, so "A;;B;:" gives "A", "" and "B" and a token's place in the list
        // stays its place in the text.
        tokens.emplace_back(section.substr(0, end));
        section.remove_prefix(end + 1);
    }
    return tokens;
}

std::string tokenFieldName(std::string_view token)
{
    // The name starts after the four characters "Enn(" that tokenCode checks: "E01(AGE,7)" gives
    // "AGE". A token of four characters or fewer has no name.
    if (token.size() < 5) {
        return {};
    }
    const std::size_t comma = token.find(',', 4);
    return std::string(token.substr(4, comma == std::string_view::npos ? std::string_view::npos : comma - 4));
}

std::optional<int> tokenCode(std::string_view token)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length is tested first, so the four character reads stay in range. "E07(" gives 7.
    if (token.size() < 4 || token[0] != 'E' || !digit(token[1]) || !digit(token[2]) || token[3] != '(') {
        return std::nullopt;
    }
    return (token[1] - '0') * 10 + (token[2] - '0');
}

std::optional<std::vector<std::string>> bracedItems(std::string_view condition)
{
    const std::size_t open = condition.find('{');
    // The search starts at the "{", so a "}" before it is passed over. The fallback to 0 only
    // matters when there is no "{", and the next test then discards the result.
    const std::size_t close = condition.find('}', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> items;
    std::string_view list = condition.substr(open + 1, close - open - 1);
    for (;;) {
        const std::size_t comma = list.find(',');
        // Without a further comma the rest of the list is the last item. "{a,b}" gives "a" and
        // "b", while "{}" gives one empty item and not an empty list.
        items.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) {
            return items;
        }
        list.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<Clause>> clausesOf(std::string_view equation)
{
    const std::size_t colon = equation.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    // substr throws when it starts beyond the end, which colon + 2 does when the ":" is the last
    // character. The cap gives an empty section instead, and the count of parts then refuses it.
    std::string_view section = equation.substr(std::min(colon + 2, equation.size()));
    while (!section.empty()) {
        const std::size_t bar = section.find('|');
        if (bar == std::string_view::npos) {
            return std::nullopt; // a clause without its closing "|"
        }
        parts.emplace_back(section.substr(0, bar));
        section.remove_prefix(bar + 1);
    }
    // n clauses take 4n - 1 parts, because the last one has no conjunction: "a|=|1|AND|b|=|2|" has
    // 7, and 7 % 4 is 3. A conjunction left at the end makes 4 or 8 parts and is refused.
    if (parts.size() < 3 || parts.size() % 4 != 3) {
        return std::nullopt;
    }
    std::vector<Clause> clauses;
    for (std::size_t at = 0; at < parts.size(); at += 4) {
        const std::string conjunction = at + 3 < parts.size() ? parts[at + 3] : std::string();
        clauses.push_back({parts[at], parts[at + 1], parts[at + 2], conjunction});
    }
    return clauses;
}

std::optional<std::size_t> tokenReferenceAt(std::string_view operand, std::size_t at, std::size_t tokenCount)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (at + 2 >= operand.size() || operand[at] != 'T' || !digit(operand[at + 1]) || !digit(operand[at + 2])) {
        return std::nullopt;
    }
    const auto number = static_cast<std::size_t>((operand[at + 1] - '0') * 10 + (operand[at + 2] - '0'));
    // T00 is refused as well, so a caller can use number - 1 as an index into the tokens. With 3
    // tokens, T03 gives 3 and T04 gives nothing.
    if (number < 1 || number > tokenCount) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> numberOf(std::string_view text)
{
    const std::string trimmed = trim(text);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The whole shape is tested here because from_chars would stop quietly at the first strange
    // character and read "12a" as 12. The sign is already off, as from_chars takes no "+". Both
    // "5." and ".5" pass.
    if (digits.empty() || digits == "." || std::count(digits.begin(), digits.end(), '.') > 1
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) {
        return std::nullopt;
    }
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return negative ? -value : value;
}

std::string numberText(double number)
{
    char buffer[64];
    // Fixed notation keeps exponents out of the text, since numberOf accepts only a sign, digits
    // and a point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::optional<double> timeToMinutes(std::string_view time)
{
    const std::string trimmed = trim(time);
    std::vector<std::string> parts;
    std::string_view rest = trimmed;
    for (;;) {
        const std::size_t colon = rest.find(':');
        parts.emplace_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    if (parts.size() > 3) {
        return std::nullopt;
    }
    // Parts that are not written count as zero, so "8:30" has no seconds and "8" alone passes as
    // 480 minutes.
    int numbers[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // The limit of two digits also keeps stoi from throwing.
        if (part.empty() || part.size() > 2
            || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        numbers[i] = std::stoi(part);
    }
    if (numbers[0] > 23 || numbers[1] >= 60 || numbers[2] >= 60) {
        return std::nullopt;
    }
    // "8:30:30" gives 480 + 30 + 0.5 = 510.5.
    return numbers[0] * 60.0 + numbers[1] + numbers[2] / 60.0;
}

std::optional<double> dateToDayNumber(std::string_view date)
{
    // Leading blanks are blank digits of the month.
    std::string value(date);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.pop_back();
    }
    // A date with its time of day, as the current date and time read: the date part counts.
    const std::size_t blank = value.find(' ', 6);
    // Searching from position 6 skips blanks that stand for month or day digits. In "01/  /2005
    // 08:00" the blank found is the one at 10, and the value shrinks to "01/  /2005".
    if (blank != std::string::npos && contains(value.substr(blank + 1), ":") && timeToMinutes(value.substr(blank + 1))) {
        value.resize(blank);
    }
    if (contains(value, " ")) {
        std::string filled;
        // Positions 0 and 3 are the tens of month and day, 1 and 4 their units, so "  /  /2005"
        // becomes "01/01/2005" and " 3/15/2005" becomes "03/15/2005". Blanks elsewhere are
        // dropped.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] != ' ') {
                filled += value[i];
            } else if (i == 0 || i == 3) {
                filled += '0';
            } else if (i == 1 || i == 4) {
                filled += '1';
            }
        }
        value = filled;
    }
    if (!contains(value, "/") && !contains(value, "-")) {
        return std::nullopt;
    }
    const std::optional<platform::automation::Date> parsed = platform::automation::Date::parse(value);
    if (!parsed || parsed->secondsOfDay() != 0) {
        return std::nullopt;
    }
    // The origin is worked out once and subtracted, which makes 01/01/1850 day 0.
    static const std::int32_t origin = platform::automation::Date::fromCalendar(1850, 1, 1)->dayNumber();
    return static_cast<double>(parsed->dayNumber() - origin);
}

std::optional<double> datetimeToHours(std::string_view datetime)
{
    const std::string value = trim(datetime);
    const std::size_t blank = value.find(' ');
    if (blank == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<double> days = dateToDayNumber(value.substr(0, blank));
    const std::optional<double> minutes = timeToMinutes(value.substr(blank + 1));
    if (!days || !minutes) {
        return std::nullopt;
    }
    // 01/02/1850 06:30 is day 1 and 390 minutes, so 24 + 6.5 = 30.5 hours.
    return *days * 24 + *minutes / 60;
}

bool hasDateOrTimeForm(std::string_view text)
{
    // Month and day may hold blanks for unknown digits, as stored dates do.
    static const std::string date = R"((?:[\d ]{1,2}/[\d ]{1,2}/(?:\d{4}|\d{2})|\d{1,2}-\d{1,2}-(?:\d{4}|\d{2}))"
                                    R"(|\d{4}/\d{1,2}/\d{1,2}|\d{4}-\d{1,2}-\d{1,2}))";
    static const std::string time = R"((?:\d{1,2}:\d{1,2}(?::\d{1,2})?(?: *[AaPp][Mm])?))";
    // A date may be followed by a time, or a time may stand alone. Only the form is tested, so
    // "99/99/2005" matches too. The pattern is static because compiling it for each call would be
    // slow.
    static const std::regex form(" *(?:" + date + "(?: +" + time + ")?|" + time + ") *");
    return std::regex_match(text.begin(), text.end(), form);
}

bool isUtdMarker(int kind, std::string_view value, std::string_view utd)
{
    return dictionary::isUtdValue(kind, value, utd);
}

} // namespace equations::text
