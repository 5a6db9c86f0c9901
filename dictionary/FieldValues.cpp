// The field object's value: its stored forms, reading and assigning it, showing it in the
// controls, the display text, the label colour, the value check and the date texts.

#include "dictionary/FieldExternalList.h"
#include "dictionary/FieldHost.h"
#include "dictionary/ListText.h"
#include "dictionary/UtdText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/EngineHelpers.h"
#include "shell/WindowSupport.h"
#include "shell/shareable.h"

#include "platform/automation/Date.h"
#include "platform/ui/Colours.h"

#include <QPalette>

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>

namespace dictionary {

namespace ui = platform::ui;
namespace dao = platform::dao;
using DateValue = platform::automation::Date;
using shell::trimBlanks;

namespace {

// Empty text is refused, which the std::stoi calls below rely on, as stoi throws on it. The cast
// is needed because isdigit is undefined for negative char values.
bool isDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A number as the classic numeric test reads one: blanks around, a sign, digits with one point,
// an exponent.
bool isNumeric(const std::string& text)
{
    const std::string t = trimBlanks(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
    // alone does not.
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
        }
        // An exponent needs at least one digit: "1e3" passes, "1e" and "1e+" do not.
        if (i == start) {
            return false;
        }
    }
    // Whatever stopped the scan early, such as the second point of "1.2.3", leaves i short of the
    // end and fails the text.
    return i == t.size();
}

std::string upper(std::string text)
{
    return shell::toUpperAscii(std::move(text));
}

bool isDateText(const std::string& text)
{
    return shell::is_valid_date(text);
}

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

// Writes a date by walking through the format and replacing each word it knows. 5 March 2024 under
// "MMM D, YYYY" becomes "MAR 5, 2024". Text that is no date, or a blank format, gives the text
// back unchanged, so callers can pass partly filled values.
std::string formatDateText(const std::string& text, const std::string& format)
{
    const std::optional<DateValue> date = DateValue::parse(text);
    if (!date || trimBlanks(format).empty()) {
        return text;
    }
    const std::string f = upper(format);
    // Looked up before the walk because the hours usually stand ahead of the AM/PM mark that
    // decides how they are written.
    const bool twelveHours = f.find("AMPM") != std::string::npos || f.find("AM/PM") != std::string::npos;
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string out;
    // Tells the two meanings of "MM" apart: the month, or the minutes once hours have been
    // written. In "MM/DD/YYYY HH:MM" the first is the month and the second the minutes.
    bool afterHours = false;
    for (std::size_t i = 0; i < f.size();) {
        auto starts = [&](const char* word) { return f.compare(i, std::char_traits<char>::length(word), word) == 0; };
        auto take = [&](const char* word, const std::string& value) {
            out += value;
            i += std::char_traits<char>::length(word);
        };
        int hour = date->hour();
        // On the twelve-hour clock 0 and 12 both become 12, and 13 becomes 1.
        if (twelveHours) {
            hour = hour % 12 == 0 ? 12 : hour % 12;
        }
        // Longer words are tried before their own beginnings. With "YY" first, "YYYY" would write
        // the two-digit year twice.
        if (starts("YYYY")) {
            take("YYYY", std::to_string(date->year()));
        } else if (starts("YY")) {
            take("YY", twoDigits(date->year() % 100));
        } else if (starts("MMM") && !afterHours) {
            take("MMM", months[date->month() - 1]);
        } else if (starts("MM") && afterHours) {
            take("MM", twoDigits(date->minute()));
            afterHours = false;
        } else if (starts("MM")) {
            take("MM", twoDigits(date->month()));
        } else if (starts("M") && !afterHours) {
            take("M", std::to_string(date->month()));
        } else if (starts("DD")) {
            take("DD", twoDigits(date->day()));
        } else if (starts("D")) {
            take("D", std::to_string(date->day()));
        } else if (starts("HH")) {
            take("HH", twoDigits(hour));
            afterHours = true;
        } else if (starts("H")) {
            take("H", std::to_string(hour));
            afterHours = true;
        } else if (starts("NN")) {
            take("NN", twoDigits(date->minute()));
            afterHours = false;
        } else if (starts("SS")) {
            take("SS", twoDigits(date->second()));
        } else if (starts("AMPM")) {
            take("AMPM", date->hour() < 12 ? "AM" : "PM");
        } else if (starts("AM/PM")) {
            take("AM/PM", date->hour() < 12 ? "AM" : "PM");
        } else {
            // A colon or blank may stand between hours and minutes; another character ends the
            // time part, and a following "MM" is the month again.
            if (f[i] != ':' && f[i] != ' ') {
                afterHours = false;
            }
            // Literal characters come from the format as given, not from its upper-cased copy, so
            // their case survives. Both strings share the index i.
            out += format[i];
            ++i;
        }
    }
    return out;
}

// Turns undelimited digits into a date text by trying two readings and keeping the first that is a
// valid date. "20240315" is read as "2024/03/15". "03152024" first gives "0315/20/24", which has
// no such month, and then "2024/03/15". The result is not in one fixed format; SetData passes it
// through formatted() afterwards.
std::string CompleteDateDigits(const std::string& text)
{
    try {
        // Text with separators is parsed directly and, if it is a date, written as MM/DD/YYYY.
        if (!isDigits(text)) {
            const std::optional<DateValue> date = DateValue::parse(text);
            return date ? formatDateText(text, "MM/DD/YYYY") : text;
        }
        std::string first;
        // Six digits are split into pairs in the order given. Lengths other than 6 that are below
        // 8 build no candidate and come back unchanged; beyond eight digits the rest is ignored.
        if (text.size() == 6) {
            first = text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2);
        } else if (text.size() >= 8) {
            first = text.substr(0, 4) + "/" + text.substr(4, 2) + "/" + text.substr(6, 2);
        }
        if (!first.empty() && isDateText(first)) {
            return first;
        }
        // The second reading takes the year from the end: the last pair of six digits, or digits
        // five to eight of a longer text, goes to the front.
        std::string second;
        if (text.size() == 6) {
            second = text.substr(4, 2) + "/" + text.substr(0, 2) + "/" + text.substr(2, 2);
        } else if (text.size() >= 8) {
            second = text.substr(4, 4) + "/" + text.substr(0, 2) + "/" + text.substr(2, 2);
        }
        return !second.empty() && isDateText(second) ? second : text;
    } catch (const std::exception&) {
        return text;
    }
}

