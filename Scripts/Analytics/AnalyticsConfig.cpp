/*
 * Holds the limits, addresses and upload settings of the analytics client. Ctor fills in built-in
 * defaults, and Update then lays a JSON text over them, section by section. Each read passes a
 * fallback, in nearly all cases the field's present value, so a partial text changes only what it
 * names and successive updates build on each other. The platform object given to Ctor is used
 * later, when Update checks the list of enabled platforms.
 */
#include "Scripts/Analytics/AnalyticsConfig.h"

#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/JsonSettingsStore.h"
#include "Scripts/Analytics/ValueTexts.h"

#include <cstdint>
#include <limits>

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
namespace
{
// Seconds between retries of an upload that failed, the last one repeated.
constexpr int32_t kDefaultRetryDelays[6] = {5, 10, 30, 60, 120, 300};

// Null and zero-length strings count as the same, so callers need only one test for a missing
// text.
bool Empty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}
} // namespace

void AnalyticsConfig::Reflect(calvex::ClassBuilder<AnalyticsConfig>& r)
{
    using calvex::FA::Private;
    r.Field("m_EnabledPlatforms", &AnalyticsConfig::m_EnabledPlatforms, Private);
    r.Field("m_EventUrl", &AnalyticsConfig::m_EventUrl, Private);
    r.Field("m_ConfigUrl", &AnalyticsConfig::m_ConfigUrl, Private);
    r.Field("m_RetryDelays", &AnalyticsConfig::m_RetryDelays, Private);
    r.Field("m_Platform", &AnalyticsConfig::m_Platform, Private);
    // The settings scripts never see: plain values the collector need not trace.
    r.Native(&AnalyticsConfig::m_Enabled);
    r.Native(&AnalyticsConfig::m_Spare);
    r.Native(&AnalyticsConfig::m_EventsPerRequest);
    r.Native(&AnalyticsConfig::m_SecondHandlerValue);
    r.Native(&AnalyticsConfig::m_FirstHandlerValue);
    r.Native(&AnalyticsConfig::m_SessionExpirySeconds);
    r.Native(&AnalyticsConfig::m_ContinuousRequests);
    r.Native(&AnalyticsConfig::m_ContinuousPauseSeconds);
    r.Native(&AnalyticsConfig::m_SessionTimeoutMs);
    r.Native(&AnalyticsConfig::m_AppIdLimit);
    r.Native(&AnalyticsConfig::m_UserTextLimit);
    r.Native(&AnalyticsConfig::m_UnitLimit);
    r.Native(&AnalyticsConfig::m_ItemLimit);
    r.Native(&AnalyticsConfig::m_EventNameLimit);
    r.Native(&AnalyticsConfig::m_NamedEventsPerHour);
    r.Native(&AnalyticsConfig::m_ParameterCount);
    r.Native(&AnalyticsConfig::m_ParameterSize);
}

// An empty test address selects the built-in one, separately for each of the two.
// m_EnabledPlatforms gets no value here, and Update takes a null list as no restriction.
void AnalyticsConfig::Ctor(Ref<IAnalyticsPlatformInfo> platform, Ref<String> testConfigUrl,
                           Ref<String> testEventUrl)
{
    m_Enabled = true;
    m_EventUrl = Empty(testEventUrl) ? Text(Texts::kDefaultEventUrl) : testEventUrl;
    m_ConfigUrl = Empty(testConfigUrl) ? Text(Texts::kDefaultConfigUrl) : testConfigUrl;
    m_Spare = 1;
    m_EventsPerRequest = 30;
    m_SecondHandlerValue = 300;
    m_FirstHandlerValue = 300;
    m_SessionExpirySeconds = 2592000;
    m_ContinuousRequests = 20;
    m_ContinuousPauseSeconds = 60;
    // In milliseconds, unlike the JSON value, which Update multiplies by 1000: this default equals
    // 1800 seconds there.
    m_SessionTimeoutMs = 1800000;
    // Copied into a runtime array because the field is a reference that Update may replace with an
    // array read from JSON; the constant table itself stays unchanged.
    m_RetryDelays = calvex::Array<int32_t>::New(6);
    for (int i = 0; i < 6; ++i)
        m_RetryDelays->Elements()[i] = kDefaultRetryDelays[i];
    m_AppIdLimit = 100;
    m_UserTextLimit = 100;
    m_UnitLimit = 20;
    m_ItemLimit = 100;
    m_EventNameLimit = 100;
    m_NamedEventsPerHour = 100;
    m_ParameterCount = 10;
    m_ParameterSize = 500;
    m_Platform = platform;
}

