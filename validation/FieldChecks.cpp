#include "validation/FieldChecks.h"

#include "validation/CalendarDate.h"
#include "validation/CheckResults.h"
#include "validation/DecimalText.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordText.h"

#include <optional>
#include <string>

namespace validation {

namespace pa = platform::automation;

using text::containsUpper;
using text::trim;

bool IsAllDashes(std::string_view s) noexcept
{
    for (char c : s) {
        if (c != '-') {
            return false;
        }
    }
    return true;
}

bool HasNoLowerCase(std::string_view s) noexcept
{
    for (char c : s) {
        if (c >= 'a' && c <= 'z') {
            return false;
        }
    }
    return true;
}

bool IsLeftJustified(std::string_view s) noexcept
{
    return text::isBlankText(s) || s.front() != ' ';
}

bool IsAlphanumeric(std::string_view s, std::string_view option) noexcept
{
    const bool blankAllowed = option == "SPACE";
    for (char c : s) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || text::isDigit(c) || c == '_' ||
                             (blankAllowed && c == ' ');
        if (!allowed) {
            return false;
        }
    }
    return true;
}

bool IsValidICD9Format(std::string_view s) noexcept
{
    if (s.size() != 7) {
        return false;
    }
    const auto digit = [](char c) { return text::isDigit(c); };
    if (s[0] != ' ' && s[0] != 'E') {
        return false;
    }
    if (!digit(s[1]) && !(s[1] == 'V' && s[0] == ' ')) {
        return false;
    }
    if (!digit(s[2]) || !digit(s[3]) || s[4] != '.') {
        return false;
    }
    if (s[5] == ' ') {
        return s[6] == ' ';
    }
    return digit(s[5]) && (digit(s[6]) || s[6] == ' ');
}

bool IsValidStateCode(std::string_view s) noexcept
{
    static constexpr std::string_view codes =
        ";AA;AE;AP;FM;MH;PW;GU;MP;AS;AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;"
        "MS;MO;MT;NE;NV;NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;";
    try {
        // The list is searched for the text followed by ";".
        return codes.find(std::string(s) + ";") != std::string_view::npos;
    } catch (...) {
        return false;
    }
}

void MarkSkippedFields(LayoutView& layout, std::string_view, bool AdmCompOnAsmt) noexcept
{
    try {
        clsTARVOVar* recId = layout.find("REC_ID");
        clsTARVOVar* lineFeed = layout.find("LN_FD");
        if (recId == nullptr || lineFeed == nullptr) {
            return;
        }
        const bool inactivation = trim(recId->data) == "X2";
        if (!inactivation && AdmCompOnAsmt) {
            return;
        }
        for (std::int32_t p = recId->ExportOrder; p <= lineFeed->ExportOrder; ++p) {
            try {
                clsTARVOVar& item = layout.at(p);
                if (inactivation && item.status_x == "I") {
                    item.skipme = "Y";
                } else if (!inactivation && item.status_adm == "I") {
                    item.skipme = "A";
                }
            } catch (...) {
                // A position the layout does not have is passed over.
            }
        }
    } catch (...) {
        // Marking never fails its caller.
    }
}

void MarkSkippedFields(const std::shared_ptr<pa::Collection>& layout, std::string_view record,
                       bool AdmCompOnAsmt) noexcept
{
    try {
        LayoutView view(layout);
        MarkSkippedFields(view, record, AdmCompOnAsmt);
    } catch (...) {
        // Marking never fails its caller.
    }
}

