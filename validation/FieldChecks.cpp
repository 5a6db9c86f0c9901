/*
 * Tests the fields of a record against the layout plan and appends a finding to the error set
 * where a value breaks a rule. CheckFieldValues calls checkFieldValues, which loads the item texts
 * into a RecordFields, and checkFields then walks the plan and hands a value to checkValue unless
 * a shortcut settles it. checkValue sorts out empty, exempt, marked and dashed values before it
 * runs the one value check the field's traits name. Passing values are remembered in the plan's
 * fields rather than in the call, so a later pass over the same plan can skip them. The inner
 * functions let failures propagate; the noexcept entry points catch them.
 */
#include "validation/FieldChecks.h"

#include "validation/CalendarDate.h"
#include "validation/CheckResults.h"
#include "validation/DecimalText.h"
#include "validation/LayoutPlan.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordText.h"

#include <cstdint>
#include <cstring>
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
    return !text::hasLowerCase(s);
}

bool IsLeftJustified(std::string_view s) noexcept
{
    // The blank test comes first because front() must not be called on an empty text.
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
    // The tests below index up to s[6], so another length has to be turned away first. The field
    // is read untrimmed: " 250.0 " fits, "250.0" does not.
    if (s.size() != 7) {
        return false;
    }
    const auto digit = [](char c) { return text::isDigit(c); };
    if (s[0] != ' ' && s[0] != 'E') {
        return false;
    }
    // A "V" is accepted here only behind a blank: " V10.1 " passes and "EV10.1 " fails.
    if (!digit(s[1]) && !(s[1] == 'V' && s[0] == ' ')) {
        return false;
    }
    if (!digit(s[2]) || !digit(s[3]) || s[4] != '.') {
        return false;
    }
    // Without a first decimal the second must be blank too: " 250.  " passes, " 250. 1" fails.
    if (s[5] == ' ') {
        return s[6] == ' ';
    }
    return digit(s[5]) && (digit(s[6]) || s[6] == ' ');
}

bool IsValidStateCode(std::string_view s) noexcept
{
    // The last code is closed by ";" like the others, which the search relies on. A code added at
    // the end needs its own ";" or it is never found.
    static constexpr std::string_view codes =
        ";AA;AE;AP;FM;MH;PW;GU;MP;AS;AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;"
        "MS;MO;MT;NE;NV;NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;";
    try {
        // The list is searched for the text followed by ";".
        return codes.find(std::string(s) + ";") != std::string_view::npos;
    } catch (...) {
        // Building the search text can run out of memory. Answering false keeps the exception
        // inside this noexcept function, where an escape would end the program.
        return false;
    }
}

void MarkSkippedFields(LayoutView& layout, std::string_view, bool AdmCompOnAsmt) noexcept
{
    try {
        const LayoutPlan& plan = layout.plan();
        if (!plan.marksSkips) {
            return;
        }
        const SkipMarks marks = skipMarksFor(plan, trim(layout.item("REC_ID").data), AdmCompOnAsmt);
        // A null position list means that this record type and AdmCompOnAsmt call for no marks, so
        // the items stay as they were.
        if (marks.positions == nullptr) {
            return;
        }
        const char* mark = marks.mark == RecordFields::Mark::Inactivation ? "Y" : "A";
        for (const std::int32_t p : *marks.positions) {
            layout.at(p).skipme = mark;
        }
    } catch (...) {
        // Marking never fails its caller.
    }
}

