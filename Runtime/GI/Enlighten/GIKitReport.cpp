/*
 * Forwards each message the lighting kit reports to the engine's error log while the hook is
 * installed.
 */
#include "Runtime/GI/Enlighten/GIKitReport.h"

#include "Platform/LightingKitLinux/KitReport.h"
#include "Runtime/Core/Logging/LogString.h"

namespace
{
void ReportToLog(const char* message)
{
    ORVEL_LOG_ERROR(message);
}
} // namespace

void InstallGIKitReportHook()
{
    lkit::SetReportHook(&ReportToLog);
}

void RemoveGIKitReportHook()
{
    lkit::SetReportHook(nullptr);
}
