/*
 * Lets animation curves switch a sprite renderer's sprite by instance ID: GenerateBinding accepts
 * the curve, and the get and set calls then go straight to the bound renderer. One binding object,
 * s_Binding, is registered for the whole class; it exists only from initialisation with an
 * animation module present until the clean-up.
 */
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Renderers/SpriteRenderer.h"

#include <cstring>

namespace
{
constexpr int32_t kSpriteBindingType = 23;

SpriteRendererAnimationBinding* s_Binding = nullptr;

SpriteRenderer& TargetRenderer(const BoundCurve& bound)
{
    // The cast is unchecked: it rests on the binding being registered under
    // SpriteRenderer::kClassID, so targetObject must be a SpriteRenderer.
    return *static_cast<SpriteRenderer*>(bound.targetObject);
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    TargetRenderer(bound).SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    return TargetRenderer(bound).GetSpriteID();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                     GenericBinding& binding) const
{
    if (!pptrCurve || std::strcmp(attribute, "m_Sprite") != 0)
        return false;
    binding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::GetBindingClassID() const
{
    return Sprite::kClassID;
}

int32_t SpriteRendererAnimationBinding::BindValueType(const GenericBinding&, BoundCurve&) const
{
    return Sprite::kClassID;
}

void InitializeSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = OrvelNew<SpriteRendererAnimationBinding>(kMemAnimation);
    animation->RegisterBinding(SpriteRenderer::kClassID, kSpriteBindingType, s_Binding);
}

void CleanupSpriteRendererAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    // The module must let go of the pointer before the object is freed below, or it would be left
    // with a dangling binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(SpriteRenderer::kClassID, kSpriteBindingType, nullptr);
    OrvelDelete(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}