// Converts by cutting fixed positions out of the text, without checking that the parts form a real
// date. The separators in the text are skipped, not compared with the format.
std::string ConvertDateText(const std::string& text, const std::string& inputFormat, const std::string& outputFormat)
{
    if (text.empty()) {
        return {};
    }
    // A leading "X" stands for the whole value, whatever follows it.
    if (text.front() == 'X') {
        return "X";
    }
    std::string format = inputFormat;
    // For these two formats the length of the text decides between them: 8 characters mean a
    // two-digit year, 10 a four-digit one. Other lengths keep the format passed in.
    if (format == "mm/dd/yy" || format == "mm/dd/yyyy") {
        format = text.size() == 8 ? "mm/dd/yy" : text.size() == 10 ? "mm/dd/yyyy" : format;
    }
    // Positions count from 1. A start beyond the end gives an empty part, where substr would
    // throw.
    auto at = [&](std::size_t from, std::size_t length) {
        return from - 1 < text.size() ? text.substr(from - 1, length) : std::string();
    };
    std::string century;
    std::string year;
    std::string month;
    std::string day;
    const std::string f = upper(format);
    if (f == "YYYYMMDD") {
        century = at(1, 2), year = at(3, 2), month = at(5, 2), day = at(7, 2);
    } else if (f == "MM/DD/YY") {
        // This format brings no century of its own and gets "19": "03/05/98" written as mm/dd/yyyy
        // is "03/05/1998".
        month = at(1, 2), day = at(4, 2), year = at(7, 2), century = "19";
    } else if (f == "MM/DD/YYYY") {
        month = at(1, 2), day = at(4, 2), century = at(7, 2), year = at(9, 2);
    } else if (f == "YY/MM/DD") {
        year = at(1, 2), month = at(4, 2), day = at(7, 2);
    } else if (f == "YYYY/MM/DD") {
        century = at(1, 2), year = at(3, 2), month = at(6, 2), day = at(9, 2);
    } else if (f == "DD-MMM-YY" || f == "DD-MMM-YYYY") {
        day = at(1, 2), month = at(4, 3);
        if (f == "DD-MMM-YY") {
            year = at(8, 2);
        } else {
            century = at(8, 2), year = at(10, 2);
        }
    }
    static const char* const names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Replaces a month name by its number, so "05-Mar-1998" has month "03". A month already in
    // digits matches no name and stays.
    for (int m = 0; m < 12; ++m) {
        if (upper(month) == names[m]) {
            month = twoDigits(m + 1);
        }
    }
    // Two output formats are known; another one gives an empty result.
    const std::string out = upper(outputFormat);
    if (out == "MM/DD/YY") {
        return month + "/" + day + "/" + year;
    }
    if (out == "MM/DD/YYYY") {
        return month + "/" + day + "/" + century + year;
    }
    return {};
}

