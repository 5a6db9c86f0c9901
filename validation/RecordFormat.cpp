#include "validation/RecordFormat.h"

#include "platform/automation/AutomationError.h"
#include "validation/RecordText.h"

#include <algorithm>
#include <iterator>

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

// The paired items: a "00" of the first is blank while the second has no answer or "00".
struct Pairing {
    std::string_view location;
    std::string_view partner;
};
constexpr Pairing Pairings[] = {{"52FA", "52AA"}, {"52FD", "52AD"}};

// The pairing's number from 1, 0 for an item without a partner.
std::uint8_t pairingOf(std::string_view location)
{
    for (std::size_t n = 0; n < std::size(Pairings); ++n) {
        if (location == Pairings[n].location) {
            return static_cast<std::uint8_t>(n + 1);
        }
    }
    return 0;
}

} // namespace

FieldFormat::FieldFormat(const clsTARVOVar& item)
    : width_(item.length)
    , option_(item.checklistcnt)
    , recordEnd_(recordEndOf(item.fieldname))
    , checkList_(trim(item.fld_type) == "CHECKLIST")
    , partner_(pairingOf(item.location))
{
    if (trim(item.fld_type) == "DATE") {
        conversion_ = trim(item.TARVOpict) == "YYYYMMDD" ? Conversion::DateOnly : Conversion::Date;
    } else if (item.edittype == NumberEditType && item.length > 1) {
        conversion_ = Conversion::Number;
    } else if (recordEnd_ != 0) {
        conversion_ = Conversion::RecordEnd;
    }
    if (text::contains(item.range, "ICD-9")) {
        alignment_ = Alignment::Icd9;
    } else if (text::containsUpper(item.range, "IMPAIRMENT")) {
        alignment_ = Alignment::Impairment;
    }
    plain_ = conversion_ == Conversion::None && alignment_ == Alignment::Trimmed && !checkList_ && partner_ == 0;
    // A value of the width with no blank at either end comes out of these rules as it is: numbers
    // need no zeros, and a check list's option is only taken from a longer value.
    asItIs_ = width_ > 0 && (conversion_ == Conversion::None || conversion_ == Conversion::Number) &&
              alignment_ == Alignment::Trimmed && (!checkList_ || width_ == 1) && partner_ == 0;
}

std::string_view FieldFormat::partner() const noexcept
{
    return partner_ == 0 ? std::string_view() : Pairings[partner_ - 1].partner;
}

void FieldFormat::doesNotFit()
{
    throw RecordFormatError("The value does not fit its field.");
}

void FieldFormat::optionHasNoPosition()
{
    throw RecordFormatError("A check-list option has no position in its value.");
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
    if (conversion_ == Conversion::DateOnly || text::isBlankText(mid(stored, 11))) {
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
// Inlined in its one caller: most of the fields that reach it need only the trimmed case.
[[gnu::always_inline]] inline std::size_t FieldFormat::align(char* text, std::size_t size) const
{
    if (alignment_ == Alignment::Icd9) {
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
    if (alignment_ == Alignment::Impairment && std::string_view(text, size).find(';') != std::string_view::npos) {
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
            optionHasNoPosition();
        }
        s = mid(s, static_cast<std::size_t>(option_), 1);
    }
    std::size_t size = 0;
    switch (conversion_) {
    case Conversion::Date:
    case Conversion::DateOnly:
        size = writeDate(s, to);
        break;
    case Conversion::Number: {
        const std::string_view digits = trim(s);
        if (static_cast<std::int64_t>(width_) - static_cast<std::int64_t>(digits.size()) < 0) {
            doesNotFit();
        }
        const std::size_t zeros = blankWidth() - digits.size();
        std::memset(to, '0', zeros);
        text::copyShort(to + zeros, digits.data(), digits.size());
        size = blankWidth();
        break;
    }
    case Conversion::RecordEnd:
        *to = recordEnd_;
        size = 1;
        break;
    case Conversion::None:
        text::copyShort(to, s.data(), s.size());
        size = s.size();
        break;
    }
    size = align(to, size);
    if (partner_ != 0 && size == 2 && to[0] == '0' && to[1] == '0') {
        const std::string_view partnerData = trim(paired(partner()));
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
        fields_.push_back({FieldFormat(*item), &item->data, columnOf(std::string(trim(item->fieldname)))});
        recordWidth += static_cast<std::size_t>(std::max(item->length, 0));
    }
    buffer_.resize(recordWidth + 64); // a whole record and 64 characters more, which write counts on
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
