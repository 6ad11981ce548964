/*
 * Represents a time as ticks of 100 ns since 0001-01-01 together with a kind, and converts it to
 * and from calendar fields, the system clock, the local zone and text. Dates go in through
 * DaysFromCivil and come back out through CivilFromDays; the time of day is plain remainder
 * arithmetic on the ticks. Both current-time getters read one replaceable clock hook. Text is
 * limited to a single sortable pattern, which carries neither the kind nor fractions of a second.
 */
#include "Platform/Calvex/DateTime.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/String.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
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

// The local zone is read again only when TZ changes: without TZ, every tzset() reads the zone file
// anew, a file-system call each time the local clock is read.
void RefreshLocalZone()
{
    static std::mutex s_Lock;
    static std::string s_Zone;
    static bool s_Set = false;
    static bool s_Read = false;
    const std::lock_guard<std::mutex> hold(s_Lock);
    // Compared in place: the clock is read often, and a copy of TZ would be an allocation each time.
    const char* zone = std::getenv("TZ");
    // s_Set tells an unset TZ from a set one, so setting or removing the variable leads to a fresh
    // read, as does a changed value.
    if (s_Read && s_Set == (zone != nullptr) && (zone == nullptr || s_Zone == zone))
        return;
    tzset();
    s_Set = zone != nullptr;
    s_Zone = s_Set ? zone : "";
    s_Read = true;
}

bool IsLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsCivilDate(int64_t year, int32_t month, int32_t day)
{
    // Month is checked before it indexes kDays, and the && chain stops there, so month 0 or 13
    // does not reach the table. The -1 that DigitsAt gives for bad digits fails here too.
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Days from 0001-01-01 to the date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    static const int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1;
    // The leap days of the full years before are y/4 - y/100 + y/400. For 1970-01-01, y is 1969:
    // 718685 + 492 - 19 + 4 = 719162 days, and times 86400 seconds that is the epoch constant
    // above. Month must be 1 to 12.
    return y * 365 + y / 4 - y / 100 + y / 400 + kBefore[month - 1] + (month > 2 && IsLeap(year) ? 1 : 0) +
           day - 1;
}

// The broken-down fields of ticks (whole seconds).
std::tm FieldsOf(int64_t ticks)
{
    // Both sides are divided before subtracting, so times before 1970 round down. Half a second
    // before the epoch gives -1; subtracting the ticks first would truncate to 0.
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

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerMillisecond = 10000;

int64_t MachineWallClock()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Holds microseconds-since-epoch functions and is never null, because SetWallClockHook puts the
// machine clock in place of null.
std::atomic<WallClockHook> s_WallClock{&MachineWallClock};

// Splits the hook's microseconds into whole seconds and the rest, flooring.
void WallClockNow(time_t& seconds, int64_t& microseconds)
{
    // Relaxed order covers the pointer alone; data that a hook reads needs its own
    // synchronisation.
    const int64_t now = s_WallClock.load(std::memory_order_relaxed)();
    int64_t whole = now / 1000000;
    microseconds = now % 1000000;
    // Division truncates toward zero, so times before 1970 need a correction: -1 becomes second -1
    // and 999999 microseconds.
    if (microseconds < 0)
    {
        microseconds += 1000000;
        --whole;
    }
    seconds = static_cast<time_t>(whole);
}

// The day's fields from days since 0001-01-01 (proleptic Gregorian).
struct CivilDate
{
    int32_t year, month, day;
};
// The inverse of DaysFromCivil for days from 0 up. Day 719162 gives z 719468, era 4, dayOfEra
// 135080, yearOfEra 369, dayOfYear 306 and mp 10, which is 1970-01-01.
CivilDate CivilFromDays(int64_t days)
{
    // Shifted so that years start on 1 March: the leap day ends a year.
    const int64_t z = days + 306; // 0000-03-01 is day -306
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters only on the final day
    // of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and 153 is the length of the five months March to July, a
    // pattern that repeats from August.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int32_t day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the year that began the March before, so the calendar year is one
    // higher.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{static_cast<int32_t>(year), month, day};
}

[[noreturn]] void RaiseAddedOutOfRange()
{
    RaiseFormatted(
        SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
        "The added or subtracted value results in an un-representable DateTime.\nParameter name: value");
}

// The class library's sortable pattern, which format "s" stands for.
constexpr std::u16string_view kSortablePattern = u"yyyy-MM-ddTHH:mm:ss";

void RequireSortableFormat(const Ref<String>& format)
{
    if (format.IsNull())
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s",
                       "Value cannot be null.\nParameter name: format");
    const std::u16string_view text = format->View();
    if (text != u"s" && text != kSortablePattern)
        RaiseFormatted(SystemExceptionClass("FormatException"), "%s",
                       "Input string was not in a correct format.");
}

