#include "Runtime/CloudWebService/CloudServiceBindings.h"

#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudServiceHandler.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <string>
#include <vector>

namespace OrvelEngine::CloudWebService
{
namespace
{

constexpr const char* kDestroyed = "CloudServiceHandler has already been destroyed";

CloudServiceHandler*& HandlerField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<CloudServiceHandler**>(reinterpret_cast<uint8_t*>(self) +
                                                    calvex::kObjectHeaderSize);
}

CloudServiceHandler& Handler(ScriptingObjectPtr self)
{
    CloudServiceHandler* handler = self != nullptr ? HandlerField(self) : nullptr;
    if (handler == nullptr)
        RaiseNullException("%s", kDestroyed);
    return *handler;
}

std::string Text(ScriptingStringPtr text, const char* nullMessage)
{
    if (text == nullptr)
        RaiseNullException("%s", nullMessage);
    String utf8 = ScriptingStringToUtf8(text);
    return std::string(utf8.data(), utf8.size());
}

std::string TextOrEmpty(ScriptingStringPtr text)
{
    if (text == nullptr)
        return {};
    String utf8 = ScriptingStringToUtf8(text);
    return std::string(utf8.data(), utf8.size());
}

std::vector<std::string> Strings(ScriptingArrayPtr array)
{
    std::vector<std::string> strings;
    if (array == nullptr)
        return strings;
    const uint32_t count = GetScriptingArraySize(array);
    for (uint32_t i = 0; i < count; ++i)
        strings.push_back(
            TextOrEmpty(static_cast<ScriptingStringPtr>(GetScriptingArrayRefElement(array, i))));
    return strings;
}

uint32_t NotNegative(int32_t value)
{
    return value > 0 ? uint32_t(value) : 0;
}

void InternalCreate(ScriptingObjectPtr self, int32_t type)
{
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    CloudServiceHandler* handler =
        manager != nullptr ? manager->GetOrCreateCloudServiceHandler(uint32_t(type)) : nullptr;
    if (handler == nullptr)
    {
        ORVEL_LOG_ERROR("Unable to initialize CloudServiceHandler");
        return;
    }
    handler->AddRef();
    HandlerField(ScriptingNullCheck(self)) = handler;
}

void InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    CloudServiceHandler* handler = HandlerField(self);
    HandlerField(self) = nullptr;
    if (handler != nullptr)
        handler->Release();
}

bool Initialize(ScriptingObjectPtr self, ScriptingStringPtr projectId)
{
    CloudServiceHandler& handler = Handler(self);
    return handler.Initialize(Text(projectId, "ProjectId is null"));
}

bool StartEventHandler(ScriptingObjectPtr self, ScriptingStringPtr sessionInfo, int32_t maxEventsPerBlock,
                       int32_t flushIntervalSeconds)
{
    CloudServiceHandler& handler = Handler(self);
    return handler.StartEventHandler(Text(sessionInfo, "sessionInfo is null"), maxEventsPerBlock,
                                     flushIntervalSeconds);
}

bool PauseEventHandler(ScriptingObjectPtr self, bool closeCurrent)
{
    return Handler(self).PauseEventHandler(closeCurrent);
}

bool StopEventHandler(ScriptingObjectPtr self)
{
    return Handler(self).StopEventHandler();
}

bool InternalStartEventDispatcher(ScriptingObjectPtr self, ScriptingObjectPtr managedConfig,
                                  ScriptingArrayPtr headers)
{
    CloudServiceHandler& handler = Handler(self);
    if (managedConfig == nullptr)
        RaiseNullException("serviceConfig is null");
    const auto& managed = *static_cast<const ManagedCloudServiceConfig*>(managedConfig);
    CloudServiceConfig config;
    config.maxEventsPerRequest = NotNegative(managed.m_MaxEventsPerDispatch);
    config.archivedSessionExpirySeconds = NotNegative(managed.m_EventExpiry);
    config.maxContinuousRequests = NotNegative(managed.m_DispatchesBeforePause);
    config.continuousRequestPauseSeconds = NotNegative(managed.m_PauseAfterDispatches);
    config.sessionHeaderKey = TextOrEmpty(managed.m_HeaderKey.Get());
    config.eventsKey = TextOrEmpty(managed.m_EventsKey.Get());
    config.eventsUrl = TextOrEmpty(managed.m_EventsUrl.Get());
    if (ScriptingArrayPtr delays = managed.m_RetryDelays.Get())
        for (uint32_t i = 0; i < GetScriptingArraySize(delays); ++i)
            config.networkRetryDelays.push_back(
                *static_cast<const int32_t*>(GetScriptingArrayElementPtr(delays, i, sizeof(int32_t))));
    return handler.StartEventDispatcher(config, Strings(headers));
}

