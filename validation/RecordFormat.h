#pragma once

// The rules for writing the fields of an assessment record. Every writer of records (the
// library's builder, the program's export codec) uses these routines, so that one assessment row
// gives the same record whoever writes it.

#include "validation/LayoutView.h"
#include "validation/RecordText.h"
#include "validation/clsTARVOVar.h"

#include <algorithm>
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

    // The item's width as the layout gives it (negative only in a faulty layout).
    std::int32_t width() const noexcept { return width_; }

    // Whether write gives the stored value as it is: a value of the width with no blank at either
    // end, as most values are, of a field that neither converts nor aligns it otherwise. A writer
    // may copy such a value without write.
    bool writesAsItIs(std::string_view storedValue) const noexcept
    {
        return asItIs_ && storedValue.size() == static_cast<std::size_t>(width_) && storedValue.front() != ' ' &&
               storedValue.back() != ' ';
    }

    // The room write needs for a stored value: the widest text it may put there (the width, the
    // value and one character more, or a date and time of 14 characters) and 16 characters more.
    std::size_t room(std::string_view storedValue) const noexcept
    {
        const std::size_t widest = blankWidth() > storedValue.size() ? blankWidth() : storedValue.size() + 1;
        return widest + 32;
    }
    // Writes the field text at to, which has room(storedValue) characters, and gives its length.
    // Throws RecordFormatError.
    [[gnu::always_inline]] std::size_t write(std::string_view storedValue, const PairedData& paired, char* to) const
    {
        if (text::isBlankText(storedValue)) {
            if (recordEnd_ != 0) {
                *to = recordEnd_;
                return 1;
            }
            return fill(to, ' ');
        }
        if (storedValue.size() == 1 && storedValue.front() == '-') {
            return fill(to, '-');
        }
        if (plain_) {
            // The alignment of the general rule: a value of its width once trimmed as it is,
            // neither trimmed nor upper-cased; any other trimmed, upper-cased and filled.
            const std::string_view measured = text::trim(storedValue);
            if (static_cast<std::int64_t>(measured.size()) == width_) {
                text::copyShort(to, storedValue.data(), storedValue.size());
                return storedValue.size();
            }
            return fillToWidth(to, measured.data(), measured.size());
        }
        return writeConverted(storedValue, paired, to);
    }

