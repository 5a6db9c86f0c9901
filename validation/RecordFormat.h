#pragma once

// The rules for writing the fields of an assessment record. Every writer of records (the
// library's builder, the program's export codec) uses these routines, so that one assessment row
// gives the same record whoever writes it.

#include "validation/LayoutView.h"
#include "validation/RecordText.h"
#include "validation/clsTARVOVar.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace validation {

// A field whose value cannot be written: it does not fit its width, or a check-list option has no
// position in its value.
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data of another layout item at the moment of writing (for the paired items 52FA/52AA and
// 52FD/52AD); throws when the layout has no such item.
using PairedData = std::function<std::string_view(std::string_view location)>;

// How the field of one layout item is written, decided once from the item's description.
//
// Stored forms: text as typed, numbers as digits, dates "MM/DD/YYYY", date-times
// "MM/DD/YYYY hh:mm[:ss]" with hours 00 to 23, a check list as one character per option, "-" for
// an answer that cannot be determined, "" for no answer.
//
// Date-times are written YYYYMMDDhhmm followed by AM or PM on the 12-hour clock: midnight is 12AM,
// noon 12PM; a date-time stored without its time writes its time part as blanks.
class FieldFormat {
public:
    explicit FieldFormat(const clsTARVOVar& item);

    // Appends the field text for the stored value to out. Throws RecordFormatError, leaving out as
    // it was. paired is asked only for a "00" of an item that has a pair.
    void append(std::string_view storedValue, const PairedData& paired, std::string& out) const;

    // Most values are written without a conversion: no answer, "-", and a value of a plain field
    // (no conversion, no pair) that fits its width. writeQuick writes those at to, which has room
    // for the width or the value and 16 characters more, and gives their length; for any other
    // value it writes nothing and gives NotQuick.
    static constexpr std::size_t NotQuick = static_cast<std::size_t>(-1);
    std::size_t writeQuick(std::string_view stored, char* to) const noexcept
    {
        const std::string_view measured = text::trim(stored);
        if (measured.empty()) {
            if (recordEnd_ != 0) {
                *to = recordEnd_;
                return 1;
            }
            return fill(to, ' ');
        }
        if (stored.size() == 1 && stored.front() == '-') {
            return fill(to, '-');
        }
        if (!plain_) {
            return NotQuick;
        }
        if (static_cast<std::int64_t>(measured.size()) == width_) {
            text::copyShort(to, stored.data(), stored.size()); // as it is: neither trimmed nor upper-cased
            return stored.size();
        }
        if (static_cast<std::int64_t>(measured.size()) > width_) {
            return NotQuick; // does not fit
        }
        // Trimmed, in upper case, filled with blanks.
        fill(to, ' ');
        for (std::size_t i = 0; i < measured.size(); ++i) {
            to[i] = text::upperChar(measured[i]);
        }
        return blankWidth_;
    }

private:
    // The width in copies of c (16 at least, whatever the width).
    std::size_t fill(char* to, char c) const noexcept
    {
        if (blankWidth_ <= 16) {
            std::memset(to, c, 16); // of a fixed size: no call
        } else {
            std::memset(to, c, blankWidth_);
        }
        return blankWidth_;
    }
    void appendDate(std::string_view stored, std::string& out) const;
    void align(std::size_t begin, std::string& out) const;
    // The text from begin on becomes its part [from, from + size) in upper case, filled with
    // blanks to the width.
    void fillToWidth(std::size_t begin, std::size_t from, std::size_t size, std::string& out) const;

    std::int32_t width_;
    std::size_t blankWidth_;   // the width, 0 for a negative one
    char recordEnd_ = 0;       // "%", carriage return or line feed for the record's own end fields
    bool checkList_ = false;   // one option's character of the stored value
    std::int32_t option_ = 0;  // its position
    bool date_ = false;
    bool plainDate_ = false;   // picture YYYYMMDD: no time of day
    bool number_ = false;      // zero-filled from the left
    bool icd9_ = false;        // kept right of a blank unless it begins with "E"
    bool impairment_ = false;  // written without its trailing ";"
    std::string_view partner_; // the item whose data makes a "00" of this one blank
    bool plain_;               // none of the above: the value aligned as it is
};

// The field text of the item for the value that data entry stored in its column (the forms of
// FieldFormat). Throws RecordFormatError.
std::string formatRecordField(const clsTARVOVar& item, std::string_view storedValue, const PairedData& paired);

// Told of each field whose text came out of another width than its own (the record then has the
// wrong length).
using WidthNotice = std::function<void(const clsTARVOVar& item)>;

// Writes the records of the rows of one row source along one layout. Each layout item is resolved
// to the row source's column once, when the writer is made; every record then reads its row by
// column index and formats each field straight onto the end of the record. The layout (and the
// view) must outlive the writer and keep its descriptions while it is in use.
class RecordWriter {
public:
    // The row source's column of an item's trimmed field name; -1 when it has none.
    using ColumnOf = std::function<std::int32_t(const std::string& fieldname)>;

    RecordWriter(LayoutView& layout, const ColumnOf& columnOf);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Writes every field of the layout in order: text(column, position) gives the stored value of
    // the item at the position (a text, or a view that stays valid until the next call) from the
    // row's column (-1 when the row source has none, for which text throws). Each field's text is
    // appended to record and left in the item's data. A failure (a column that cannot be read, a
    // RecordFormatError, a layout item of the wrong kind) ends the writing at that field and
    // propagates; the fields before it are appended and keep their new data, the others keep theirs.
    template <class RowText>
    void write(RowText&& text, std::string& record, const WidthNotice& notice)
    {
        written_ = 0;
        try {
            for (std::int32_t position = 1; position <= count_; ++position) {
                const PlannedField& field = planned(position);
                auto&& value = text(field.column, position);
                const std::string_view stored(value);
                const std::size_t size = field.format.writeQuick(stored, room(std::max(field.width, stored.size())));
                if (size == field.width) {
                    keep(field, size);
                } else {
                    writeSlowly(field, stored, size, record, notice);
                }
            }
        } catch (...) {
            takeWritten(record);
            throw;
        }
        takeWritten(record);
    }

private:
    struct PlannedField {
        FieldFormat format;
        std::string* data; // the item's
        clsTARVOVar* item;
        std::int32_t column;
        std::size_t width; // the item's length as the notice compares it
    };

    const PlannedField& planned(std::int32_t position) const
    {
        if (position > static_cast<std::int32_t>(fields_.size())) {
            failAt(position);
        }
        return fields_[static_cast<std::size_t>(position - 1)];
    }
    // The layout's own failure for the item at the position, which the writer could not plan.
    [[noreturn]] void failAt(std::int32_t position) const;
    // Room for size characters and 16 more after the ones written.
    char* room(std::size_t size)
    {
        if (written_ + size + 16 > buffer_.size()) {
            grow(size);
        }
        return buffer_.data() + written_;
    }
    void grow(std::size_t size);
    // The field's text of its own width, written quickly, is kept in the item's data.
    void keep(const PlannedField& field, std::size_t size)
    {
        const char* fieldText = buffer_.data() + written_;
        written_ += size;
        // A field's data keeps its width from one record to the next: copied in place.
        std::string& data = *field.data;
        if (data.size() == size) {
            text::copyShort(data.data(), fieldText, size);
        } else {
            data.assign(fieldText, size);
        }
    }
    // A field that is not written quickly (quick NotQuick), or whose text is not of its width.
    void writeSlowly(const PlannedField& field, std::string_view stored, std::size_t quick, std::string& record,
                     const WidthNotice& notice);
    void takeWritten(std::string& record);

    LayoutView& layout_;
    std::vector<PlannedField> fields_; // up to the first item that is no layout item
    std::int32_t count_;
    PairedData paired_;
    // The fields written since the record last took them, in storage of the writer's own, where
    // the short texts of most fields are put without a call.
    std::vector<char> buffer_;
    std::size_t written_ = 0;
    std::string converted_; // the text of a field that is not written quickly
};

// The text of one column of the row being written ("" for an empty one); throws when the row has no
// such column.
using ColumnReader = std::function<std::string(const std::string& column)>;

// One record by a writer made for it: reads the column named by each item's trimmed fieldname.
void writeRecordFields(LayoutView& layout, const ColumnReader& row, std::string& record, const WidthNotice& notice);

// The record's width as the layout adds up, and as it is built and stored.
inline constexpr std::size_t RecordWidth = 1260;
// A record line read from a file, without its carriage return and line feed.
inline constexpr std::size_t RecordLineWidth = 1258;

} // namespace validation
