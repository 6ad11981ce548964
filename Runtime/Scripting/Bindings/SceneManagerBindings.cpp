/*
 * Serves scripts' scene queries and starts asynchronous scene loads. Scripts hold integer handles,
 * which are resolved to a SceneRecord on each call, so a handle whose scene has gone yields a
 * fallback value instead of a stale pointer. A load first resolves the name or index, then creates
 * the managed operation object, and only then starts the native operation and stores its pointer
 * in that object.
 */
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneRecord.h"
#include "Runtime/SceneManager/SceneSources.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Platform/Calvex/MObject.h"

#include <cstdint>

namespace
{
int32_t SceneCountInBuildSettings()
{
    // Without scene sources the count reads as 0.
    const ISceneSources* sources = GetSceneSources();
    return sources != nullptr ? sources->GetBuildSceneCount() : 0;
}

// Scenes are known to scripts by handle only; a handle of no listed scene has no record.
SceneRecord* SceneOfHandle(int32_t handle)
{
    return GetRuntimeSceneManager().GetSceneByHandle(handle);
}

void GetSceneAt(int32_t index, int32_t* scene)
{
    const RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // With two scenes, indices 0 and 1 pass while -1 and 2 raise. The sign is tested before the
    // cast to size_t, and the raise must not return, since the next line uses the index.
    if (index < 0 || static_cast<size_t>(index) >= scenes.GetSceneCount())
        RaiseIndexOutOfRangeException("Scene index \"%d\" is out of range.", index);
    *scene = scenes.GetSceneAt(static_cast<size_t>(index))->GetHandle();
}

// Null, with the reason logged, when the scene is not known; the handle then holds the operation's one
// reference for the caller.
ScriptingObjectPtr LoadSceneAsyncNameIndex(ScriptingStringPtr name, int32_t buildIndex, bool additive,
                                           bool mustCompleteNextFrame)
{
    const String sceneName = ScriptingStringToUtf8(name);
    SceneLoadInfo info;
    // Resolved first, so an unknown scene returns before anything is allocated or started.
    if (!RuntimeSceneManager::ResolveSceneLoadInfo(sceneName, buildIndex, info))
        return nullptr;
    // Created before the load begins: if this allocation fails, no operation is running yet that
    // would be left without an owner.
    ScriptingObjectPtr handle = NewScriptingObject(GetEngineScriptingClasses().asyncOperation);
    if (handle == nullptr)
        return nullptr;
    // Filled in by LoadSceneAsync; it can still be null afterwards, hence the test before the name
    // is set.
    SceneRecord* scene = nullptr;
    LoadSceneOperation* operation = GetRuntimeSceneManager().LoadSceneAsync(
        info.scenePath.c_str(), info.fileToLoad.c_str(), info.sharedAssets.c_str(), info.buildIndex,
        additive ? RuntimeSceneManager::kLoadAdditive : RuntimeSceneManager::kLoadSingle,
        mustCompleteNextFrame, scene);
    // A build index of -1 means the scene was asked for by name, so the record takes the name just
    // as the script gave it. For a load by index the name argument is not applied.
    if (buildIndex == -1 && scene != nullptr)
        scene->SetName(sceneName.c_str());
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(handle) + calvex::kObjectHeaderSize) =
        operation;
    return handle;
}

ScriptingStringPtr GetName(int32_t handle)
{
    const SceneRecord* scene = SceneOfHandle(handle);
    // An unknown handle gives a null string, which a script can tell apart from a scene whose name
    // is empty.
    return scene != nullptr ? NewScriptingString(scene->GetName().c_str()) : nullptr;
}

int32_t GetBuildIndex(int32_t handle)
{
    const SceneRecord* scene = SceneOfHandle(handle);
    // Uses -1 for an unknown handle because 0 is a valid build index.
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}
} // namespace

void RegisterSceneManagerBindings()
{
    RegisterBinding("OrvelEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings",
                    &SceneCountInBuildSettings);
    RegisterBinding("OrvelEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt", &GetSceneAt);
    RegisterBinding("OrvelEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                    &LoadSceneAsyncNameIndex);
    RegisterBinding("OrvelEngine.SceneManagement.Scene::GetNameInternal", &GetName);
    RegisterBinding("OrvelEngine.SceneManagement.Scene::GetBuildIndexInternal", &GetBuildIndex);
}
