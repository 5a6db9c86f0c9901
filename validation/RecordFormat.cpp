#include "validation/RecordFormat.h"

#include "shell/shareable.h"
#include "validation/RecordText.h"

namespace validation {

namespace {

using text::mid;
using text::trim;

constexpr std::int32_t NumberEditType = 7;

std::string fill(std::string_view value, char filler, std::int32_t width, bool fillLeft)
{
    const auto missing = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(value.size());
    if (missing < 0) {
        throw RecordFormatError("The value does not fit its field.");
    }
    std::string result;
    result.reserve(static_cast<std::size_t>(width));
    if (fillLeft) {
        result.append(static_cast<std::size_t>(missing), filler);
        result.append(value);
    } else {
        result.append(value);
        result.append(static_cast<std::size_t>(missing), filler);
    }
    return result;
}

std::string upperFilled(std::string_view value, std::int32_t width)
{
    return fill(shell::toUpperAscii(value), ' ', width, false);
}

// The record's own end characters, by field name.
bool writeRecordEnd(std::string_view fieldname, std::string& s)
{
    if (text::isFieldNamed(fieldname, "DATA_END")) {
        s = "%";
    } else if (text::isFieldNamed(fieldname, "CRG_RTN")) {
        s = "\r";
    } else if (text::isFieldNamed(fieldname, "LN_FD")) {
        s = "\n";
    } else {
        return false;
    }
    return true;
}

// "MM/DD/YYYY" as YYYYMMDD.
std::string recordDate(std::string_view stored)
{
    std::string s;
    s.reserve(14);
    s.append(mid(stored, 7, 4));
    s.append(mid(stored, 1, 2));
    s.append(mid(stored, 4, 2));
    return s;
}

// "MM/DD/YYYY hh:mm" as YYYYMMDDhhmm and AM/PM.
std::string recordDateTime(std::string_view stored)
{
    std::string s = recordDate(stored);
    if (text::isBlankText(mid(stored, 11))) {
        return s; // no time of day: its part stays blank when the field is filled
    }
    const std::string_view hoursText = mid(stored, 12, 2);
    const auto hours = text::leadingDigitsValue(hoursText);
    std::string hh(hoursText);
    const char* suffix = "AM";
    if (hours == 0) {
        hh = "12";
    } else if (hours == 12) {
        suffix = "PM";
    } else if (hours > 12) {
        suffix = "PM";
        const auto afternoon = hours - 12;
        hh = (afternoon < 10 ? "0" : "") + std::to_string(afternoon);
    }
    s.append(hh);
    s.append(mid(stored, 15, 2));
    s.append(suffix);
    return s;
}

} // namespace

std::string formatRecordField(const clsTARVOVar& item, std::string_view storedValue, const PairedData& paired)
{
    const std::int32_t width = item.length;
    std::string s(storedValue);

    if (text::isBlankText(s)) {
        s.assign(static_cast<std::size_t>(width < 0 ? 0 : width), ' ');
        writeRecordEnd(item.fieldname, s);
        return s;
    }
    if (s == "-") {
        return std::string(static_cast<std::size_t>(width < 0 ? 0 : width), '-');
    }

    const std::string_view type = trim(item.fld_type);
    if (type == "CHECKLIST" && s.size() >= 2) {
        if (item.checklistcnt < 1) {
            throw RecordFormatError("A check-list option has no position in its value.");
        }
        s = std::string(mid(s, static_cast<std::size_t>(item.checklistcnt), 1));
    }

    if (type == "DATE") {
        s = trim(item.TARVOpict) == "YYYYMMDD" ? recordDate(s) : recordDateTime(s);
    } else if (item.edittype == NumberEditType && width > 1) {
        s = fill(trim(s), '0', width, true);
    } else {
        writeRecordEnd(item.fieldname, s);
    }

    // A text whose measured length already equals the width is left exactly as it is.
    if (text::contains(item.range, "ICD-9")) {
        if (s.empty() || (s.front() != ' ' && s.front() != 'E')) {
            s.insert(s.begin(), ' ');
        }
        const std::string_view measured = text::trimRight(s);
        if (measured.size() != static_cast<std::size_t>(width)) {
            s = upperFilled(measured, width);
        }
    } else {
        if (text::containsUpper(item.range, "IMPAIRMENT") && text::contains(s, ";")) {
            s.pop_back();
        }
        const std::string_view measured = trim(s);
        if (measured.size() != static_cast<std::size_t>(width)) {
            s = upperFilled(measured, width);
        }
    }

    const auto pairOf = [](std::string_view location) -> std::string_view {
        if (location == "52FA") {
            return "52AA";
        }
        if (location == "52FD") {
            return "52AD";
        }
        return {};
    };
    if (const std::string_view partner = pairOf(item.location); !partner.empty() && s == "00") {
        const std::string_view partnerData = trim(paired(partner));
        if (partnerData.empty() || partnerData == "00") {
            s = "  ";
        }
    }
    return s;
}

void writeRecordFields(LayoutView& layout, const ColumnReader& row, std::string& record, const WidthNotice& notice)
{
    writeRecordFields(
        layout,
        [&layout, &row](std::int32_t position) { return row(std::string(trim(layout.at(position).fieldname))); },
        record, notice);
}

void writeRecordFields(LayoutView& layout, const ItemValueReader& row, std::string& record, const WidthNotice& notice)
{
    const PairedData paired = [&layout](std::string_view location) -> std::string_view {
        return layout.item(location).data;
    };
    for (std::int32_t position = 1; position <= layout.count(); ++position) {
        clsTARVOVar& item = layout.at(position);
        const std::string value = row(position);
        std::string s = formatRecordField(item, value, paired);
        record.append(s);
        if (s.size() != static_cast<std::size_t>(item.length)) {
            notice(item);
        }
        item.data = std::move(s);
    }
}

} // namespace validation