namespace {

constexpr std::string_view RequiredMessage = "A value is required for this field.";
constexpr std::string_view ShouldBeBlankMessage = "The value is out of range; the field should be blank.";
constexpr std::string_view DashMessage = "The '-' (UTD) character is not allowed for this field.";
constexpr std::string_view UpperCaseMessage = "The value is required to be upper case.";
constexpr std::string_view InvalidDateMessage = "The value is not a valid date.";
constexpr std::string_view NotNumericMessage = "The value is required to be numeric.";
constexpr std::string_view NumericRangeMessage = "The numeric value is out of range.";
constexpr std::string_view LeadingZerosMessage = "The numeric value must contain leading zeros.";
constexpr std::string_view ICD9Message = "The value is not a valid ICD-9 code.";
constexpr std::string_view OutOfRangeMessage = "The value is out of range.";
constexpr std::string_view AlphanumericMessage = "The value must be alphanumeric.";
constexpr std::string_view LeftJustifiedMessage = "The value must be left justified.";
constexpr std::string_view NoChecklistValueMessage =
    "There are no values for the checklist; at least one option must be checked.'";
constexpr std::string_view NoneOfTheAboveMessage =
    "The value cannot be checked, since none of the above is also checked.";

// The message followed by a blank and the value in parentheses.
std::string withValue(std::string_view message, std::string_view value)
{
    std::string s;
    s.reserve(message.size() + value.size() + 3);
    s.append(message).append(" (").append(value).append(")");
    return s;
}

void addFieldFinding(pa::Collection& errors, std::int32_t position, const clsTARVOVar& item, std::string_view message)
{
    AddError(position, message, "ERROR", errors, item.location, item.form_desc);
}

bool isAllNines(std::string_view digits)
{
    for (char c : digits) {
        if (c != '9') {
            return false;
        }
    }
    return true;
}

// Negative, or above the number written as width nines.
bool outOfFieldRange(const text::DecimalNumber& n, std::int32_t width)
{
    if (n.negative && !n.isZero()) {
        return true;
    }
    const auto digits = static_cast<std::int64_t>(n.integerDigits.size());
    if (digits != width) {
        return digits > width;
    }
    return isAllNines(n.integerDigits) && !n.fractionDigits.empty();
}

// The value's canonical text with "0" in front up to the width.
std::string zeroFilledCanonical(const text::DecimalNumber& n, std::int32_t width)
{
    std::string canonical = n.canonical();
    const auto missing = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(canonical.size());
    if (missing > 0) {
        canonical.insert(0, static_cast<std::size_t>(missing), '0');
    }
    return canonical;
}

// Whether "," + value + "," occurs in "," + the upper-case range + ",".
bool isListed(std::string_view value, std::string_view range)
{
    const auto hayAt = [range](std::size_t i) { return i == 0 || i == range.size() + 1 ? ',' : text::upperChar(range[i - 1]); };
    const auto needleAt = [value](std::size_t i) { return i == 0 || i == value.size() + 1 ? ',' : value[i - 1]; };
    const std::size_t hay = range.size() + 2;
    const std::size_t needle = value.size() + 2;
    for (std::size_t start = 0; start + needle <= hay; ++start) {
        std::size_t i = 0;
        while (i < needle && hayAt(start + i) == needleAt(i)) {
            ++i;
        }
        if (i == needle) {
            return true;
        }
    }
    return false;
}

// The field's text: its data cut to its width, or blanks for no data.
std::string_view fieldText(const clsTARVOVar& item, std::string& blanks)
{
    const auto width = static_cast<std::size_t>(item.length < 0 ? 0 : item.length);
    if (!item.data.empty()) {
        return text::left(item.data, width);
    }
    if (blanks.size() < width) {
        blanks.assign(width, ' ');
    }
    return std::string_view(blanks).substr(0, width);
}

bool isExtraData(std::string_view fieldname)
{
    return containsUpper(fieldname, "OSTREL_OTH") || text::isFieldNamed(fieldname, "FILLER_END");
}

// The date checks of a DATE field (the text stored as YYYYMMDD).
void checkDate(pa::Collection& errors, std::int32_t position, const clsTARVOVar& item, std::string_view value)
{
    std::string rewritten = text::recordDateAsText(value);
    if (text::leadingDigitsValue(text::left(rewritten, 2)) > 12) {
        addFieldFinding(errors, position, item, withValue(InvalidDateMessage, rewritten));
        return;
    }
    if (text::mid(rewritten, 1, 2) == "  ") {
        rewritten.replace(0, 2, "01");
    }
    if (text::mid(rewritten, 4, 2) == "  ") {
        rewritten.replace(3, 2, "01");
    }
    if (!isValidDate(rewritten)) {
        addFieldFinding(errors, position, item, withValue(InvalidDateMessage, rewritten));
    }
}

void checkNumber(pa::Collection& errors, std::int32_t position, const clsTARVOVar& item, std::string_view value)
{
    const auto number = text::readDecimal(value);
    if (!number) {
        addFieldFinding(errors, position, item, withValue(NotNumericMessage, value));
        return;
    }
    if (outOfFieldRange(*number, item.length)) {
        addFieldFinding(errors, position, item, withValue(NumericRangeMessage, value));
    }
    if (zeroFilledCanonical(*number, item.length) != value) {
        addFieldFinding(errors, position, item, withValue(LeadingZerosMessage, value));
    }
}

} // namespace

