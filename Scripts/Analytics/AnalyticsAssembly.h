#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine::Analytics
{
// "OrvelEngine.Analytics.dll", built into the player beside the engine API.
void RegisterAnalyticsAssembly(calvex::AssemblyBuilder& assembly);
calvex::AssemblyEntry GetAnalyticsAssemblyEntry();
} // namespace OrvelEngine::Analytics