// The digits of text[at, at + count) as a number, or -1 when one is not a digit.
int32_t DigitsAt(std::u16string_view text, size_t at, size_t count)
{
    int32_t value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}
} // namespace

WallClockHook SetWallClockHook(WallClockHook hook)
{
    // Returns the previous hook so that a caller can restore it. Another thread may have loaded
    // that hook just before the exchange and still be calling it.
    return s_WallClock.exchange(hook != nullptr ? hook : &MachineWallClock);
}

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
    // The date is checked first because DaysFromCivil indexes a table with the month.
    if (!IsCivilDate(year, month, day))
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
    time_t seconds = 0;
    int64_t microseconds = 0;
    WallClockNow(seconds, microseconds);
    return DateTime{TicksOfUnixTime(seconds, microseconds), DateTimeKind::Utc};
}

DateTime DateTime::get_Now()
{
    time_t seconds = 0;
    int64_t microseconds = 0;
    WallClockNow(seconds, microseconds);
    // POSIX does not require localtime_r to look at TZ, so the zone is brought up to date first.
    RefreshLocalZone();
    std::tm local{};
    localtime_r(&seconds, &local);
    // The zone offset is added to the instant so that the ticks show local fields: two hours east
    // of UTC adds 7200 seconds.
    return DateTime{TicksOfUnixTime(seconds + local.tm_gmtoff, microseconds), DateTimeKind::Local};
}

DateTime DateTime::ToUniversalTime() const
{
    // Unspecified times are converted as if they were local.
    if (kind == DateTimeKind::Utc)
        return *this;
    // The local fields, read back by the zone data as an instant.
    std::tm fields = FieldsOf(ticks);
    // gmtime_r left 0 here, which mktime would read as standard time; -1 makes it look up whether
    // daylight time applies.
    fields.tm_isdst = -1;
    RefreshLocalZone();
    const time_t instant = mktime(&fields);
    // The broken-down fields hold whole seconds only, so the rest is carried over separately.
    const int64_t fraction = ticks % kTicksPerSecond;
    const int64_t utc = TicksOfUnixTime(instant, 0) + fraction;
    // Near the ends of the range the zone offset can lead outside it, as in the first hours of
    // year 1 east of UTC. The result is clamped instead of raising.
    if (utc < 0)
        return DateTime{0, DateTimeKind::Utc};
    return DateTime{utc > kMaxTicks ? kMaxTicks : utc, DateTimeKind::Utc};
}

int32_t DateTime::get_Year() const
{
    return CivilFromDays(ticks / kTicksPerDay).year;
}

int32_t DateTime::get_Month() const
{
    return CivilFromDays(ticks / kTicksPerDay).month;
}

int32_t DateTime::get_Day() const
{
    return CivilFromDays(ticks / kTicksPerDay).day;
}

int32_t DateTime::get_Hour() const
{
    return static_cast<int32_t>(ticks % kTicksPerDay / (3600 * kTicksPerSecond));
}

int32_t DateTime::get_Minute() const
{
    // Whole days are whole hours, so the remainder within the hour can be taken from the full tick
    // count.
    return static_cast<int32_t>(ticks % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond));
}

int32_t DateTime::get_Second() const
{
    return static_cast<int32_t>(ticks % (60 * kTicksPerSecond) / kTicksPerSecond);
}

DateTime DateTime::get_Date() const
{
    return DateTime{ticks - ticks % kTicksPerDay, kind};
}

