#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OrvelEngine::CloudWebService
{

// How a cloud service uploads its events; mirrors the scripts' CloudServiceConfig field for field.
struct CloudServiceConfig
{
    uint32_t maxEventsPerRequest = 1;                // 0: no limit
    uint32_t archivedSessionExpirySeconds = 2592000; // 0: never expire
    uint32_t maxContinuousRequests = 20;             // back-to-back requests before a pause, 0: no limit
    uint32_t continuousRequestPauseSeconds = 60;
    std::string sessionHeaderKey = "header";
    std::string eventsKey = "events"; // empty: one event per request, its text the body
    std::string eventsUrl;
    std::vector<int32_t> networkRetryDelays; // seconds before each retry; empty: 60 each
};

} // namespace OrvelEngine::CloudWebService
