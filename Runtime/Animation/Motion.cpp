/*
 * Adds Motion to the class registry, making sure its base class is there first.
 */
#include "Runtime/Animation/Motion.h"

void RegisterClass_Motion()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Motion::kClassID, NamedObject::kClassID, "Motion", sizeof(Motion), nullptr, true);
}
