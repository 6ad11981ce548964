#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineUI/Core/ReusePool.h"

// One process-wide pool of managed lists per element type E: Take hands out an empty list, Return takes it
// back and empties it. Lists of component references use E = calvex::Ref<Component> (or of an interface);
// the vertex helper's streams use Vector3, Color32, Vector2, Vector4 and int32_t; the mesh effects UIVertex.
// Main thread only. Every list taken goes back before the operation that took it returns.
namespace OrvelEngine::UI
{
template <class E> class PooledLists
{
public:
    using List = calvex::List<E>;

    static calvex::Ref<List> Take() { return Pool().Take(); }
    static void Return(calvex::Ref<List> list) { Pool().Return(std::move(list)); }

    static ReusePool<List>& Pool()
    {
        static ReusePool<List> pool(nullptr, &Empty);
        return pool;
    }

private:
    static void Empty(const calvex::Ref<List>& list) { list->Clear(); }
};

// A list taken from its pool for one scope and given back when the scope ends, raised errors included.
template <class E> class PooledList
{
public:
    PooledList() : m_List(PooledLists<E>::Take()) {}
    ~PooledList() { PooledLists<E>::Return(std::move(m_List)); }
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;

    const calvex::Ref<calvex::List<E>>& Get() const { return m_List; }
    calvex::List<E>* operator->() const { return m_List.Get(); }

private:
    calvex::Ref<calvex::List<E>> m_List;
};
} // namespace OrvelEngine::UI
