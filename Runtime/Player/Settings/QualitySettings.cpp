/*
 * Holds the project's quality levels, picks the one in force and publishes part of it to the
 * texture and level-of-detail code. Stored data arrives through Transfer,
 * TransferSafeReadOldVersions reworks older layouts, and AfterLoad then settles the index and
 * calls ApplySettings. That call copies values into the file-level s_Applied and passes two of
 * them to the installed hooks. GetCurrent indexes the list without a check, so the list must hold
 * a level and the index must be in range before a level is read.
 */
#include "Runtime/Player/Settings/QualitySettings.h"

#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Runtime/BaseClasses/ManagerTable.h"

#include <utility>

namespace
{
// Besides being display names, these are the field names under which data up to version 3 stored
// its levels, so changing one stops that old data from being found.
constexpr const char* kLevelNames[QualitySettings::kDefaultLevelCount] = {
    "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
// Holds the member defaults, such as a lodBias of 1, until ApplySettings first runs.
AppliedQualityValues s_Applied;
const QualityTextureHooks* s_TextureHooks = nullptr;

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// Cascade and blend-weight counts are 1, 2 or 4.
int32_t PowerOfTwoUpToFour(int32_t value)
{
    // Clamping first leaves 3 as the sole value that is not a power of two, and it rounds down: 0
    // gives 1, 3 gives 2, 7 gives 4.
    value = ClampInt(value, 1, 4);
    return value == 3 ? 2 : value;
}

} // namespace

void QualitySetting::Clamp()
{
    pixelLightCount = pixelLightCount < 0 ? 0 : pixelLightCount;
    shadows = ClampInt(shadows, 0, 2);
    shadowResolution = ClampInt(shadowResolution, 0, 3);
    shadowProjection = ClampInt(shadowProjection, 0, 1);
    shadowCascades = PowerOfTwoUpToFour(shadowCascades);
    // Rounds down to a sample count of 0, 2, 4 or 8: 1 gives 0, 3 gives 2, 6 gives 4, 16 gives 8,
    // and negatives give 0.
    antiAliasing = antiAliasing <= 1 ? 0 : (antiAliasing <= 3 ? 2 : (antiAliasing <= 7 ? 4 : 8));
    shadowDistance = shadowDistance < 0.0f ? 0.0f : shadowDistance;
    shadowNearPlaneOffset = shadowNearPlaneOffset < 0.0f ? 0.0f : shadowNearPlaneOffset;
    blendWeights = PowerOfTwoUpToFour(blendWeights);
    textureQuality = ClampInt(textureQuality, 0, 10);
    anisotropicTextures = ClampInt(anisotropicTextures, 0, 2);
    vSyncCount = ClampInt(vSyncCount, 0, 2);
    lodBias = lodBias > 0.0f ? lodBias : 0.0f; // NaN fails the test too
    maximumLODLevel = ClampInt(maximumLODLevel, 0, 7);
}

void SetQualityTextureHooks(const QualityTextureHooks* hooks)
{
    // Only the pointer is kept, so the table must outlive its use here. Installing it sends
    // nothing; the hooks first hear of a level at the next ApplySettings.
    s_TextureHooks = hooks;
}

const AppliedQualityValues& GetAppliedQualityValues()
{
    return s_Applied;
}

QualitySettings::QualitySettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
}

