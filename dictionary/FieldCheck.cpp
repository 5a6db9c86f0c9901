// The checks a value of a field must pass before it is stored, with the message that refuses it.

#include "dictionary/ListText.h"
#include "dictionary/UtdText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/shareable.h"

#include <exception>

namespace dictionary {

namespace {

// The characters of a number before its point (all of them without one) and after it.
std::size_t wholeDigits(const std::string& text)
{
    // With no point, find gives npos and the whole length counts, so "120" has three characters
    // before its point and "12.5" has two.
    const std::size_t point = text.find('.');
    return point == std::string::npos ? text.size() : point;
}

// "12.50" gives 2, and both "12" and "12." give 0.
std::size_t decimals(const std::string& text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

} // namespace

// Returns an empty string when the value may be stored and the refusal text otherwise. The tests
// run from general to specific: the UTD test, then IsValueValid for the kind, then the limits set
// by the field's format and keywords. The first one that fails decides the message.
std::string clsSuperObject::valueCheckMessage()
{
    try {
        const std::string utd = utdCharacter();
        // An empty value or a UTD value leaves here, so neither the kind check nor REQDIGIT can
        // refuse it.
        if (value_.empty() || isUtdValue(edittype_, value_, utd)) {
            return {};
        }
        if (!IsValueValid()) {
            switch (edittype_) {
            case ICD9Code:
                return "Invalid ICD-9 entered: " + value_ + ".  Please try again.";
            case Number:
            case UnitsNumber:
            case MultiNumber:
                return "Invalid number entered: " + value_ + ". Please try again.";
            case Time:
                return "Invalid time entered: " + value_ + ". Please try again.";
            case Date:
                return "Invalid date entered: " + value_ + ". Please try again.";
            case DateTime:
                return "Invalid date/time entered: " + value_ + ". Please try again.";
            // Other kinds have no refusal text, so a failed IsValueValid lets their value pass.
            default:
                return {};
            }
        }
        switch (edittype_) {
        case Number:
        case UnitsNumber:
        case MultiNumber: {
            std::vector<std::string> parts;
            if (edittype_ == MultiNumber) {
                parts = listItems(value_);
            } else {
                std::string number = shell::trimBlanks(value_);
                // A trailing U is dropped before measuring, so "12.5U" is judged as "12.5".
                if (edittype_ == UnitsNumber && !number.empty() && number.back() == 'U') {
                    number.pop_back();
                }
                parts.push_back(number);
            }
            // A format without a point sets no limit on decimals; only its whole digits are
            // enforced.
            const bool formatHasPoint = fieldformat_.find('.') != std::string::npos;
            for (const std::string& part : parts) {
                // With the format "999.9", "1234.5" is refused here for four whole digits against
                // three, and "12.55" further down for two decimals against one.
                if (!fieldformat_.empty() && wholeDigits(part) > wholeDigits(fieldformat_)) {
                    return "Enter no more than " + std::to_string(wholeDigits(fieldformat_)) + " whole digits.";
                }
                if (formatHasPoint && decimals(part) > decimals(fieldformat_)) {
                    return "Enter no more than " + std::to_string(decimals(fieldformat_)) + " decimals.";
                }
                // The length counts characters, the point included: "12.5" counts as four and is
                // refused when nFieldLen is 5.
                if (hasKeyword("REQDIGIT") && static_cast<long>(part.size()) < nFieldLen) {
                    return "Required to enter all digits (" + fieldformat_ + ").";
                }
            }
            return {};
        }
        case Text: {
            if (hasKeyword("REQDIGIT") && static_cast<long>(value_.size()) < nFieldLen) {
                return "All digits are required.";
            }
            const std::string trimmed = shell::trimBlanks(value_);
            // The state test works on the trimmed, upper-cased text, so " ny " is looked up as
            // "NY". The UTD character passes without being a state.
            if (!trimmed.empty() && trimmed != utd && hasKeyword("STATE") && !IsState(shell::toUpperAscii(trimmed))) {
                return "Invalid state code.";
            }
            return {};
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        return {}; // a check that fails on its own lets the value pass
    }
}

} // namespace dictionary
