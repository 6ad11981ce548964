#pragma once

namespace OrvelEngine::CloudWebService
{

// Registers the script calls of OrvelEngine.Connect.OrvelAnalyticsSettings
// (the connect settings' analytics block) and of
// OrvelEngine.Analytics.OrvelAnalyticsManager (device identifiers).
void RegisterAnalyticsBindings();

} // namespace OrvelEngine::CloudWebService
