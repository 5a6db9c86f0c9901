/*
 * Checks a file's header and trailer records against their layouts and appends the findings as
 * whole-record findings. Both entry points test the record's length, cut the record into one value
 * per layout item with splitByLayout, and pass each value to a checker that picks its tests by the
 * item's location text. A wrong length is reported but does not stop the field checks. The values
 * are views into the record text, which must stay alive until the checks are done.
 */
#include "validation/HeaderTrailerChecks.h"

#include "platform/automation/AutomationError.h"
#include "validation/CalendarDate.h"
#include "validation/CheckResults.h"
#include "validation/DecimalText.h"
#include "validation/FieldChecks.h"
#include "validation/RecordFormat.h"
#include "validation/RecordText.h"
#include "validation/clsHeaderTrailer.h"

#include <string>
#include <vector>

namespace validation {

namespace pa = platform::automation;

namespace {

using text::trim;

// Accepts the bare record as well as the record with its line end.
bool hasRecordLength(std::string_view record)
{
    return record.size() == RecordWidth || record.size() == RecordLineWidth;
}

struct HeaderField {
    std::shared_ptr<clsHeaderTrailer> item;
    std::string_view value;
};

// One value per layout item: the record's characters from start_pos, TARVOlen long.
std::vector<HeaderField> splitByLayout(std::string_view record, const pa::Collection& layout)
{
    std::vector<HeaderField> fields;
    fields.reserve(static_cast<std::size_t>(layout.Count()));
    for (const pa::Variant& entry : layout) {
        auto item = entry.objectAs<clsHeaderTrailer>();
        if (!item) {
            // Splitting finishes before the first field is checked, so one unusable item means
            // that no field of the record gets a finding; a length finding already made stays.
            throw pa::AutomationError(pa::errors::ObjectNotSet);
        }
        // Negative positions and lengths become 0, since converting them to an unsigned type would
        // give huge numbers.
        const auto start = static_cast<std::size_t>(item->start_pos < 0 ? 0 : item->start_pos);
        const auto width = static_cast<std::size_t>(item->TARVOlen < 0 ? 0 : item->TARVOlen);
        const std::string_view value = text::mid(record, start, width);
        // start and width are read before this line because the move empties item.
        fields.push_back({std::move(item), value});
    }
    return fields;
}

void addRecordFinding(pa::Collection& errors, std::string_view type, std::string_view message)
{
    AddError(WholeRecordFinding, message, type, errors, "", "");
}

// "<name> The value at <column>(<value>)<ending>"
void addFieldMessage(pa::Collection& errors, const HeaderField& field, std::string_view ending)
{
    // The opening parenthesis is written here and the closing one comes with ending, which
    // therefore has to start with ")". A FAC_ST at 100 holding "ZZ" gives "FAC_ST The value at
    // 100(ZZ) is not a valid state."
    std::string message = field.item->location;
    message.append(" The value at ").append(std::to_string(field.item->start_pos));
    message.append("(").append(field.value).append(ending);
    addRecordFinding(errors, "ERROR", message);
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

bool isRequiredHeaderField(std::string_view name)
{
    // A location starting with "FAC_" is required unless it is excepted here, so a new one added
    // to the layout becomes required without a change to this code.
    if (name.starts_with("FAC_")) {
        return !isOneOf(name, {"FAC_ID", "FAC_ADDR_2", "FAC_EXTEN"});
    }
    return isOneOf(name, {"FILE_DT", "TEST_SW"});
}

void checkHeaderField(pa::Collection& errors, const HeaderField& field)
{
    // The tests are independent and a field may fail several. FAC_ST holding " x" is reported as
    // not left justified, not upper case and not a valid state.
    const std::string_view name = field.item->location;
    const std::string_view value = field.value;
    const bool blank = text::isBlankText(value);

    if (name == "REC_ID" && value != "A2") {
        addRecordFinding(errors, "FATAL", "The header REC_ID is incorrect.");
    }
    if (!IsLeftJustified(value)) {
        addFieldMessage(errors, field, ") must be left justified.");
    }
    if (!HasNoLowerCase(value)) {
        addFieldMessage(errors, field, ") must be upper case.");
    }
    if (isOneOf(name, {"ST_ID", "FED_ID", "FAC_ID", "AGT_ID", "SFW_ID"})) {
        // Trimming lets an ID be padded, so "AB12  " passes and "AB 12 " does not. A "-" is
        // refused anywhere in it.
        if (!blank && (text::contains(trim(value), " ") || text::contains(value, "-"))) {
            addFieldMessage(errors, field, ") cannot have a - or space.");
        }
    } else if (isOneOf(name, {"FAC_ST", "AGT_ST", "SFW_ST"})) {
        if (!blank && !IsValidStateCode(value)) {
            addFieldMessage(errors, field, ") is not a valid state.");
        }
    }
    // The format tests for states, dates and phones skip blanks, which leaves a missing value to
    // this test alone.
    if (isRequiredHeaderField(name) && blank) {
        std::string message(name);
        message.append(" A value at ").append(std::to_string(field.item->start_pos));
        message.append("(").append(value).append(") is required.");
        addRecordFinding(errors, "ERROR", message);
    }
    // Blank months and days are not filled in here as they are in the record's DATE fields; the
    // date is tested as written.
    if (name == "FILE_DT" && !blank && !isValidDate(text::recordDateAsText(value))) {
        addFieldMessage(errors, field, ") must be a valid date.");
    }
    // Blanks are not excepted, so an empty TEST_SW is reported both as required and as neither '1'
    // nor '0'.
    if (name == "TEST_SW" && value != "1" && value != "0") {
        addFieldMessage(errors, field, ") must be '1' or '0'.");
    }
    if (isOneOf(name, {"FAC_PHONE", "AGT_PHONE", "SFW_PHONE"}) && !blank && !text::isNumeric(value)) {
        addFieldMessage(errors, field, ") must be numeric.");
    }
    if (name == "HDR_FL" && !blank) {
        addFieldMessage(errors, field, ") must be blank.");
    }
    if (name == "DATA_END" && trim(value) != "%") {
        addRecordFinding(errors, "ERROR", "The Data End character must be '%'.");
    }
}

// The count written with exactly enough leading zeros to fill the field.
bool hasExactLeadingZeros(const text::DecimalNumber& count, std::string_view value, std::int32_t width)
{
    std::string rebuilt = count.canonical();
    // The subtraction is signed so that a number longer than the field gives a negative result
    // instead of wrapping. For width 6, "12" misses 4 and becomes "000012", which the field must
    // match exactly.
    const auto missing = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(rebuilt.size());
    if (missing > 0) {
        rebuilt.insert(0, static_cast<std::size_t>(missing), '0');
    }
    return rebuilt == value;
}

bool equalsCount(const text::DecimalNumber& number, std::int32_t count)
{
    if (!number.fractionDigits.empty()) {
        return false;
    }
    // Zero is settled before the sign and the digits are compared, so neither its sign nor its
    // spelling matters.
    if (number.isZero()) {
        return count == 0;
    }
    const bool negative = count < 0;
    // Widened to 64 bits before the sign is turned, because the smallest 32-bit value has no
    // positive counterpart. Comparing digits as text also lets a trailer number too long for an
    // integer simply differ.
    const std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(count) : count);
    return number.negative == negative && number.integerDigits == digits;
}

void checkTrailerField(pa::Collection& errors, const HeaderField& field, std::int32_t recordCount)
{
    const std::string_view name = field.item->location;
    const std::string_view value = field.value;
    if (name == "REC_ID" && value != "Z2") {
        addRecordFinding(errors, "FATAL", "The trailer REC_ID is incorrect.");
    }
    if (name == "TOT_REC") {
        if (const auto number = text::readDecimal(value)) {
            // A recordCount of -1 turns the comparison off; the leading zeros are still tested.
            // With 12 records "000012" matches, while "000013" is reported here but passes the
            // zero test at width 6.
            if (recordCount != -1 && !equalsCount(*number, recordCount)) {
                addRecordFinding(errors, "FATAL", "The trailer record count does not match the number of records imported.");
            }
            if (!hasExactLeadingZeros(*number, value, field.item->TARVOlen)) {
                addRecordFinding(errors, "FATAL", "The trailer record count has an incorrect number of leading zeros.");
            }
        } else {
            addRecordFinding(errors, "FATAL", "The trailer record count is not a numeric value.");
        }
    }
    // The trailer's filler is reported as FATAL, unlike the header's HDR_FL, which gives an ERROR.
    if (name == "FILLER1" && !text::isBlankText(value)) {
        addRecordFinding(errors, "FATAL", "The trailer filler field must be blank.");
    }
    if (name == "DATA_END" && trim(value) != "%") {
        addRecordFinding(errors, "ERROR", "The Data End character must be '%'.");
    }
}

} // namespace

void CheckHeaderRecord(std::string_view locdatastring, const std::shared_ptr<pa::Collection>& TARVO_header_vars,
                       pa::Collection& loc_TARVO_error_set) noexcept
{
    try {
        if (!hasRecordLength(locdatastring)) {
            addRecordFinding(loc_TARVO_error_set, "FATAL", "The Tarvo header string is not the correct byte length.");
        }
        // Without a layout the length test is the whole check.
        if (!TARVO_header_vars) {
            return;
        }
        for (const HeaderField& field : splitByLayout(locdatastring, *TARVO_header_vars)) {
            checkHeaderField(loc_TARVO_error_set, field);
        }
    } catch (...) {
        // The findings so far stay; nothing is shown.
    }
}

void CheckTrailerRecord(std::int32_t locrecordnumber, std::string_view locdatastring,
                        const std::shared_ptr<pa::Collection>& TARVO_trailer_vars,
                        pa::Collection& loc_TARVO_error_set) noexcept
{
    try {
        if (!hasRecordLength(locdatastring)) {
            addRecordFinding(loc_TARVO_error_set, "FATAL", "The Tarvo trailer string is not the correct byte length.");
        }
        if (!TARVO_trailer_vars) {
            return;
        }
        // locrecordnumber is passed on as the expected record count, so the caller has to give the
        // number of records and not a position.
        for (const HeaderField& field : splitByLayout(locdatastring, *TARVO_trailer_vars)) {
            checkTrailerField(loc_TARVO_error_set, field, locrecordnumber);
        }
    } catch (...) {
        // The findings so far stay; nothing is shown.
    }
}

} // namespace validation
