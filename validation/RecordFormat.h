#pragma once

// The rules for writing the fields of an assessment record. Every writer of records (the
// library's builder, the program's export codec) uses these routines, so that one assessment row
// gives the same record whoever writes it.

#include "validation/LayoutView.h"
#include "validation/clsTARVOVar.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// The field text of the item for the value that data entry stored in its column ("" for no
// answer). Stored forms: text as typed, numbers as digits, dates "MM/DD/YYYY", date-times
// "MM/DD/YYYY hh:mm[:ss]" with hours 00 to 23, a check list as one character per option, "-" for
// an answer that cannot be determined. Throws RecordFormatError.
//
// Date-times are written YYYYMMDDhhmm followed by AM or PM on the 12-hour clock: midnight is 12AM,
// noon 12PM; a date-time stored without its time writes its time part as blanks.
std::string formatRecordField(const clsTARVOVar& item, std::string_view storedValue, const PairedData& paired);

// The text of one column of the row being written ("" for an empty one); throws when the row has no
// such column.
using ColumnReader = std::function<std::string(const std::string& column)>;
// Told of each field whose text came out of another width than its own (the record then has the
// wrong length).
using WidthNotice = std::function<void(const clsTARVOVar& item)>;

// Writes every field of the layout in order: reads the column named by the item's trimmed
// fieldname, formats it, appends it to record and leaves it in the item's data. A failure (a
// missing column, a RecordFormatError, a layout item of the wrong kind) ends the writing at that
// field and propagates; the fields before it are appended and keep their new data, the others keep
// theirs.
void writeRecordFields(LayoutView& layout, const ColumnReader& row, std::string& record, const WidthNotice& notice);

// The stored value of the layout item at the 1-based position ("" for an empty one), for writers
// that have found each item's column once for a row source; throws when it cannot be read.
using ItemValueReader = std::function<std::string(std::int32_t position)>;
// writeRecordFields with the row read by layout position.
void writeRecordFields(LayoutView& layout, const ItemValueReader& row, std::string& record, const WidthNotice& notice);

// The record's width as the layout adds up, and as it is built and stored.
inline constexpr std::size_t RecordWidth = 1260;
// A record line read from a file, without its carriage return and line feed.
inline constexpr std::size_t RecordLineWidth = 1258;

} // namespace validation