// Replaces each separator by one blank, so the length and the positions of the digits stay:
// "03/05/1998" becomes "03 05 1998".
std::string BlankDateSeparators(const std::string& text, const std::string& utdCharacter)
{
    // Text made up of the UTD character is kept, since that character may itself be one of the
    // separators, for instance "-".
    if (!utdCharacter.empty() && !text.empty() &&
        std::all_of(text.begin(), text.end(), [&](char c) { return c == utdCharacter[0]; })) {
        return text;
    }
    std::string blanked = text;
    for (char& c : blanked) {
        if (c == '/' || c == ':' || c == ',' || c == '-' || c == '.') {
            c = ' ';
        }
    }
    return blanked;
}

// Joins the options' texts into the one stored value that SplitOptionTexts takes apart again.
// Options A and B with the texts "x" and "" give "<<<A\r\nx\r\n<<<B\r\n\r\n<<<". When all texts
// are blank the result is empty, so that bare captions do not pass for an entry.
std::string clsSuperObject::textsPerOption() const
{
    std::string built;
    bool any = false;
    for (std::int16_t i = 0; i < optionCount_; ++i) {
        const auto option = static_cast<std::size_t>(i);
        // optionTexts_ may hold fewer entries than there are options; a missing one counts as
        // empty.
        const std::string text = option < optionTexts_.size() ? optionTexts_[option] : std::string();
        any = any || !trimBlanks(text).empty();
        built += "<<<" + captions_[option] + "\r\n" + text + "\r\n";
    }
    return any ? built + "<<<" : std::string();
}

// The reverse of textsPerOption. Sections are assigned by their order, and the caption after each
// "<<<" is skipped without being compared, so the order of the options must match the one the
// value was built with.
void clsSuperObject::SplitOptionTexts(const std::string& value)
{
    // One entry more than there are options, the same size setData uses when it clears the texts.
    optionTexts_.resize(static_cast<std::size_t>(std::max<std::int16_t>(optionCount_, 0)) + 1);
    std::size_t section = 0;
    std::size_t at = value.find("<<<");
    while (at != std::string::npos && section < optionTexts_.size()) {
        const std::size_t lineEnd = value.find("\r\n", at);
        if (lineEnd == std::string::npos) {
            break;
        }
        const std::size_t start = lineEnd + 2;
        // A text ends at a line break followed by "<<<", so line breaks inside it are kept. An
        // empty text has that mark right at start and gives length 0.
        const std::size_t end = value.find("\r\n<<<", start);
        optionTexts_[section++] = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Steps over the line break and lands on the next "<<<".
        at = end == std::string::npos ? std::string::npos : end + 2;
        if (at != std::string::npos && value.compare(at, 3, "<<<") == 0 && value.find("\r\n", at) == std::string::npos) {
            break; // the closing mark
        }
    }
}

