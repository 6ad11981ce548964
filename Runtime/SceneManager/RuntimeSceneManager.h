#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/SceneManager/SceneRecord.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include <cstdint>

class LoadSceneOperation;
class Object;

// What a scene load needs of a scene known by name or build index.
struct SceneLoadInfo
{
    String scenePath;
    String fileToLoad;
    String sharedAssets;
    int32_t buildIndex = -1;
};

// The scenes that are loaded or being loaded, the active one, the scenes
// whose objects are being integrated and the game objects that survive a
// single-scene load. Creates scene loads (they run on the preload thread)
// and installs a loaded scene's level managers. Main thread only.
class RuntimeSceneManager
{
public:
    enum LoadMode : int32_t
    {
        kLoadSingle = 0,
        kLoadAdditive = 1,
        kLoadFirstScene = 2,
    };

    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual SceneRecord* GetSceneByHandle(int32_t handle) const;
    // Moves the source's roots to the destination, then unloads the source.
    virtual bool MergeScenes(SceneRecord& source, SceneRecord& destination);

    // Creates the scene record (returned through scene) and queues its load; the caller owns one
    // reference to the operation. Single loads also queue an unload of unused assets behind it.
    LoadSceneOperation* LoadSceneAsync(const char* scenePath, const char* fileToLoad,
                                       const char* sharedAssets, int32_t buildIndex, int32_t loadMode,
                                       bool mustCompleteNextFrame, SceneRecord*& scene);
    // As LoadSceneAsync, then waits until every queued operation has completed.
    SceneRecord* LoadScene(const char* scenePath, const char* fileToLoad, const char* sharedAssets,
                           int32_t buildIndex, int32_t loadMode);
    // Fills info for the named scene (buildIndex -1) or the scene of that build index, from the
    // installed scene sources: by name a loaded asset bundle's scene comes first ("<path>.sharedAssets"
    // holds its assets), then the build list ("sharedassets<index>.assets"). False, with the error
    // logged, when neither knows the scene.
    static bool ResolveSceneLoadInfo(const String& name, int32_t buildIndex, SceneLoadInfo& info);
    // An untitled, loaded, active scene with fresh level managers.
    SceneRecord* CreateDefaultScene();

    // The active scene; while none is active, the scene being integrated; else null.
    SceneRecord* GetActiveScene() const;
    // The scene whose loaded objects are being integrated (innermost), or null.
    SceneRecord* GetIntegratingScene() const
    {
        return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
    }
    // False unless the scene is loaded and not already active.
    bool SetActiveScene(SceneRecord* scene);
    bool UnloadScene(SceneRecord& scene);
    // Drops every scene that is not loading; no scene is active afterwards.
    void UnloadAllScenes();

    void BeginSceneIntegration(SceneRecord& scene);
    void EndSceneIntegration();

    // Every object reachable from the don't-destroy-on-load game objects; destroyed ones leave the list.
    void CollectDontDestroyOnLoadObjects(InstanceIDSet& output);
    // A root game object, or a component on one, survives single-scene loads: its ID joins the list and its
    // transform leaves its scene's root list. False, with a warning, for anything else.
    bool DontDestroyOnLoad(Object& object);
    void ClearDontDestroyOnLoad() { m_DontDestroyOnLoad.clear(); }
    const dynamic_array<int32_t>& GetDontDestroyOnLoadList() const { return m_DontDestroyOnLoad; }

    size_t GetSceneCount() const { return m_Scenes.size(); }
    SceneRecord* GetSceneAt(size_t index) const { return m_Scenes[index]; }

private:
    void DestroyRecord(SceneRecord* scene);
    bool Contains(const SceneRecord* scene) const;

    dynamic_array<SceneRecord*> m_Scenes{kMemDynamicArray};
    SceneRecord* m_ActiveScene = nullptr;
    dynamic_array<SceneRecord*> m_IntegrationStack{kMemDynamicArray};
    dynamic_array<int32_t> m_DontDestroyOnLoad = dynamic_array<int32_t>(kMemDynamicArray);
};

RuntimeSceneManager& GetRuntimeSceneManager();
// Start-up and clean-up of the one manager (registered with the initialise-and-clean-up table). While it
// exists, transforms that become roots join its active scene, loaded ones the scene being integrated.
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
