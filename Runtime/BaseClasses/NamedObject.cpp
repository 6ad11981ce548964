/*
 * Stores an object's name and registers its class beneath EditorExtension.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

void NamedObject::SetName(const char* name)
{
    // strcmp must not receive null, so a null name clears the name instead.
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.AssignText(name, GetMemoryLabel());
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void RegisterClass_NamedObject()
{
    // The base goes first; otherwise this class's base link would be null.
    if (Object::ClassIDToClassInfo(EditorExtension::kClassID) == nullptr)
        RegisterClass_EditorExtension();
    Object::RegisterClass(NamedObject::kClassID, EditorExtension::kClassID, "NamedObject",
                          sizeof(NamedObject), &ProduceNothing, true);
}
