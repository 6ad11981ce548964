#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/GenerateIDFunctor.h"

#include <algorithm>
#include <cstdint>

class Object;

// Source instance ID to clone instance ID, for one clone. Filled in
// production order, then sorted by source ID for binary searches.
struct TempRemapPair
{
    int32_t source;
    int32_t clone;
};

class TempRemapTable
{
public:
    TempRemapTable() : m_Pairs(kMemTempAlloc) {}

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(int32_t source, int32_t clone) { m_Pairs.push_back(TempRemapPair{source, clone}); }
    // Forgets the pairs added after the first count.
    void Truncate(size_t count) { m_Pairs.resize_uninitialized(std::min(count, m_Pairs.size())); }
    void Sort();
    // The clone paired with the source ID, or 0; only after Sort.
    int32_t FindClone(int32_t source) const;

    const TempRemapPair* begin() const { return m_Pairs.begin(); }
    const TempRemapPair* end() const { return m_Pairs.end(); }
    size_t size() const { return m_Pairs.size(); }

private:
    dynamic_array<TempRemapPair> m_Pairs;
};

// The remap callback of a clone: references to cloned objects answer their
// clones, all other references are kept.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable* m_Table;
};

// A deep copy of the source: for a game object its whole hierarchy with every
// component, for a component the hierarchy of its game object (the clone of
// the component is returned), for any other object the object itself.
// References inside the copied set point at the copies, others are kept.
// The clone's name gains "(Clone)" and the clones are woken (AfterLoad 4).
// Null for a null source or when the class cannot be produced.
Object* CloneObject(Object& source);

// As CloneObject, then places the clone's transform (its own, or its game
// object's) at the world position and rotation, but does not wake the
// clones: the caller keeps the table and calls AwakeClonedObjects with it.
Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation,
                      TempRemapTable& table);
// CloneObjectAt with a table of its own, then AwakeClonedObjects.
Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);

// Produces and fills the clones without waking them; the table receives the
// pairs, sorted. The registry lock is held only while the clones are produced
// and registered: nothing that may load objects runs under it.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);

// Clears the clones' hide flags and sends them AfterLoad (4) in the after-load
// queue's order of kinds.
void AwakeClonedObjects(const TempRemapTable& table);
