/*
 * Lets animation curves read and write a light's properties by hash. The constructor hashes a
 * fixed table of paths; Find turns a curve's hash back into a table index, and that index picks
 * the field in both GetFloatValue and SetFloatValue. BindValueType copies the hash made by
 * GenerateBinding into the bound curve, where later reads and writes find it. One shared instance
 * is made by InitializeLightPropertyBinding and freed by CleanupLightPropertyBinding.
 */
#include "Runtime/Lighting/LightPropertyBinding.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lighting/Light.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kLightBindingType = 25;
constexpr int32_t kBoolValueType = 100001;
constexpr int32_t kFloatValueType = 100002;

// The order is that of kPaths, since Find returns an index used as an Attribute: a new entry goes
// at the same place in both, with kAttributeCount raised. The four colour entries stay together
// because SetFloatValue subtracts kColorR to get the channel.
enum Attribute
{
    kColorR,
    kColorG,
    kColorB,
    kColorA,
    kCookieSize,
    kDrawHalo,
    kIntensity,
    kRange,
    kShadowStrength,
    kShadowBias,
    kShadowNormalBias,
    kSpotAngle,
};

constexpr const char* kPaths[LightPropertyBinding::kAttributeCount] = {"m_Color.r",
                                                                       "m_Color.g",
                                                                       "m_Color.b",
                                                                       "m_Color.a",
                                                                       "m_CookieSize",
                                                                       "m_DrawHalo",
                                                                       "m_Intensity",
                                                                       "m_Range",
                                                                       "m_Shadows.m_Strength",
                                                                       "m_Shadows.m_Bias",
                                                                       "m_Shadows.m_NormalBias",
                                                                       "m_SpotAngle"};

LightPropertyBinding* s_Binding = nullptr;

// The cast is unchecked, so the bound target has to be a Light; the binding is registered under
// that class.
Light& TargetLight(const BoundCurve& bound)
{
    return *static_cast<Light*>(bound.targetObject);
}

// Reads the whole colour, changes one channel and sets it back, so the other three survive;
// component runs from 0 to 3.
void SetColorComponent(Light& light, int component, float value)
{
    ColorRGBAf color = light.GetColor();
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    *channels[component] = value;
    light.SetColor(color);
}
} // namespace

LightPropertyBinding::LightPropertyBinding()
{
    for (int i = 0; i < kAttributeCount; ++i)
        m_Hashes[i] = CRC32(kPaths[i], std::strlen(kPaths[i]));
}

// Returns the table index, or -1 for a hash that is not in the table, which sends both switches to
// their default.
int LightPropertyBinding::Find(uint32_t hash) const
{
    const uint32_t* found = std::find(m_Hashes, m_Hashes + kAttributeCount, hash);
    return found != m_Hashes + kAttributeCount ? int(found - m_Hashes) : -1;
}

float LightPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const SharedLightData& data = TargetLight(bound).GetLightData();
    switch (Find(bound.targetAttribute))
    {
    case kColorR:
        return data.m_Color.r;
    case kColorG:
        return data.m_Color.g;
    case kColorB:
        return data.m_Color.b;
    case kColorA:
        return data.m_Color.a;
    case kCookieSize:
        return data.m_CookieSize;
    case kDrawHalo:
        return data.m_DrawHalo ? 1.0f : 0.0f;
    case kIntensity:
        return data.m_Intensity;
    case kRange:
        return data.m_Range;
    case kShadowStrength:
        return data.m_Shadows.m_Strength;
    case kShadowBias:
        return data.m_Shadows.m_Bias;
    case kShadowNormalBias:
        return data.m_Shadows.m_NormalBias;
    case kSpotAngle:
        return data.m_SpotAngle;
    default:
        return 0.0f;
    }
}

void LightPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Light& light = TargetLight(bound);
    const int attribute = Find(bound.targetAttribute);
    switch (attribute)
    {
    case kColorR:
    case kColorG:
    case kColorB:
    case kColorA:
        SetColorComponent(light, attribute - kColorR, value);
        return;
    case kIntensity:
        light.SetIntensity(value);
        return;
    // The raw value is stored first, then CheckConsistency runs before Precalc, so the latter
    // works from the checked field. The spot angle follows the same order.
    case kCookieSize:
        light.GetWritableLightData().m_CookieSize = value;
        light.CheckConsistency();
        light.Precalc();
        return;
    case kDrawHalo:
        light.GetWritableLightData().m_DrawHalo = value != 0.0f;
        light.SetupHalo();
        return;
    case kRange:
        // The comparison turns NaN into 0, just as it does -3.
        light.GetWritableLightData().m_Range = value > 0.0f ? value : 0.0f;
        light.Precalc();
        return;
    case kSpotAngle:
        light.GetWritableLightData().m_SpotAngle = value;
        light.CheckConsistency();
        light.Precalc();
        return;
    case kShadowStrength:
        light.GetWritableLightData().m_Shadows.m_Strength = value;
        return;
    case kShadowBias:
        light.GetWritableLightData().m_Shadows.m_Bias = value;
        return;
    case kShadowNormalBias:
        light.GetWritableLightData().m_Shadows.m_NormalBias = value;
        return;
    default:
        return;
    }
}

bool LightPropertyBinding::GenerateBinding(const char* attribute, bool, GenericBinding& binding) const
{
    binding.attribute = CRC32(attribute, std::strlen(attribute));
    return Find(binding.attribute) >= 0;
}

// One fixed id whatever the attribute, even though BindValueType tells m_DrawHalo apart as a bool.
int32_t LightPropertyBinding::GetBindingClassID() const
{
    return kFloatValueType;
}

int32_t LightPropertyBinding::BindValueType(const GenericBinding& binding, BoundCurve& bound) const
{
    // A reference curve is refused before bound is touched; an unknown hash is refused after its
    // attribute has been stored.
    if (binding.isPPtrCurve != 0)
        return -1;
    bound.targetAttribute = binding.attribute;
    const int attribute = Find(binding.attribute);
    if (attribute < 0)
        return -1;
    return attribute == kDrawHalo ? kBoolValueType : kFloatValueType;
}

void InitializeLightPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // A call while the instance exists does nothing, so there is at most one.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = OrvelNew<LightPropertyBinding>(kMemAnimation);
    animation->RegisterBinding(Light::kClassID, kLightBindingType, s_Binding);
}

void CleanupLightPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    // Unregistering comes before the delete so the module does not keep a pointer to freed memory.
    // The instance is freed even when the module is gone, and the null lets a later initialise
    // start again.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(Light::kClassID, kLightBindingType, nullptr);
    OrvelDelete(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}
