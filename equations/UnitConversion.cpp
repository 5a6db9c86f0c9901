/*
 * Converts numbers between units in one of two modes: as text for a field, or as an SQL expression
 * over a column or number when sqlconvert is -1. convert_token_units resolves the field's group
 * name to a number and hands differing units to equat_convert, which applies a temperature formula
 * or a factor from a UnitTables. That interface is served either by a query per call or by maps
 * filled once. In text mode a converted number is then rounded to fit the field's length and
 * format. Exceptions derived from std::exception end in an empty result in both conversion
 * methods.
 */
#include "equations/UnitConversion.h"

#include "equations/EquationText.h"
#include "equations/KORLAequat.h"

#include "shell/shareable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace equations {

namespace dao = platform::dao;
using shell::toUpperAscii;

// A convert column that is blank after trimming means the field has no unit. A Null FieldLen
// becomes 0, which fittedNumber later takes as "no length limit".
std::optional<UnitField> unitFieldOf(dao::Recordset& master)
{
    const std::string group = shell::trimBlanks(master.Fields("convert").Value().toString());
    if (group.empty()) {
        return std::nullopt;
    }
    const dao::Variant length = master.Fields("FieldLen").Value();
    return UnitField{group, static_cast<std::int16_t>(length.isNull() ? 0 : length.toInteger()),
                     master.Fields("Fieldformat").Value().toString()};
}

std::optional<std::int16_t> DictionaryUnitTables::groupNumber(const std::string& name)
{
    // The name is bound as a parameter, so quotes in it cannot alter the statement. GROUP is
    // quoted because it is a reserved word in SQL.
    dao::Recordset rows = dictionary_.OpenRecordset("SELECT \"GROUP\" FROM tblConvertGroups WHERE NAME = ?",
                                                    dao::dbOpenSnapshot, {dao::Variant(name)});
    if (rows.EOF_()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rows.Fields(0).Value().toInteger());
}

std::optional<double> DictionaryUnitTables::factor(std::int16_t group, const std::string& fromUnit,
                                                   const std::string& toUnit)
{
    dao::Recordset rows = dictionary_.OpenRecordset("tblConvertFactors", dao::dbOpenTable);
    rows.setIndex("Group");
    // The seek values must follow the order of the index's columns: group, source unit, target
    // unit. The direction matters, as the reverse pair is a separate row and is not derived from
    // this one.
    rows.Seek("=", dao::Variant(group), dao::Variant(fromUnit), dao::Variant(toUnit));
    if (rows.NoMatch()) {
        return std::nullopt;
    }
    return rows.Fields("convert").Value().toDouble();
}

HeldUnitTables::HeldUnitTables(dao::Database& dictionary)
{
    try {
        dao::Recordset groups =
            dictionary.OpenRecordset("SELECT NAME, \"GROUP\" FROM tblConvertGroups", dao::dbOpenSnapshot);
        for (; !groups.EOF_(); groups.MoveNext()) {
            // emplace keeps the first row when names differ only in case. Keys are stored in upper
            // case because the lookups below convert their arguments the same way.
            groups_.emplace(toUpperAscii(groups.Fields(0).Value().toString()),
                            static_cast<std::int16_t>(groups.Fields(1).Value().toInteger()));
        }
        dao::Recordset factors = dictionary.OpenRecordset(
            "SELECT \"Group\", FromUnit, ToUnit, convert FROM tblConvertFactors", dao::dbOpenSnapshot);
        for (; !factors.EOF_(); factors.MoveNext()) {
            factors_.emplace(std::tuple{static_cast<std::int16_t>(factors.Fields(0).Value().toInteger()),
                                        toUpperAscii(factors.Fields(1).Value().toString()),
                                        toUpperAscii(factors.Fields(2).Value().toString())},
                             factors.Fields(3).Value().toDouble());
        }
    } catch (const std::exception&) {
        // Both maps are emptied even if only the factors failed. With the groups left in place,
        // convert_token_units would find a group but no factor, and equat_convert would return the
        // number unconverted as if it were the result.
        groups_.clear();
        factors_.clear();
    }
}

