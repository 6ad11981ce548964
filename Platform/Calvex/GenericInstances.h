#pragma once

#include "Platform/Calvex/Metadata.h"

#include <map>
#include <mutex>
#include <vector>

namespace calvex
{
// A generic definition of the class library (List`1, Dictionary`2, HashSet`1) and its instance classes,
// one per list of argument classes, made on first use from any thread and kept for the process. An
// instance carries the definition's name, image and flags, the caller's construction and size, and
// the fields `addFields` lays out the first time.
class GenericInstances
{
public:
    GenericInstances(const ClassInfo* definition, const ClassInfo* parent, ConstructFunction construct,
                     int32_t instanceSize)
        : m_Definition(definition), m_Parent(parent), m_Construct(construct), m_InstanceSize(instanceSize)
    {
    }

    template <class AddFields>
    const ClassInfo* InstanceOf(std::vector<const ClassInfo*> arguments, AddFields&& addFields)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        ClassInfo*& klass = m_Instances[arguments];
        if (klass == nullptr)
        {
            klass = NewInstance(std::move(arguments));
            addFields(*klass);
        }
        return klass;
    }

private:
    ClassInfo* NewInstance(std::vector<const ClassInfo*> arguments) const;

    const ClassInfo* m_Definition;
    const ClassInfo* m_Parent;
    ConstructFunction m_Construct;
    int32_t m_InstanceSize;
    std::mutex m_Lock;
    std::map<std::vector<const ClassInfo*>, ClassInfo*> m_Instances;
};
} // namespace calvex
