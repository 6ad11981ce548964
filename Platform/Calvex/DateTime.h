#pragma once

#include "Platform/Calvex/Ref.h"

#include <compare>
#include <cstdint>

namespace calvex
{
class String;

// The wall clock DateTime.Now and UtcNow read: the current instant as
// microseconds since the Unix epoch. The player installs its own when it is
// told the local time; null restores the machine's clock.
using WallClockHook = int64_t (*)();
WallClockHook SetWallClockHook(WallClockHook hook);

// System.DateTimeKind.
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

// System.TimeSpan: a signed count of 100-nanosecond ticks.
struct TimeSpan
{
    int64_t ticks;

    double get_TotalMilliseconds() const { return static_cast<double>(ticks) / 10000.0; }
};

// System.DateTime: 100-nanosecond ticks since 0001-01-01 00:00 and the kind
// of clock they count on. Local time comes from the C library's zone data
// (TZ); an unspecified time converts as a local one, as the class library does.
// Texts are the invariant culture's. Comparisons read the ticks alone, never the kind.
struct DateTime
{
    int64_t ticks;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kMaxTicks = 3155378975999999999; // 9999-12-31 23:59:59.9999999
    static constexpr DateTime MinValue() { return DateTime{0}; }

    // Raises ArgumentOutOfRangeException outside 0..kMaxTicks.
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // new DateTime(year, month, day, hour, minute, second, kind): a field out
    // of its range raises ArgumentOutOfRangeException.
    static DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second, DateTimeKind kind);
    // The current time on the local clock, and on the UTC one.
    static DateTime get_Now();
    static DateTime get_UtcNow();

    // The same instant on the UTC clock (a UTC time is returned as it is).
    DateTime ToUniversalTime() const;
    int64_t get_Ticks() const { return ticks; }
    DateTimeKind get_Kind() const { return kind; }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan{ticks - other.ticks}; }

    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_Hour() const;
    int32_t get_Minute() const;
    int32_t get_Second() const;
    // Midnight of the same day, of the same kind.
    DateTime get_Date() const;
    // Rounded to whole milliseconds as the class library does; a result
    // outside the range, or a value that is not finite, raises
    // ArgumentOutOfRangeException.
    DateTime AddHours(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddSeconds(double value) const;

    static int32_t Compare(const DateTime& a, const DateTime& b);
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }

    // Format "s" alone, the sortable yyyy-MM-ddTHH:mm:ss (also as that
    // pattern); any other raises FormatException.
    Ref<String> ToString(const Ref<String>& format) const;
    // Exactly the text ToString("s") gives, with an unspecified kind; on any
    // other text false and MinValue. A null text gives false, a null format
    // ArgumentNullException, another format FormatException.
    static bool TryParseExact(const Ref<String>& text, const Ref<String>& format, DateTime& result);
};
} // namespace calvex
