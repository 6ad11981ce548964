#pragma once

#include "Runtime/Interfaces/IAnimationBinding.h"

// The two curve bindings every renderer (class 25) gets.
// RendererAnimationBinding swaps material slots from object-reference curves
// on "m_Materials.Array.data[N]"; slots at or past the material count read 0
// and ignore writes. RendererMaterialAnimationBinding animates shader
// properties named "material.<name>" (a float) or "material.<name>.<c>" (one
// component, c in xyzw or rgba) through the renderer's private property
// sheet, so shared materials are never written; the components of a vector no
// curve writes keep the first owning material's value. Main thread only.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const override;
    int32_t GetBindingClassID() const override;
};

// Attribute bits: 0-27 the property (name hash after GenerateBinding, the
// property ID after BindValueType), 28-29 the component, 30 colour, 31 float.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    static constexpr uint32_t kPropertyMask = 0x0FFFFFFFu;
    static constexpr uint32_t kColorBit = 0x40000000u;
    static constexpr uint32_t kFloatBit = 0x80000000u;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const override;
    int32_t GetBindingClassID() const override;
    int32_t BindValueType(const GenericBinding& binding, BoundCurve& bound) const override;
};

// Registers both with the animation module when there is one (binding types
// 21 and 22); the clean-up unregisters and frees them.
void InitializeRendererAnimationBindings();
void CleanupRendererAnimationBindings();
