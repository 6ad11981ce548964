/*
 * Sorts a local date and time into numbered seasons and parts of the day. The overloads without an
 * argument read the clock once and pass that one value on, so their tests cannot straddle a change
 * of hour or date.
 */
#include "Scripts/Game/TimePeriods.h"

namespace TouchGame
{
namespace
{
// Month and day as one number (March 15 is 315), so the windows compare in one step.
int32_t MonthDay(const calvex::DateTime& local)
{
    return local.get_Month() * 100 + local.get_Day();
}
} // namespace

int32_t TimePeriods::GetSeason()
{
    return GetSeason(calvex::DateTime::get_Now());
}

int32_t TimePeriods::GetSeason(const calvex::DateTime& local)
{
    const int32_t day = MonthDay(local);
    if (day >= 315 && day <= 614)
        return 0;
    if (day >= 615 && day <= 914)
        return 1;
    if (day >= 915 && day <= 1214)
        return 2;
    // This season spans the year's end, 1215 to 1231 and 101 to 314, which no single range test
    // could cover; 5 January gives 105 and lands here.
    return 3;
}

int32_t TimePeriods::GetDayPeriod()
{
    return GetDayPeriod(calvex::DateTime::get_Now());
}

int32_t TimePeriods::GetDayPeriod(const calvex::DateTime& local)
{
    const int32_t hour = local.get_Hour();
    if (hour >= 5 && hour <= 10)
        return 0;
    if (hour >= 11 && hour <= 14)
        return 1;
    if (hour >= 15 && hour <= 20)
        return 2;
    return 3;
}

int32_t TimePeriods::GetFivePeriod()
{
    return GetFivePeriod(calvex::DateTime::get_Now());
}

int32_t TimePeriods::GetFivePeriod(const calvex::DateTime& local)
{
    const int32_t hour = local.get_Hour();
    if (hour >= 5 && hour <= 9)
        return 0;
    if (hour >= 11 && hour <= 15)
        return 1;
    if (hour >= 17 && hour <= 19)
        return 2;
    if (hour >= 20 && hour <= 22)
        return 3;
    // The period wraps past midnight, so it needs an "or": 23 matches the left side, 0 to 3 the
    // right.
    if (hour == 23 || hour <= 3)
        return 4;
    return -1;
}
} // namespace TouchGame