// More than a test: for an ICD-9 code it also completes value_, so callers that read the value
// should do so after this call. It judges the form of the value, while checkFailure applies the
// format's limits. Empty and UTD values pass, and so does a value whose check throws.
bool clsSuperObject::IsValueValid()
{
    try {
        const std::string utd = utdCharacter();
        if (value_.empty() || isUtdValue(edittype_, value_, utd)) {
            return true;
        }
        switch (edittype_) {
        case ICD9Code: {
            std::string code = trimBlanks(value_);
            // A code that already has its point is accepted after trimming.
            if (code.find('.') != std::string::npos) {
                value_ = code;
                return true;
            }
            // Codes starting with "E" have four characters before the point, others three: "E8490"
            // becomes "E849.0", "25000" becomes "250.00" and "042" becomes "042.". A code shorter
            // than that is refused.
            const std::size_t point = !code.empty() && code.front() == 'E' ? 4 : 3;
            if (code.size() < point) {
                return false;
            }
            code = code.size() == point ? code + "." : code.substr(0, point) + "." + code.substr(point);
            value_ = code;
            return true;
        }
        case Number:
        case UnitsNumber: {
            // A minus is accepted as the first character only. This refuses "1-2", and also
            // "1e-5", which isNumeric alone would read.
            const std::size_t minus = value_.find('-');
            if (minus != std::string::npos && minus > 0) {
                return false;
            }
            std::string number = value_;
            if (edittype_ == UnitsNumber && !number.empty() && number.back() == 'U') {
                number.pop_back();
            }
            // Text that is not numeric is refused only while entered_ holds something.
            if (!isNumeric(number) && !entered_.empty()) {
                return false;
            }
            // The comparison with the field's codes below is for Number alone.
            if (edittype_ == UnitsNumber) {
                return true;
            }
            // The first -999 means that no key was typed, so the whole value must equal one of the
            // codes, if the field has codes.
            return allowed_values(-999, value_, -999);
        }
        case Time:
        case Date: {
            // The text must fill the field: with a length of 10, "3/5/2024" is refused for its 8
            // characters.
            if (static_cast<long>(value_.size()) != nFieldLen) {
                return false;
            }
            // These keywords admit a date with blank parts, which isDateText would turn down.
            const bool partial = hasKeyword("YEAROK") || hasKeyword("MONTHYEAROK");
            if (edittype_ == Time || isDateText(value_) || !partial) {
                if (!isDateText(value_) && !entered_.empty()) {
                    return false;
                }
            } else {
                // The parts are taken from fixed places, month at 0, day at 3 and year from 6,
                // with blanks for what was not filled in. "03/  /2024" gives month "03", a blank
                // day and year "2024", which MONTHYEAROK accepts.
                const std::string month = value_.substr(0, 2);
                const std::string day = value_.size() > 4 ? value_.substr(3, 2) : std::string();
                const std::string year = value_.size() > 6 ? value_.substr(6) : std::string();
                const bool yearOk = hasKeyword("YEAROK");
                const bool monthYearOk = hasKeyword("MONTHYEAROK");
                // A partial date needs a complete year and a blank day. A filled day means a full
                // date was meant, and that has already failed as one.
                if (year.find(' ') != std::string::npos || !trimBlanks(day).empty()) {
                    return false;
                }
                if (!trimBlanks(month).empty()) {
                    if (!isDigits(month) || std::stoi(month) < 1 || std::stoi(month) > 12) {
                        return false;
                    }
                    // YEAROK by itself allows the year alone, so a month is refused.
                    if (yearOk && !monthYearOk) {
                        return false;
                    }
                } else if (monthYearOk && tag.rfind("YEAROK", 0) != 0 && tag.find(";YEAROK;") == std::string::npos) {
                    // A year alone needs YEAROK as a keyword of its own. The tag is searched
                    // directly because the same letters also end MONTHYEAROK.
                    return false;
                }
            }
            // Refuses a text that starts with the year, such as "24/03/15", even where it counts
            // as a date. A blank month of a partial date is not digits and gets through.
            if (edittype_ == Date && isDigits(value_.substr(0, 2)) && std::stoi(value_.substr(0, 2)) > 12) {
                return false;
            }
            return true;
        }
        case DateTime: {
            const std::string trimmed = trimBlanks(value_);
            // A blank must separate the date from the time, and the full field length is required.
            if (trimmed.find(' ') == std::string::npos || static_cast<long>(value_.size()) != nFieldLen) {
                return false;
            }
            // Once the controls exist, the box shown must be filled to the length of its mask as
            // well.
            if (loaded_ && edittype_ == DateTime) {
                const ui::MaskedEdit& box = host_->controls().MaskBox[nFirstIndex];
                if (box.text().size() != box.mask().size()) {
                    return false;
                }
            }
            // A length of 19, as in "03/05/2024 14:07:00", has a ten-character date in front;
            // other lengths are read with an eight-character one.
            const std::string datePart = value_.substr(0, nFieldLen == 19 ? 10 : 8);
            if (!isDateText(datePart) && !entered_.empty()) {
                return false;
            }
            return !(isDigits(value_.substr(0, 2)) && std::stoi(value_.substr(0, 2)) > 12);
        }
        case MultiNumber:
            // Blank numbers are allowed, so some boxes may stay empty; a filled one must be
            // numeric.
            for (const std::string& part : listItems(value_)) {
                if (!trimBlanks(part).empty() && !isNumeric(part)) {
                    return false;
                }
            }
            return true;
        default:
            return true;
        }
    } catch (const std::exception&) {
        return true;
    }
}

