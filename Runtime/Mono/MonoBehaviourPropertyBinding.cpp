/*
 * Connects float animation curves to the enabled flag of script components. One shared object is
 * created at start-up and handed to the animation module; reads give the flag as 1 or 0, and
 * writes turn a curve value back into the flag.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kScriptComponentBindingType = 24;
constexpr float kEnabledThreshold = 0.001f;

MonoBehaviourPropertyBinding* s_Binding = nullptr;
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return static_cast<Behaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    // The comparison is strict and uses the magnitude: 0.001 itself disables, -0.5 enables, and a
    // NaN compares false and so disables.
    static_cast<Behaviour*>(bound.targetObject)->SetEnabled(std::fabs(value) > kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                   GenericBinding& /*binding*/) const
{
    return !pptrCurve && std::strcmp(attribute, "m_Enabled") == 0;
}

int32_t MonoBehaviourPropertyBinding::GetBindingClassID() const
{
    return kMessageParameterBool;
}

void InitializeMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is allocated, so a later call can still register; once
    // the pointer is set, a repeated call changes nothing.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = OrvelNew<MonoBehaviourPropertyBinding>(kMemAnimation);
    animation->RegisterBinding(MonoBehaviour::kClassID, kScriptComponentBindingType, s_Binding);
}

// The module must not keep a binding that is gone.
void CleanupMonoBehaviourPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(MonoBehaviour::kClassID, kScriptComponentBindingType, nullptr);
    OrvelDelete(s_Binding, kMemAnimation);
    // Null makes a second clean-up do nothing and lets initialization run again.
    s_Binding = nullptr;
}