std::optional<std::int16_t> HeldUnitTables::groupNumber(const std::string& name)
{
    const auto found = groups_.find(toUpperAscii(name));
    return found == groups_.end() ? std::nullopt : std::optional<std::int16_t>(found->second);
}

std::optional<double> HeldUnitTables::factor(std::int16_t group, const std::string& fromUnit, const std::string& toUnit)
{
    const auto found = factors_.find(std::tuple{group, toUpperAscii(fromUnit), toUpperAscii(toUnit)});
    return found == factors_.end() ? std::nullopt : std::optional<double>(found->second);
}

namespace {

// A single-precision number as text with its seven significant digits, without trailing zeros.
std::string singleText(float number)
{
    // Zero is handled apart because its logarithm is not finite. Infinity and NaN give empty text,
    // which fittedNumber passes on as "no result".
    if (number == 0 || !std::isfinite(number)) {
        return std::isfinite(number) ? "0" : std::string();
    }
    // Counts the digits before the point, at least one, to find how many decimals remain of seven.
    // For 98.6 the logarithm is about 1.99, so there are 2 integer digits and 5 decimals:
    // "98.60000", trimmed below to "98.6". Below 1 the count stays 1, so 0.05 is written with 6
    // decimals.
    const int integerDigits = std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(number)))) + 1);
    // The largest float has 39 integer digits, so 64 characters hold any finite value with its
    // sign.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, 7 - integerDigits), static_cast<double>(number));
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A tiny negative number prints as "-0.000000" and is trimmed to "-0"; the sign is dropped.
    return text == "-0" ? "0" : text;
}

// The decimal text rounded half up (away from zero) to the number of decimals, trailing zeros
// and a bare point dropped.
std::string roundedText(const std::string& text, std::size_t decimals)
{
    const bool negative = !text.empty() && text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
        return text;
    }
    // Rounding works on the written digits, not on a binary value, so a written 5 goes up. "2.675"
    // to 2 decimals looks at the third decimal, 5, cuts to "2.67" and raises the last digit to
    // give "2.68".
    if (digits.size() - point - 1 > decimals) {
        const bool up = digits[point + 1 + decimals] >= '5';
        digits.resize(point + 1 + decimals);
        if (up) {
            // Carries from the right: a 9 becomes 0 and the carry moves on, stepping over the
            // point, until a smaller digit takes it. "99.96" to 1 decimal is cut to "99.9", turns
            // into "00.0", and a leading 1 makes it "100.0".
            std::size_t at = digits.size();
            for (;;) {
                if (at == 0) {
                    digits.insert(digits.begin(), '1');
                    ++point;
                    break;
                }
                --at;
                if (digits[at] == '.') {
                    continue;
                }
                if (digits[at] != '9') {
                    ++digits[at];
                    break;
                }
                digits[at] = '0';
            }
        }
    }
    // The point is still in the text here, so erasing zeros stops at it and cannot eat those of
    // the whole number: "100.0" becomes "100." and then "100".
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') {
        digits.pop_back();
    }
    // A negative number rounded to nothing loses its sign: "-0.04" to 1 decimal gives "0", not
    // "-0".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero ? "-" : "") + digits;
}

// The number fitted to the field: as many of the format's decimals (with no point in the format,
// of those that fit) as leave it within the field's length and the format's width. Empty when
// even the whole number does not fit: digits are never cut.
std::string fittedNumber(float number, std::int16_t maxLength, const std::string& format)
{
    const std::string text = singleText(number);
    if (text.empty()) {
        return {};
    }
    // A length of 0 or less sets no limit. The width counts every character of the result,
    // including the sign and the point.
    std::size_t width = maxLength > 0 ? static_cast<std::size_t>(maxLength) : std::numeric_limits<std::size_t>::max();
    std::size_t decimals = std::numeric_limits<std::size_t>::max();
    const std::size_t formatPoint = format.find('.');
    // A format with a point limits only the decimals: "###.#" allows one. A format without a point
    // limits the total width by its own length instead.
    if (formatPoint != std::string::npos) {
        decimals = format.size() - formatPoint - 1;
    } else if (!format.empty()) {
        width = std::min(width, format.size());
    }
    const std::size_t point = text.find('.');
    // Capping at the decimals the text has also keeps the loop's decimals + 1 from overflowing
    // when the format set no limit.
    decimals = std::min(decimals, point == std::string::npos ? 0 : text.size() - point - 1);
    // Tries the most decimals first and drops one at a time down to 0. "37.77778" in a length of 4
    // fails at 5, 4, 3 and 2 decimals and returns "37.8" at 1. Each attempt rounds the full text,
    // since rounding an already rounded text could shift the last digit.
    for (std::size_t d = decimals + 1; d-- > 0;) {
        const std::string fitted = roundedText(text, d);
        if (fitted.size() <= width) {
            return fitted;
        }
    }
    return {};
}

