/*
 * Gives scripts the cloud event service with its configuration, and the analytics identity and
 * settings values, all answered by the native engine through internal call slots. A service object
 * asks for its native counterpart in the constructor and gives it up on Dispose or finalization;
 * the calls in between pass the object itself along with their arguments. Most methods only unwrap
 * references. The work done on this side is flattening the header collection into a string array,
 * which both starting the dispatcher and saving a file from a server do before their native call.
 */
#include "Scripts/EngineAPI/CloudService.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The compiler joins adjacent string literals, so the prefix followed by "StopEventHandler()"
// becomes the single name "OrvelEngine.Cloud.Service.CloudService::StopEventHandler()". The macro
// is undefined after the last slot that uses it, which keeps it out of the code below.
#define ORVEL_CLOUD "OrvelEngine.Cloud.Service.CloudService::"
// The signature text names the enum type, while the function takes its value as an int32_t. The
// constructor casts to match, and QueueEvent does the same for its flags.
InternalCall<void(MObject*, int32_t)> s_Create{ORVEL_CLOUD
                                               "InternalCreate(OrvelEngine.Cloud.Service.CloudServiceType)"};
InternalCall<void(MObject*)> s_Destroy{ORVEL_CLOUD "InternalDestroy()"};
InternalCall<bool(MObject*, String*)> s_Initialize{ORVEL_CLOUD "Initialize(System.String)"};
InternalCall<bool(MObject*, String*, int32_t, int32_t)> s_StartEventHandler{
    ORVEL_CLOUD "StartEventHandler(System.String,System.Int32,System.Int32)"};
InternalCall<bool(MObject*, bool)> s_PauseEventHandler{ORVEL_CLOUD "PauseEventHandler(System.Boolean)"};
InternalCall<bool(MObject*)> s_StopEventHandler{ORVEL_CLOUD "StopEventHandler()"};
// The native name differs from the script method's: StartEventDispatcher takes a header
// collection, and this internal form takes the string array made from it. The same holds for
// SaveFileFromServer below.
InternalCall<bool(MObject*, MObject*, ArrayBase*)> s_StartEventDispatcher{
    ORVEL_CLOUD "InternalStartEventDispatcher(OrvelEngine.Cloud.Service.CloudServiceConfig,System.String[])"};
InternalCall<bool(MObject*)> s_PauseEventDispatcher{ORVEL_CLOUD "PauseEventDispatcher()"};
InternalCall<bool(MObject*)> s_StopEventDispatcher{ORVEL_CLOUD "StopEventDispatcher()"};
InternalCall<void(MObject*)> s_ResetNetworkRetryIndex{ORVEL_CLOUD "ResetNetworkRetryIndex()"};
InternalCall<bool(MObject*, String*, int32_t)> s_QueueEvent{
    ORVEL_CLOUD "QueueEvent(System.String,OrvelEngine.Cloud.Service.CloudEventFlags)"};
InternalCall<bool(MObject*, String*, String*, ArrayBase*, MObject*, String*)> s_SaveFileFromServer{
    ORVEL_CLOUD
    "InternalSaveFileFromServer(System.String,System.String,System.String[],System.Object,System.String)"};
InternalCall<bool(MObject*, String*, String*)> s_SaveFile{ORVEL_CLOUD
                                                          "SaveFile(System.String,System.String)"};
InternalCall<String*(MObject*, String*)> s_RestoreFile{ORVEL_CLOUD "RestoreFile(System.String)"};
InternalCall<String*(MObject*)> s_GetServiceFolderName{ORVEL_CLOUD "get_serviceFolderName()"};
#undef ORVEL_CLOUD
// The analytics methods are static, so these slots take no object. They belong to other classes,
// so their names are written out in full instead of with the prefix above.
InternalCall<String*()> s_GetAdsId{"OrvelEngine.Analytics.OrvelAnalyticsManager::get_orvelAdsId()"};
InternalCall<bool()> s_GetAdsTracking{
    "OrvelEngine.Analytics.OrvelAnalyticsManager::get_orvelAdsTrackingEnabled()"};
InternalCall<String*()> s_GetDeviceId{
    "OrvelEngine.Analytics.OrvelAnalyticsManager::get_deviceUniqueIdentifier()"};
InternalCall<bool()> s_GetEnabled{"OrvelEngine.Connect.OrvelAnalyticsSettings::get_enabled()"};
InternalCall<bool()> s_GetTestMode{"OrvelEngine.Connect.OrvelAnalyticsSettings::get_testMode()"};
InternalCall<String*()> s_GetTestEventUrl{"OrvelEngine.Connect.OrvelAnalyticsSettings::get_testEventUrl()"};
InternalCall<String*()> s_GetTestConfigUrl{"OrvelEngine.Connect.OrvelAnalyticsSettings::get_testConfigUrl()"};

} // namespace