// Serves two callers' needs. With a character code it tells whether that key may be typed, and the
// text so far must be the beginning of a code. With -999 it judges a finished value, which must
// equal a code. For the codes "10" and "12", typing "1" passes and then "3" does not, while "1" as
// a finished value fails.
bool clsSuperObject::allowed_values(std::int16_t lockeyascii, const std::string& loctext, std::int16_t selected_length)
{
    try {
        const std::string key = lockeyascii == -999 ? std::string() : std::string(1, static_cast<char>(lockeyascii));
        // When the selection spans the field's length the key replaces the text, so the old text
        // drops out of the candidate.
        const std::string current = selected_length == nFieldLen ? std::string() : loctext;
        const std::string candidate = upper(current + key);
        // Backspace (8), the UTD character and "?" pass whatever the codes are.
        if (lockeyascii == 8 || candidate == upper(utdCharacter()) || candidate == "?") {
            return true;
        }
        // Under a format that ends in its point, such as "##.", a typed point is refused.
        if (key == "." && !fieldformat_.empty() && fieldformat_.back() == '.') {
            return false;
        }
        if (codes_.empty() || optionCount_ <= 0) {
            return true; // a field without codes takes what it is given
        }
        for (std::int16_t i = 0; i < optionCount_; ++i) {
            const std::string code = upper(codes_[static_cast<std::size_t>(i)]);
            if (lockeyascii != -999 ? code.rfind(candidate, 0) == 0 : code == upper(current)) {
                return true;
            }
        }
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

// Looks for the code together with its semicolon, which is why the list ends with one too. The
// comparison is case-sensitive and expects upper case.
bool clsSuperObject::IsState(const std::string& locstate) const
{
    static const std::string states = "AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;MS;"
                                      "MO;MT;NE;NV;NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;"
                                      "WI;WY;VI;";
    return states.find(locstate + ";") != std::string::npos;
}

// The value in the form that is written and handed to the rules. Numbers and times that do not
// pass IsValueValid read as empty. It is not const because that check can complete value_ and the
// text-per-option kinds set entered_ here.
std::string clsSuperObject::data()
{
    try {
        switch (edittype_) {
        case Number:
        case UnitsNumber:
        case MultiNumber:
        case Time:
        case DateTime:
            return IsValueValid() ? trimBlanks(value_) : std::string();
        case Date:
            // Not trimmed, unlike the kinds above: in a partial date the blanks hold the places of
            // the missing month or day.
            return IsValueValid() ? value_ : std::string();
        case Text:
            return value_;
        case TextPerOption:
        case TextPerOption35:
        case TextPerOption37: {
            const std::string built = textsPerOption();
            // SetColor calls data() before it looks at entered_, so this mark makes a field with
            // texts count as entered.
            if (!built.empty()) {
                entered_ = "X";
            }
            return built;
        }
        default:
            return trimBlanks(value_);
        }
    } catch (const std::exception&) {
        return {};
    }
}

// Assigns a value and carries it through in order: remember it, show it, colour the label, run the
// enable and disable rules, store it. With Status at 3 it stops after remembering.
void clsSuperObject::setData(const std::string& value)
{
    try {
        // Compared before value_ is overwritten, since the rules further down run for a real
        // change only.
        const bool differed = value != value_;
        value_ = value;
        entered_ = value;
        if (Status == 0) {
            HasChanged = true;
        }
        if (edittype_ == TextPerOption || edittype_ == TextPerOption35 || edittype_ == TextPerOption37) {
            if (!value.empty()) {
                SplitOptionTexts(value);
            } else {
                // Splitting an empty value would find no sections and leave the old texts
                // standing, so they are cleared explicitly.
                optionTexts_.assign(static_cast<std::size_t>(std::max<std::int16_t>(optionCount_, 0)) + 1, std::string());
            }
        }
        // SetData sets Status to 3 while it fills the controls. An assignment made meanwhile ends
        // here, so showing a value does not start another round of showing and storing.
        if (Status == 3 || host_ == nullptr) {
            return;
        }
        if (loaded_) {
            SetData(value);
            SetColor();
        }
        if (!SaveDataToDb) {
            return;
        }
        // The rules get a value that holds; storeValue below repeats the check itself and is
        // reached for an unchanged value too.
        if (differed && IsValueValid()) {
            host_->valueChangedRules(fieldname_, data());
        }
        storeValue();
    } catch (const std::exception&) {
        // The assignment ends where it failed.
    }
}

// The value as text for reading: the caption of the chosen code for PickOne, the value itself for
// the simple kinds, and for the rest a fixed text of the edit type.
std::string clsSuperObject::TextData()
{
    try {
        const std::string value = data();
        if (value.empty()) {
            return {};
        }
        switch (edittype_) {
        case PickOne:
            for (std::int16_t i = 0; i < optionCount_; ++i) {
                // codes_ may be shorter than the number of options, so its size is tested before
                // the comparison.
                if (static_cast<std::size_t>(i) < codes_.size() && codes_[static_cast<std::size_t>(i)] == value_) {
                    return captions_[static_cast<std::size_t>(i)];
                }
            }
            return {};
        case ICD9Code:
        case Number:
        case Time:
        case Date:
        case DateTime:
        case UnitsNumber:
        case Text:
            return value_;
        default: {
            // An edit type without an entry, or with no text in it, gives an empty result.
            const std::optional<EditTypeInfo> info = editTypeInfo(edittype_);
            return info && info->textData != nullptr ? std::string(info->textData) : std::string();
        }
        }
    } catch (const std::exception&) {
        return {};
    }
}

std::string clsSuperObject::formatted(const std::string& value) const
{
    return formatDateText(value, fieldformat_);
}

// Shows a value in the field's controls and does not write it to the case. Nothing happens before
// the controls are loaded. Some kinds touch the object too: showUnits rewrites value_ with what
// the boxes hold, and the text-per-option and picture kinds reset entered_.
void clsSuperObject::SetData(const std::string& cString)
{
    if (!loaded_) {
        return;
    }
    // Kept so that the earlier state returns at the end. With 3 in place, setData neither shows
    // nor stores.
    const std::int16_t status = Status;
    Status = 3;
    try {
        FieldControlArrays& a = host_->controls();
        const ModuleOptions& options = host_->options();
        const std::string utd = options.UTDCharacter;
        // A field length of 0 or less means no limit.
        const auto firstChars = [this](const std::string& text) {
            return nFieldLen > 0 ? text.substr(0, static_cast<std::size_t>(nFieldLen)) : text;
        };
        const bool empty = cString.empty();
        switch (edittype_) {
        case PickOne: {
            const OptionKind kind = optionKind(edittype_);
            // Stays -1 for an empty value and for a code the field does not have. The branches
            // below tell the two apart: empty clears the control, an unknown code leaves it as it
            // was.
            int found = -1;
            for (std::int16_t i = 0; i < optionCount_ && !empty; ++i) {
                if (static_cast<std::size_t>(i) < codes_.size() && codes_[static_cast<std::size_t>(i)] == cString) {
                    found = i;
                    break;
                }
            }
            if (kind == OptionKind::DropDown) {
                if (empty || found >= 0) {
                    a.Combo1[nListBoxIndex].setCurrentIndex(found);
                }
            } else if (kind == OptionKind::List) {
                if (empty || found >= 0) {
                    a.SListBox[nListBoxIndex].setCurrentRow(found);
                    // Row -1 leaves no current row; the highlighting is removed separately.
                    if (found < 0) {
                        a.SListBox[nListBoxIndex].clearSelection();
                    }
                }
            } else if (kind == OptionKind::CheckBoxes) {
                // Option i sits at nFirstIndex + i: with nFirstIndex 5 and found 2, box 7 is
                // checked and the others are unchecked.
                for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
                    if (empty) {
                        a.CheckBox[index].setCheckState(Qt::Unchecked);
                    } else if (found >= 0) {
                        a.CheckBox[index].setCheckState(index - nFirstIndex == found ? Qt::Checked : Qt::Unchecked);
                    }
                }
            } else if (empty || found >= 0) {
                for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
                    ui::WrappedRadioButton& radio = a.Radio[index];
                    // Qt does not let the checked button of an auto-exclusive group be unchecked,
                    // so exclusivity is off while the state is set. Without this an empty value
                    // could not clear the radios.
                    radio.setAutoExclusive(false);
                    radio.setChecked(!empty && index - nFirstIndex == found);
                    radio.setAutoExclusive(true);
                }
            }
            break;
        }
        case CheckList:
            showCheckList(cString);
            break;
        case ICD9Code: {
            ui::MaskedEdit& box = a.MaskBox[nFirstIndex];
            // An empty value or the UTD character is shown bare; a real code appears in brackets
            // with its description after it.
            if (empty || cString == utd) {
                box.setText(shell::toQt(cString));
            } else {
                // The first caption of an ICD-9 field is passed as the kind of code to look up.
                const std::string kind = captions_.empty() ? std::string() : captions_.front();
                box.setText(shell::toQt("(" + cString + ") " + host_->codeDescription(cString, kind)));
            }
            break;
        }
        case Number:
            if (usecombobox) {
                a.Combo[nFirstIndex].setEditText(shell::toQt(firstChars(cString)));
            } else {
                a.MaskBox[nFirstIndex].setText(shell::toQt(firstChars(cString)));
            }
            break;
        case Time:
        case DateTime:
            a.MaskBox[nFirstIndex].setText(shell::toQt(empty ? cString : formatted(cString)));
            break;
        case Date: {
            std::string shown = cString;
            if (!empty) {
                // A date without slashes goes through CompleteDateDigits first and is then put
                // into the field's format.
                shown = formatted(cString.find('/') == std::string::npos ? CompleteDateDigits(cString) : cString);
            }
            a.MaskBox[nFirstIndex].setText(shell::toQt(shown));
            break;
        }
        case UnitsNumber:
            showUnits(cString);
            break;
        case Text:
            a.MaskBox[nFirstIndex].setText(shell::toQt(firstChars(cString)));
            break;
        case ImportText:
        case CodeList:
            a.TextBox[nFirstIndex].setPlainText(shell::toQt(cString));
            break;
        case MultiNumber: {
            // The numbers go to the boxes in order. A UTD value puts the UTD character into each
            // box, and boxes beyond the end of the list are emptied.
            const std::vector<std::string> numbers = listItems(cString);
            for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
                const auto n = static_cast<std::size_t>(index - nFirstIndex);
                std::string shown;
                if (!empty && isUtdValue(edittype_, cString, utd)) {
                    shown = utd;
                } else if (n < numbers.size()) {
                    shown = numbers[n];
                }
                a.MaskBox[index].setText(shell::toQt(shown));
            }
            break;
        }
        case TextPerOption:
        case TextPerOption35:
        case TextPerOption37:
            // No option is selected and the text box is emptied; the texts go to optionTexts_, not
            // to the screen.
            a.SListBox[nListBoxIndex].setCurrentRow(-1);
            a.SListBox[nListBoxIndex].clearSelection();
            a.TextBox[nFirstIndex].clear();
            entered_ = value_;
            if (!empty) {
                SplitOptionTexts(value_);
            }
            break;
        case Picture:
            a.SListBox[nListBoxIndex].setCurrentRow(-1);
            a.SListBox[nListBoxIndex].clearSelection();
            entered_ = value_;
            break;
        case ExternalList:
            showExternalList(cString);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // What was shown so far stays.
    }
    // Outside the try, so the state also returns after a failure; left at 3, later assignments
    // would no longer be stored.
    Status = status;
}

