#include "validation/RecordFormat.h"

#include "platform/automation/AutomationError.h"
#include "validation/RecordText.h"

#include <algorithm>

namespace validation {

namespace {

using text::mid;
using text::trim;

constexpr std::int32_t NumberEditType = 7;

// The record's own end characters, by field name; 0 for any other field.
char recordEndOf(std::string_view fieldname)
{
    if (text::isFieldNamed(fieldname, "DATA_END")) {
        return '%';
    }
    if (text::isFieldNamed(fieldname, "CRG_RTN")) {
        return '\r';
    }
    if (text::isFieldNamed(fieldname, "LN_FD")) {
        return '\n';
    }
    return 0;
}

std::string_view partnerOf(std::string_view location)
{
    if (location == "52FA") {
        return "52AA";
    }
    if (location == "52FD") {
        return "52AD";
    }
    return {};
}


} // namespace

FieldFormat::FieldFormat(const clsTARVOVar& item)
    : width_(item.length)
    , blankWidth_(static_cast<std::size_t>(item.length < 0 ? 0 : item.length))
    , recordEnd_(recordEndOf(item.fieldname))
    , checkList_(trim(item.fld_type) == "CHECKLIST")
    , option_(item.checklistcnt)
    , date_(trim(item.fld_type) == "DATE")
    , plainDate_(trim(item.TARVOpict) == "YYYYMMDD")
    , number_(!date_ && item.edittype == NumberEditType && item.length > 1)
    , icd9_(text::contains(item.range, "ICD-9"))
    , impairment_(text::containsUpper(item.range, "IMPAIRMENT"))
    , partner_(partnerOf(item.location))
    , plain_(recordEnd_ == 0 && !checkList_ && !date_ && !number_ && !icd9_ && !impairment_ && partner_.empty())
{
}

void FieldFormat::doesNotFit()
{
    throw RecordFormatError("The value does not fit its field.");
}

namespace {

// Puts the text at to and gives the place after it.
char* put(char* to, std::string_view text)
{
    text::copyShort(to, text.data(), text.size());
    return to + text.size();
}

} // namespace

// "MM/DD/YYYY" as YYYYMMDD; with a time of day, "MM/DD/YYYY hh:mm" as YYYYMMDDhhmm and AM/PM.
std::size_t FieldFormat::writeDate(std::string_view stored, char* to) const
{
    char* end = put(put(put(to, mid(stored, 7, 4)), mid(stored, 1, 2)), mid(stored, 4, 2));
    if (plainDate_ || text::isBlankText(mid(stored, 11))) {
        return static_cast<std::size_t>(end - to); // no time of day: its part stays blank when the field is filled
    }
    const std::string_view hoursText = mid(stored, 12, 2);
    const auto hours = text::leadingDigitsValue(hoursText);
    std::string_view suffix = "AM";
    if (hours == 0) {
        end = put(end, "12");
    } else if (hours == 12) {
        end = put(end, hoursText);
        suffix = "PM";
    } else if (hours > 12) {
        suffix = "PM";
        const auto afternoon = hours - 12;
        *end++ = afternoon >= 10 ? static_cast<char>('0' + afternoon / 10) : '0';
        *end++ = static_cast<char>('0' + afternoon % 10);
    } else {
        end = put(end, hoursText);
    }
    end = put(put(end, mid(stored, 15, 2)), suffix);
    return static_cast<std::size_t>(end - to);
}

// A text whose measured length (trimmed, or without trailing blanks in an ICD-9 field) already
// equals the width is left exactly as it is.
std::size_t FieldFormat::align(char* text, std::size_t size) const
{
    if (icd9_) {
        if (size == 0 || (text[0] != ' ' && text[0] != 'E')) {
            std::memmove(text + 1, text, size);
            text[0] = ' ';
            ++size;
        }
        const std::size_t measured = text::trimRight(std::string_view(text, size)).size();
        if (static_cast<std::int64_t>(measured) == width_) {
            return size;
        }
        return fillToWidth(text, text, measured);
    }
    if (impairment_ && std::string_view(text, size).find(';') != std::string_view::npos) {
        --size;
    }
    const std::string_view measured = trim(std::string_view(text, size));
    if (static_cast<std::int64_t>(measured.size()) == width_) {
        return size;
    }
    return fillToWidth(text, measured.data(), measured.size());
}

std::size_t FieldFormat::writeConverted(std::string_view stored, const PairedData& paired, char* to) const
{
    std::string_view s = stored;
    if (checkList_ && s.size() >= 2) {
        if (option_ < 1) {
            throw RecordFormatError("A check-list option has no position in its value.");
        }
        s = mid(s, static_cast<std::size_t>(option_), 1);
    }
    std::size_t size = 0;
    if (date_) {
        size = writeDate(s, to);
    } else if (number_) {
        const std::string_view digits = trim(s);
        if (static_cast<std::int64_t>(width_) - static_cast<std::int64_t>(digits.size()) < 0) {
            doesNotFit();
        }
        const std::size_t zeros = blankWidth_ - digits.size();
        std::memset(to, '0', zeros);
        text::copyShort(to + zeros, digits.data(), digits.size());
        size = blankWidth_;
    } else if (recordEnd_ != 0) {
        *to = recordEnd_;
        size = 1;
    } else {
        text::copyShort(to, s.data(), s.size());
        size = s.size();
    }
    size = align(to, size);
    if (!partner_.empty() && size == 2 && to[0] == '0' && to[1] == '0') {
        const std::string_view partnerData = trim(paired(partner_));
        if (partnerData.empty() || partnerData == "00") {
            to[0] = ' ';
            to[1] = ' ';
        }
    }
    return size;
}

void FieldFormat::append(std::string_view stored, const PairedData& paired, std::string& out) const
{
    const std::size_t begin = out.size();
    out.resize(begin + room(stored));
    try {
        out.resize(begin + write(stored, paired, out.data() + begin));
    } catch (...) {
        out.resize(begin);
        throw;
    }
}

std::string formatRecordField(const clsTARVOVar& item, std::string_view storedValue, const PairedData& paired)
{
    std::string text;
    FieldFormat(item).append(storedValue, paired, text);
    return text;
}

RecordWriter::RecordWriter(LayoutView& layout, const ColumnOf& columnOf)
    : layout_(layout)
    , count_(layout.count())
    , paired_([this](std::string_view location) -> std::string_view { return layout_.item(location).data; })
{
    fields_.reserve(static_cast<std::size_t>(count_));
    std::size_t recordWidth = 0;
    for (std::int32_t position = 1; position <= count_; ++position) {
        clsTARVOVar* item = nullptr;
        try {
            item = &layout.at(position);
        } catch (...) {
            break; // told when the writing reaches it
        }
        fields_.push_back({FieldFormat(*item), &item->data, item, columnOf(std::string(trim(item->fieldname))),
                           static_cast<std::size_t>(item->length)});
        recordWidth += static_cast<std::size_t>(std::max(item->length, 0));
    }
    buffer_.resize(recordWidth + 64); // a whole record
}

void RecordWriter::failAt(std::int32_t position) const
{
    layout_.at(position);
    throw platform::automation::AutomationError(platform::automation::errors::ObjectNotSet);
}

char* RecordWriter::grow(const char* out, std::size_t size)
{
    const auto written = static_cast<std::size_t>(out - buffer_.data());
    buffer_.resize(2 * (written + size));
    return buffer_.data() + written;
}

void RecordWriter::takeWritten(const char* out, std::string& record)
{
    record.append(buffer_.data(), static_cast<std::size_t>(out - buffer_.data()));
}

void writeRecordFields(LayoutView& layout, const ColumnReader& row, std::string& record, const WidthNotice& notice)
{
    RecordWriter writer(layout, [](const std::string&) { return 0; });
    writer.write([&layout, &row](std::int32_t, std::int32_t position) {
        return row(std::string(trim(layout.at(position).fieldname)));
    }, record, notice);
}

} // namespace validation