void CloudServiceConfig::Reflect(calvex::ClassBuilder<CloudServiceConfig>& r)
{
    // The registered strings are what a lookup by name sees, so they have to stay the same even if
    // a C++ member is renamed. The setters further down go by other names than the fields, and
    // neither set can be worked out from the other.
    r.Field("m_MaxEventsPerDispatch", &CloudServiceConfig::m_MaxEventsPerDispatch, Private);
    r.Field("m_EventExpiry", &CloudServiceConfig::m_EventExpiry, Private);
    r.Field("m_DispatchesBeforePause", &CloudServiceConfig::m_DispatchesBeforePause, Private);
    r.Field("m_PauseAfterDispatches", &CloudServiceConfig::m_PauseAfterDispatches, Private);
    r.Field("m_HeaderKey", &CloudServiceConfig::m_HeaderKey, Private);
    r.Field("m_EventsKey", &CloudServiceConfig::m_EventsKey, Private);
    r.Field("m_EventsUrl", &CloudServiceConfig::m_EventsUrl, Private);
    r.Field("m_RetryDelays", &CloudServiceConfig::m_RetryDelays, Private);
    r.Method("set_maxNumberOfEventInGroup", &CloudServiceConfig::set_maxNumberOfEventInGroup);
    r.Method("set_archivedSessionExpiryTimeInSec", &CloudServiceConfig::set_archivedSessionExpiryTimeInSec);
    r.Method("set_maxContinuousRequest", &CloudServiceConfig::set_maxContinuousRequest);
    r.Method("set_maxContinuousRequestTimeoutInSec",
             &CloudServiceConfig::set_maxContinuousRequestTimeoutInSec);
    r.Method("set_sessionHeaderName", &CloudServiceConfig::set_sessionHeaderName);
    r.Method("set_eventsHeaderName", &CloudServiceConfig::set_eventsHeaderName);
    r.Method("set_eventsEndPoint", &CloudServiceConfig::set_eventsEndPoint);
    r.Method("set_networkFailureRetryTimeoutInSec", &CloudServiceConfig::set_networkFailureRetryTimeoutInSec);
}

void CloudService::Reflect(calvex::ClassBuilder<CloudService>& r)
{
    r.Native(&CloudService::m_Handler);
    // Lets the runtime destroy the native service of an object that was dropped without a call to
    // Dispose.
    r.Finalizer(&CloudService::Finalize);
    r.Method(".ctor", &CloudService::Ctor);
    r.Method("Dispose", &CloudService::Dispose);
    r.Method("Initialize", &CloudService::Initialize);
    r.Method("StartEventHandler", &CloudService::StartEventHandler);
    r.Method("PauseEventHandler", &CloudService::PauseEventHandler);
    r.Method("StopEventHandler", &CloudService::StopEventHandler);
    r.Method("StartEventDispatcher", &CloudService::StartEventDispatcher);
    r.Method("PauseEventDispatcher", &CloudService::PauseEventDispatcher);
    r.Method("StopEventDispatcher", &CloudService::StopEventDispatcher);
    r.Method("ResetNetworkRetryIndex", &CloudService::ResetNetworkRetryIndex);
    r.Method("QueueEvent", &CloudService::QueueEvent);
    r.Method("SaveFileFromServer", &CloudService::SaveFileFromServer);
    r.Method("SaveFile", &CloudService::SaveFile);
    r.Method("RestoreFile", &CloudService::RestoreFile);
    r.Property("serviceFolderName", &CloudService::get_serviceFolderName);
    // Registered as static because it works only on its argument and needs no service object.
    r.Method("HeadersToArray", &CloudService::HeadersToArray, Public | Static);
}

void CloudService::Ctor(CloudServiceType type)
{
    // No other method here calls the native create, so the rest of the class relies on a
    // constructor having run first.
    s_Create(this, static_cast<int32_t>(type));
}

void CloudService::Dispose()
{
    s_Destroy(this);
}

void CloudService::Finalize()
{
    // The same native call as in Dispose. Neither method records that it ran, so the native side
    // has to cope with a second call for the same object.
    s_Destroy(this);
}

bool CloudService::Initialize(Ref<String> projectId)
{
    return s_Initialize(this, projectId.Get());
}

bool CloudService::StartEventHandler(Ref<String> sessionInfo, int32_t maxNumberOfEventInQueue,
                                     int32_t maxEventTimeoutInSec)
{
    return s_StartEventHandler(this, sessionInfo.Get(), maxNumberOfEventInQueue, maxEventTimeoutInSec);
}

bool CloudService::PauseEventHandler(bool flushEvents)
{
    return s_PauseEventHandler(this, flushEvents);
}

bool CloudService::StopEventHandler()
{
    return s_StopEventHandler(this);
}

bool CloudService::StartEventDispatcher(Ref<CloudServiceConfig> serviceConfig, Ref<Headers> headers)
{
    // The headers are converted before the native call, so a header with a null key or value
    // raises its exception here and the dispatcher is not started.
    Ref<calvex::Array<Ref<String>>> flat = HeadersToArray(headers);
    // The local reference holds the array until the native call has returned; the slot itself gets
    // only a bare pointer.
    return s_StartEventDispatcher(this, serviceConfig.Get(), flat.Get());
}

bool CloudService::PauseEventDispatcher()
{
    return s_PauseEventDispatcher(this);
}