// Returns false only for a null or empty text. True does not mean that a setting changed: a text
// without the analytics section also returns true and leaves all fields as they were.
bool AnalyticsConfig::Update(Ref<String> json)
{
    if (Empty(json))
        return false;
    Ref<JsonSettingsStore> analytics =
        calvex::New<JsonSettingsStore>(json)->GetObject(Texts::kConfigAnalytics);
    if (analytics.IsNull())
        return true;
    m_Enabled = analytics->GetBool(Texts::kConfigEnabled, m_Enabled);
    m_EventUrl = analytics->GetString(Texts::kConfigEventUrl, m_EventUrl);
    m_EnabledPlatforms = analytics->GetStringList(Texts::kConfigEnabledPlatforms, m_EnabledPlatforms);
    // This check can only switch m_Enabled off, as it runs only while that is true. A null or
    // empty list allows every platform. With the list {A, B}, platform B stays enabled and
    // platform C is disabled; a null platform name matches nothing and disables too.
    if (!m_EnabledPlatforms.IsNull() && m_EnabledPlatforms->Count() > 0 && m_Enabled)
    {
        const Ref<String> platform = m_Platform->GetPlatformName();
        bool listed = false;
        for (int32_t i = 0; i < m_EnabledPlatforms->Count() && !listed; ++i)
            listed = !platform.IsNull() && m_EnabledPlatforms->At(i)->View() == platform->View();
        m_Enabled = listed;
    }
    // A missing section is skipped as a whole and its fields keep their values; the sections below
    // work the same way.
    if (Ref<JsonSettingsStore> limits = analytics->GetObject(Texts::kConfigLimits); !limits.IsNull())
    {
        m_AppIdLimit = limits->GetInt(Texts::kConfigAppIdLimit, m_AppIdLimit);
        m_UserTextLimit = limits->GetInt(Texts::kConfigUserTextLimit, m_UserTextLimit);
        m_UnitLimit = limits->GetInt(Texts::kConfigUnitLimit, m_UnitLimit);
        m_ItemLimit = limits->GetInt(Texts::kConfigItemLimit, m_ItemLimit);
        m_EventNameLimit = limits->GetInt(Texts::kConfigEventNameLimit, m_EventNameLimit);
    }
    if (Ref<JsonSettingsStore> upload = analytics->GetObject(Texts::kConfigUpload); !upload.IsNull())
    {
        // Seconds whose milliseconds leave 32 bits would wrap negative and expire every session.
        const int64_t timeoutMs = int64_t(upload->GetInt(Texts::kConfigSessionTimeout, 0)) * 1000;
        // The product is made in 64 bits so that it can be tested before it is narrowed. 1800
        // seconds give 1800000 and are taken; 3000000 seconds give 3000000000, above the limit of
        // 2147483647, and the old timeout stays. Zero, which is also the fallback for a missing
        // key, keeps the old value as well.
        if (timeoutMs != 0 && timeoutMs >= std::numeric_limits<int32_t>::min() &&
            timeoutMs <= std::numeric_limits<int32_t>::max())
            m_SessionTimeoutMs = int32_t(timeoutMs);
        m_RetryDelays = upload->GetIntArray(Texts::kConfigRetryDelays, m_RetryDelays);
        // The dispatcher section is nested inside the upload section, so its values are read only
        // when both are present.
        if (Ref<JsonSettingsStore> dispatcher = upload->GetObject(Texts::kConfigDispatcher);
            !dispatcher.IsNull())
        {
            m_FirstHandlerValue = dispatcher->GetInt(Texts::kConfigFirstHandlerValue, m_FirstHandlerValue);
            m_EventsPerRequest = dispatcher->GetInt(Texts::kConfigEventsPerRequest, m_EventsPerRequest);
            m_Spare = dispatcher->GetInt(Texts::kConfigSpare, m_Spare);
            m_SessionExpirySeconds = dispatcher->GetInt(Texts::kConfigSessionExpiry, m_SessionExpirySeconds);
            m_ContinuousRequests = dispatcher->GetInt(Texts::kConfigContinuousRequests, m_ContinuousRequests);
            m_ContinuousPauseSeconds =
                dispatcher->GetInt(Texts::kConfigContinuousPause, m_ContinuousPauseSeconds);
            m_SecondHandlerValue = dispatcher->GetInt(Texts::kConfigSecondHandlerValue, m_SecondHandlerValue);
        }
    }
    // Two levels again: the limits for custom events are looked up inside the events section, and
    // if either is absent all three keep their values.
    if (Ref<JsonSettingsStore> events = analytics->GetObject(Texts::kEventsKey); !events.IsNull())
        if (Ref<JsonSettingsStore> custom = events->GetObject(Texts::kConfigCustomEvents); !custom.IsNull())
        {
            m_NamedEventsPerHour = custom->GetInt(Texts::kConfigEventsPerHour, m_NamedEventsPerHour);
            m_ParameterCount = custom->GetInt(Texts::kConfigParameterCount, m_ParameterCount);
            m_ParameterSize = custom->GetInt(Texts::kConfigParameterSize, m_ParameterSize);
        }
    return true;
}
} // namespace OrvelEngine::Analytics
