/*
 * Brings the player up in stages: process basics, the engine without graphics, the
 * graphics-dependent part, then the first scene. The stages depend on each other's results, so
 * they run in that order, and a failing stage prints its reason and returns false or null. Two
 * flags record which starts have been made, so that repeated calls do nothing and shutdown can
 * clear them for another start. Other subsystems are reached through optional tables of function
 * pointers, and a missing table just skips its step.
 */
#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerDataArchive.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"
#include "Runtime/Player/PlayerSceneSources.h"
#include "Runtime/Player/PlayerShaderCalls.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/SceneManager/PlayerPause.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneRecord.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
UnsupportedGPUMessageSource s_UnsupportedGPUMessage = nullptr;
constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kFirstSharedAssetsFile = "sharedassets0.assets";
// The load mode of the player's first scene.
constexpr int32_t kFirstSceneLoadMode = 2;

bool s_PreInitialized = false;
bool s_GraphicsInitialized = false;
// The renderer scene's step registered at graphics start-up, taken out again when the graphics start ends.
void (*s_PendingChangeStep)() = nullptr;

// The first scene's path, or null (printed) when the build settings list none.
const char* FirstScenePath(const char* caller)
{
    // The caller's name only prefixes the printed message. The returned pointer belongs to the
    // settings' first scene string, so it holds only as long as that list is unchanged.
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (settings == nullptr)
    {
        ConsolePrintf("%s: the build settings are missing from \"%s\"\n", caller, kGlobalManagersFile);
        return nullptr;
    }
    if (settings->scenes.empty())
    {
        ConsolePrintf("%s: the build settings list no scene to start with\n", caller);
        return nullptr;
    }
    return settings->scenes[0].c_str();
}
} // namespace

void PlayerPreInitialize()
{
    if (s_PreInitialized)
        return;
    Thread::CaptureMainThreadID();
    // Set before the steps below, so a call made from within one of them returns at once instead
    // of starting over.
    s_PreInitialized = true;
    InitializeMemory();
    InitializeFileSystem();
    ExecuteInitializations();
}

bool IsPlayerPreInitialized()
{
    return s_PreInitialized;
}

void ClearPlayerPreInitialized()
{
    s_PreInitialized = false;
}

void RegisterBuiltinResourceFiles(const char* applicationFolder)
{
    // The persistent manager is dereferenced without a test, so CreatePersistentManager must have
    // run first.
    PersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap(kDefaultResourcesPath,
                         AppendPathName(applicationFolder, "Data/orvel default resources").c_str());
    // The lookup key is lower case while the target keeps its capital:
    // "resources/orvel_builtin_extra" maps to "Resources/orvel_builtin_extra".
    std::string extra = "Resources/orvel_builtin_extra";
    AsciiToLowerInPlace(extra);
    manager.SetPathRemap(extra.c_str(), "Resources/orvel_builtin_extra");
}