bool CloudService::StopEventDispatcher()
{
    return s_StopEventDispatcher(this);
}

void CloudService::ResetNetworkRetryIndex()
{
    s_ResetNetworkRetryIndex(this);
}

bool CloudService::QueueEvent(Ref<String> eventData, CloudEventFlags flags)
{
    return s_QueueEvent(this, eventData.Get(), static_cast<int32_t>(flags));
}

bool CloudService::SaveFileFromServer(Ref<String> fileName, Ref<String> url, Ref<Headers> headers,
                                      Ref<MObject> target, Ref<String> methodName)
{
    Ref<calvex::Array<Ref<String>>> flat = HeadersToArray(headers);
    // A null method name is replaced by a new string of length zero, so the native call gets a
    // string object in either case. The other arguments are passed on as they come, null included.
    Ref<String> method = methodName.IsNull() ? calvex::NewString(std::string_view()) : methodName;
    return s_SaveFileFromServer(this, fileName.Get(), url.Get(), flat.Get(), target.Get(), method.Get());
}

bool CloudService::SaveFile(Ref<String> fileName, Ref<String> data)
{
    return s_SaveFile(this, fileName.Get(), data.Get());
}

Ref<String> CloudService::RestoreFile(Ref<String> fileName)
{
    // The slot returns a bare string pointer, which is wrapped at once so that callers hold a
    // normal reference.
    return Ref<String>(s_RestoreFile(this, fileName.Get()));
}

Ref<String> CloudService::get_serviceFolderName()
{
    return Ref<String>(s_GetServiceFolderName(this));
}

// Lays the headers out as key, value, key, value, in the collection's index order. Two headers A=1
// and B=2 give an array of length 4 holding A, 1, B, 2; the pass with k = 1 fills slots 2 and 3.
Ref<calvex::Array<Ref<String>>> CloudService::HeadersToArray(Ref<Headers> headers)
{
    // A null collection gives a null array, while an empty one gives an array of length 0, so the
    // native side can tell the two apart.
    if (headers.IsNull())
        return nullptr;
    const int32_t count = headers->Count();
    // The count is widened before it is doubled, so the length is worked out in 64 bits and cannot
    // wrap in int32_t.
    Ref<calvex::Array<Ref<String>>> flat = calvex::Array<Ref<String>>::New(int64_t(count) * 2);
    for (int32_t k = 0; k < count; ++k)
    {
        const Ref<String>& key = headers->KeyAt(k);
        const Ref<String>& value = headers->ValueAt(k);
        // Both parts of a header must be present. The check comes before the pair is stored, and
        // the exception means the caller gets no array at all, not one with gaps.
        if (key.IsNull() || value.IsNull())
            calvex::RaiseNullReference(nullptr);
        flat->Elements()[2 * k] = key;
        flat->Elements()[2 * k + 1] = value;
    }
    return flat;
}

// The three analytics getters are registered as static methods, not as properties, so a lookup has
// to use the full name with its get_ prefix.
void OrvelAnalyticsManager::Reflect(calvex::ClassBuilder<OrvelAnalyticsManager>& r)
{
    r.Method("get_orvelAdsId", &OrvelAnalyticsManager::get_orvelAdsId, Public | Static);
    r.Method("get_orvelAdsTrackingEnabled", &OrvelAnalyticsManager::get_orvelAdsTrackingEnabled,
             Public | Static);
    r.Method("get_deviceUniqueIdentifier", &OrvelAnalyticsManager::get_deviceUniqueIdentifier,
             Public | Static);
}

Ref<String> OrvelAnalyticsManager::get_orvelAdsId()
{
    return Ref<String>(s_GetAdsId());
}

bool OrvelAnalyticsManager::get_orvelAdsTrackingEnabled()
{
    return s_GetAdsTracking();
}

Ref<String> OrvelAnalyticsManager::get_deviceUniqueIdentifier()
{
    return Ref<String>(s_GetDeviceId());
}

// Read-only from here: there are getters alone, and each one asks the engine again because no
// value is cached.
void OrvelAnalyticsSettings::Reflect(calvex::ClassBuilder<OrvelAnalyticsSettings>& r)
{
    r.Method("get_enabled", &OrvelAnalyticsSettings::get_enabled, Public | Static);
    r.Method("get_testMode", &OrvelAnalyticsSettings::get_testMode, Public | Static);
    r.Method("get_testEventUrl", &OrvelAnalyticsSettings::get_testEventUrl, Public | Static);
    r.Method("get_testConfigUrl", &OrvelAnalyticsSettings::get_testConfigUrl, Public | Static);
}

bool OrvelAnalyticsSettings::get_enabled()
{
    return s_GetEnabled();
}

bool OrvelAnalyticsSettings::get_testMode()
{
    return s_GetTestMode();
}

Ref<String> OrvelAnalyticsSettings::get_testEventUrl()
{
    return Ref<String>(s_GetTestEventUrl());
}

Ref<String> OrvelAnalyticsSettings::get_testConfigUrl()
{
    return Ref<String>(s_GetTestConfigUrl());
}

} // namespace OrvelEngine
