/*
 * Carries the stored scene lighting values from serialised data to the renderer. Transfer reads or
 * writes the members, ConvertOldVersions lifts older data, and CheckConsistency brings values into
 * range. Nothing reaches the device until ApplySettings runs, which AfterLoad triggers for the
 * settings in the manager slot and the scene callback triggers on a change of active scene.
 * ApplySettings derives the ambient probe and fog values, then updates the global pass context,
 * the lights and the reflection-probe manager. SetupAmbient is a separate call that ApplySettings
 * does not make. Asset references are held as instance IDs and resolved at use, so a missing asset
 * shows up there as null.
 */
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxRendering.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightHalo.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{
constexpr int32_t kTexture2DClassID = 28;
constexpr int32_t kFogKeywordLinear = 20;
constexpr int32_t kFogKeywordExp = 21;
constexpr int32_t kFogKeywordExp2 = 22;

// Kept outside the class because it records what was last pushed to the device, not what a
// settings object stores. UpdateFog writes it, and it keeps its value when that object goes away.
int32_t gFogModeInUse = 0;

// Resolved whenever the property names are (re)initialised.
constinit FastPropertyName s_LightTextureB0;
constinit FastPropertyName s_HaloFalloff;
// The bool is only a vehicle for running both Init calls during static initialisation. The names
// are constinit, so they are already constructed when this dynamic initialiser touches them.
const bool s_NamesRequested =
    (s_LightTextureB0.Init("_LightTextureB0"), s_HaloFalloff.Init("_HaloFalloff"), true);

// The scene arguments are ignored: the settings come from the manager slot, and a scene without
// any leaves the previously applied state in place.
void OnActiveSceneChanged(SceneRecord* /*previous*/, SceneRecord* /*active*/)
{
    if (RenderSettings* settings = GetRenderSettingsIfExists())
        settings->ApplySettings();
}

// A reference stored under the type name of its target class; held as an instance ID.
template <const char* kTypeName> struct StoredReference
{
    // Bound to the caller's member, so a read through this temporary wrapper lands directly in the
    // settings object.
    int32_t& instanceID;
    static const char* GetTypeString() { return kTypeName; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};
// Named arrays are needed because a string literal cannot be a template argument. Each text is the
// type name that StoredReference reports for its field.
constexpr char kMaterialReference[] = "PPtr<Material>";
constexpr char kTexture2DReference[] = "PPtr<Texture2D>";
constexpr char kCubemapReference[] = "PPtr<Cubemap>";
constexpr char kLightReference[] = "PPtr<Light>";

template <const char* kTypeName, typename TransferFunction>
void TransferReference(TransferFunction& transfer, int32_t& instanceID, const char* name, uint32_t flags = 0)
{
    StoredReference<kTypeName> reference{instanceID};
    transfer.Transfer(reference, name, flags);
}

// The stored probe: 27 floats "sh[ 0]" to "sh[26]".
struct StoredProbe
{
    SphericalHarmonicsL2& probe;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Built once per transfer type and kept for the program's life, so the c_str pointers
        // passed below stay valid and repeated transfers build no strings.
        static const std::array<std::string, SphericalHarmonicsL2::kCoefficientCount> kNames = []
        {
            std::array<std::string, SphericalHarmonicsL2::kCoefficientCount> names;
            // Single digits are padded with a space to keep the names equally long: 7 gives "sh[
            // 7]" and 12 gives "sh[12]". The padding is part of the stored name, so changing it
            // would stop existing data from matching.
            for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
                names[i] = (i < 10 ? "sh[ " : "sh[") + std::to_string(i) + "]";
            return names;
        }();
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
            transfer.Transfer(probe.sh[i], kNames[i].c_str());
    }
};

// Intensity is applied before the gamma conversion, so it acts as a gamma-space factor; converting
// first would give a different brightness. Alpha is scaled but never converted.
ColorRGBAf Scaled(const ColorRGBAf& color, float intensity, bool linearise)
{
    auto channel = [&](float value)
    { return linearise ? GammaToLinearSpace(value * intensity) : value * intensity; };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), color.a * intensity);
}

