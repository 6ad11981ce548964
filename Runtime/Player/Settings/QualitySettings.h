#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <type_traits>

class TolerantBinaryReader;

// One quality level (stored as "QualitySetting", version 2). A new record is
// the "Fastest" level.
struct QualitySetting
{
    String name{"Fastest"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{2.0f / 30.0f, 0.2f, 14.0f / 30.0f};
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    int32_t vSyncCount = 0;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;

    // Every value into the range its readers expect.
    void Clamp();

    static const char* GetTypeString() { return "QualitySetting"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// What ApplySettings last pushed to the texture and level-of-detail systems,
// which read these values when they arrive.
struct AppliedQualityValues
{
    int32_t anisotropicMode = 0;
    int32_t masterTextureLimit = 0;
    float lodBias = 1.0f;
    int32_t maximumLODLevel = 0;
};
const AppliedQualityValues& GetAppliedQualityValues();

// What applying a level tells the texture system, which installs the hooks
// when its class starts (none: the values are only recorded). The mip limit
// is set with reload true; the anisotropic mode is not forced.
struct QualityTextureHooks
{
    void (*setMipLimit)(int32_t limit, bool reload);
    void (*setAnisotropicMode)(int32_t mode, bool forced);
};
void SetQualityTextureHooks(const QualityTextureHooks* hooks);

// The project's quality levels and the one in force (manager slot 11, class
// 47, stored version 5). The level is chosen once, after loading, from the
// stored index or the preference "OrvelGraphicsQuality"; readers index the
// current record on every use. Main thread only.
class QualitySettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 47;
    static constexpr int32_t kDefaultLevelCount = 6;
    static constexpr int32_t kGoodLevel = 3;

    QualitySettings(int32_t label, CreationMode mode);
    ~QualitySettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Picks the level (preference first), then applies it.
    void AfterLoad(int32_t mode) override;
    // An empty list gains the "Good" level; every level and the current index are clamped.
    void CheckConsistency() override;
    // The six default levels, "Fantastic" current.
    void Reset() override;

    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    static float GetShadowDistance();
    // Negative distances store 0; only the current level changes.
    static void SetShadowDistance(float distance);
    void ApplySettings();

    // The six built-in levels "Fastest" to "Fantastic".
    static void FillDefaultLevels(dynamic_array<QualitySetting>& levels);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    int32_t m_CurrentQuality = 0;
    dynamic_array<QualitySetting> m_QualitySettings{kMemDynamicArray};
    int32_t m_StrippedMaximumLODLevel = 0;

private:
    // Data stored before the current version: older level tables and the per-platform default levels.
    void TransferSafeReadOldVersions(TolerantBinaryReader& transfer);
    // A list that ended up empty gets one copy of the default "Good" level.
    void EnsureOneLevel();
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsIfExists();

void RegisterClass_QualitySettings();

template <typename TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kFlags = 0x800;
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kFlags);
    transfer.Transfer(shadows, "shadows", kFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kFlags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kFlags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kFlags);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kFlags | 0x200000);
    transfer.Transfer(blendWeights, "blendWeights", kFlags);
    transfer.Transfer(textureQuality, "textureQuality", kFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kFlags);
    transfer.Transfer(softParticles, "softParticles", kFlags);
    transfer.Transfer(softVegetation, "softVegetation", kFlags | 0x1);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kFlags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kFlags);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kFlags);
    transfer.Transfer(lodBias, "lodBias", kFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kFlags);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", kFlags);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", kFlags);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // The first version had one vertical-sync switch instead of a count.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastField())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

template <typename TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", 0x800);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", 0x800);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        TransferSafeReadOldVersions(transfer);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    if constexpr (kIsReadPass<TransferFunction>)
        EnsureOneLevel();
}
