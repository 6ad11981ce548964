#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4f.h"

class Light;
class Texture;

// The scene's lighting environment (class 104, manager slot 24): fog, ambient
// light and its probe, halo and flare strengths, the default spot cookie, the
// default reflection and the sun. ApplySettings pushes it to the device's
// built-in values, the global pass context's keywords and the lights. Its
// class start-up owns the global light list and the reflection-probe
// manager. Main thread.
class RenderSettings : public LevelGameManager
{
public:
    static constexpr int32_t kClassID = 104;

    RenderSettings(int32_t label, CreationMode mode) : LevelGameManager(label, mode) {}
    ~RenderSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void ApplySettings();
    void UpdateFog();
    void UpdateAmbientProbe();
    // The global "_HaloFalloff": m_HaloTexture when it resolves, else the built-in halo texture.
    void ApplyHaloTexture() const;
    void SetupAmbient() const;
    void SetUseFog(bool fog);
    // 0 without fog, else 1 - exp(-(density x distance)^2).
    float CalculateFogFactor(float distance) const;
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    ColorRGBAf GetAmbientSkyColorTimesIntensity() const;
    // m_SpotCookie when it resolves to a 2D texture, else null.
    Texture* GetSpotCookie() const;
    // m_Sun when it resolves; else the brightest directional light of the light list
    // (intensity x luminance, x16 with shadows, render mode 2 excluded, the first wins ties); else null.
    Light* GetSun() const;
    const SphericalHarmonicsL2& GetAmbientProbeInUse() const { return m_AmbientProbeInUse; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    bool m_Fog = false;
    ColorRGBAf m_FogColor;
    int32_t m_FogMode = 0;
    float m_FogDensity = 0.0f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 0.0f;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity = 0.0f;
    int32_t m_AmbientMode = 0;
    int32_t m_SkyboxMaterial = 0; // instance IDs from here to the sun
    float m_HaloStrength = 0.0f;
    float m_FlareStrength = 0.0f;
    float m_FlareFadeSpeed = 0.0f;
    int32_t m_HaloTexture = 0;
    int32_t m_SpotCookie = 0;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 0;
    int32_t m_ReflectionBounces = 0;
    float m_ReflectionIntensity = 0.0f;
    int32_t m_CustomReflection = 0;
    SphericalHarmonicsL2 m_AmbientProbe;
    int32_t m_GeneratedSkyboxReflection = 0;
    int32_t m_Sun = 0;

private:
    void ConvertOldVersions(TolerantBinaryReader& transfer);

    SphericalHarmonicsL2 m_AmbientProbeInUse;
};

// The manager in slot 24; null while no scene has one.
RenderSettings* GetRenderSettingsIfExists();
RenderSettings& GetRenderSettings();
// The fog mode UpdateFog last put in use (0 without fog).
int32_t GetFogModeInUse();

// The class start-up: the initializer makes the light list and the probe
// manager and has ApplySettings run whenever the active scene changes; the
// post-initializer (once the device exists) makes the built-in textures; the
// clean-up undoes all three.
void RegisterClass_RenderSettings();
void InitializeRenderSettingsClass();
void PostInitializeRenderSettingsClass();
void CleanupRenderSettingsClass();