// Channels are not clamped. UpdateAmbientProbe needs the negative results to darken one side of
// the probe.
ColorRGBAf Minus(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

Vector4f Splat(float value)
{
    return {value, value, value, value};
}

Vector4f FromColor(const ColorRGBAf& color)
{
    return {color.r, color.g, color.b, color.a};
}
} // namespace

template <typename TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    LevelGameManager::Transfer(transfer);
    // ConvertOldVersions compares stored data against this number. A change to the meaning of a
    // field needs a higher version here and a matching step there.
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    // Pads after the one-byte bool. The transfer calls define the stored order, so moving this or
    // any field changes the layout.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    TransferReference<kMaterialReference>(transfer, m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    TransferReference<kTexture2DReference>(transfer, m_HaloTexture, "m_HaloTexture");
    TransferReference<kTexture2DReference>(transfer, m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    TransferReference<kCubemapReference>(transfer, m_CustomReflection, "m_CustomReflection", 0x800);
    StoredProbe probe{m_AmbientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    TransferReference<kCubemapReference>(transfer, m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection",
                                         0x800);
    TransferReference<kLightReference>(transfer, m_Sun, "m_Sun");
    // Runs after every field has been read, because the conversions rewrite values that were just
    // loaded. Other transfer types do not compile the call at all.
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        ConvertOldVersions(transfer);
}

void RenderSettings::ConvertOldVersions(TolerantBinaryReader& transfer)
{
    if (transfer.IsStoredVersionAtMost(1))
    {
        // Such data has one ambient colour instead of three. It is read into the sky colour and
        // copied to the other two, and mode 3 makes UpdateAmbientProbe treat it as flat.
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientLight");
        m_AmbientEquatorColor = m_AmbientSkyColor;
        m_AmbientGroundColor = m_AmbientSkyColor;
        m_AmbientMode = 3;
    }
    // In these versions the flat colour was held in the equator field, while UpdateAmbientProbe
    // now takes it from the sky. For data converted by the step above both are already equal, so
    // this changes nothing.
    if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == 3)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsStoredVersionAtMost(5))
    {
        // Scaled multiplies by intensity before converting to linear, so an intensity meant for
        // linear values must be moved to gamma space first. An intensity of 1 stays 1, while 0.5
        // becomes roughly 0.74. Mode 1 keeps its stored value.
        if (m_AmbientMode != 1 && GetActiveColorSpace() == kLinearColorSpace)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::Reset()
{
    // Restores defaults in the members only; ApplySettings must run before they take effect. The
    // skybox material, stored ambient probe, generated reflection and sun are left as they were.
    LevelGameManager::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = 0;
    m_SpotCookie = GetBuiltinResourceManager().GetResourceInstanceID(kTexture2DClassID, "Soft.psd");
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = 0;
}

void RenderSettings::CheckConsistency()
{
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Only a reversed range is repaired: start 50 with end 10 becomes end 50.01. Equal values pass
    // through, and UpdateFog guards its division against them.
    if (m_LinearFogEnd < m_LinearFogStart)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AfterLoad(int32_t mode)
{
    LevelGameManager::AfterLoad(mode);
    // Settings that are not in the manager slot must not overwrite the global state of those that
    // are.
    if (mode == 0 && GetRenderSettingsIfExists() == this)
        ApplySettings();
}

void RenderSettings::ApplySettings()
{
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    globals.SetTexture(s_LightTextureB0, GetAttenuationTexture());
    // An unresolved cookie is replaced in the member itself, so later GetSpotCookie calls return
    // the built-in one. If that is missing too, the ID becomes 0.
    if (DereferenceInstanceIDOfClass(m_SpotCookie, kTexture2DClassID) == nullptr)
    {
        Object* cookie = GetBuiltinResourceManager().GetResource(kTexture2DClassID, "Soft.psd");
        m_SpotCookie = cookie != nullptr ? cookie->GetInstanceID() : 0;
    }
    UpdateAmbientProbe();
    UpdateFog();
    ApplyHaloTexture();
    SetLightHaloStrength(m_HaloStrength);
    LightListNode* list = GetLightList();
    // The list is circular and its head carries no light, so the walk starts after the head and
    // stops on returning to it. Without a list both pointers are null and the body never runs.
    for (LightListNode* node = list ? list->next : nullptr; node != list; node = node->next)
    {
        node->light->SetupHalo();
        node->light->SetupFlare();
    }
    // The manager exists only between class start-up and clean-up. Any mode other than 0 selects
    // the custom reflection.
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection
                                                                  : m_CustomReflection,
                                     m_ReflectionIntensity);
}

void RenderSettings::ApplyHaloTexture() const
{
    const auto* halo =
        static_cast<const Texture*>(DereferenceInstanceIDOfClass(m_HaloTexture, Texture::kClassID));
    GetGlobalPassContext().properties.SetTexture(s_HaloFalloff, halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::UpdateAmbientProbe()
{
    // The stored probe is used as it is, without m_AmbientIntensity. Mode 0 needs a skybox
    // material that resolves; otherwise it falls through and is lit by the flat sky colour.
    if ((m_AmbientMode == 0 && DereferenceInstanceID(m_SkyboxMaterial) != nullptr) || m_AmbientMode == 4)
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    // Colours are linearised here whatever the active colour space, unlike in SetupAmbient.
    const ColorRGBAf sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity, true);
    const bool flat = m_AmbientMode == 0 || m_AmbientMode == 3;
    const ColorRGBAf equator = flat ? sky : Scaled(m_AmbientEquatorColor, m_AmbientIntensity, true);
    const ColorRGBAf ground = flat ? sky : Scaled(m_AmbientGroundColor, m_AmbientIntensity, true);
    // The equator colour is the base from all directions, and lights from above and below add only
    // the difference to sky and ground. Flat modes make both differences zero. With the default
    // colours in mode 1, the ground is darker than the equator, so the lower light is negative and
    // subtracts. SetZero is needed because the Add calls accumulate.
    m_AmbientProbeInUse.SetZero();
    m_AmbientProbeInUse.AddAmbient(equator);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, 1, 0), Minus(sky, equator));
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, -1, 0), Minus(ground, equator));
}