bool PauseEventDispatcher(ScriptingObjectPtr self)
{
    return Handler(self).PauseEventDispatcher();
}

bool StopEventDispatcher(ScriptingObjectPtr self)
{
    return Handler(self).StopEventDispatcher();
}

void ResetNetworkRetryIndex(ScriptingObjectPtr self)
{
    Handler(self).ResetNetworkRetryIndex();
}

bool QueueEvent(ScriptingObjectPtr self, ScriptingStringPtr eventData, int32_t flags)
{
    CloudServiceHandler& handler = Handler(self);
    auto* event = new CloudEvent(Text(eventData, "eventData is null"), uint32_t(flags));
    bool queued = handler.QueueEvent(event);
    event->Release();
    return queued;
}

bool InternalSaveFileFromServer(ScriptingObjectPtr self, ScriptingStringPtr fileName, ScriptingStringPtr url,
                                ScriptingArrayPtr headers, ScriptingObjectPtr target,
                                ScriptingStringPtr method)
{
    CloudServiceHandler& handler = Handler(self);
    std::string name = Text(fileName, "fileName is null");
    std::string address = Text(url, "url is null");
    return handler.SaveFileFromServer(name, address, Strings(headers), target, TextOrEmpty(method));
}

bool SaveFile(ScriptingObjectPtr self, ScriptingStringPtr fileName, ScriptingStringPtr data)
{
    CloudServiceHandler& handler = Handler(self);
    std::string name = Text(fileName, "fileName is null");
    return handler.SaveFile(name, Text(data, "data is null"));
}

ScriptingStringPtr RestoreFile(ScriptingObjectPtr self, ScriptingStringPtr fileName)
{
    CloudServiceHandler& handler = Handler(self);
    std::string content;
    if (!handler.RestoreFile(Text(fileName, "fileName is null"), content))
        return nullptr;
    return NewScriptingStringWithLength(content.data(), content.size());
}

ScriptingStringPtr GetServiceFolderName(ScriptingObjectPtr self)
{
    return NewScriptingString(Handler(self).GetServiceFolder().c_str());
}

} // namespace

void RegisterCloudServiceBindings()
{
#define ORVEL_CLOUD_CALL(name, body) RegisterBinding("OrvelEngine.Cloud.Service.CloudService::" name, &body)
    ORVEL_CLOUD_CALL("InternalCreate", InternalCreate);
    ORVEL_CLOUD_CALL("InternalDestroy", InternalDestroy);
    ORVEL_CLOUD_CALL("Initialize", Initialize);
    ORVEL_CLOUD_CALL("StartEventHandler", StartEventHandler);
    ORVEL_CLOUD_CALL("PauseEventHandler", PauseEventHandler);
    ORVEL_CLOUD_CALL("StopEventHandler", StopEventHandler);
    ORVEL_CLOUD_CALL("InternalStartEventDispatcher", InternalStartEventDispatcher);
    ORVEL_CLOUD_CALL("PauseEventDispatcher", PauseEventDispatcher);
    ORVEL_CLOUD_CALL("StopEventDispatcher", StopEventDispatcher);
    ORVEL_CLOUD_CALL("ResetNetworkRetryIndex", ResetNetworkRetryIndex);
    ORVEL_CLOUD_CALL("QueueEvent", QueueEvent);
    ORVEL_CLOUD_CALL("InternalSaveFileFromServer", InternalSaveFileFromServer);
    ORVEL_CLOUD_CALL("SaveFile", SaveFile);
    ORVEL_CLOUD_CALL("RestoreFile", RestoreFile);
    ORVEL_CLOUD_CALL("get_serviceFolderName", GetServiceFolderName);
#undef ORVEL_CLOUD_CALL
}

} // namespace OrvelEngine::CloudWebService
