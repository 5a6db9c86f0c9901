#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>

#include <optional>

namespace shell {

// The one date parser of the system. It accepts a real calendar date written month/day/year
// (separated by "/", "-" or ".", the same separator twice) or year-month-day, optionally followed
// by a time "h:mm" or "h:mm:ss" with or without AM/PM. A four-digit year must be 1850 or later;
// a two-digit year is read with a sliding window: 00-49 is 20xx, 50-99 is 19xx. Anything else is
// refused: no month names, no bare numbers, no guessing.
std::optional<QDateTime> parseDateTime(QStringView text);

// The date part of parseDateTime; a time, when present, must still be valid.
std::optional<QDate> parseDate(QStringView text);

} // namespace shell
