/*
 * Builds the class record for one instance of a generic definition, copying the definition's
 * identity and taking construction, size and parent from the GenericInstances object; InstanceOf
 * calls it under its lock and lays out the fields afterwards.
 */
#include "Platform/Calvex/GenericInstances.h"

namespace calvex
{
ClassInfo* NewClassRecord(Image* image, std::string_view nameSpace, std::string_view name);

ClassInfo* GenericInstances::NewInstance(std::vector<const ClassInfo*> arguments) const
{
    ClassInfo* klass = NewClassRecord(nullptr, m_Definition->nameSpace, m_Definition->name);
    klass->image = m_Definition->image;
    klass->flags = m_Definition->flags;
    klass->genericDefinitionClass = m_Definition;
    klass->genericArguments = std::move(arguments);
    klass->construct = m_Construct;
    klass->instanceSize = m_InstanceSize;
    klass->byValue = TypeInfo{kTypeGenericInst, klass};
    klass->parent = m_Parent;
    return klass;
}
} // namespace calvex
