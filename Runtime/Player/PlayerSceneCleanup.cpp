/*
 * Runs the two halves of a single-scene switch: emptying the old scenes, then settling the engine
 * once the new one is awake. The scene load operation reaches both through one constant pair of
 * function pointers. Subsystems that may be absent are looked up at each use and passed over when
 * null.
 */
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
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

namespace
{
// The hide-flag bit that spares an object from the clean-up (bit 16 of the object bit word).
constexpr uint32_t kKeepAcrossLoadFlag = 1u << 2;

} // namespace

void CleanupSceneObjects()
{
    const double start = GetMeasuringSeconds();
    // The list holds instance IDs, not pointers, because destroying one object can destroy others
    // listed after it. Each ID is looked up again just before use, and a null answer means the
    // object has already gone.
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
            // An object without a transform counts as a root. If a kept root has an unmarked
            // child, the first pass skips both, and the second destroys the child.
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
    if (const PlayerRenderTextureCalls* pool = GetPlayerRenderTextureCalls())
        pool->collectPool(0);
    // Without a graphics device there is no cached state to drop, so the step is passed over.
    if (HasPlayerGfxDevice())
        GetPlayerGfxDevice().InvalidateState();
    CollectScriptingGarbage();
    // Renderers activated during the load join the renderer scene here.
    if (const PlayerRenderCalls* render = GetPlayerRenderCalls())
        render->applyPendingRendererChanges();
    if (GameManager* physics = GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot))
        physics->AfterLoad(0);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(kAfterLoadingCompleted);
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->ApplySettings();
}

const SceneActivationSteps& GetPlayerSceneActivationSteps()
{
    // Static storage keeps the returned reference valid for the whole run.
    static constexpr SceneActivationSteps kSteps{&CleanupSceneObjects, &PostLevelLoadCleanup};
    return kSteps;
}
