#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/DateTime.h"

#include <cstdint>

// Dates as milliseconds since 1970-01-01 00:00 UTC, for the analytics client.
namespace OrvelEngine
{
class EpochTime : public calvex::MObject
{
    CALVEX_CLASS(EpochTime, calvex::MObject);

public:
    // The date on the UTC clock minus the epoch, rounded to whole
    // milliseconds (a half to the even neighbour). A result beyond the 64-bit
    // range raises OverflowException.
    static int64_t ToMilliseconds(calvex::DateTime date);
    // The milliseconds of a span, rounded the same way.
    static int64_t RoundMilliseconds(double milliseconds);

private:
    static void StaticInit();
    static inline calvex::DateTime s_Epoch;
};
} // namespace OrvelEngine