bool InitializeEngineNoGraphics()
{
    // Captured here as well as in PlayerPreInitialize, so a start that enters at this stage also
    // records its main thread.
    Thread::CaptureMainThreadID();
    InitializeBatchDelete();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    // Asked for only after the object classes are set up, because the textures subsystem installs
    // its table at class registration.
    if (const PlayerRenderTextureCalls* pool = GetPlayerRenderTextureCalls())
        pool->createPool();
    RunModuleCreation();
    CreateScreenManager();
    InitializeObjectClasses();
    return true;
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    // The directory comes first because the global managers are later loaded by bare file name.
    // The persistent manager must exist before the built-in paths are registered with it.
    SetCurrentDirectory(dataFolder);
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(applicationFolder);
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    MountPlayerDataArchive(dataFolder);
    InstallPlayerSceneSources();
    const std::string globalManagers = AppendPathName(dataFolder, kGlobalManagersFile);
    // The existence test uses the full path under the data folder, while the load below passes the
    // bare name and relies on the current directory set above.
    if (!FileExists(globalManagers.c_str()))
    {
        ORVEL_LOG_ERROR(GetPersistentManager()->GetLoadError(globalManagers.c_str()).c_str());
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    // An empty string means success; any text is the reason the load failed.
    const String error = PreloadGlobalManagers(kGlobalManagersFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetCallbackRegistry().initializedEngineNoGraphics.Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    // Without this test a second call would create the job queue again and register the
    // pending-change step twice.
    if (s_GraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kSerializedFileEngineVersion);
    CreateJobQueue("Orvel Job System", "Worker Thread");
    const PlayerShaderCalls* shaders = GetPlayerShaderCalls();
    if (shaders != nullptr)
        shaders->initializeShaderLevelLimit();
    PostInitializeObjectClasses();
    GetBuiltinResourceManager().RegisterResources();
    // Before any scene's shader loads: one that cannot run takes the error shader's runtime form.
    if (shaders != nullptr)
        shaders->loadErrorShader();
    if (const PlayerRenderCalls* render = GetPlayerRenderCalls())
    {
        // The pointer is remembered because unregistering needs the same function, even if the
        // render table has been replaced or uninstalled by then.
        s_PendingChangeStep = render->applyPendingRendererChanges;
        GetCallbackRegistry().rendererScenePendingChanges.Register(s_PendingChangeStep);
    }
    // Set before the callbacks run, so one that asks IsEngineGraphicsInitialized gets true.
    s_GraphicsInitialized = true;
    GetCallbackRegistry().initializedEngineGraphics.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return s_GraphicsInitialized;
}

void ClearEngineGraphicsInitialized()
{
    s_GraphicsInitialized = false;
    // The step is null when no render table was installed at the graphics start. Resetting it
    // afterwards keeps a repeated call from unregistering it twice.
    if (s_PendingChangeStep != nullptr)
        GetCallbackRegistry().rendererScenePendingChanges.Unregister(s_PendingChangeStep);
    s_PendingChangeStep = nullptr;
}

void SetUnsupportedGPUMessageSource(UnsupportedGPUMessageSource source)
{
    s_UnsupportedGPUMessage = source;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (const PlayerPlatformHooks* platform = GetPlayerPlatformHooks())
        platform->sendHardwareReport();
    // With no source installed the default string is empty, which reads as a supported GPU.
    const String unsupported = s_UnsupportedGPUMessage != nullptr ? s_UnsupportedGPUMessage() : String();
    if (!unsupported.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }
    const String error = LoadGlobalManagers(kGlobalManagersFile, kGlobalManagersAssetsFile, ~0u);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // A negative time, here -1, makes the shaders take the time manager's value; this is asked
    // only after the global managers have loaded.
    if (const PlayerShaderCalls* shaders = GetPlayerShaderCalls())
        shaders->setShaderTimeParams(-1.0f);
    return true;
}

// A missing script manager counts as success; only a non-empty load error stops the start.
bool PlayerScriptAssembliesLoaded()
{
    // The game's code did not load: nothing of it is registered, and a game without it cannot run.
    if (const MonoManager* scripts = GetMonoManagerIfExists();
        scripts != nullptr && !scripts->GetAssemblyLoadError().empty())
    {
        ORVEL_LOG_ERROR(("Script assemblies not loaded: " + scripts->GetAssemblyLoadError()).c_str());
        return false;
    }
    return true;
}

// Null has two meanings: no scene to load, or a synchronous load that has already run. A
// synchronous caller must therefore learn the outcome elsewhere, as PlayerStartFirstScene does
// from the persistent manager.
LoadSceneOperation* PlayerLoadFirstLevel(bool async)
{
    const char* scenePath = FirstScenePath("PlayerLoadFirstLevel");
    if (scenePath == nullptr)
        return nullptr;
    // Reached only once a scene path is known, so a start without scenes leaves the time
    // untouched.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    if (!async)
    {
        scenes.LoadScene(scenePath, kFirstLevelFile, kFirstSharedAssetsFile, 0, kFirstSceneLoadMode);
        return nullptr;
    }
    SceneRecord* scene = nullptr;
    return scenes.LoadSceneAsync(scenePath, kFirstLevelFile, kFirstSharedAssetsFile, 0, kFirstSceneLoadMode,
                                 false, scene);
}

bool PlayerStartFirstScene()
{
    // Checked here although PlayerLoadFirstLevel checks again: the message then names this
    // function, and no default scene is created when there is nothing to load.
    if (FirstScenePath("PlayerStartFirstScene") == nullptr)
        return false;
    GetRuntimeSceneManager().CreateDefaultScene();
    PlayerLoadFirstLevel(false);
    // The synchronous load returns nothing to test, so success is judged by the load error
    // recorded for the level file.
    const String error = GetPersistentManager()->GetLoadError(kFirstLevelFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerStartFirstScene: \"%s\" could not be loaded: %s\n", kFirstLevelFile,
                      error.c_str());
        return false;
    }
    return true;
}
