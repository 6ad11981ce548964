#include "Runtime/Player/PlayerSceneCleanup.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <chrono>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
// The hide-flag bit that spares an object from the clean-up (bit 16 of the object bit word).
constexpr uint32_t kKeepAcrossLoadFlag = 1u << 2;
} // namespace

void CleanupSceneObjects()
{
    const auto start = std::chrono::steady_clock::now();
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    if (Object::ClassIDToClassInfo(kGameObjectClassID) != nullptr)
        Object::FindInstanceIDsOfType(kGameObjectClassID, gameObjects, true);
    for (int32_t instanceID : gameObjects)
    {
        // Destroying one game object may take others with it.
        Object* object = GetInstanceIDMap()->FindObject(instanceID);
        if (object == nullptr || object->IsPersistent() ||
            (object->GetHideFlags() & kKeepAcrossLoadFlag) != 0)
            continue;
        DestroyObjectInstance(object);
    }
    GetRuntimeSceneManager().UnloadAllScenes();
    GetCallbackRegistry().previousScenesDestroyed.Invoke();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    ConsolePrintf("UnloadTime: %f ms\n", elapsed.count());
}

void PostLevelLoadCleanup()
{
    GetCallbackRegistry().postLevelLoadCleanup.Invoke();
    ClearLogStringOnceMessages();
    if (GameManager* physics = GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot))
        physics->AfterLoad(0);
}