// Reads one character per option, with the first character belonging to the last option and the
// rest following from the first option on. For four options "0101" leaves the last unselected and
// marks the first and the third.
void clsSuperObject::showCheckList(const std::string& value)
{
    FieldControlArrays& a = host_->controls();
    if (optionKind(CheckList) == OptionKind::List) {
        QListWidget& list = a.MListBox[nListBoxIndex];
        list.clearSelection();
        if (value.empty() || list.count() == 0) {
            return;
        }
        list.item(list.count() - 1)->setSelected(value[0] == '1');
        for (std::size_t i = 1; i < value.size() && i < 100; ++i) {
            // Character i belongs to row i - 1. Requiring i to be below the row count keeps a long
            // value from overwriting the last row, which was set from character 0.
            if (QListWidgetItem* item = list.item(static_cast<int>(i) - 1); item != nullptr && static_cast<int>(i) < list.count()) {
                item->setSelected(value[i] == '1');
            }
        }
        return;
    }
    // Check boxes know a third state, "-", shown as partially checked; in the list form above it
    // counts as not selected.
    auto state = [](char c) { return c == '1' ? Qt::Checked : c == '-' ? Qt::PartiallyChecked : Qt::Unchecked; };
    // Cleared first, so an empty value leaves the boxes unchecked.
    for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
        a.CheckBox[index].setCheckState(Qt::Unchecked);
    }
    if (value.empty() || optionCount_ <= 0) {
        return;
    }
    a.CheckBox[nLastIndex].setCheckState(state(value[0]));
    for (int index = nFirstIndex; index < nLastIndex; ++index) {
        const auto n = static_cast<std::size_t>(index - nFirstIndex) + 1;
        // A value shorter than the options leaves the remaining boxes unchecked.
        a.CheckBox[index].setCheckState(n < value.size() ? state(value[n]) : Qt::Unchecked);
    }
}