namespace
{
DateTime AddScaled(const DateTime& time, double value, int64_t millisecondsPerUnit)
{
    // Whole milliseconds, halves away from zero, within the range's span.
    constexpr double kMaxMilliseconds = 315537897600000.0;
    // The cast below truncates, so adding half a unit away from zero rounds: -1.0006 seconds
    // becomes -1000.6 - 0.5 = -1001.1, then -1001 ms.
    const double milliseconds = value * static_cast<double>(millisecondsPerUnit) + (value >= 0 ? 0.5 : -0.5);
    // Must come before the cast, since converting NaN or a too large double to an integer is
    // undefined.
    if (!std::isfinite(milliseconds) || milliseconds <= -kMaxMilliseconds || milliseconds >= kMaxMilliseconds)
        RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                       "Value to add was out of range.\nParameter name: value");
    const int64_t added = static_cast<int64_t>(milliseconds) * kTicksPerMillisecond;
    // Cannot overflow: the bound keeps added below about 3.16e18 in size, and a time in range is
    // no larger, while 64 bits reach 9.2e18.
    const int64_t result = time.ticks + added;
    if (result < 0 || result > DateTime::kMaxTicks)
        RaiseAddedOutOfRange();
    return DateTime{result, time.kind};
}
} // namespace

DateTime DateTime::AddHours(double value) const
{
    return AddScaled(*this, value, 3600000);
}

DateTime DateTime::AddMinutes(double value) const
{
    return AddScaled(*this, value, 60000);
}

DateTime DateTime::AddSeconds(double value) const
{
    return AddScaled(*this, value, 1000);
}

int32_t DateTime::Compare(const DateTime& a, const DateTime& b)
{
    // Only ticks count; a Utc and a Local time are compared without conversion.
    return a.ticks < b.ticks ? -1 : a.ticks > b.ticks ? 1 : 0;
}

Ref<String> DateTime::ToString(const Ref<String>& format) const
{
    RequireSortableFormat(format);
    // Written digit by digit from one civil conversion: games format a time at every load and save.
    const CivilDate date = CivilFromDays(ticks / kTicksPerDay);
    char16_t text[kSortablePattern.size()];
    const auto put = [&text](size_t at, int32_t value, size_t count)
    {
        // Fills from the last digit back, so short numbers get leading zeros: year 987 is written
        // as 0987.
        for (size_t i = at + count; i-- > at; value /= 10)
            text[i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, date.year, 4);
    put(5, date.month, 2);
    put(8, date.day, 2);
    put(11, get_Hour(), 2);
    put(14, get_Minute(), 2);
    put(17, get_Second(), 2);
    // The digits above fill 14 of the 19 places and the separators the other 5, so no place of the
    // uninitialised array is left unset.
    text[4] = text[7] = u'-';
    text[10] = u'T';
    text[13] = text[16] = u':';
    return NewString(std::u16string_view(text, kSortablePattern.size()));
}

bool DateTime::TryParseExact(const Ref<String>& text, const Ref<String>& format, DateTime& result)
{
    // A null or unsupported format raises even here; only unsuitable text gives false.
    RequireSortableFormat(format);
    // Set before the first return, so result holds MinValue whenever the answer is false.
    result = MinValue();
    if (text.IsNull())
        return false;
    const std::u16string_view t = text->View();
    // The length is tested first, which keeps the fixed positions below in range. It also turns
    // away fractions and zone suffixes.
    if (t.size() != kSortablePattern.size() || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' ||
        t[13] != u':' || t[16] != u':')
        return false;
    const int32_t year = DigitsAt(t, 0, 4), month = DigitsAt(t, 5, 2), day = DigitsAt(t, 8, 2);
    const int32_t hour = DigitsAt(t, 11, 2), minute = DigitsAt(t, 14, 2), second = DigitsAt(t, 17, 2);
    if (!IsCivilDate(year, month, day) || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 ||
        second < 0)
        return false;
    // Make repeats these checks, so after them it cannot raise.
    result = Make(year, month, day, hour, minute, second, DateTimeKind::Unspecified);
    return true;
}
} // namespace calvex
