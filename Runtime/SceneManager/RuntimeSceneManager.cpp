/*
 * Owns the scene records and decides which scene is active. A load adds a record to m_Scenes and
 * queues its operation; on activation that operation pushes the record on the integration stack
 * and pops it again, which marks it loaded. Unloading ends in the record's deletion and is refused
 * while the record is loading, because the operation still refers to it. The two providers at the
 * top supply the root list of the active or the integrating scene.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/SceneManager/SceneSources.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include <cstdio>

namespace
{
RuntimeSceneManager* s_SceneManager = nullptr;

SceneRootList* ActiveSceneRoots()
{
    SceneRecord* scene = s_SceneManager != nullptr ? s_SceneManager->GetActiveScene() : nullptr;
    return scene != nullptr ? &scene->GetRootList() : nullptr;
}

SceneRootList* LoadedTransformRoots()
{
    // GetActiveScene answers the scene being integrated only while no scene is active.
    SceneRecord* scene = s_SceneManager != nullptr ? s_SceneManager->GetIntegratingScene() : nullptr;
    return scene != nullptr ? &scene->GetRootList() : ActiveSceneRoots();
}

void InitializeSceneManager(void*)
{
    CreateRuntimeSceneManager();
}

void CleanupSceneManager(void*)
{
    DestroyRuntimeSceneManager();
}

InitializeAndCleanupRegistration s_Registration(&InitializeSceneManager, &CleanupSceneManager);

SceneRecord* NewSceneRecord(const char* path, const char* sharedAssets, int32_t buildIndex)
{
    return OrvelNew<SceneRecord>(kMemSceneManager, Object::NextInstanceID(), path, sharedAssets, buildIndex);
}
} // namespace

void CreateRuntimeSceneManager()
{
    if (s_SceneManager != nullptr)
        return;
    s_SceneManager = OrvelNew<RuntimeSceneManager>(kMemSceneManager);
    SetSceneRootListProviders(&ActiveSceneRoots, &LoadedTransformRoots);
}

void DestroyRuntimeSceneManager()
{
    if (s_SceneManager == nullptr)
        return;
    // The providers go first: they reach through s_SceneManager into the records, which the next
    // line deletes.
    SetSceneRootListProviders(nullptr, nullptr);
    OrvelDelete(s_SceneManager, kMemSceneManager);
    s_SceneManager = nullptr;
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    CreateRuntimeSceneManager();
    return *s_SceneManager;
}

RuntimeSceneManager::RuntimeSceneManager() = default;

RuntimeSceneManager::~RuntimeSceneManager()
{
    for (SceneRecord* scene : m_Scenes)
        OrvelDelete(scene, kMemSceneManager);
}

SceneRecord* RuntimeSceneManager::GetSceneByHandle(int32_t handle) const
{
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return nullptr;
}

bool RuntimeSceneManager::Contains(const SceneRecord* scene) const
{
    for (const SceneRecord* candidate : m_Scenes)
    {
        if (candidate == scene)
            return true;
    }
    return false;
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const char* scenePath, const char* fileToLoad,
                                                        const char* sharedAssets, int32_t buildIndex,
                                                        int32_t loadMode, bool mustCompleteNextFrame,
                                                        SceneRecord*& scene)
{
    scene = NewSceneRecord(scenePath, sharedAssets, buildIndex);
    // Listed before the load is queued, so GetSceneByHandle finds the scene while it is still
    // loading. The list owns the record; the returned operation's reference is the caller's to
    // release.
    m_Scenes.push_back(scene);
    return LoadSceneOperation::Create(*scene, fileToLoad, loadMode, mustCompleteNextFrame);
}

SceneRecord* RuntimeSceneManager::LoadScene(const char* scenePath, const char* fileToLoad,
                                            const char* sharedAssets, int32_t buildIndex, int32_t loadMode)
{
    SceneRecord* scene = nullptr;
    LoadSceneOperation* operation =
        LoadSceneAsync(scenePath, fileToLoad, sharedAssets, buildIndex, loadMode, true, scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return scene;
}

bool RuntimeSceneManager::ResolveSceneLoadInfo(const String& name, int32_t buildIndex, SceneLoadInfo& info)
{
    info = SceneLoadInfo();
    const ISceneSources* sources = GetSceneSources();
    int32_t index = buildIndex;
    // Only -1 asks for a lookup by name, and there a bundle scene wins over a build scene. Any
    // other index is used as given: 3 goes straight to GetBuildScene and yields
    // sharedassets3.assets, while -2 ends in the error.
    if (sources != nullptr && buildIndex == -1)
    {
        const String bundleScene = sources->GetBundleScenePath(name.c_str());
        if (!bundleScene.empty())
        {
            info.scenePath = bundleScene;
            info.fileToLoad = bundleScene;
            info.sharedAssets = bundleScene + ".sharedAssets";
            return true;
        }
        index = sources->FindBuildScene(name.c_str());
    }
    if (sources != nullptr && index >= 0 && sources->GetBuildScene(index, info.scenePath, info.fileToLoad))
    {
        info.sharedAssets = Format("sharedassets%d.assets", index).c_str();
        info.buildIndex = index;
        return true;
    }
    // GetBuildScene writes into info directly, so the fields are reset in case it filled some
    // before failing.
    info = SceneLoadInfo();
    ORVEL_LOG_ERROR(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build "
                           "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                           "settings use the menu File->Build Settings...",
                           name.c_str(), buildIndex)
                        .c_str());
    return false;
}

SceneRecord* RuntimeSceneManager::CreateDefaultScene()
{
    SceneRecord* scene = NewSceneRecord("", "", -1);
    AfterLoadQueue none(kMemTempAlloc);
    SceneRecord::SetupLevelManagers(*scene, none);
    // SetActiveScene refuses a scene that is not loaded and installs the scene's level managers,
    // so both the set-up and this state have to come before it.
    scene->SetLoadState(SceneRecord::kLoaded);
    m_Scenes.push_back(scene);
    SetActiveScene(scene);
    return scene;
}

SceneRecord* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    // With no active scene, as after UnloadAllScenes, the scene whose integration began last
    // stands in; without one the answer is null.
    return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
}

bool RuntimeSceneManager::SetActiveScene(SceneRecord* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    SceneRecord* previous = m_ActiveScene;
    // Stored before the callbacks run, so a callback that calls GetActiveScene gets the new scene.
    // The previous scene passed to them is null when none was active.
    m_ActiveScene = scene;
    SceneRecord::InstallLevelManagers(*scene);
    GetCallbackRegistry().activeSceneChanged.Invoke(previous, scene);
    return true;
}

void RuntimeSceneManager::DestroyRecord(SceneRecord* scene)
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        if (m_Scenes[i] == scene)
        {
            m_Scenes.erase(m_Scenes.begin() + i);
            break;
        }
    }
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    OrvelDelete(scene, kMemSceneManager);
}

bool RuntimeSceneManager::UnloadScene(SceneRecord& scene)
{
    if (!Contains(&scene) || scene.GetLoadState() == SceneRecord::kLoading)
        return false;
    if (scene.GetLoadState() == SceneRecord::kNotLoaded)
    {
        DestroyRecord(&scene);
        return true;
    }
    SceneRecord* otherLoaded = nullptr;
    for (SceneRecord* candidate : m_Scenes)
    {
        if (candidate != &scene && candidate->IsLoaded())
        {
            otherLoaded = candidate;
            break;
        }
    }
    if (otherLoaded == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Unloading the last scene %s(index: %d), is not supported. Please use "
                      "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                      scene.GetPath().c_str(), scene.GetBuildIndex());
        ORVEL_LOG_WARNING(message);
        return false;
    }
    // Switching first installs the other scene's level managers before this scene's are destroyed
    // below, and the callbacks still receive this scene with its roots in place.
    if (m_ActiveScene == &scene)
        SetActiveScene(otherLoaded);
    // The first root is read anew each round, since destroying a game object changes the list.
    while (Transform* root = scene.GetFirstRoot())
    {
        DestroyObjectImmediate(root->GetGameObject(), false);
        // A root whose destruction was refused must not keep this loop going.
        if (scene.GetFirstRoot() == root)
            SceneRecord::RemoveRootTransform(*root);
    }
    GetCallbackRegistry().beforeSceneUnload.Invoke(scene.GetHandle());
    scene.DestroyLevelManagers();
    scene.SetLoadState(SceneRecord::kNotLoaded);
    DestroyRecord(&scene);
    return true;
}

bool RuntimeSceneManager::MergeScenes(SceneRecord& source, SceneRecord& destination)
{
    // Moving the roots first leaves UnloadScene no root to destroy, so the game objects live on in
    // the destination.
    source.MoveRootsTo(destination);
    return UnloadScene(source);
}

void RuntimeSceneManager::UnloadAllScenes()
{
    // A pass of its own: the callbacks run before the loop below deletes the first record.
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->IsLoaded())
            GetCallbackRegistry().beforeSceneUnload.Invoke(scene->GetHandle());
    }
    dynamic_array<SceneRecord*> kept(kMemDynamicArray);
    for (SceneRecord* scene : m_Scenes)
    {
        // A queued or running LoadSceneOperation refers to this record and will still activate it.
        // In a single load the new scene itself is in this state until EndSceneIntegration.
        if (scene->GetLoadState() == SceneRecord::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded())
        {
            scene->DestroyLevelManagers();
            // The game objects are not destroyed here; their roots are only taken off the list,
            // which goes away with the record.
            scene->UnlinkAllRoots();
        }
        OrvelDelete(scene, kMemSceneManager);
    }
    m_Scenes = std::move(kept);
    // Even when loading scenes were kept, none is active now; the first to finish integrating
    // takes the place, because EndSceneIntegration tests for null.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::BeginSceneIntegration(SceneRecord& scene)
{
    m_IntegrationStack.push_back(&scene);
}

void RuntimeSceneManager::EndSceneIntegration()
{
    if (m_IntegrationStack.empty())
        return;
    SceneRecord* scene = m_IntegrationStack.back();
    m_IntegrationStack.pop_back();
    scene->SetLoadState(SceneRecord::kLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(InstanceIDSet& output)
{
    output.clear();
    for (size_t i = 0; i < m_DontDestroyOnLoad.size();)
    {
        if (Object* object = DereferenceInstanceID(m_DontDestroyOnLoad[i]))
        {
            CollectReferencedObjects(*object, output);
            ++i;
            continue;
        }
        // The last ID fills the gap and i stays put, so the moved ID is checked too: of 5, 9, 7
        // with 9 gone, 7 moves to position 1 and is looked up next. The list's order is not kept.
        m_DontDestroyOnLoad[i] = m_DontDestroyOnLoad.back();
        m_DontDestroyOnLoad.pop_back();
    }
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    Orvel::GameObject* gameObject = nullptr;
    if (object.IsDerivedFrom(Orvel::Component::kClassID))
        gameObject = static_cast<Orvel::Component&>(object).GetGameObject();
    else if (object.IsDerivedFrom(Orvel::GameObject::kClassID))
        gameObject = static_cast<Orvel::GameObject*>(&object);
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // An object that is neither a component nor a game object leaves gameObject null and is
    // refused here too. A game object without a transform counts as a root.
    if (gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        ORVEL_LOG_WARNING(
            "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    // The ID is stored rather than the pointer, so a game object destroyed later is noticed and
    // dropped by CollectDontDestroyOnLoadObjects.
    m_DontDestroyOnLoad.push_back(gameObject->GetInstanceID());
    // Once off its scene's root list, the object is no longer reached by the loop in UnloadScene
    // that destroys the roots.
    if (transform != nullptr)
        SceneRecord::RemoveRootTransform(*transform);
    return true;
}
