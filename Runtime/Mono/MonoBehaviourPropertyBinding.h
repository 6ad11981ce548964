#pragma once

#include "Runtime/Interfaces/IAnimationBinding.h"

// Lets animation clips switch script components on and off: binds the
// attribute "m_Enabled" of class 114 (not as an object-reference curve);
// values beyond ±0.001 enable, others disable.
class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const override;
    int32_t GetBindingClassID() const override;
};

// Registers the binding with the animation module when there is one; the
// clean-up unregisters it before freeing it.
void InitializeMonoBehaviourPropertyBinding();
void CleanupMonoBehaviourPropertyBinding();
