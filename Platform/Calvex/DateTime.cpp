#include "Platform/Calvex/DateTime.h"

#include "Platform/Calvex/Exception.h"

#include <ctime>
#include <sys/time.h>

namespace calvex
{
namespace
{
// Ticks from 0001-01-01 to the Unix epoch.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

[[noreturn]] void RaiseUnrepresentable()
{
    RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                   "Year, Month, and Day parameters describe an un-representable DateTime.");
}

bool IsLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 0001-01-01 to the date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    static const int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + kBefore[month - 1] + (month > 2 && IsLeap(year) ? 1 : 0) +
           day - 1;
}

// The broken-down fields of ticks (whole seconds).
std::tm FieldsOf(int64_t ticks)
{
    const time_t seconds =
        static_cast<time_t>(ticks / DateTime::kTicksPerSecond - kUnixEpochTicks / DateTime::kTicksPerSecond);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields;
}

int64_t TicksOfUnixTime(int64_t seconds, int64_t microseconds)
{
    return kUnixEpochTicks + seconds * DateTime::kTicksPerSecond + microseconds * 10;
}
} // namespace

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                       "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    return DateTime{ticks, kind};
}

DateTime DateTime::Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second, DateTimeKind kind)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0))
        RaiseUnrepresentable();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                       "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (kind < DateTimeKind::Unspecified || kind > DateTimeKind::Local)
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s",
                       "Invalid DateTimeKind value.\nParameter name: kind");
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return DateTime{seconds * kTicksPerSecond, kind};
}

DateTime DateTime::get_UtcNow()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return DateTime{TicksOfUnixTime(now.tv_sec, now.tv_usec), DateTimeKind::Utc};
}

DateTime DateTime::get_Now()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tzset();
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return DateTime{TicksOfUnixTime(now.tv_sec + local.tm_gmtoff, now.tv_usec), DateTimeKind::Local};
}

DateTime DateTime::ToUniversalTime() const
{
    if (kind == DateTimeKind::Utc)
        return *this;
    // The local fields, read back by the zone data as an instant.
    std::tm fields = FieldsOf(ticks);
    fields.tm_isdst = -1;
    tzset();
    const time_t instant = mktime(&fields);
    const int64_t fraction = ticks % kTicksPerSecond;
    const int64_t utc = TicksOfUnixTime(instant, 0) + fraction;
    if (utc < 0)
        return DateTime{0, DateTimeKind::Utc};
    return DateTime{utc > kMaxTicks ? kMaxTicks : utc, DateTimeKind::Utc};
}
} // namespace calvex
