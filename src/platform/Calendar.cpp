// Calendar: the civil-from-days conversions (the well-known era arithmetic), parsing and the local date.
#include "platform/Calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace dogbed {
namespace {

// Converts between calendar dates and a day count in which 1970-01-01 is 0, and reads, prints and
// fetches dates. Both conversions work in years that begin in March and undo each other step by
// step.
bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A field of exactly `digits` decimal digits.
std::optional<int32_t> Digits(std::string_view text, size_t digits) {
    if (text.size() != digits) return std::nullopt;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// Counts in eras of 400 years (146097 days), each starting on 1 March so the leap day ends the year.
int64_t DaysFromCivil(const CivilDate& date) {
    const int64_t y = int64_t{date.year} - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives
    // era -1 and yearOfEra 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    // Days before the month, counted from March: April (1) gives 155 / 5 = 31, May (2) gives 308 /
    // 5 = 61.
    const int64_t dayOfYear = (153 * month + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 has era 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing, which keeps the year within 0 to 399: the era's
    // last day, 146096, becomes 145999, and 145999 / 365 = 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t m = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int32_t>(dayOfYear - (153 * m + 2) / 5 + 1);
    const auto month = static_cast<int32_t>(m < 10 ? m + 3 : m - 9);
    const auto year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<CivilDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int32_t> year = Digits(text.substr(0, 4), 4);
    const std::optional<int32_t> month = Digits(text.substr(5, 2), 2);
    const std::optional<int32_t> day = Digits(text.substr(8, 2), 2);
    // The month is checked before DaysInMonth uses it; year 0000 is refused too.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12) return std::nullopt;
    if (*day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    return CivilDate{*year, *month, *day};
}

std::string FormatDate(const CivilDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

CivilDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a local time the date falls back to UTC, at 86400 seconds a day.
    if (!localtime_r(&now, &local)) return CivilFromDays(now / 86400);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace dogbed
