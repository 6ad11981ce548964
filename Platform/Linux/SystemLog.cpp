/*
 * Forwards each message to syslog at info priority, ignoring the first argument.
 */
#include "Platform/SystemLog.h"

#include <syslog.h>

int SystemLogConsoleHook(int, const char* format, va_list args)
{
    vsyslog(LOG_USER | LOG_INFO, format, args);
    return 1;
}
