/*
 * Works out what a form field shows from its layout item and encodes text for an FDF file.
 * FormItems reads an item's properties by name; fieldValue pads the data, cuts out one character
 * if asked, applies the rule of the item's type and ends in finishedValue. The order matters,
 * since the type rules see the padded or cut text. fdfText is a separate step that turns UTF-8
 * into Latin-1 bytes.
 */
#include "reporting/tarvoprint/FormValue.h"

#include "platform/automation/Automation.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace printing {

namespace automation = platform::automation;

namespace {

std::string trimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through unharmed.
std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of a code without its leading zeros; "0" when all are zeros.
std::string codeNumber(const std::string& value)
{
    // Zeros are dropped only until the first other digit is kept: "0070" gives "70", and "00"
    // gives "0".
    std::string digits;
    for (char c : value) {
        if (isDigit(c) && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    return digits.empty() ? "0" : digits;
}

// The leading number of a count in its shortest decimal form; "0" when there is none. Blanks
// are passed over wherever they stand.
std::string countNumber(const std::string& value)
{
    // " 1 2.50x" collects "12.50", stops at the x and comes out as "12.5". A sign counts only
    // before the first digit or point, so "3-4" gives "3".
    std::string number;
    bool sign = true;
    bool point = false;
    for (char c : value) {
        if (c == ' ') {
            continue;
        }
        if (sign && (c == '-' || c == '+')) {
            number += c;
        } else if (isDigit(c)) {
            number += c;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
        sign = false;
    }
    double parsed = 0;
    const char* begin = number.data();
    // std::from_chars does not accept a leading plus, so it is stepped over.
    if (!number.empty() && number.front() == '+') {
        ++begin;
    }
    // A failed parse, such as a lone "-", leaves parsed at 0 and so yields "0".
    std::from_chars(begin, number.data() + number.size(), parsed);
    if (parsed == 0) {
        return "0";
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, parsed);
    return std::string(text, end.ptr);
}

// Characters of UTF-8 text, each as its bytes.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue the character before them, so a two-byte "é" is one
        // entry. A stray one at the very start becomes an entry of its own.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty()) {
            out.back() += c;
        } else {
            out.emplace_back(1, c);
        }
    }
    return out;
}

bool onlyOf(const std::string& value, char c)
{
    return !value.empty() && value.find_first_not_of(c) == std::string::npos;
}

} // namespace

FormItems::FormItems(std::shared_ptr<automation::Collection> layout) : layout_(std::move(layout))
{
    if (!layout_) {
        throw std::runtime_error("The printing library holds no record layout.");
    }
}

FormItems::Item FormItems::item(const std::string& fieldName) const
{
    if (!layout_->Exists(fieldName)) {
        throw std::runtime_error("The form field " + fieldName + " is no item of the record layout.");
    }
    const automation::Variant& object = layout_->Item(fieldName);
    Item item;
    item.data = automation::GetProperty(object, "data").toStringOrEmpty();
    item.length = automation::GetProperty(object, "length").toInt32();
    // Trimmed because fieldValue compares the type exactly with names such as "CODE".
    item.fld_type = trimmed(automation::GetProperty(object, "fld_type").toStringOrEmpty());
    item.range = automation::GetProperty(object, "range").toStringOrEmpty();
    return item;
}

std::string fieldValue(const FormItems& items, const std::string& fieldName, const std::string& byteText)
{
    const FormItems::Item item = items.item(fieldName);
    // Trailing blanks go first, then the value is filled to the item's width counted in
    // characters, not bytes: "7" with length 3 becomes "7" and two blanks. Longer data is not cut.
    std::string value = trimRight(item.data);
    const std::vector<std::string> shown = characters(value);
    if (static_cast<std::int32_t>(shown.size()) < item.length) {
        value.append(static_cast<std::size_t>(item.length) - shown.size(), ' ');
    }
    if (!byteText.empty()) {
        int position = 0;
        // The whole text must be a number of at least 1, so "2a" and "0" both throw. Positions
        // count from 1: "2" picks "B" out of "AB", and one past the end gives an empty value that
        // becomes a blank further down.
        const auto parsed = std::from_chars(byteText.data(), byteText.data() + byteText.size(), position);
        if (parsed.ec != std::errc() || parsed.ptr != byteText.data() + byteText.size() || position < 1) {
            throw std::runtime_error("The form field " + fieldName + " names the character position " + byteText +
                                     ", which is not a number.");
        }
        const std::vector<std::string> all = characters(value);
        value = static_cast<std::size_t>(position) <= all.size() ? all[static_cast<std::size_t>(position) - 1]
                                                                  : std::string();
    }
    if (item.fld_type == "CHECKLIST") {
        if (value == "1") {
            value = "x";
        } else if (value == "0") {
            value = " ";
        }
    }
    const std::string kept = trimmed(value);
    // Leading zeros go only from a whole code made of digits and blanks, so "05" becomes "5" while
    // "A01" stays. A single picked character, a value with a hyphen and a range naming one of the
    // three markers below keep their zeros. The check on kept stops a blank code from turning into
    // "0".
    if (item.fld_type == "CODE" && byteText.empty() && !kept.empty() && value.find('-') == std::string::npos) {
        const std::string range = upper(item.range);
        const bool keepsZeros = range.find("LEADZERO") != std::string::npos ||
                                range.find("IMPAIRMENT") != std::string::npos ||
                                range.find("ICD-9") != std::string::npos;
        bool digitsOnly = true;
        for (char c : value) {
            digitsOnly = digitsOnly && (c == ' ' || isDigit(c));
        }
        if (!keepsZeros && digitsOnly) {
            value = codeNumber(value);
        }
    }
    // A blank count stays blank for the same reason.
    if (item.fld_type == "COUNT" && !kept.empty()) {
        value = countNumber(value);
    }
    if (value.empty() || onlyOf(value, '&') || onlyOf(value, '*')) {
        value = " ";
    }
    return finishedValue(value);
}

std::string finishedValue(std::string value)
{
    // Parentheses delimit strings in FDF, and fdfText escapes only the backslash, so they have to
    // be gone before the text is written.
    for (char& c : value) {
        if (c == '(' || c == ')') {
            c = ' ';
        }
    }
    return value;
}

std::string fdfText(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = '?';
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text yields one "?" and uses up the remaining
            // bytes.
            if (i + length > utf8.size()) {
                length = utf8.size() - i;
            } else {
                // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3
                // and 4. For "é" (C3 A9) that gives 3, then 3 * 64 + 0x29 = 0xE9, which fits
                // Latin-1.
                code = lead & (0x7F >> length);
                for (std::size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<unsigned char>(utf8[i + k]);
                    if ((next & 0xC0) != 0x80) {
                        code = '?';
                        // Decoding resumes at the byte that broke the sequence, so a valid
                        // character there is not lost.
                        length = k;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
            }
        }
        i += length;
        if (code == '\\') {
            text += "\\\\";
        } else if (code > 0xFF) {
            text += '?';
        } else {
            text += static_cast<char>(code);
        }
    }
    return text;
}

} // namespace printing
