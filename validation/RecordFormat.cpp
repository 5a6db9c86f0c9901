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

[[noreturn]] void doesNotFit()
{
    throw RecordFormatError("The value does not fit its field.");
}

void upperCase(char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = text::upperChar(text[i]);
    }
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

// "MM/DD/YYYY" as YYYYMMDD; with a time of day, "MM/DD/YYYY hh:mm" as YYYYMMDDhhmm and AM/PM.
void FieldFormat::appendDate(std::string_view stored, std::string& out) const
{
    out.append(mid(stored, 7, 4)).append(mid(stored, 1, 2)).append(mid(stored, 4, 2));
    if (plainDate_ || text::isBlankText(mid(stored, 11))) {
        return; // no time of day: its part stays blank when the field is filled
    }
    const std::string_view hoursText = mid(stored, 12, 2);
    const auto hours = text::leadingDigitsValue(hoursText);
    const char* suffix = "AM";
    if (hours == 0) {
        out.append("12");
    } else if (hours == 12) {
        out.append(hoursText);
        suffix = "PM";
    } else if (hours > 12) {
        suffix = "PM";
        const auto afternoon = hours - 12;
        if (afternoon >= 10) {
            out.push_back(static_cast<char>('0' + afternoon / 10));
        } else {
            out.push_back('0');
        }
        out.push_back(static_cast<char>('0' + afternoon % 10));
    } else {
        out.append(hoursText);
    }
    out.append(mid(stored, 15, 2)).append(suffix);
}

void FieldFormat::fillToWidth(std::size_t begin, std::size_t from, std::size_t size, std::string& out) const
{
    if (static_cast<std::int64_t>(width_) - static_cast<std::int64_t>(size) < 0) {
        doesNotFit();
    }
    if (from != begin) {
        std::copy_n(out.data() + from, size, out.data() + begin);
    }
    out.resize(begin + size);
    upperCase(out.data() + begin, size);
    out.append(static_cast<std::size_t>(width_) - size, ' ');
}

// A text whose measured length (trimmed, or without trailing blanks in an ICD-9 field) already
// equals the width is left exactly as it is.
void FieldFormat::align(std::size_t begin, std::string& out) const
{
    if (icd9_) {
        if (out.size() == begin || (out[begin] != ' ' && out[begin] != 'E')) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(begin), ' ');
        }
        const std::size_t measured = text::trimRight(std::string_view(out).substr(begin)).size();
        if (static_cast<std::int64_t>(measured) != width_) {
            fillToWidth(begin, begin, measured, out);
        }
        return;
    }
    if (impairment_ && std::string_view(out).substr(begin).find(';') != std::string_view::npos) {
        out.pop_back();
    }
    const std::string_view written = std::string_view(out).substr(begin);
    const std::string_view measured = trim(written);
    if (static_cast<std::int64_t>(measured.size()) != width_) {
        fillToWidth(begin, begin + static_cast<std::size_t>(measured.data() - written.data()), measured.size(), out);
    }
}

void FieldFormat::append(std::string_view stored, const PairedData& paired, std::string& out) const
{
    if (text::isBlankText(stored)) {
        if (recordEnd_ != 0) {
            out.push_back(recordEnd_);
        } else {
            out.append(blankWidth_, ' ');
        }
        return;
    }
    if (stored == "-") {
        out.append(blankWidth_, '-');
        return;
    }
    const std::size_t begin = out.size();
    try {
        std::string_view s = stored;
        if (checkList_ && s.size() >= 2) {
            if (option_ < 1) {
                throw RecordFormatError("A check-list option has no position in its value.");
            }
            s = mid(s, static_cast<std::size_t>(option_), 1);
        }
        if (date_) {
            appendDate(s, out);
        } else if (number_) {
            const std::string_view digits = trim(s);
            if (static_cast<std::int64_t>(width_) - static_cast<std::int64_t>(digits.size()) < 0) {
                doesNotFit();
            }
            out.append(static_cast<std::size_t>(width_) - digits.size(), '0').append(digits);
        } else if (recordEnd_ != 0) {
            out.push_back(recordEnd_);
        } else {
            out.append(s);
        }
        align(begin, out);
        if (!partner_.empty() && std::string_view(out).substr(begin) == "00") {
            const std::string_view partnerData = trim(paired(partner_));
            if (partnerData.empty() || partnerData == "00") {
                out.replace(begin, 2, "  ");
            }
        }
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
    room(recordWidth); // a whole record
}

void RecordWriter::failAt(std::int32_t position) const
{
    layout_.at(position);
    throw platform::automation::AutomationError(platform::automation::errors::ObjectNotSet);
}

void RecordWriter::grow(std::size_t size)
{
    buffer_.resize(2 * (written_ + size + 16));
}

void RecordWriter::takeWritten(std::string& record)
{
    record.append(buffer_.data(), written_);
    written_ = 0;
}

void RecordWriter::writeSlowly(const PlannedField& field, std::string_view stored, std::size_t quick,
                               std::string& record, const WidthNotice& notice)
{
    std::size_t size = quick;
    if (size == FieldFormat::NotQuick) {
        converted_.clear();
        field.format.append(stored, paired_, converted_);
        size = converted_.size();
        std::memcpy(room(size), converted_.data(), size);
        if (size == field.width) {
            keep(field, size);
            return;
        }
    }
    written_ += size;
    // The record holds every field up to this one when it is told.
    takeWritten(record);
    notice(*field.item);
    field.data->assign(record, record.size() - size);
}

void writeRecordFields(LayoutView& layout, const ColumnReader& row, std::string& record, const WidthNotice& notice)
{
    RecordWriter writer(layout, [](const std::string&) { return 0; });
    writer.write([&layout, &row](std::int32_t, std::int32_t position) {
        return row(std::string(trim(layout.at(position).fieldname)));
    }, record, notice);
}

} // namespace validation
