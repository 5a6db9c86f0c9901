#pragma once

// Text helpers and value conversions of the equation language, shared by the evaluator and the
// rule facade.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace equations::text {

std::string trim(std::string_view text);
bool contains(std::string_view text, std::string_view part);

// The tokens of an equation: the text before its first ":", cut at every ";". Empty when the
// equation has no ":".
std::vector<std::string> tokensOf(std::string_view equation);

// The field name of a token: from its fifth character up to the first ",".
std::string tokenFieldName(std::string_view token);

// The code of a token, the two digits of "Enn(" at its start; nothing for any other text.
std::optional<int> tokenCode(std::string_view token);

// The items of the first braced list "{a,b}" of a token's condition; nothing without the braces.
std::optional<std::vector<std::string>> bracedItems(std::string_view condition);

// One clause of the clause section: left|operator|right|, and the conjunction written after it
// (empty for the last clause).
struct Clause {
    std::string left;
    std::string op;
    std::string right;
    std::string conjunction;
};
// The clauses, read from two characters after the first ":"; nothing when the section is not a
// sequence of left|operator|right| joined by conjunction|.
std::optional<std::vector<Clause>> clausesOf(std::string_view equation);

// The number of the token that the reference "T" and two digits at the position names, when it
// is 1 to tokenCount; nothing otherwise.
std::optional<std::size_t> tokenReferenceAt(std::string_view operand, std::size_t at, std::size_t tokenCount);

// A number as stored: optional sign, digits with at most one point, blanks around allowed.
std::optional<double> numberOf(std::string_view text);
// The shortest text that reads back as the same number.
std::string numberText(double number);

// Minutes of a time "H:MM[:SS]" (hours to 23, minutes and seconds below 60).
std::optional<double> timeToMinutes(std::string_view time);
// Days from 01/01/1850 to a date; blank month and day digits read as the first of January, and a
// time after the date is not read. Two-digit years slide (00-49 are 20xx).
std::optional<double> dateToDayNumber(std::string_view date);
// Hours from 01/01/1850 00:00 of a date, a blank and a time.
std::optional<double> datetimeToHours(std::string_view datetime);

// Whether a text is written as a date, a time, or a date and a time ("01/01/2005", "12:00",
// "01/01/2005 08:00"), real or not, rather than as a number or arithmetic over numbers.
bool hasDateOrTimeForm(std::string_view text);

// Whether a text is the unable-to-determine marker of a field kind: for numbers (7) the
// character alone, followed by "." or repeated; never for kinds 1 to 5; otherwise any text that
// starts with the character.
bool isUtdMarker(int kind, std::string_view value, std::string_view utd);

} // namespace equations::text
