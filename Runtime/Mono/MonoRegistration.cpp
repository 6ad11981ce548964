#include "Runtime/Mono/MonoRegistration.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
constexpr int32_t kShaderClassID = 48;

// Shaders derive from text assets; the shader subsystem takes the class over.
void RegisterShaderPlaceholder()
{
    if (Object::ClassIDToClassInfo(TextAsset::kClassID) == nullptr)
        RegisterClass_TextAsset();
    RegisterPlaceholderClass(kShaderClassID, "Shader", TextAsset::kClassID, false);
}
} // namespace

void RegisterMonoSubsystem()
{
    Object::AddClassRegistration(kShaderClassID, &RegisterShaderPlaceholder, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(TextAsset::kClassID, &RegisterClass_TextAsset, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(MonoBehaviour::kClassID, &RegisterClass_MonoBehaviour,
                                 &InitializeMonoBehaviourClass, nullptr, &CleanupMonoBehaviourClass);
    Object::AddClassRegistration(MonoScript::kClassID, &RegisterClass_MonoScript, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(MonoManager::kClassID, &RegisterClass_MonoManager, nullptr, nullptr,
                                 nullptr);
}
