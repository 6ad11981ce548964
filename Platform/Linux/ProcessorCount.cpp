/*
 * Returns the number of online processors, sampled once, or 1 when sysconf cannot tell.
 */
#include "Platform/ProcessorCount.h"

#include <unistd.h>

int GetProcessorCount()
{
    static const int count = []
    {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int>(online) : 1;
    }();
    return count;
}
