#pragma once

#include "Scripts/Analytics/AnalyticsPlatformInfo.h"

#include <cstdint>

namespace OrvelEngine::Analytics
{
// Every tunable value of the client with its built-in default; Update takes
// new values from the remote configuration's JSON, each value staying as it
// was when its entry is missing, mistyped or out of range.
class AnalyticsConfig : public calvex::MObject
{
    CALVEX_CLASS(AnalyticsConfig, calvex::MObject);

public:
    // A test URL that is not empty replaces the built-in one.
    void Ctor(calvex::Ref<IAnalyticsPlatformInfo> platform, calvex::Ref<calvex::String> testConfigUrl,
              calvex::Ref<calvex::String> testEventUrl);
    // False for empty or null text; true otherwise, also when the text is not
    // JSON or holds no analytics object (nothing changes then).
    bool Update(calvex::Ref<calvex::String> json);

    bool m_Enabled;
    calvex::Ref<calvex::List<calvex::Ref<calvex::String>>> m_EnabledPlatforms;
    calvex::Ref<calvex::String> m_EventUrl;
    calvex::Ref<calvex::String> m_ConfigUrl;
    int32_t m_Spare;
    int32_t m_EventsPerRequest;
    int32_t m_SecondHandlerValue;
    int32_t m_FirstHandlerValue;
    int32_t m_SessionExpirySeconds;
    int32_t m_ContinuousRequests;
    int32_t m_ContinuousPauseSeconds;
    int32_t m_SessionTimeoutMs;
    calvex::Ref<calvex::Array<int32_t>> m_RetryDelays;
    int32_t m_AppIdLimit;
    int32_t m_UserTextLimit;
    int32_t m_UnitLimit;
    int32_t m_ItemLimit;
    int32_t m_EventNameLimit;
    int32_t m_NamedEventsPerHour;
    int32_t m_ParameterCount;
    int32_t m_ParameterSize;
    calvex::Ref<IAnalyticsPlatformInfo> m_Platform;
};
} // namespace OrvelEngine::Analytics
