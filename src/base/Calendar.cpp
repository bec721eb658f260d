// Calendar: the standard library's civil calendar for the day arithmetic; parsing, formatting and the local
// date.
#include "base/Calendar.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace dogbed {
namespace {

namespace chr = std::chrono;

// Turns dates into day numbers, weekdays and text and back, with ToChrono as the common way into
// the standard calendar. It does not check its input, so ParseDate tests the result with ok(),
// while DaysFromCivil and WeekdayOf count on their caller for a real date.
chr::year_month_day ToChrono(const CivilDate& date) {
    return chr::year_month_day{chr::year{date.year}, chr::month{static_cast<unsigned>(date.month)},
                               chr::day{static_cast<unsigned>(date.day)}};
}

// A field of exactly `digits` decimal digits.
std::optional<int32_t> Digits(std::string_view text, size_t digits) {
    if (text.size() != digits) return std::nullopt;
    int32_t value = 0;
    for (char c : text) {
        // Signs and blanks are refused too, so "-123" is no year and " 5" no month.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

int64_t DaysFromCivil(const CivilDate& date) {
    // 1970-01-02 gives 1 and 1969-12-31 gives -1.
    return chr::sys_days{ToChrono(date)}.time_since_epoch().count();
}

CivilDate CivilFromDays(int64_t days) {
    const chr::year_month_day date{chr::sys_days{chr::days{days}}};
    return {static_cast<int32_t>(date.year()), static_cast<int32_t>(static_cast<unsigned>(date.month())),
            static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

int32_t WeekdayOf(const CivilDate& date) {
    return static_cast<int32_t>(chr::weekday{chr::sys_days{ToChrono(date)}}.c_encoding());
}

std::optional<CivilDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int32_t> year = Digits(text.substr(0, 4), 4);
    const std::optional<int32_t> month = Digits(text.substr(5, 2), 2);
    const std::optional<int32_t> day = Digits(text.substr(8, 2), 2);
    // The standard calendar has a year 0 and would accept "0000-01-01", so the lower bound is
    // tested here.
    if (!year || !month || !day || *year < 1) return std::nullopt;
    const CivilDate date{*year, *month, *day};
    // Catches what the digits alone cannot show: month 13, day 00, or 2023-02-29.
    if (!ToChrono(date).ok()) return std::nullopt;
    return date;
}

std::string FormatDate(const CivilDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

CivilDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a local time the date falls back to the UTC day: whole days of 86400 seconds since
    // 1970.
    if (!localtime_r(&now, &local)) return CivilFromDays(now / 86400);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace dogbed
