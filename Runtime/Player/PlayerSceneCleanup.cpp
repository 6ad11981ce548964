#include "Runtime/Player/PlayerSceneCleanup.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

namespace
{
// The hide-flag bit that spares an object from the clean-up (bit 16 of the object bit word).
constexpr uint32_t kKeepAcrossLoadFlag = 1u << 2;

// Sending a message to every game object misses the cache on each one and
// again on its component list: the game objects further ahead are fetched,
// and the component lists of those nearer, whose game object has arrived by
// then. Only live objects are read: the lookups answer null for destroyed ones.
void PrefetchGameObjectAhead(const dynamic_array<int32_t>& gameObjects, size_t i)
{
    constexpr size_t kObjectAhead = 16;
    constexpr size_t kComponentsAhead = 8;
    if (i + kObjectAhead < gameObjects.size())
        __builtin_prefetch(GetInstanceIDMap()->FindObject(gameObjects[i + kObjectAhead]));
    if (i + kComponentsAhead < gameObjects.size())
        if (auto* gameObject = static_cast<Orvel::GameObject*>(
                GetInstanceIDMap()->FindObject(gameObjects[i + kComponentsAhead]));
            gameObject != nullptr && gameObject->GetComponentCount() != 0)
            __builtin_prefetch(&gameObject->GetComponentEntry(0));
}
} // namespace

void CleanupSceneObjects()
{
    const double start = GetMeasuringSeconds();
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, true);
    // Roots first: destroying a root takes its hierarchy with it. Then what a kept root does not hold.
    for (bool rootsOnly : {true, false})
    {
        for (int32_t instanceID : gameObjects)
        {
            auto* gameObject = static_cast<Orvel::GameObject*>(GetInstanceIDMap()->FindObject(instanceID));
            if (gameObject == nullptr || gameObject->IsPersistent() ||
                (gameObject->GetHideFlags() & kKeepAcrossLoadFlag) != 0)
                continue;
            Transform* transform = gameObject->GetTransform();
            if (rootsOnly && transform != nullptr && transform->GetParent() != nullptr)
                continue;
            DestroyObjectImmediate(gameObject, false);
        }
    }
    GetRuntimeSceneManager().UnloadAllScenes();
    GetCallbackRegistry().previousScenesDestroyed.Invoke();
    ConsolePrintf("UnloadTime: %f ms\n", (GetMeasuringSeconds() - start) * 1000.0);
}

void PostLevelLoadCleanup()
{
    GetCallbackRegistry().postLevelLoadCleanup.Invoke();
    ClearLogStringOnceMessages();
    CallUnbuilt("RenderBufferManager::GarbageCollect");
    CallUnbuilt("GfxDevice::InvalidateState");
    CallUnbuilt("GarbageCollectManagedObjects");
    CallUnbuilt("Renderer::FinishWorkerAndApplyPendingChanges");
    if (GameManager* physics = GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot))
        physics->AfterLoad(0);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(kAfterLoadingCompleted);
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->ApplySettings();
}

void SendMessageToAllGameObjects(const MessageDescriptor& message, const MessageData& data)
{
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, true);
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        PrefetchGameObjectAhead(gameObjects, i);
        // A receiver may destroy other game objects.
        auto* gameObject = static_cast<Orvel::GameObject*>(GetInstanceIDMap()->FindObject(gameObjects[i]));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendNativeMessage(message, data);
    }
}
