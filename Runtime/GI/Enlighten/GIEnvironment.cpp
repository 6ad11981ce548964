/*
 * Computes the ambient colours and the fingerprints by which the GI update notices that the
 * environment has changed. ComputeGIEnvironmentHash picks its inputs by ambient mode, and a skybox
 * adds the material's fingerprint and the sun direction. The choice of mode has to stay in step
 * with CaptureGIEnvironment, since an input that is captured but not hashed would change without
 * causing an update. The only state kept here is a one-entry memo of the last material
 * fingerprint.
 */
#include "Runtime/GI/Enlighten/GIEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GI/Enlighten/GIHashChain.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

namespace
{
// The order has no meaning beyond being the same each time, which is all the sort in
// HashMaterialState needs. The entries are hashed as raw memory, so the struct must stay free of
// padding.
struct PropertyEntry
{
    uint64_t first = 0;
    uint64_t second = 0;
    bool operator<(const PropertyEntry& other) const
    {
        return first != other.first ? first < other.first : second < other.second;
    }
};
static_assert(sizeof(PropertyEntry) == 16, "an entry is one 128-bit hash");

// The name is hashed together with the value, so the same value moved to another property gives a
// different entry.
template <typename Value> PropertyEntry MakeEntry(FastPropertyName name, const Value& value)
{
    GIHashChain chain;
    const char* text = name.GetName();
    chain.AddBytes(text, text != nullptr ? std::strlen(text) : 0);
    chain.Add(value);
    const Hash128 hash = chain.Result();
    PropertyEntry entry;
    std::memcpy(&entry.first, hash.bytes, 8);
    std::memcpy(&entry.second, hash.bytes + 8, 8);
    return entry;
}

// The texture itself is left out: a skybox lights the same whichever asset holds its pixels.
struct TextureValue
{
    Vector2f scale;
    Vector2f offset;
};
static_assert(sizeof(TextureValue) == 16, "scale then offset, two floats each");

int32_t ColorSpaceFlag()
{
    return GetActiveColorSpace() == kLinearColorSpace ? 1 : 0;
}

// The member pointer lets the three ambient colours share one path. Alpha is scaled as well: (0.5,
// 0.5, 0.5, 1) at intensity 2 gives (1, 1, 1, 2).
ColorRGBAf Scaled(ColorRGBAf RenderSettings::*member)
{
    const RenderSettings* settings = GetRenderSettingsIfExists();
    if (settings == nullptr)
        return ColorRGBAf();
    const ColorRGBAf& color = settings->*member;
    const float k = settings->m_AmbientIntensity;
    return ColorRGBAf(color.r * k, color.g * k, color.b * k, color.a * k);
}

ColorRGBAf ToLinear(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                      color.a);
}

Orvel::Material* FindSkyboxMaterial(const RenderSettings& settings)
{
    // A missing object and an object of another type both end as null, and the caller then falls
    // back to the sky colour.
    return dynamic_cast<Orvel::Material*>(FindObjectByInstanceID(settings.m_SkyboxMaterial));
}

// Covers what RenderSkyEnvironment draws with: the material, the sun direction it hands to the
// shader, the colour space that decides how texels are converted, and the intensity that scales
// them.
Hash128 ComputeSkyboxHash(const Orvel::Material& material, float intensity)
{
    GIHashChain chain(ComputeMaterialGIHash(&material));
    chain.Add(HashRoundedVector3(GetGISunDirection()));
    chain.Add(ColorSpaceFlag());
    chain.Add(intensity);
    return chain.Result();
}
} // namespace

ColorRGBAf GetScaledAmbientSkyColor()
{
    return Scaled(&RenderSettings::m_AmbientSkyColor);
}

ColorRGBAf GetScaledAmbientEquatorColor()
{
    return Scaled(&RenderSettings::m_AmbientEquatorColor);
}

ColorRGBAf GetScaledAmbientGroundColor()
{
    return Scaled(&RenderSettings::m_AmbientGroundColor);
}

ColorRGBAf GetLinearAmbientSkyColor()
{
    return ToLinear(GetScaledAmbientSkyColor());
}