// Shows one number in several units, a box for each. A plain number is in the first unit and is
// converted for the others. A closing "U" marks one that is not: "12U" goes to the last box when
// the first caption is a unit, and to the first box when that caption is "UTD". Except in that
// last-box case, value_ is set again from what the boxes hold.
void clsSuperObject::showUnits(const std::string& value)
{
    FieldControlArrays& a = host_->controls();
    if (optionCount_ <= 0 || nLastIndex < nFirstIndex) {
        return;
    }
    const std::string utd = utdCharacter();
    const auto firstChars = [this](const std::string& text) {
        return nFieldLen > 0 ? text.substr(0, static_cast<std::size_t>(nFieldLen)) : text;
    };
    ui::MaskedEdit& first = a.MaskBox[nFirstIndex];
    // The number is put into the first box and read back, so the conversions start from what the
    // mask accepted.
    first.setText(shell::toQt(firstChars(value)));
    const std::string firstText = trimBlanks(first.enteredText().toStdString());
    const bool firstIsUtd = captions_.front() == "UTD";
    auto unitOf = [&](int index) { return captions_[static_cast<std::size_t>(index - nFirstIndex)]; };
    if (!firstIsUtd && !firstText.empty()) {
        // There is nothing to convert from here: the boxes before the last get the UTD character,
        // and the last gets the number without its "U".
        if (value.find('U') != std::string::npos) {
            for (int index = nFirstIndex; index < nLastIndex; ++index) {
                a.MaskBox[index].setText(shell::toQt(utd));
            }
            a.MaskBox[nLastIndex].setText(shell::toQt(value.substr(0, value.size() - 1)));
            return;
        }
        for (int index = nFirstIndex + 1; index <= nLastIndex; ++index) {
            std::string shown;
            // A box captioned "UTD" has no unit to convert to and gets the UTD character.
            if (unitOf(index) == "UTD") {
                shown = utd;
            } else {
                shown = trimBlanks(host_->convertUnits(ConvertGroup, captions_.front(), unitOf(index), nFieldLen,
                                                       firstText, fieldformat_));
                shown = firstChars(shown);
            }
            a.MaskBox[index].setText(shell::toQt(shown));
        }
        // Keeps value_ equal to the first box, which may hold less than was passed in when the
        // field length cut it.
        value_ = firstText;
    } else if (!firstIsUtd) {
        // Without a number in the first box the others are emptied as well, so no converted number
        // from an earlier value stays.
        for (int index = nFirstIndex; index <= nLastIndex; ++index) {
            a.MaskBox[index].setText(QString());
        }
        value_.clear();
    } else {
        // The empty case is tested first because size() - 1 would wrap around. "12U" shows as "12"
        // here and is put together as "12U" again below.
        const std::string number = value.empty() ? value : value.substr(0, value.size() - 1);
        first.setText(shell::toQt(number));
        for (int index = nFirstIndex + 1; index <= nLastIndex; ++index) {
            a.MaskBox[index].setText(shell::toQt(utd));
        }
        const std::string shown = trimBlanks(first.enteredText().toStdString());
        value_ = shown.empty() ? std::string() : shown + "U";
    }
}

