#pragma once

#include "Platform/Calvex/Dictionary.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

namespace OrvelEngine
{

// The kind of cloud service a native handler serves; the analytics client uses 1.
enum class CloudServiceType : int32_t
{
    UnknownType = 0,
    Analytics = 1,
    EditorAnalytics = 2,
};

// Bits queued with an event: 1 closes its block after it, 2 writes the block to disk at once.
enum class CloudEventFlags : int32_t
{
    None = 0,
    HighPriority = 1,
    CacheImmediately = 2,
};

// How a cloud service uploads; the native dispatcher reads the fields at their places.
class CloudServiceConfig : public calvex::MObject
{
    CALVEX_CLASS(CloudServiceConfig, calvex::MObject);

public:
    void set_maxNumberOfEventInGroup(int32_t value) { m_MaxEventsPerDispatch = value; }
    void set_archivedSessionExpiryTimeInSec(int32_t value) { m_EventExpiry = value; }
    void set_maxContinuousRequest(int32_t value) { m_DispatchesBeforePause = value; }
    void set_maxContinuousRequestTimeoutInSec(int32_t value) { m_PauseAfterDispatches = value; }
    void set_sessionHeaderName(calvex::Ref<calvex::String> value) { m_HeaderKey = value; }
    void set_eventsHeaderName(calvex::Ref<calvex::String> value) { m_EventsKey = value; }
    void set_eventsEndPoint(calvex::Ref<calvex::String> value) { m_EventsUrl = value; }
    void set_networkFailureRetryTimeoutInSec(calvex::Ref<calvex::Array<int32_t>> value)
    {
        m_RetryDelays = calvex::Ref<calvex::ArrayBase>(value.Get());
    }

    int32_t m_MaxEventsPerDispatch;
    int32_t m_EventExpiry;
    int32_t m_DispatchesBeforePause;
    int32_t m_PauseAfterDispatches;
    calvex::Ref<calvex::String> m_HeaderKey;
    calvex::Ref<calvex::String> m_EventsKey;
    calvex::Ref<calvex::String> m_EventsUrl;
    calvex::Ref<calvex::ArrayBase> m_RetryDelays;
};

// A script's hold on the native cloud service handler of a type: every call
// goes to it; after Dispose or finalisation every call but Dispose raises
// NullReferenceException "CloudServiceHandler has already been destroyed".
// Objects of one type share one handler.
class CloudService : public calvex::MObject
{
    CALVEX_CLASS(CloudService, calvex::MObject);
    void* m_Handler;

public:
    using Headers = calvex::Dictionary<calvex::Ref<calvex::String>, calvex::Ref<calvex::String>>;

    void Ctor(CloudServiceType type);
    // A second call does nothing.
    void Dispose();
    void Finalize();
    bool Initialize(calvex::Ref<calvex::String> projectId);
    bool StartEventHandler(calvex::Ref<calvex::String> sessionInfo, int32_t maxNumberOfEventInQueue,
                           int32_t maxEventTimeoutInSec);
    bool PauseEventHandler(bool flushEvents);
    bool StopEventHandler();
    bool StartEventDispatcher(calvex::Ref<CloudServiceConfig> serviceConfig, calvex::Ref<Headers> headers);
    bool PauseEventDispatcher();
    bool StopEventDispatcher();
    void ResetNetworkRetryIndex();
    bool QueueEvent(calvex::Ref<calvex::String> eventData, CloudEventFlags flags);
    // The callback method of target is called by name with (file name, entity
    // tag, modified, response code) once the download ended.
    bool SaveFileFromServer(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> url,
                            calvex::Ref<Headers> headers, calvex::Ref<calvex::MObject> target,
                            calvex::Ref<calvex::String> methodName);
    bool SaveFile(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> data);
    // Null when the file cannot be read.
    calvex::Ref<calvex::String> RestoreFile(calvex::Ref<calvex::String> fileName);
    calvex::Ref<calvex::String> get_serviceFolderName();
    // Name, value pairs flat, in the dictionary's order; null for null.
    static calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>>
    HeadersToArray(calvex::Ref<Headers> headers);
};

// Device identifiers the analytics client reports.
class OrvelAnalyticsManager : public calvex::MObject
{
    CALVEX_CLASS(OrvelAnalyticsManager, calvex::MObject);

public:
    static calvex::Ref<calvex::String> get_orvelAdsId();
    static bool get_orvelAdsTrackingEnabled();
    static calvex::Ref<calvex::String> get_deviceUniqueIdentifier();
};

class OrvelAnalyticsSettings : public calvex::MObject
{
    CALVEX_CLASS(OrvelAnalyticsSettings, calvex::MObject);

public:
    static bool get_enabled();
    static bool get_testMode();
    static calvex::Ref<calvex::String> get_testEventUrl();
    static calvex::Ref<calvex::String> get_testConfigUrl();
};

} // namespace OrvelEngine