void RenderSettings::UpdateFog()
{
    const int32_t mode = m_Fog ? m_FogMode : 0;
    gFogModeInUse = mode;
    // With fog off these values are still pushed, so the previous scene's distances and density do
    // not linger in the built-ins.
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params;
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params.x = density * 1.2011224f;
        params.y = density * 1.442695f;
        if (mode == 1)
        {
            // Makes distance * z + w equal (end - distance) / (end - start). For start 0 and end
            // 300, z is -1/300 and w is 1, which gives 1 at distance 0, 0.5 at 150 and 0 at 300. A
            // range of almost zero length sets k to 0 instead of dividing.
            const float k = std::fabs(end - start) > 0.0001f ? 1.0f / (end - start) : 0.0f;
            params.z = -k;
            params.w = end * k;
        }
    }
    SetBuiltinVectorByName("orvel_FogStart", Splat(start));
    SetBuiltinVectorByName("orvel_FogEnd", Splat(end));
    SetBuiltinVectorByName("orvel_FogDensity", Splat(density));
    SetBuiltinVectorByName("orvel_FogParams", params);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    SetBuiltinVectorByName("orvel_FogColor", FromColor(linear ? Scaled(m_FogColor, 1.0f, true) : m_FogColor));
    ShaderKeywordSet& keywords = GetGlobalPassContext().keywords;
    // All three are cleared first so that a change of mode never leaves two fog keywords enabled.
    keywords.Disable(kFogKeywordLinear);
    keywords.Disable(kFogKeywordExp);
    keywords.Disable(kFogKeywordExp2);
    // Relies on the three keyword numbers being consecutive: mode 1 gives 20, mode 2 gives 21 and
    // mode 3 gives 22. Any other mode enables none.
    if (mode >= 1 && mode <= 3)
        keywords.Enable(kFogKeywordLinear + mode - 1);
}