void checkFieldValues(LayoutView& layout, pa::Collection& errors, bool IgnoreExtraData)
{
    std::string blanks;
    std::string collected; // the texts of the checklist group met so far
    clsTARVOVar* recId = nullptr;
    for (std::int32_t p = 1; p <= layout.count() - 2; ++p) {
        clsTARVOVar& item = layout.at(p);
        const std::string_view value = fieldText(item, blanks);
        if (recId == nullptr) {
            recId = &layout.item("REC_ID");
        }
        if (trim(recId->data) == "X2") {
            continue;
        }

        const auto width = static_cast<std::size_t>(item.length < 0 ? 0 : item.length);
        const bool empty = trim(value).empty() || text::isRunOf(value, '&', width) || text::isRunOf(value, '*', width);
        if (empty) {
            const bool skipped = item.skipme == "Y" || item.skipme == "A";
            const bool allowedEmpty = containsUpper(item.range, "SP") && item.skipme.empty();
            if (!skipped && !allowedEmpty) {
                addFieldFinding(errors, p, item, RequiredMessage);
            }
            continue;
        }

        const bool exempt = isExtraData(item.fieldname) || (IgnoreExtraData && text::isFieldNamed(item.fieldname, "CNT_FILLER"));
        if (exempt) {
            // no value checks
        } else if (item.skipme == "Y") {
            addFieldFinding(errors, p, item, withValue(ShouldBeBlankMessage, value));
        } else if (IsAllDashes(value)) {
            if (!text::contains(item.range, "-")) {
                addFieldFinding(errors, p, item, withValue(DashMessage, value));
            }
        } else {
            if (!HasNoLowerCase(value)) {
                addFieldFinding(errors, p, item, withValue(UpperCaseMessage, value));
            }
            const bool alphanumeric = containsUpper(item.range, "ALPHANUMERIC");
            if (trim(item.fld_type) == "DATE") {
                checkDate(errors, p, item, value);
            } else if (containsUpper(item.range, "NUMERIC") && !alphanumeric) {
                checkNumber(errors, p, item, value);
            } else if (containsUpper(item.range, "VALID") || containsUpper(item.range, "TEXT")) {
                if (containsUpper(item.range, "ICD-9") && !IsValidICD9Format(value)) {
                    addFieldFinding(errors, p, item, withValue(ICD9Message, value));
                }
            } else if (!alphanumeric) {
                if (!isListed(trim(value), trim(item.range))) {
                    addFieldFinding(errors, p, item, withValue(OutOfRangeMessage, trim(value)));
                }
            } else if (!IsAlphanumeric(trim(value), "SPACE")) {
                addFieldFinding(errors, p, item, withValue(AlphanumericMessage, value));
            } else if (!IsLeftJustified(value)) {
                addFieldFinding(errors, p, item, withValue(LeftJustifiedMessage, value));
            }
        }

        if (trim(item.fld_type) != "CHECKLIST") {
            continue;
        }
        collected.append(value);
        if (item.checklistcnt != 1) {
            continue;
        }
        const auto groupLength = static_cast<std::int32_t>(collected.size());
        if (value == "1" && groupLength >= 2) {
            if (!text::contains(item.location, "9")) {
                for (std::int32_t c = 1; c <= groupLength - 1; ++c) {
                    if (collected[static_cast<std::size_t>(c - 1)] == '1') {
                        const std::int32_t position = p - (groupLength - 1) + (c - 1);
                        const clsTARVOVar& checked = layout.at(position);
                        AddError(position, withValue(NoneOfTheAboveMessage, value), "ERROR", errors, checked.location,
                                 checked.form_desc);
                    }
                }
            }
        } else if (value == "0" && groupLength >= 2 && !text::contains(collected, "1") &&
                   !text::contains(item.range, "sp")) {
            addFieldFinding(errors, p, item, withValue(NoChecklistValueMessage, value));
        }
        collected.clear();
    }
}

void CheckFieldValues(LayoutView& layout, pa::Collection& errorSet, bool, bool IgnoreExtraData) noexcept
{
    try {
        checkFieldValues(layout, errorSet, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void CheckFieldValues(const std::shared_ptr<pa::Collection>& layout, pa::Collection& errorSet,
                      bool IgnoreValueShouldBeBlank, bool IgnoreExtraData) noexcept
{
    try {
        LayoutView view(layout);
        CheckFieldValues(view, errorSet, IgnoreValueShouldBeBlank, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

} // namespace validation
