/*
 * Owns the cloud service handlers and drives them from engine callbacks. The constructor installs
 * a per-frame hook and two shutdown callbacks, all plain functions that look the manager up in its
 * slot on each call, and the destructor takes them out before it lets the handlers go. Handlers
 * sit in two containers: the map by type, which holds the reference, and the active list, which
 * holds bare pointers and so must lose a handler before that handler is deleted.
 */
#include "Runtime/CloudWebService/CloudWebServicesManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <algorithm>

using OrvelEngine::CloudWebService::CloudServiceHandler;
using OrvelEngine::CloudWebService::kCloudServiceAnalytics;
using OrvelEngine::CloudWebService::kCloudServiceEditorAnalytics;

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)

namespace
{

void UpdateCloudServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->Update();
}

void ShutdownCloudServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->ShutdownHandlers();
}

} // namespace

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    GameManager* manager = GetManagerTable().GetManagerIfExists(kCloudWebServicesManagerSlot);
    return manager != nullptr && manager->GetClassID() == CloudWebServicesManager::kClassID
               ? static_cast<CloudWebServicesManager*>(manager)
               : nullptr;
}

CloudWebServicesManager::CloudWebServicesManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode)
{
    GetPlayerLoopCallbacks().hooks[kHookCloudServices] = &UpdateCloudServices;
    GetCallbackRegistry().playerShutdown.Register(&ShutdownCloudServices);
    GetCallbackRegistry().beforeDestroyRemainingObjects.Register(&ShutdownCloudServices);
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    GetCallbackRegistry().playerShutdown.Unregister(&ShutdownCloudServices);
    GetCallbackRegistry().beforeDestroyRemainingObjects.Unregister(&ShutdownCloudServices);
    // Cleared only while it still points at this function, so a hook installed by other code since
    // then stays in place.
    if (GetPlayerLoopCallbacks().hooks[kHookCloudServices] == &UpdateCloudServices)
        GetPlayerLoopCallbacks().hooks[kHookCloudServices] = nullptr;
    // Walking a copy keeps the iteration valid if a handler's shutdown calls back into
    // RemoveHandler. Release gives up the map's one reference; a handler referenced elsewhere
    // lives on.
    std::map<int32_t, Handler*> handlers = m_Handlers;
    for (auto& [type, handler] : handlers)
    {
        handler->Shutdown();
        handler->Release();
    }
    m_Handlers.clear();
    m_ActiveHandlers.clear();
}

CloudWebServicesManager::Handler* CloudWebServicesManager::GetOrCreateCloudServiceHandler(uint32_t type)
{
    auto found = m_Handlers.find(int32_t(type));
    if (found != m_Handlers.end())
        return found->second;
    if (type != kCloudServiceAnalytics && type != kCloudServiceEditorAnalytics)
        return nullptr;
    auto* handler = new CloudServiceHandler();
    // The map takes over the reference the handler is born with, hence no AddRef.
    m_Handlers[int32_t(type)] = handler;
    handler->SetServiceType(type);
    return handler;
}

void CloudWebServicesManager::RemoveHandler(Handler& handler)
{
    auto found = m_Handlers.find(int32_t(handler.GetServiceType()));
    // The address must match too, so a handler that is not the mapped one cannot evict the one
    // that is.
    if (found != m_Handlers.end() && found->second == &handler)
        m_Handlers.erase(found);
}

void CloudWebServicesManager::AddActiveHandler(Handler& handler)
{
    m_ActiveHandlers.push_back(&handler);
}

void CloudWebServicesManager::RemoveActiveHandler(Handler& handler)
{
    std::erase(m_ActiveHandlers, &handler);
}

void CloudWebServicesManager::Update()
{
    // A handler's update may shut another down, which edits the list: walk a copy.
    std::vector<Handler*> handlers = m_ActiveHandlers;
    // Only the pointer is compared before use: a handler that left the list earlier in this pass
    // is not touched, even if it has been deleted.
    for (Handler* handler : handlers)
        if (std::find(m_ActiveHandlers.begin(), m_ActiveHandlers.end(), handler) != m_ActiveHandlers.end() &&
            handler->Update())
            RemoveActiveHandler(*handler);
}

void CloudWebServicesManager::ShutdownHandlers()
{
    // The map itself is walked, so a handler's Shutdown must leave it unchanged.
    for (auto& [type, handler] : m_Handlers)
        if (handler->GetServiceType() != kCloudServiceEditorAnalytics)
            handler->Shutdown();
}

void RegisterClass_CloudWebServicesManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(CloudWebServicesManager::kClassID, GlobalGameManager::kClassID,
                          "CloudWebServicesManager", sizeof(CloudWebServicesManager),
                          &ProduceObject<CloudWebServicesManager>, false);
}
