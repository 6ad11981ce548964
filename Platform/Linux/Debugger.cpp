/*
 * Answers false unconditionally, without examining the state of the process.
 */
#include "Platform/Debugger.h"

bool IsDebuggerPresent()
{
    return false;
}
