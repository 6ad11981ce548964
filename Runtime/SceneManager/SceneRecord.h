#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class AfterLoadQueue;
class SceneRecord;

// The part of a transform that puts it in its scene's list of roots: the
// links are null while it is in no list; the scene pointer stays when it
// leaves one.
struct SceneRootNode
{
    SceneRootNode* previous = nullptr;
    SceneRootNode* next = nullptr;
    SceneRecord* scene = nullptr;

    bool IsInRootList() const { return next != nullptr; }
};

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
    static void AddRootTransform(SceneRecord& scene, SceneRootNode& node);
    static void RemoveRootTransform(SceneRootNode& node);
    SceneRootNode* GetFirstRoot() const { return m_Roots.next == &m_Roots ? nullptr : m_Roots.next; }
    // Moves every root to the end of the destination's list.
    void MoveRootsTo(SceneRecord& destination);
    void UnlinkAllRoots();
    size_t GetRootCount() const;

private:
    int32_t m_Handle;
    String m_Path;
    String m_Name;
    String m_SharedAssets;
    int32_t m_BuildIndex;
    int32_t m_LoadState = kNotLoaded;
    int32_t m_LevelManagers[kLevelManagerCount] = {};
    SceneRootNode m_Roots; // sentinel of the circular root list
};

// The scene name of a path: its last component without the extension.
String SceneNameFromPath(const char* path);
