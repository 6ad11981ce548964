/*
 * Holds one global time manager pointer that is never null, so GetTimeManager can dereference it
 * without a check.
 */
#include "Runtime/Input/TimeManagerInterface.h"

namespace
{
TimeManagerInterface s_NoTimeManager;
TimeManagerInterface* s_TimeManager = &s_NoTimeManager;
} // namespace

TimeManagerInterface& GetTimeManager()
{
    return *s_TimeManager;
}

void SetTimeManager(TimeManagerInterface* manager)
{
    s_TimeManager = manager != nullptr ? manager : &s_NoTimeManager;
}
