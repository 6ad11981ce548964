#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scene/SceneRootList.h"

#include <cstdint>

class AfterLoadQueue;
class Transform;

// One scene that is loaded or being loaded: its identity, load state, the
// four level managers (one per level slot of the manager table) and its
// root transforms in the order they became roots. Main thread only.
class SceneRecord
{
public:
    static constexpr int32_t kLevelManagerCount = 4;
    static constexpr int32_t kFirstLevelSlot = 23;

    enum LoadState : int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
    };

    SceneRecord(int32_t handle, const char* path, const char* sharedAssets, int32_t buildIndex);
    ~SceneRecord();
    SceneRecord(const SceneRecord&) = delete;
    SceneRecord& operator=(const SceneRecord&) = delete;

    int32_t GetHandle() const { return m_Handle; }
    const String& GetPath() const { return m_Path; }
    const String& GetName() const { return m_Name; }
    // A scene loaded by name keeps the name it was asked for.
    void SetName(const char* name) { m_Name = name; }
    const String& GetSharedAssetsName() const { return m_SharedAssets; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    int32_t GetLoadState() const { return m_LoadState; }
    void SetLoadState(int32_t state) { m_LoadState = state; }
    bool IsLoaded() const { return m_LoadState == kLoaded; }
    int32_t GetLevelManagerID(int32_t k) const { return m_LevelManagers[k]; }

    // The managers among the loaded objects (queue 0 of the after-load queue) take the level slots;
    // a slot without one gets a fresh manager when its class is in the build.
    static void SetupLevelManagers(SceneRecord& scene, AfterLoadQueue& loaded);
    // Puts the scene's managers into the manager table; slots it has none for keep their content.
    static void InstallLevelManagers(SceneRecord& scene);
    // Destroys the scene's level managers and clears their IDs.
    void DestroyLevelManagers();

    // A transform that is in no root list joins this one at the end; otherwise nothing.
    static void AddRootTransform(SceneRecord& scene, Transform& transform)
    {
        scene.m_Roots.Append(transform);
    }
    // Unlinks it from whatever root list holds it; it keeps its scene.
    static void RemoveRootTransform(Transform& transform) { SceneRootList::Remove(transform); }
    SceneRootList& GetRootList() { return m_Roots; }
    Transform* GetFirstRoot() const { return m_Roots.First(); }
    // Moves every root to the end of the destination's list.
    void MoveRootsTo(SceneRecord& destination) { destination.m_Roots.AppendAllFrom(m_Roots); }
    void UnlinkAllRoots() { m_Roots.UnlinkAll(); }
    size_t GetRootCount() const { return m_Roots.size(); }

private:
    int32_t m_Handle;
    String m_Path;
    String m_Name;
    String m_SharedAssets;
    int32_t m_BuildIndex;
    int32_t m_LoadState = kNotLoaded;
    int32_t m_LevelManagers[kLevelManagerCount] = {};
    SceneRootList m_Roots{this};
};

// The scene name of a path: its last component without the extension.
String SceneNameFromPath(const char* path);