void RenderSettings::SetupAmbient() const
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const ColorRGBAf sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity, linear);
    SetBuiltinVectorByName("orvel_AmbientSky", FromColor(sky));
    SetBuiltinVectorByName("orvel_AmbientEquator",
                           FromColor(Scaled(m_AmbientEquatorColor, m_AmbientIntensity, linear)));
    SetBuiltinVectorByName("orvel_AmbientGround",
                           FromColor(Scaled(m_AmbientGroundColor, m_AmbientIntensity, linear)));
    // Half of the scaled sky colour, alpha included: a red of 0.212 at intensity 1 in gamma space
    // is sent as 0.106.
    SetBuiltinVectorByName("glstate_lightmodel_ambient",
                           {0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b, 0.5f * sky.a});
}

void RenderSettings::SetUseFog(bool fog)
{
    // Pushes the change at once. Code that writes the public fog members directly must call
    // UpdateFog itself.
    m_Fog = fog;
    UpdateFog();
}

float RenderSettings::CalculateFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // With density 0.01 and distance 100, x is 1 and the factor is about 0.63; at distance 0 it is
    // 0.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

ColorRGBAf RenderSettings::GetAmbientSkyColorTimesIntensity() const
{
    // Stays in the stored gamma space, so a caller working in linear space has to convert the
    // result.
    return Scaled(m_AmbientSkyColor, m_AmbientIntensity, false);
}

Texture* RenderSettings::GetSpotCookie() const
{
    return static_cast<Texture*>(DereferenceInstanceIDOfClass(m_SpotCookie, kTexture2DClassID));
}

Light* RenderSettings::GetSun() const
{
    if (Light* sun = static_cast<Light*>(DereferenceInstanceIDOfClass(m_Sun, Light::kClassID)))
        return sun;
    return FindBrightestDirectionalLight(GetLightList(), false);
}

RenderSettings* GetRenderSettingsIfExists()
{
    return static_cast<RenderSettings*>(GetManagerTable().GetManagerIfExists(kRenderSettingsSlot));
}

RenderSettings& GetRenderSettings()
{
    // Requires settings in the slot, since the pointer is dereferenced unchecked. Use
    // GetRenderSettingsIfExists where there may be none.
    return *GetRenderSettingsIfExists();
}

int32_t GetFogModeInUse()
{
    return gFogModeInUse;
}

void RegisterClass_RenderSettings()
{
    // The base class is named as parent below, so it has to be registered first; the test avoids
    // registering it twice.
    if (Object::ClassIDToClassInfo(LevelGameManager::kClassID) == nullptr)
        RegisterClass_LevelGameManager();
    Object::RegisterClass(RenderSettings::kClassID, LevelGameManager::kClassID, "RenderSettings",
                          sizeof(RenderSettings), &ProduceObject<RenderSettings>, false);
}

void InitializeRenderSettingsClass()
{
    // Maps old field names to newer ones. The first leads to the name ConvertOldVersions reads for
    // the single ambient colour, so data under either name takes the same path.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    // The light list and probe manager are made before the callback is registered, so a scene
    // change finds both when ApplySettings runs.
    CreateLightList();
    CreateReflectionProbes();
    // Once, however often the class starts.
    GetCallbackRegistry().activeSceneChanged.Unregister(&OnActiveSceneChanged);
    GetCallbackRegistry().activeSceneChanged.Register(&OnActiveSceneChanged);
}

void PostInitializeRenderSettingsClass()
{
    InitializeBuiltinTextures();
}

void CleanupRenderSettingsClass()
{
    DestroyLightList();
    DestroyReflectionProbes();
    GetCallbackRegistry().activeSceneChanged.Unregister(&OnActiveSceneChanged);
    // Every object, the built-ins too, is gone by the class clean-up.
    ForgetBuiltinTextures();
    ReleaseSkyboxMeshes();
}
