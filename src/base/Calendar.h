// Calendar: days of the civil (proleptic Gregorian) calendar as whole numbers, the "YYYY-MM-DD" form, and
// the device's local date. The arithmetic is the standard library's calendar: whole days, no time zones,
// so every machine counts the same days.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dogbed {

struct CivilDate {
    int32_t year = 1970;
    int32_t month = 1;  // 1 to 12
    int32_t day = 1;    // 1 to the month's length

    friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 (negative before it).
int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(int64_t days);
// 0 for Sunday to 6 for Saturday.
int32_t WeekdayOf(const CivilDate& date);

// "YYYY-MM-DD" with a real day of that month (years 0001 to 9999), or no value.
std::optional<CivilDate> ParseDate(std::string_view text);
std::string FormatDate(const CivilDate& date);

// Today on the device's clock, in its local time zone.
CivilDate LocalToday();

}  // namespace dogbed