// Quotes, blanks and points are refused, so an accepted name can be put between double quotes
// without ending them early. The casts to unsigned char are needed because the character functions
// are undefined for negative values.
bool isIdentifier(std::string_view text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text.front())) || text.front() == '_')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The operand of a conversion expression: a column name, quoted as an identifier ("table.column"
// part by part), or a number; nothing for any other text, which never enters a statement.
std::optional<std::string> expressionOperand(const std::string& value)
{
    const std::string operand = text::trim(value);
    // Numbers are tested first because a decimal point would otherwise be taken for the separator
    // between table and column.
    if (text::numberOf(operand)) {
        return operand;
    }
    // Only the first point splits the name. The text a.b passes as two quoted parts, while "a.b.c"
    // and "a." are refused because what follows the first point is no identifier.
    const std::size_t dot = operand.find('.');
    const std::string first = operand.substr(0, dot);
    const std::string second = dot == std::string::npos ? std::string() : operand.substr(dot + 1);
    if (!isIdentifier(first) || (dot != std::string::npos && !isIdentifier(second))) {
        return std::nullopt;
    }
    return "\"" + first + "\"" + (dot == std::string::npos ? std::string() : ".\"" + second + "\"");
}

// Which of the two temperature formulas a unit pair asks for.
enum class Formula { None, FahrenheitToCelsius, CelsiusToFahrenheit };

Formula formulaOf(const std::string& fromUnit, const std::string& toUnit)
{
    // Both units are joined and compared as one text, so they must be written in the same style:
    // "F" and "C" give "fc", but "Fahrenheit" with "C" matches nothing. Lower case is applied here
    // because equat_convert passes upper-case units.
    const std::string pair = shell::toLowerAscii(text::trim(fromUnit)) + shell::toLowerAscii(text::trim(toUnit));
    if (pair == "fahrenheitcelsius" || pair == "fc") {
        return Formula::FahrenheitToCelsius;
    }
    if (pair == "celsiusfahrenheit" || pair == "cf") {
        return Formula::CelsiusToFahrenheit;
    }
    return Formula::None;
}

// This value is itself negative, so it has to be told apart before the test for negative groups,
// which stand for the temperature formulas. In text mode the number is then only fitted to the
// field.
constexpr std::int16_t noConversionGroup = -99;

} // namespace

std::string KORLAequat::equat_convert(std::int16_t ngroup, const std::string& cFrom, const std::string& cTo,
                                      std::int16_t nMaxLength, const std::string& cvalue,
                                      const std::string& Fieldformat, const std::string& locgl_UTDchar,
                                      std::int16_t sqlconvert, dao::Database& gdbdiction) const
{
    // These tables live only for this call, so a factor needed here is looked up in the dictionary
    // each time.
    DictionaryUnitTables units(gdbdiction);
    return equat_convert(ngroup, cFrom, cTo, nMaxLength, cvalue, Fieldformat, locgl_UTDchar, sqlconvert, units);
}