// Turns the stored codes into display texts through the external table and selects the rows with
// those texts. Rows are matched by text, ignoring case and outer blanks, so rows that read the
// same are selected together. Without an open table the list is left with nothing selected.
void clsSuperObject::showExternalList(const std::string& value)
{
    FieldControlArrays& a = host_->controls();
    QListWidget& list = a.MListBox[nListBoxIndex];
    list.clearSelection();
    const bool noUtd = hasKeyword("NOUTD;");
    if (value.empty() || !external_ || !external_->rows.isOpen()) {
        return;
    }
    if (!noUtd && isUtdValue(edittype_, value, utdCharacter())) {
        // Unless NOUTD is set, row 0 is the UTD entry.
        if (list.count() > 0) {
            list.item(0)->setSelected(true);
        }
        return;
    }
    // Codes no longer in the table are left as stored and shown unselected: displaying a value
    // never writes it.
    ExternalTable& external = *external_;
    std::set<std::string> shown;
    for (const std::string& part : listItems(value)) {
        try {
            if (external.parentVariable.empty()) {
                // Seek looks a code up through the current index, so the index is set first. With
                // a parent variable the rows are searched by a criterion instead, and the code
                // goes in as a parameter, so quotes within it do no harm.
                external.rows.setIndex(external.codeColumn);
                external.rows.Seek("=", dao::Variant(part));
            } else {
                external.rows.FindFirst("\"" + external.codeColumn + "\" = ?", {dao::Variant(part)});
            }
            if (!external.rows.NoMatch()) {
                shown.insert(upper(trimBlanks(external.rows.Fields(external.displayColumn).Value().toString())));
            }
        } catch (const std::exception&) {
            // A code that cannot be looked up is not shown.
        }
    }
    // Starts after the UTD entry where there is one, so a code's text cannot select it.
    for (int row = noUtd ? 0 : 1; row < list.count(); ++row) {
        list.item(row)->setSelected(shown.contains(upper(trimBlanks(list.item(row)->text().toStdString()))));
    }
}

// Colours the label by the first state that applies: read-only, entered, mandatory, not entered.
// setData calls it after showing a value and Lostfocus before its checks.
void clsSuperObject::SetColor()
{
    if (!loaded_ || edittype_ == Heading) {
        return;
    }
    try {
        const ModuleOptions& options = host_->options();
        bool entered = true;
        try {
            // These two kinds are judged by the rows of their own table, since their entries are
            // not in value_.
            if (edittype_ == MedicationList || edittype_ == Grid) {
                entered = host_->caseHasRows(host_->storageTable(fieldname_));
            } else {
                // data() stands first on purpose: for the text-per-option kinds it sets entered_,
                // which the second half reads.
                entered = !trimBlanks(data()).empty() && !trimBlanks(entered_).empty();
            }
        } catch (const std::exception&) {
            entered = true;
        }
        std::int32_t colour = 0;
        for (const auto& [applies, option] : {std::pair{readonly, options.ColorReadOnly},
                                              std::pair{entered, options.ColorEntered},
                                              std::pair{mandatory, options.ColorMandatory},
                                              std::pair{true, options.ColorNotEntered}}) {
            // A colour of 0 counts as not set and the next state is tried: a read-only, empty,
            // mandatory field with no read-only colour gets the mandatory one.
            if (applies && option != 0) {
                colour = option;
                break;
            }
        }
        if (colour == 0) {
            return;
        }
        QLabel& label = host_->controls().Label[nLabelIndex];
        // A copy of the palette with the text colour changed, so the label's other colours stay.
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, ui::windowsColour(colour));
        label.setPalette(palette);
    } catch (const std::exception&) {
        // The label keeps its colour.
    }
}

} // namespace dictionary