private:
    // The width in copies of c (16 at least, whatever the width).
    std::size_t fill(char* to, char c) const noexcept
    {
        const std::size_t width = blankWidth();
        if (width <= 16) {
            std::memset(to, c, 16); // of a fixed size: no call
        } else {
            std::memset(to, c, width);
        }
        return width;
    }
    [[noreturn]] static void doesNotFit();
    [[noreturn]] static void optionHasNoPosition();
    // The rules from the check-list option on, for a value that is neither blank nor "-".
    std::size_t writeConverted(std::string_view stored, const PairedData& paired, char* to) const;
    std::size_t writeDate(std::string_view stored, char* to) const;
    // The converted text at text, of size characters, aligned in place; its new length.
    std::size_t align(char* text, std::size_t size) const;
    // The size characters at from (text itself or after it), in upper case at text, filled with
    // blanks to the width; throws when they do not fit. text has the room of write.
    std::size_t fillToWidth(char* text, const char* from, std::size_t size) const
    {
        if (static_cast<std::int64_t>(width_) - static_cast<std::int64_t>(size) < 0) {
            doesNotFit();
        }
        text::copyInUpperCase(text, from, size);
        const std::size_t blanks = blankWidth() - size;
        if (blanks <= 16) {
            std::memset(text + size, ' ', 16); // of a fixed size: no call
        } else {
            std::memset(text + size, ' ', blanks);
        }
        return blankWidth();
    }

    // What a value that is neither blank nor "-" is made into before it is aligned.
    enum class Conversion : std::uint8_t {
        None,      // as it is
        Date,      // YYYYMMDD and the time of day
        DateOnly,  // picture YYYYMMDD: no time of day
        Number,    // zero-filled from the left
        RecordEnd, // the record's own end character
    };
    enum class Alignment : std::uint8_t {
        Trimmed,
        Icd9,       // kept right of a blank unless it begins with "E"
        Impairment, // written without its trailing ";"
    };

    std::size_t blankWidth() const noexcept { return width_ < 0 ? 0 : static_cast<std::size_t>(width_); }
    std::string_view partner() const noexcept;

    // Small, so that the formats of a whole layout stay in a few cache lines.
    std::int32_t width_;
    std::int32_t option_ = 0;          // the position of a check list's option
    char recordEnd_ = 0;               // "%", carriage return or line feed for the record's own end fields
    Conversion conversion_ = Conversion::None;
    Alignment alignment_ = Alignment::Trimmed;
    bool checkList_ = false;           // one option's character of the stored value
    std::uint8_t partner_ = 0;         // which pairing's partner makes a "00" of this one blank; 0 for none
    bool plain_ = false;               // none of the above: the value aligned as it is
    bool asItIs_ = false;              // writesAsItIs may hold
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
        // The end of what is written and of the buffer, in locals that no character written can
        // change; the buffer's count of what it holds follows out where it is needed.
        char* out = buffer_.data();
        char* end = out + buffer_.size();
        try {
            std::int32_t position = 0;
            for (const PlannedField& field : fields_) {
                ++position;
                auto&& value = text(field.column, position);
                const std::string_view stored(value);
                std::size_t size = stored.size();
                // The field's text for its data; read from the stored value where that is the
                // same, rather than from the characters just put in the buffer.
                const char* fieldText = out;
                if (field.format.writesAsItIs(stored)) {
                    text::copyShort(out, stored.data(), size);
                    fieldText = stored.data();
                } else {
                    // The buffer holds exactly the widths of the fields since the record last took
                    // them, with room for the rest of the record and 64 characters more: only a
                    // value far wider than its field can need more.
                    if (static_cast<std::int64_t>(size) > std::int64_t{field.format.width()} + 31 &&
                        field.format.room(stored) > static_cast<std::size_t>(end - out)) {
                        out = grow(out, field.format.room(stored));
                        end = buffer_.data() + buffer_.size();
                    }
                    size = field.format.write(stored, paired_, out);
                    if (static_cast<std::int64_t>(size) != field.format.width()) {
                        // Told with the record holding every field up to this one.
                        takeWritten(out + size, record);
                        out = buffer_.data();
                        end = out + buffer_.size();
                        notice(layout_.at(position));
                        field.data->assign(record, record.size() - size);
                        continue;
                    }
                }
                // A field's data keeps its width from one record to the next: copied in place.
                std::string& data = *field.data;
                if (data.size() == size) {
                    text::copyShort(data.data(), fieldText, size);
                } else {
                    data.assign(fieldText, size);
                }
                out += size;
            }
            if (position < count_) {
                failAt(position + 1);
            }
        } catch (...) {
            takeWritten(out, record);
            throw;
        }
        takeWritten(out, record);
    }

private:
    // Small: the plan of a whole layout is read for every record.
    struct PlannedField {
        FieldFormat format;
        std::string* data; // the item's
        std::int32_t column;
    };

    // The layout's own failure for the item at the position, which the writer could not plan.
    [[noreturn]] void failAt(std::int32_t position) const;
    // Room for size characters after out; out's place in the buffer grown.
    char* grow(const char* out, std::size_t size);
    // What the buffer holds up to out, appended to the record.
    void takeWritten(const char* out, std::string& record);

    LayoutView& layout_;
    std::vector<PlannedField> fields_; // up to the first item that is no layout item
    std::int32_t count_;
    PairedData paired_;
    // The fields written since the record last took them, in storage of the writer's own, where
    // the short texts of most fields are put without a call.
    std::vector<char> buffer_;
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
