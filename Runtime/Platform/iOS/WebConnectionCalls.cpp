/*
 * Stores one shared copy of the installed calls, replaced whole by each set.
 */
#include "Runtime/Platform/iOS/WebConnectionCalls.h"

namespace
{
WebConnectionCalls s_Calls;
}

void SetWebConnectionCalls(const WebConnectionCalls& calls)
{
    s_Calls = calls;
}

const WebConnectionCalls& GetWebConnectionCalls()
{
    return s_Calls;
}
