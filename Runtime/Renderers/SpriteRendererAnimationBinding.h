#pragma once

#include "Runtime/Interfaces/IAnimationBinding.h"

// The curve binding of sprite renderers (class 212): object-reference curves
// on "m_Sprite" switch the sprite through SpriteRenderer::SetSprite, so the
// bounds and the texture properties follow. Float curves bind nothing here.
// Main thread only.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const override;
    int32_t GetBindingClassID() const override;
    // The value is a sprite; the bound curve's attribute is left as it is.
    int32_t BindValueType(const GenericBinding& binding, BoundCurve& bound) const override;
};

// Registers it with the animation module when there is one (binding type
// 23); the clean-up unregisters and frees it.
void InitializeSpriteRendererAnimationBinding();
void CleanupSpriteRendererAnimationBinding();
