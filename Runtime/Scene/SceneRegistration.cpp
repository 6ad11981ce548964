#include "Runtime/Scene/SceneRegistration.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scene/Transform.h"

namespace
{
constexpr int32_t kRectTransformClassID = 224;

// No native implementation yet: registered by ID, name and base.
void RegisterClass_RectTransform()
{
    if (Object::ClassIDToClassInfo(Transform::kClassID) == nullptr)
        RegisterClass_Transform();
    RegisterPlaceholderClass(kRectTransformClassID, "RectTransform", Transform::kClassID, false);
}
} // namespace

void RegisterSceneSubsystem()
{
    Object::AddClassRegistration(Transform::kClassID, &RegisterClass_Transform, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(kRectTransformClassID, &RegisterClass_RectTransform, nullptr, nullptr,
                                 nullptr);
}
