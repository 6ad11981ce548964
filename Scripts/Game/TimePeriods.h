#pragma once

#include "Platform/Calvex/DateTime.h"

#include <cstdint>

namespace TouchGame
{
// The season and the part of the day of a local date and time, which pick the character's idle
// motions. Each call without a time reads the local clock anew.
struct TimePeriods
{
    // 0: 15 March to 14 June, 1: 15 June to 14 September, 2: 15 September to 14 December, 3: the rest.
    static int32_t GetSeason();
    static int32_t GetSeason(const calvex::DateTime& local);
    // 0: 05:00 to 10:59, 1: 11:00 to 14:59, 2: 15:00 to 20:59, 3: 21:00 to 04:59.
    static int32_t GetDayPeriod();
    static int32_t GetDayPeriod(const calvex::DateTime& local);
    // A finer split of the hour: 5-9 give 0, 11-15 give 1, 17-19 give 2, 20-22 give 3, 23 and 0-3
    // give 4; the hours 4, 10 and 16 give -1.
    static int32_t GetFivePeriod();
    static int32_t GetFivePeriod(const calvex::DateTime& local);
};
} // namespace TouchGame
