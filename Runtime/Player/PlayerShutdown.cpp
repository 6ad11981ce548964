#include "Runtime/Player/PlayerShutdown.h"

#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Player/ApplicationLifecycle.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"
#include "Runtime/Player/PlayerShaderCalls.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/SceneManager/PlayerPause.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Object bits: hide-flag bit 2, which spares an object from the first clean-up passes, and the
// persistent bit of objects loaded from a file.
constexpr uint32_t kKeepHideFlag = 1u << 2;

bool s_Restartable = false;

bool IsKept(const Object& object)
{
    return (object.GetHideFlags() & kKeepHideFlag) != 0;
}

bool IsManager(const Object& object)
{
    return object.IsDerivedFrom(GameManager::kClassID);
}

// A component still on its game object goes with it; a lone component goes alone.
bool GoesWithItsGameObject(const Object& object)
{
    return object.IsDerivedFrom(Orvel::Component::kClassID) &&
           static_cast<const Orvel::Component&>(object).GetGameObject() != nullptr;
}

// Each pass works on a fresh list of every registered object: destruction takes others with it.
template <typename Select, typename Act> void ForEachRegisteredObject(Select select, Act act)
{
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(0, instanceIDs, true);
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = GetInstanceIDMap()->FindObject(instanceID);
        if (object != nullptr && select(*object))
            act(object);
    }
}

void DestroyPass(bool (*select)(const Object&))
{
    ForEachRegisteredObject([select](const Object& o) { return select(o) && !GoesWithItsGameObject(o); },
                            [](Object* o) { DestroyObjectImmediate(o, true); });
}

void DeletePass(bool (*select)(const Object&))
{
    ForEachRegisteredObject(select, [](Object* o) { DeleteObjectLocked(o); });
}

void DeleteGlobalManagers()
{
    ManagerTable& table = GetManagerTable();
    // Slot 0, the player settings, stays until the last pass: the others may still ask for it.
    for (int32_t slot = ManagerTable::kSlotCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = table.GetManagerIfExists(slot);
        if (manager == nullptr)
            continue;
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        table.SetManager(slot, nullptr);
        DeleteObjectLocked(manager);
    }
}

void CleanupBuiltinResources()
{
    if (!IsEngineGraphicsInitialized())
        return;
    if (const PlayerShaderCalls* shaders = GetPlayerShaderCalls())
        shaders->releaseBuiltinShaders();
    GetBuiltinResourceManager().UnloadAllResources();
    ClearEngineGraphicsInitialized();
}
} // namespace

void CleanupAllObjects()
{
    GetCallbackRegistry().beforeDestroyRemainingObjects.Invoke();
    // The text-mesh cache's entries point at their meshes: they go with the cache before the passes destroy
    // every object (clearing it after them would destroy the meshes a second time).
    if (TextRendering::ITextRendering* text = GetITextRendering())
        text->ClearCache();
    DestroyPass([](const Object& o) { return !IsKept(o) && !o.IsPersistent(); });
    DestroyPass([](const Object& o) { return !o.IsPersistent(); });
    // The loaders' order: the persistent manager before the registry (deletions make objects forget their
    // files).
    PersistentManager* persistent = GetPersistentManager();
    if (persistent != nullptr)
        persistent->Lock();
    LockObjectRegistry();
    if (const PlayerRenderTextureCalls* pool = GetPlayerRenderTextureCalls())
        pool->cleanupPool();
    const PlayerShaderCalls* shaders = GetPlayerShaderCalls();
    if (shaders != nullptr)
        shaders->forgetGrabPassTextures();
    DeletePass([](const Object& o) { return !IsManager(o) && !IsKept(o); });
    DeletePass([](const Object& o) { return !IsManager(o); });
    DeleteGlobalManagers();
    DeletePass([](const Object&) { return true; });
    GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
    if (shaders != nullptr)
        shaders->releaseMaterialCachedData();
    if (CachingManager* caching = GetCachingManagerIfExists())
        caching->Shutdown();
    UnlockObjectRegistry();
    if (persistent != nullptr)
        persistent->Unlock();
}

void CleanupEngine()
{
    if (HasPlayerGfxDevice())
        GetPlayerGfxDevice().Flush();
    CleanupAllObjects();
    Object::TearDownClassRegistry();
    DestroyMessageDispatchTable();
    RunModuleDestruction();
    if (const PlayerRenderTextureCalls* pool = GetPlayerRenderTextureCalls())
        pool->destroyPool();
    CleanupBuiltinResources();
    ShutdownBatchDelete();
    DestroyBackgroundWorkerQueue();
    DestroyJobQueue();
    DestroyScreenManager();
    DestroyPlayerGfxDevice();
}

bool PlayerShutdown(bool force)
{
    StorePlayerPauseState(kPlayerPausedByApplication);
    SendApplicationQuit(force);
    GetCallbackRegistry().playerShutdown.Invoke();
    // A screenshot still being written finishes before the memory it uses goes.
    WaitForScreenshotWriter();
    DestroyPreloadManager();
    PlayerPrefsIPhone::Sync();
    CleanupEngine();
    SetLogPreprocessCallback(nullptr);
    CleanupScriptingRuntime();
    // The platform's touch input shutdown also stops the device-orientation notifications.
    if (const PlayerPlatformHooks* platform = GetPlayerPlatformHooks())
    {
        platform->releaseHardwareReport();
        platform->shutdownTouchInput();
    }
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    return true;
}

void PlayerFinalShutdown()
{
    if (!IsPlayerPreInitialized())
        return;
    ClearPlayerPreInitialized();
    ExecuteCleanup();
    CleanupFileSystem();
    ResetCurrentDirectory();
    GetMemoryManager().FrameMaintenance(true);
    StorePlayerPauseState(kPlayerRunning);
    ResetPlayerLoopState();
    if (!s_Restartable)
        CleanupMemory();
}

void SetEngineRestartable(bool restartable)
{
    s_Restartable = restartable;
}

void PlayerCleanupEngine()
{
    DestroyPreloadManager();
    CleanupAllObjects();
    Object::TearDownClassRegistry();
    DestroyMessageDispatchTable();
    DestroyPersistentManager();
    ResetCurrentDirectory();
}
