#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Transfer/GenerateIDFunctor.h"

#include <cstdint>
#include <functional>
#include <set>

class Object;

using InstanceIDSet = std::set<int32_t, std::less<int32_t>, LabelledAllocator<int32_t, kMemSTL>>;

// Walks an object graph through the remap pass: every reference whose meta
// flags carry 0x40 is dereferenced (which may load its target), added to the
// caller's set and, when new, followed depth first. IDs are never changed.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& collected) : m_Collected(&collected) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    InstanceIDSet* m_Collected;
};

// Adds the object and everything it reaches through followed references. Main thread.
void CollectReferencedObjects(Object& object, InstanceIDSet& collected);