void QualitySettings::FillDefaultLevels(dynamic_array<QualitySetting>& levels)
{
    struct Row
    {
        int32_t pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int32_t blendWeights, textureQuality, anisotropic, antiAliasing;
        bool softParticles, softVegetation, reflectionProbes, billboards;
        int32_t vSync;
        float lodBias;
        int32_t raycastBudget;
    };
    // Row i belongs to kLevelNames[i], and kGoodLevel relies on row 3 staying the "Good" one.
    static constexpr Row kRows[kDefaultLevelCount] = {
        {0, 0, 0, 1, 15, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
        {0, 0, 0, 1, 20, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
        {1, 1, 0, 1, 20, 2, 0, 1, 0, false, false, false, false, 0, 0.7f, 64},
        {2, 2, 1, 2, 40, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
        {3, 2, 2, 2, 70, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
        {4, 2, 2, 4, 150, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
    };
    // Emptying the list first keeps old records from lending their values to fields the rows leave
    // out, such as shadowProjection.
    levels.clear();
    levels.resize(kDefaultLevelCount);
    for (int32_t i = 0; i < kDefaultLevelCount; ++i)
    {
        const Row& row = kRows[i];
        QualitySetting& level = levels[i];
        level.name = kLevelNames[i];
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropic;
        level.antiAliasing = row.antiAliasing;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.reflectionProbes;
        level.billboardsFaceCameraPosition = row.billboards;
        level.vSyncCount = row.vSync;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.raycastBudget;
    }
}

void QualitySettings::Reset()
{
    FillDefaultLevels(m_QualitySettings);
    // Only the index changes here; s_Applied keeps its old values until ApplySettings runs.
    m_CurrentQuality = kDefaultLevelCount - 1;
}

void QualitySettings::EnsureOneLevel()
{
    if (!m_QualitySettings.empty())
        return;
    // The whole table is built in temporary memory and one record is copied out. The current index
    // is left alone, so callers clamp it afterwards.
    dynamic_array<QualitySetting> defaults(kMemTempAlloc);
    FillDefaultLevels(defaults);
    m_QualitySettings.push_back(defaults[kGoodLevel]);
}

void QualitySettings::CheckConsistency()
{
    // Must precede the index clamp: with an empty list the upper bound would be -1, and an index
    // of 0 would become -1.
    EnsureOneLevel();
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

void QualitySettings::AfterLoad(int32_t)
{
    // The list is never empty here when it came through a read pass, but a manager set up by hand
    // may still be; the repair is the same.
    EnsureOneLevel();
    const int32_t chosen = PlayerPrefsIPhone::GetInt("OrvelGraphicsQuality", m_CurrentQuality);
    const int32_t last = static_cast<int32_t>(m_QualitySettings.size()) - 1;
    // The preference may come from a longer list: a saved 5 with three levels becomes 2.
    m_CurrentQuality = chosen < 0 ? 0 : (chosen > last ? last : chosen);
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    s_Applied.anisotropicMode = level.anisotropicTextures;
    s_Applied.masterTextureLimit = level.textureQuality;
    s_Applied.lodBias = level.lodBias;
    // The larger value wins, so a level asking for 0 with a stripped value of 2 publishes 2.
    s_Applied.maximumLODLevel =
        level.maximumLODLevel > m_StrippedMaximumLODLevel ? level.maximumLODLevel : m_StrippedMaximumLODLevel;
    // The values are recorded before the hooks run, so a hook that reads GetAppliedQualityValues
    // sees the new level. Both function pointers are called untested, so an installed table must
    // fill both.
    if (s_TextureHooks != nullptr)
    {
        s_TextureHooks->setMipLimit(level.textureQuality, true);
        s_TextureHooks->setAnisotropicMode(level.anisotropicTextures, false);
    }
}

float QualitySettings::GetShadowDistance()
{
    return GetQualitySettings().GetCurrent().shadowDistance;
}

void QualitySettings::SetShadowDistance(float distance)
{
    QualitySettings& settings = GetQualitySettings();
    // Writes the level record itself, which GetShadowDistance reads on each call, so no
    // ApplySettings is needed.
    settings.m_QualitySettings[settings.m_CurrentQuality].shadowDistance = distance < 0.0f ? 0.0f : distance;
}

void QualitySettings::TransferSafeReadOldVersions(TolerantBinaryReader& transfer)
{
    // The version tests narrow step by step: version 4 data takes the default index and names,
    // version 3 also has its levels rebuilt, and version 2 or less has its shadow projection reset
    // too.
    if (!transfer.IsStoredVersionAtMost(4))
        return;
    // Before version 5 every platform had its own default level; this player is the mobile one.
    int32_t standalone = 3, web = 3, mobile = 2, editor = 0;
    transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
    transfer.Transfer(web, "m_DefaultWebPlayerQuality");
    transfer.Transfer(mobile, "m_DefaultMobileQuality");
    transfer.Transfer(editor, "m_EditorQuality");
    // Replaces the index Transfer has just read. It is not range-checked here; AfterLoad does
    // that.
    m_CurrentQuality = mobile;
    // Names are assigned by position, which only makes sense for a list of exactly six; other
    // lengths keep their stored names.
    if (m_QualitySettings.size() == kDefaultLevelCount)
        for (int32_t i = 0; i < kDefaultLevelCount; ++i)
            m_QualitySettings[i].name = kLevelNames[i];
    if (!transfer.IsStoredVersionAtMost(3))
        return;
    // Up to version 3 the six levels were fields of their own, named after the level.
    dynamic_array<QualitySetting> levels(kMemDynamicArray);
    // Each record starts from its own built-in values before the stored fields are read over it.
    FillDefaultLevels(levels);
    for (int32_t i = 0; i < kDefaultLevelCount; ++i)
        transfer.Transfer(levels[i], kLevelNames[i]);
    // Has to follow the reads, since the record default is 1 and a read could also set the field.
    if (transfer.IsStoredVersionAtMost(2))
        for (QualitySetting& level : levels)
            level.shadowProjection = 0;
    // Discards the list read under the newer field name, including the names set above.
    m_QualitySettings = std::move(levels);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

QualitySettings* GetQualitySettingsIfExists()
{
    return static_cast<QualitySettings*>(GetManagerTable().GetManagerIfExists(kQualitySettingsSlot));
}

QualitySettings& GetQualitySettings()
{
    // Dereferences without a test, so the manager must already exist; use
    // GetQualitySettingsIfExists where it may not.
    return *GetQualitySettingsIfExists();
}

void RegisterClass_QualitySettings()
{
    // The base class must be registered before a class that names it as parent; the test avoids
    // registering it twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(QualitySettings::kClassID, GlobalGameManager::kClassID, "QualitySettings",
                          sizeof(QualitySettings), &ProduceObject<QualitySettings>, false);
}
