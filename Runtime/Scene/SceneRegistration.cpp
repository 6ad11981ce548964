#include "Runtime/Scene/SceneRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scene/ComponentRelations.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/Transform.h"

void RegisterSceneSubsystem()
{
    // The relation tables expand over the registered classes: they go with the registry.
    Object::AddClassRegistration(Transform::kClassID, &RegisterClass_Transform, nullptr, nullptr,
                                 &ReleaseComponentRelations);
    Object::AddClassRegistration(UI::RectTransform::kClassID, &RegisterClass_RectTransform,
                                 &InitializeRectTransformClass, nullptr, nullptr);
}
