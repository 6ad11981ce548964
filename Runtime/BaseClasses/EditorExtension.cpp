#include "Runtime/BaseClasses/EditorExtension.h"

void RegisterClass_EditorExtension()
{
    if (Object::ClassIDToClassInfo(Object::kClassID) == nullptr)
        Object::RegisterObjectClass();
    Object::RegisterClass(EditorExtension::kClassID, Object::kClassID, "EditorExtension",
                          sizeof(EditorExtension), &ProduceObject<EditorExtension>, false);
}
