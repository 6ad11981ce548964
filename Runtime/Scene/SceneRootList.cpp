/*
 * Keeps the root transforms of a scene in a circular, doubly linked list whose links sit inside
 * the transforms, so joining and leaving allocate nothing. The head node owns no transform: an
 * empty list is the head linked to itself, which spares the link code any end cases. Two installed
 * functions choose the list that new roots join.
 */
#include "Runtime/Scene/SceneRootList.h"

#include "Runtime/Scene/Transform.h"

namespace
{
SceneRootListProvider s_ActiveScene = nullptr;
SceneRootListProvider s_LoadedRoots = nullptr;
} // namespace

SceneRootList::SceneRootList(SceneRecord* scene) : m_Scene(scene)
{
    m_Head.previous = m_Head.next = &m_Head;
}

SceneRootList::~SceneRootList()
{
    UnlinkAll();
}

size_t SceneRootList::size() const
{
    size_t count = 0;
    for (const SceneRootNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

Transform* SceneRootList::Next(const Transform& root) const
{
    // An unlinked root has a null next, so it ends a walk as the last root does.
    const SceneRootNode* next = root.m_SceneRootNode.next;
    return next == nullptr || next == &m_Head ? nullptr : next->owner;
}

void SceneRootList::Append(Transform& transform)
{
    SceneRootNode& node = transform.m_SceneRootNode;
    if (node.IsLinked())
        return;
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
    transform.m_Scene = this;
}

void SceneRootList::Remove(Transform& transform)
{
    SceneRootNode& node = transform.m_SceneRootNode;
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

void SceneRootList::AppendAllFrom(SceneRootList& other)
{
    // Taking the front root each time keeps the order; other must be a different list, as the loop
    // ends only once it is empty.
    while (!other.empty())
    {
        Transform& root = *other.m_Head.next->owner;
        Remove(root);
        Append(root);
    }
}

void SceneRootList::UnlinkAll()
{
    while (!empty())
        Remove(*m_Head.next->owner);
}

void SetSceneRootListProviders(SceneRootListProvider activeScene, SceneRootListProvider loadedRoots)
{
    s_ActiveScene = activeScene;
    s_LoadedRoots = loadedRoots;
}

SceneRootList* GetActiveSceneRootList()
{
    return s_ActiveScene != nullptr ? s_ActiveScene() : nullptr;
}

SceneRootList* GetLoadedTransformRootList()
{
    // A null answer from an installed provider stands, without falling back to the active scene.
    if (s_LoadedRoots != nullptr)
        return s_LoadedRoots();
    return GetActiveSceneRootList();
}