void MarkSkippedFields(const std::shared_ptr<pa::Collection>& layout, std::string_view record,
                       bool AdmCompOnAsmt) noexcept
{
    try {
        // The view is built inside this try because the inner call can only catch what happens
        // after it has been entered.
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

// The findings of one field's value, and whether the value made any.
struct FieldFindings {
    pa::Collection& errors;
    bool made = false;
};

// The checks of a single value report through here, so that made is set along with the finding.
// checkFields remembers a value as passing when made is still false; a finding added to errors
// directly from a value check would be lost on the next record with the same value.
void addFieldFinding(FieldFindings& findings, std::int32_t position, const clsTARVOVar& item, std::string_view message)
{
    findings.made = true;
    AddError(position, message, "ERROR", findings.errors, item.location, item.form_desc);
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
    // A minus sign in front of zero does not count as negative.
    if (n.negative && !n.isZero()) {
        return true;
    }
    const auto digits = static_cast<std::int64_t>(n.integerDigits.size());
    // Digit counts are compared before any digits, so no conversion can overflow. For width 3,
    // 1000 has four digits and is out of range, while 42 has two and is within.
    if (digits != width) {
        return digits > width;
    }
    // With exactly width digits only a fraction on top of all nines exceeds the limit: for width
    // 3, 999 and 998.5 are within, 999.5 is out.
    return isAllNines(n.integerDigits) && !n.fractionDigits.empty();
}

// Whether the value reads as the number's canonical text with "0" in front up to the width.
bool isZeroFilledCanonical(const text::DecimalNumber& n, std::string_view value, std::int32_t width)
{
    const std::string canonical = n.canonical();
    // For width 3 and value "007" the canonical text is "7" and fill is 2, so "00" and "7" are
    // compared separately. A canonical text as long as the width or longer gets no fill, which
    // also keeps the unsigned subtraction from wrapping.
    const std::size_t fill = static_cast<std::size_t>(width) > canonical.size() ? static_cast<std::size_t>(width) - canonical.size() : 0;
    return value.size() == fill + canonical.size() && text::isRunOf(value.substr(0, fill), '0', fill) &&
           value.substr(fill) == canonical;
}

// The field's text: its data cut to its width, or blanks for no data.
std::string_view fieldText(std::string_view data, std::size_t width, std::string& blanks)
{
    if (!data.empty()) {
        return text::left(data, width);
    }
    // The buffer belongs to the caller and grows to the widest empty field met. The returned view
    // points into it, so it must be used up before the next call, which may reallocate the buffer.
    if (blanks.size() < width) {
        blanks.assign(width, ' ');
    }
    return std::string_view(blanks).substr(0, width);
}

// What the checks need to know of a field's characters.
struct ValueShape {
    bool empty = false;     // blank, or the width filled with "&" or with "*"
    bool dashes = false;    // only "-"
    bool lowerCase = false; // a lower-case letter somewhere
};

// A run of the value's first character decides the fills: a field of "&", "*" or "-" begins
// with it, so most values are told apart by their first character alone.
ValueShape shapeOf(std::string_view value, std::size_t width)
{
    ValueShape shape;
    // Blank values leave here, so front() below has a character to read.
    if (text::isBlankText(value)) {
        shape.empty = true;
        return shape;
    }
    const char first = value.front();
    // A fill must cover the full width: in a field of width 2, "&&" is empty but "&" or "&1" is a
    // filled value and goes on to the checks.
    if (first == '&' || first == '*') {
        shape.empty = value.size() == width && text::isRunOf(value, first, width);
    } else if (first == '-') {
        shape.dashes = text::isRunOf(value, '-', value.size());
    }
    shape.lowerCase = text::hasLowerCase(value);
    return shape;
}

// The date checks of a DATE field (the text stored as YYYYMMDD).
void checkDate(FieldFindings& errors, std::int32_t position, const clsTARVOVar& item, std::string_view value)
{
    // The rewritten text has the month in its first two characters and the day in the fourth and
    // fifth; the tests below depend on those places.
    std::string rewritten = text::recordDateAsText(value);
    // A month above 12 is reported before the date test and before blanks are replaced, so the
    // finding shows the text without any "01" filled in.
    if (text::leadingDigitsValue(text::left(rewritten, 2)) > 12) {
        addFieldFinding(errors, position, item, withValue(InvalidDateMessage, rewritten));
        return;
    }
    // A blank month or day is taken as the first, so a partly known date can pass. "202403  " is
    // tested as March 1, 2024. A finding made after this shows the filled-in "01".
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

void checkNumber(FieldFindings& errors, std::int32_t position, const clsTARVOVar& item, std::string_view value)
{
    // Text that is no number ends the check, since the range and zero tests need the parsed
    // digits. A number gets both tests and may yield two findings.
    const auto number = text::readDecimal(value);
    if (!number) {
        addFieldFinding(errors, position, item, withValue(NotNumericMessage, value));
        return;
    }
    if (outOfFieldRange(*number, item.length)) {
        addFieldFinding(errors, position, item, withValue(NumericRangeMessage, value));
    }
    if (!isZeroFilledCanonical(*number, value, item.length)) {
        addFieldFinding(errors, position, item, withValue(LeadingZerosMessage, value));
    }
}

// The checks of one field's text, from the empty test to the value checks; false when the field
// counts as empty, which then takes no part in a check list.
bool checkValue(FieldFindings& errors, std::int32_t p, const clsTARVOVar& item, std::string_view value,
                std::size_t width, const FieldTraits& traits, RecordFields::Mark mark, bool IgnoreExtraData)
{
    using Mark = RecordFields::Mark;
    using ValueCheck = FieldTraits::ValueCheck;
    const ValueShape shape = shapeOf(value, width);
    if (shape.empty) {
        // On a field with either skip mark an empty value is what is expected, so the range's "SP"
        // matters only for an unmarked field.
        const bool skipped = mark == Mark::Inactivation || mark == Mark::Admission;
        const bool allowedEmpty = traits.emptyAllowed && mark == Mark::None;
        if (!skipped && !allowedEmpty) {
            addFieldFinding(errors, p, item, RequiredMessage);
        }
        return false;
    }

    // The exemption is tested before the marks, so extra data is not reported even on a field
    // marked for inactivation. An exempt field that is empty has already been through the required
    // test above.
    const bool exempt = traits.extraData || (IgnoreExtraData && traits.countFiller);
    if (exempt) {
        // no value checks
    } else if (mark == Mark::Inactivation) {
        addFieldFinding(errors, p, item, withValue(ShouldBeBlankMessage, value));
    } else if (shape.dashes) {
        // A value of dashes gets no further check whether or not it is allowed; the date and
        // number checks would otherwise report it a second time.
        if (!traits.dashAllowed) {
            addFieldFinding(errors, p, item, withValue(DashMessage, value));
        }
    } else {
        // A lower-case letter does not end the checks. For the list "A,B" the value "a" yields
        // this finding and the out-of-range one, because the list is held in upper case.
        if (shape.lowerCase) {
            addFieldFinding(errors, p, item, withValue(UpperCaseMessage, value));
        }
        switch (traits.valueCheck) {
        case ValueCheck::Date:
            checkDate(errors, p, item, value);
            break;
        case ValueCheck::Number:
            checkNumber(errors, p, item, value);
            break;
        case ValueCheck::FreeText:
            if (traits.icd9 && !IsValidICD9Format(value)) {
                addFieldFinding(errors, p, item, withValue(ICD9Message, value));
            }
            break;
        case ValueCheck::List:
            // Padding is removed before the lookup, because the list items are compared in full:
            // "1 " has to match the item "1".
            if (const std::string_view trimmed = trim(value); !traits.lists(trimmed)) {
                addFieldFinding(errors, p, item, withValue(OutOfRangeMessage, trimmed));
            }
            break;
        case ValueCheck::Alphanumeric:
            // Trimming first keeps outer blanks out of the character test, so " AB" passes it and
            // is reported as not left justified instead. A value with a wrong character gets just
            // the one finding.
            if (!IsAlphanumeric(trim(value), "SPACE")) {
                addFieldFinding(errors, p, item, withValue(AlphanumericMessage, value));
            } else if (!IsLeftJustified(value)) {
                addFieldFinding(errors, p, item, withValue(LeftJustifiedMessage, value));
            }
            break;
        }
    }

    return true;
}

} // namespace

void checkFields(LayoutView& layout, const RecordFields& fields, pa::Collection& errors, bool IgnoreExtraData)
{
    using Mark = RecordFields::Mark;
    const LayoutPlan& plan = layout.plan();
    std::string blanks;
    std::string collected; // the texts of the checklist group met so far
    // The last two positions are left out. A layout of two items or fewer therefore has nothing to
    // check.
    const std::int32_t last = plan.count - 2;
    if (last < 1) {
        return;
    }
    // The record type is read next, so an unusable first item has to fail before it, even for a
    // record that would get no checks.
    if (plan.unusable == 1) {
        layout.at(1);
    }
    if (recordTypeOf(layout, fields) == "X2") {
        return;
    }
    // Remembered values are kept apart for the two settings of IgnoreExtraData, because the count
    // filler can pass under one and fail under the other.
    const std::size_t flag = IgnoreExtraData ? 1 : 0;
    // A position that holds no layout item fails where the pass reaches it.
    const std::int32_t checked = plan.unusable != 0 && plan.unusable <= last ? plan.unusable - 1 : last;
    for (std::int32_t p = 1; p <= checked; ++p) {
        const LayoutPlan::Field& field = plan.fields[static_cast<std::size_t>(p - 1)];
        const clsTARVOVar& item = *field.item;
        const std::size_t width = field.width;
        const std::string_view value = fieldText(fields.text(p), width, blanks);
        const FieldTraits& traits = field.traits;
        const Mark mark = fields.mark(p);

        // The shortcuts are for unmarked fields. A mark changes the verdict on the same text, so
        // marked fields always take the full check below.
        if (mark == Mark::None) {
            // This branch continues without collecting, so a field flagged oneCharacter takes no
            // part in a check list.
            if (field.oneCharacter) {
                // Its verdict depends on its character alone: a character it passes once, it passes.
                const auto c = static_cast<unsigned char>(value.front());
                std::bitset<256>& passes = field.passes[flag];
                if (!passes.test(c)) {
                    FieldFindings found{errors};
                    checkValue(found, p, item, value, width, traits, mark, IgnoreExtraData);
                    // A failing character is left unset, because its finding has to be added again
                    // for the next record that holds it.
                    passes.set(c, !found.made);
                }
                continue;
            }
            // Gives the result checkValue would give for a blank unmarked field, without working
            // out its shape.
            if (text::isBlankText(value)) {
                // Empty, and no part of a check list.
                if (!traits.emptyAllowed) {
                    FieldFindings found{errors};
                    addFieldFinding(found, p, item, RequiredMessage);
                }
                continue;
            }
            if (!traits.checklist) {
                // One passing text is kept per field and setting, which pays off when successive
                // records repeat a value. Check lists are kept out because their texts must be
                // collected each time.
                std::string& passed = field.passedLast[flag];
                bool& passedAny = field.passedAny[flag];
                if (passedAny && value == passed) {
                    continue;
                }
                FieldFindings found{errors};
                checkValue(found, p, item, value, width, traits, mark, IgnoreExtraData);
                // After a failure passedAny turns false, so the older text still in passed is not
                // trusted until a value passes again.
                passedAny = !found.made;
                if (passedAny) {
                    passed.assign(value);
                }
                continue;
            }
        }
        FieldFindings found{errors};
        if (!checkValue(found, p, item, value, width, traits, mark, IgnoreExtraData)) {
            continue;
        }

        if (!traits.checklist) {
            continue;
        }
        // Options are gathered in layout order, including those that drew a finding of their own;
        // empty ones were dropped by the continue above.
        collected.append(value);
        // The item whose checklistcnt is 1 closes the group. The group tests then use its value
        // and its traits for the group as a whole.
        if (item.checklistcnt != 1) {
            continue;
        }
        const auto groupLength = static_cast<std::int32_t>(collected.size());
        // A checked last option contradicts any other checked one, unless its location holds a
        // "9". A group of one has nothing to contradict.
        if (value == "1" && groupLength >= 2) {
            if (!traits.locationHasNine) {
                for (std::int32_t c = 1; c <= groupLength - 1; ++c) {
                    if (collected[static_cast<std::size_t>(c - 1)] == '1') {
                        // Counts back from p, one position per character. With p 20 and "0101"
                        // collected, the "1" at c = 2 gives 20 - 3 + 1 = 18, and the finding is
                        // placed on that option.
                        const std::int32_t position = p - (groupLength - 1) + (c - 1);
                        const clsTARVOVar& checked = *plan.fields[static_cast<std::size_t>(position - 1)].item;
                        AddError(position, withValue(NoneOfTheAboveMessage, value), "ERROR", errors, checked.location,
                                 checked.form_desc);
                    }
                }
            }
        } else if (value == "0" && groupLength >= 2 && !text::contains(collected, "1") && !traits.noneCheckedAllowed) {
            // Reached when the last option is "0" and no option is "1", as in "0000". The finding
            // goes on the closing item.
            AddError(p, withValue(NoChecklistValueMessage, value), "ERROR", errors, item.location, item.form_desc);
        }
        // Emptied so that the next group does not see this group's options.
        collected.clear();
    }
    // Raises the failure the loop stopped short of, after the earlier findings were added. With
    // ten items and the fifth unusable, positions 1 to 4 are checked and then at(5) fails.
    if (checked < last) {
        layout.at(plan.unusable);
    }
}

void checkFieldValues(LayoutView& layout, pa::Collection& errors, bool IgnoreExtraData)
{
    // The fields are read afresh on each call, so item data changed since the last pass is seen.
    RecordFields fields;
    fields.readItems(layout.plan());
    checkFields(layout, fields, errors, IgnoreExtraData);
}

void CheckFieldValues(LayoutView& layout, pa::Collection& errorSet, bool, bool IgnoreExtraData) noexcept
{
    try {
        checkFieldValues(layout, errorSet, IgnoreExtraData);
    } catch (...) {
        // Findings added before the failure stay in the error set.
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

void CheckFieldValues(const std::shared_ptr<pa::Collection>& layout, pa::Collection& errorSet,
                      bool IgnoreValueShouldBeBlank, bool IgnoreExtraData) noexcept
{
    try {
        // This try covers building the view. A failure in the checks is already shown by the inner
        // call and does not get here, so it is not shown twice.
        LayoutView view(layout);
        CheckFieldValues(view, errorSet, IgnoreValueShouldBeBlank, IgnoreExtraData);
    } catch (...) {
        showMessage(describeFailure(std::current_exception()), 0);
    }
}

} // namespace validation