std::string KORLAequat::equat_convert(std::int16_t ngroup, const std::string& cFrom, const std::string& cTo,
                                      std::int16_t nMaxLength, const std::string& cvalue,
                                      const std::string& Fieldformat, const std::string& locgl_UTDchar,
                                      std::int16_t sqlconvert, UnitTables& units) const
{
    const std::string fromUnit = toUpperAscii(text::trim(cFrom));
    const std::string toUnit = toUpperAscii(text::trim(cTo));
    try {
        if (sqlconvert == -1) {
            // The operand is the only part of cvalue that reaches the expression; text that is
            // neither a name nor a number ends in an empty result.
            const std::optional<std::string> operand = expressionOperand(cvalue);
            if (!operand) {
                return {};
            }
            if (ngroup == noConversionGroup) {
                return *operand;
            }
            if (ngroup < 0) {
                switch (formulaOf(fromUnit, toUnit)) {
                case Formula::FahrenheitToCelsius:
                    // The constants are written with decimals because SQL may divide whole numbers
                    // as integers, and 5 / 9 would then be 0.
                    return "((CAST(" + *operand + " AS REAL) - 32) * (5.0 / 9.0))";
                case Formula::CelsiusToFahrenheit:
                    return "((CAST(" + *operand + " AS REAL) * (9.0 / 5.0)) + 32)";
                case Formula::None:
                    return *operand;
                }
            }
            // Without a factor for the pair the operand is returned unconverted, matching the text
            // mode, which returns cvalue in that case.
            const std::optional<double> factor = units.factor(ngroup, fromUnit, toUnit);
            return factor ? "(CAST(" + *operand + " AS REAL)*" + text::numberText(*factor) + ")" : *operand;
        }

        // With UTD as either unit there is nothing to calculate: a filled value becomes the mark
        // and a blank one stays empty. This comes before the number check, so the value need not
        // be numeric.
        if (fromUnit == "UTD" || toUnit == "UTD") {
            return text::trim(cvalue).empty() ? std::string() : locgl_UTDchar;
        }
        // The mark as a number field writes it; a negative number is no mark even where the
        // character is "-".
        if (text::isUtdMarker(7, cvalue, locgl_UTDchar)) {
            return cvalue;
        }
        const std::optional<double> number = text::numberOf(cvalue);
        if (!number) {
            return {};
        }
        // The calculation runs in single precision, which is why singleText writes no more than
        // seven significant digits for numbers of 1 and above.
        const auto value = static_cast<float>(*number);
        float converted = value;
        if (ngroup != noConversionGroup && ngroup < 0) {
            switch (formulaOf(fromUnit, toUnit)) {
            case Formula::FahrenheitToCelsius:
                // For 100 this is 68 * 5 / 9, about 37.77778, which a format with one decimal
                // turns into "37.8".
                converted = (value - 32.0F) * 5.0F / 9.0F;
                break;
            case Formula::CelsiusToFahrenheit:
                converted = value * 1.8F + 32.0F;
                break;
            case Formula::None:
                return cvalue; // a formula group knows only the two temperature pairs
            }
        } else if (ngroup != noConversionGroup) {
            const std::optional<double> factor = units.factor(ngroup, fromUnit, toUnit);
            if (!factor) {
                return cvalue;
            }
            converted = value * static_cast<float>(*factor);
        }
        // Converted numbers and those of noConversionGroup are fitted here; the earlier returns of
        // cvalue keep the text exactly as it came.
        return fittedNumber(converted, nMaxLength, Fieldformat);
    } catch (const std::exception&) {
        return {};
    }
}

std::string KORLAequat::convert_token_units(const std::optional<UnitField>& field, const std::string& value,
                                            const std::string& fromUnit, const std::string& toUnit,
                                            const std::string& locgl_UTDchar, std::int16_t sqlconvert,
                                            UnitTables& units) const
{
    try {
        // A missing field or an unknown group gives empty text, unlike a missing factor, where
        // equat_convert returns the value itself.
        if (!field) {
            return {};
        }
        const std::optional<std::int16_t> group = units.groupNumber(field->group);
        if (!group) {
            return {};
        }
        const std::string from = toUpperAscii(text::trim(fromUnit));
        const std::string to = toUpperAscii(text::trim(toUnit));
        // Equal units skip the factor lookup, so a group needs no row from a unit to itself. The
        // value is then returned without being fitted to the field's length or format.
        if (from != to) {
            return equat_convert(*group, from, to, field->length, value, field->format, locgl_UTDchar, sqlconvert,
                                 units);
        }
        if (sqlconvert != -1) {
            return value;
        }
        const std::optional<std::string> operand = expressionOperand(value);
        // COALESCE hands the cast an empty text in place of a Null column.
        return operand ? "CAST(COALESCE(" + *operand + ", '') AS REAL)" : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace equations