ColorRGBAf GetLinearAmbientEquatorColor()
{
    return ToLinear(GetScaledAmbientEquatorColor());
}

ColorRGBAf GetLinearAmbientGroundColor()
{
    return ToLinear(GetScaledAmbientGroundColor());
}

Vector3f GetGISunDirection()
{
    const Vector3f back(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettingsIfExists();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    const Orvel::GameObject* object = sun != nullptr ? sun->GetGameObject() : nullptr;
    const Transform* transform = object != nullptr ? object->GetTransform() : nullptr;
    // Any missing link on the way from settings to transform leaves the direction at (0, 0, -1).
    return transform != nullptr ? transform->TransformDirection(back) : back;
}

namespace
{
Hash128 HashMaterialState(const Orvel::Material* material)
{
    const OrvelPropertySheet& properties = material->GetSavedProperties();
    dynamic_array<PropertyEntry> entries(kMemTempAlloc);
    entries.reserve(properties.m_TexEnvs.size() + properties.m_Floats.size() + properties.m_Colors.size());
    for (const auto& [name, texture] : properties.m_TexEnvs)
        entries.push_back(MakeEntry(name, TextureValue{texture.m_Scale, texture.m_Offset}));
    for (const auto& [name, value] : properties.m_Floats)
        entries.push_back(MakeEntry(name, value));
    for (const auto& [name, color] : properties.m_Colors)
        entries.push_back(MakeEntry(name, color));
    // Sorting by hash removes the influence of the order in which the containers list their
    // properties.
    std::sort(entries.begin(), entries.end());

    GIHashChain chain;
    chain.AddBytes(entries.data(), entries.size() * sizeof(PropertyEntry));
    chain.Add(material->GetLightmapFlags());
    const String& keywords = material->GetShaderKeywordText();
    chain.AddBytes(keywords.c_str(), keywords.size());
    return chain.Result();
}

// The last material's fingerprint under its change stamp: the skybox is
// fingerprinted every frame and seldom changes. Stamps start at 1.
struct MaterialHashMemo
{
    uint64_t stamp = 0;
    Hash128 hash;
};
MaterialHashMemo s_MaterialHashMemo;
} // namespace

Hash128 ComputeMaterialGIHash(const Orvel::Material* material)
{
    if (material == nullptr)
        return Hash128();
    // Only the stamp is compared, not the pointer, so the memo relies on two materials never
    // sharing a stamp. With a single slot, alternating between two materials computes the hash
    // afresh on each call.
    if (s_MaterialHashMemo.stamp != material->GetChangeStamp())
        s_MaterialHashMemo = {material->GetChangeStamp(), HashMaterialState(material)};
    return s_MaterialHashMemo.hash;
}

Hash128 ComputeGIEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettingsIfExists();
    // Written as a negated comparison so that a NaN intensity also counts as no environment.
    if (settings == nullptr || !(settings->m_AmbientIntensity > 0.0f))
        return Hash128();
    const float intensity = settings->m_AmbientIntensity;
    // Skybox mode without a usable material falls through to the sky colour branch below, just as
    // the capture does.
    if (settings->m_AmbientMode == 0)
    {
        if (const Orvel::Material* skybox = FindSkyboxMaterial(*settings))
        {
            GIHashChain chain(ComputeSkyboxHash(*skybox, intensity));
            chain.Add(kGIEnvironmentTag);
            return chain.Result();
        }
    }
    GIHashChain chain;
    if (settings->m_AmbientMode == 1)
    {
        chain.Add(GetLinearAmbientSkyColor());
        chain.Add(GetLinearAmbientEquatorColor());
        chain.Add(GetLinearAmbientGroundColor());
        chain.Add(ColorSpaceFlag());
    }
    else
    {
        // A black sky leaves the chain at (0, 0) for the intensity and tag.
        const ColorRGBAf sky = GetLinearAmbientSkyColor();
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        {
            chain.Add(sky);
            chain.Add(ColorSpaceFlag());
        }
    }
    // The colours already contain the intensity, but it is added separately so that a change still
    // shows when the sky is black.
    chain.Add(intensity);
    chain.Add(kGIEnvironmentTag);
    return chain.Result();
}
