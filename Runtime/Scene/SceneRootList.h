#pragma once

#include <cstddef>

class Transform;
class SceneRecord;

// A root transform's link into its scene's root list; previous is null while unlinked.
struct SceneRootNode
{
    SceneRootNode* previous = nullptr;
    SceneRootNode* next = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
};

// The root transforms of one scene, in the order they became roots. The
// list links live in the transforms; a transform is in at most one list and
// remembers the list it joined last. The runtime scene manager embeds one per
// scene record. Main thread only.
class SceneRootList
{
public:
    explicit SceneRootList(SceneRecord* scene = nullptr);
    // Unlinks the remaining roots (they are not destroyed).
    ~SceneRootList();
    SceneRootList(const SceneRootList&) = delete;
    SceneRootList& operator=(const SceneRootList&) = delete;

    SceneRecord* GetScene() const { return m_Scene; }
    bool empty() const { return m_Head.next == &m_Head; }
    size_t size() const;
    // Null past the last root.
    Transform* First() const { return empty() ? nullptr : m_Head.next->owner; }
    Transform* Next(const Transform& root) const;

    // Appends a transform that is in no root list and sets its scene; nothing otherwise.
    void Append(Transform& transform);
    // Unlinks from whatever list holds it; the transform keeps its scene pointer.
    static void Remove(Transform& transform);
    // Moves every root of other to the end of this list.
    void AppendAllFrom(SceneRootList& other);
    void UnlinkAll();

private:
    SceneRootNode m_Head;
    SceneRecord* m_Scene;
};

// Where transforms that become roots go. The runtime scene manager installs
// both at start-up; until then (and when it answers null) roots join no list.
using SceneRootListProvider = SceneRootList* (*)();
// activeScene: the active scene; loadedRoots: the scene that loaded transforms
// join (the one being integrated, else the latest added, else the active one).
void SetSceneRootListProviders(SceneRootListProvider activeScene, SceneRootListProvider loadedRoots);
SceneRootList* GetActiveSceneRootList();
SceneRootList* GetLoadedTransformRootList();
