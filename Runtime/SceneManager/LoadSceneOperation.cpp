/*
 * Activates a loaded scene on the main thread and queues the unloading of unused assets. Create
 * marks the record loading and hands the operation to the preload manager; IntegrateTimeSliced
 * holds activation back by one step; IntegrateMainThread then wakes the objects between
 * BeginSceneIntegration and EndSceneIntegration. The objects arrive in m_SceneObjects, which the
 * preload thread has filled by then and which is cleared after the activation.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/SceneQueries.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssets.h"

namespace
{
// Hide-flag bit of the object bit word that spares an object from the scene clean-up.
constexpr uint32_t kKeepAcrossLoadFlag = 1u << 2;

// Only the pointer is kept, so the installed struct has to outlive every later activation. Null
// means not installed, and ActivateSingle tests for it before each use.
const SceneActivationSteps* s_ActivationSteps = nullptr;
void (*s_HideKeyboard)() = nullptr;
} // namespace

void SetSceneLoadKeyboardHide(void (*hideKeyboard)())
{
    s_HideKeyboard = hideKeyboard;
}

void SetSceneActivationSteps(const SceneActivationSteps* steps)
{
    s_ActivationSteps = steps;
}

LoadSceneOperation::LoadSceneOperation(SceneRecord& scene, const char* path, int32_t loadMode,
                                       bool mustCompleteNextFrame)
    : m_Scene(scene), m_Path(path), m_SharedAssetsPath(scene.GetSharedAssetsName()), m_LoadMode(loadMode),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation* LoadSceneOperation::Create(SceneRecord& scene, const char* path, int32_t loadMode,
                                               bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = new LoadSceneOperation(scene, path, loadMode, mustCompleteNextFrame);
    // The state is set before the operation is queued: UnloadScene and UnloadAllScenes leave a
    // loading record alone, and the operation holds a plain reference to it.
    scene.SetLoadState(SceneRecord::kLoading);
    GetPreloadManager().AddToQueue(operation);
    if (loadMode == 0 || loadMode == 3)
        UnloadUnusedAssetsOperation::Create(1)->Release();
    return operation;
}

bool LoadSceneOperation::IntegrateTimeSliced(int32_t milliseconds)
{
    if (!LoadOperation::IntegrateTimeSliced(milliseconds))
        return false;
    // Activation comes one frame after the last asset was integrated.
    if (GetState() == kPerformed && !m_ActivationDelayed)
    {
        // The flag lets this branch run once: the first call that finds the operation performed
        // answers false, the next falls through and answers true.
        m_ActivationDelayed = true;
        // Nothing is left to load: a synchronous wait may take the next step at once.
        GetPreloadManager().SignalWorkToIntegrate();
        return false;
    }
    return true;
}

void LoadSceneOperation::AwakeSceneObjects()
{
    m_SceneObjects.RegisterObjects();
    SceneRecord::SetupLevelManagers(m_Scene, m_SceneObjects);
    // Modes 1 and 5 leave the installed level managers in place; such a scene's own are installed
    // when SetActiveScene picks it.
    if (m_LoadMode != 1 && m_LoadMode != 5)
        SceneRecord::InstallLevelManagers(m_Scene);
    GlobalCallbacks& callbacks = GetCallbackRegistry();
    callbacks.beforeAfterLoad.Invoke(m_Scene.GetHandle(), m_SceneObjects, m_LoadMode);
    m_SceneObjects.AfterLoadAllSortedByID();
    callbacks.afterAfterLoad.Invoke(m_Scene.GetHandle(), m_SceneObjects, m_LoadMode);
}

void LoadSceneOperation::ActivateSingle()
{
    if (s_HideKeyboard != nullptr)
        s_HideKeyboard();
    InstanceIDSet surviving;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(surviving);
    // Holds only the objects whose flag is set here. One that carried it already is skipped, so
    // the reset below does not take away a flag it had before.
    dynamic_array<Object*> marked(kMemTempAlloc);
    for (int32_t instanceID : surviving)
    {
        Object* object = GetInstanceIDMap()->FindObject(instanceID);
        if (object == nullptr || (object->GetHideFlags() & kKeepAcrossLoadFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kKeepAcrossLoadFlag);
        marked.push_back(object);
    }
    if (s_ActivationSteps != nullptr)
        s_ActivationSteps->cleanupSceneObjects();
    for (Object* object : marked)
        object->SetHideFlags(object->GetHideFlags() & ~kKeepAcrossLoadFlag);

    // The new scene's objects are registered only in this call, so they are not yet in the
    // registry while the old ones are cleaned up.
    AwakeSceneObjects();
    if (s_ActivationSteps != nullptr)
        s_ActivationSteps->postLevelLoadCleanup();
    MessageData buildIndex;
    buildIndex.SetInt(m_Scene.GetBuildIndex());
    SendMessageToAllGameObjects(kLevelWasLoaded, buildIndex);
    GetCallbackRegistry().sceneLoadIntegrated.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->OnLevelLoaded();
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // From here LoadedTransformRoots answers this scene's root list, so it has to come before any
    // object wakes.
    scenes.BeginSceneIntegration(m_Scene);
    GetIntegrationQueue().FreeChunks();
    switch (m_LoadMode)
    {
    case 0:
        ActivateSingle();
        break;
    case 1:
        AwakeSceneObjects();
        break;
    case 2:
        ActivateSingle();
        if (GameManager* physics = GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot))
            physics->AfterLoad(0);
        break;
    default:
        break;
    }
    // Until this call the record counts as loading, which keeps UnloadAllScenes from deleting it
    // in the middle of its own activation.
    scenes.EndSceneIntegration();
    m_SceneObjects.Clear();
    GetIntegrationQueue().FreeChunks();
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create(int32_t collectionMode)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(collectionMode);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssetsImmediate(m_CollectionMode);
    SetProgress(1.0f);
}
