#pragma once

#include "Runtime/Interfaces/IAnimationBinding.h"

#include <cstdint>

// How animation clips animate a light (class 108): twelve attribute paths
// ("m_Color.r" .. "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity",
// "m_Range", the three "m_Shadows." values, "m_SpotAngle"), known by the
// CRC-32 of the path. Writes go through the light's own setters and clamps,
// so an animated light refreshes what a scripted change would; the shadow
// values are only stored. "m_DrawHalo" is a bool (any non-zero value turns
// it on), the rest are floats. Main thread.
class LightPropertyBinding : public IAnimationBinding
{
public:
    LightPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Always writes the path's CRC-32 into the binding; true for the twelve.
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const override;
    int32_t GetBindingClassID() const override;
    // -1 for reference curves and unknown hashes.
    int32_t BindValueType(const GenericBinding& binding, BoundCurve& bound) const override;

    static constexpr int kAttributeCount = 12;

private:
    int Find(uint32_t hash) const;

    uint32_t m_Hashes[kAttributeCount];
};

// Registers the binding with the animation module when there is one (class
// 108, binding type 25); the clean-up unregisters and frees it.
void InitializeLightPropertyBinding();
void CleanupLightPropertyBinding();
