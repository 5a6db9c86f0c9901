/*
 * Turns date text into Qt values by walking it once from left to right with a shared position.
 * parseDateTime trims the text, reads the date, then an optional time, and accepts the result only
 * when the whole text is used up. Each helper advances the position past what it read, so the
 * helpers must run in text order. A refusal anywhere comes back as an empty optional, and nothing
 * is thrown or reported here.
 */
#include "shell/StrictDate.h"

#include <QString>

namespace shell {

namespace {

constexpr int EarliestYear = 1850;

// Reads an unsigned decimal number of 1 to maxDigits digits at pos; advances pos.
std::optional<int> readNumber(QStringView text, qsizetype& pos, int maxDigits, int& digits)
{
    digits = 0;
    int value = 0;
    // QChar::isDigit also accepts digits of other scripts, for which subtracting u'0' would give a
    // wrong value, so only ASCII ones count.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // A run longer than maxDigits is refused rather than cut, which also keeps value from
        // overflowing: 12345 with a limit of 4 gives nothing.
        if (++digits > maxDigits) {
            return std::nullopt;
        }
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

// The digit count decides, not the value alone: "49" gives 2049 and "50" gives 1950, while "0049"
// is below EarliestYear and "049" has three digits, so both are refused.
std::optional<int> yearFrom(int value, int digits)
{
    if (digits == 2) {
        return value < 50 ? 2000 + value : 1900 + value;
    }
    if (digits == 4 && value >= EarliestYear) {
        return value;
    }
    return std::nullopt;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

std::optional<QDate> readDatePart(QStringView text, qsizetype& pos)
{
    int digits = 0;
    const auto first = readNumber(text, pos, 4, digits);
    if (!first || pos >= text.size() || !isSeparator(text[pos])) {
        return std::nullopt;
    }
    const QChar separator = text[pos++];
    // Kept because the next readNumber overwrites digits, and this count tells year-month-day from
    // month/day/year.
    const int firstDigits = digits;
    const auto second = readNumber(text, pos, 2, digits);
    if (!second || pos >= text.size() || text[pos] != separator) {
        return std::nullopt;
    }
    ++pos;
    if (firstDigits == 4) {
        // year-month-day
        const auto day = readNumber(text, pos, 2, digits);
        const auto year = yearFrom(*first, 4);
        // The year-first form takes only "-": 2024-03-05 passes, 2024/03/05 does not.
        if (!day || !year || separator != u'-') {
            return std::nullopt;
        }
        // QDate decides whether the day exists, so 2023-02-29 is refused here.
        const QDate date(*year, *second, *day);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    if (firstDigits > 2) {
        return std::nullopt;
    }
    const auto yearValue = readNumber(text, pos, 4, digits);
    if (!yearValue) {
        return std::nullopt;
    }
    const auto year = yearFrom(*yearValue, digits);
    if (!year) {
        return std::nullopt;
    }
    const QDate date(*year, *first, *second);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> readTimePart(QStringView text, qsizetype& pos)
{
    int digits = 0;
    const auto hour = readNumber(text, pos, 2, digits);
    if (!hour || pos >= text.size() || text[pos] != u':') {
        return std::nullopt;
    }
    ++pos;
    // Minutes and seconds need two digits, while the hour may have one: 9:05 is read, 9:5 is not.
    const auto minute = readNumber(text, pos, 2, digits);
    if (!minute || digits != 2) {
        return std::nullopt;
    }
    int second = 0;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        const auto s = readNumber(text, pos, 2, digits);
        if (!s || digits != 2) {
            return std::nullopt;
        }
        second = *s;
    }
    int h = *hour;
    while (pos < text.size() && text[pos] == u' ') {
        ++pos;
    }
    const QStringView rest = text.mid(pos);
    if (!rest.isEmpty()) {
        const bool am = rest.compare(u"AM", Qt::CaseInsensitive) == 0;
        const bool pm = rest.compare(u"PM", Qt::CaseInsensitive) == 0;
        // With AM or PM the hour must be 1 to 12, so 13:00 PM is refused; without it QTime checks
        // the range 0 to 23.
        if ((!am && !pm) || h < 1 || h > 12) {
            return std::nullopt;
        }
        // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes
        // 15.
        h = (h % 12) + (pm ? 12 : 0);
        pos = text.size();
    }
    const QTime time(h, *minute, second);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parseDateTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype pos = 0;
    const auto date = readDatePart(trimmed, pos);
    if (!date) {
        return std::nullopt;
    }
    if (pos == trimmed.size()) {
        // A date without a time means midnight at its start.
        return QDateTime(*date, QTime(0, 0));
    }
    // At least one blank must part date and time; otherwise further characters after the date are
    // refused.
    if (trimmed[pos] != u' ') {
        return std::nullopt;
    }
    while (pos < trimmed.size() && trimmed[pos] == u' ') {
        ++pos;
    }
    const auto time = readTimePart(trimmed, pos);
    if (!time || pos != trimmed.size()) {
        return std::nullopt;
    }
    return QDateTime(*date, *time);
}

std::optional<QDate> parseDate(QStringView text)
{
    const auto dateTime = parseDateTime(text);
    if (!dateTime) {
        return std::nullopt;
    }
    return dateTime->date();
}

} // namespace shell
