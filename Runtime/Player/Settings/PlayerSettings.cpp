#include "Runtime/Player/Settings/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <utility>

PlayerSettings::PlayerSettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    // A newly made manager already holds the reset defaults (the field initializers), so a stored
    // object that lacks a field leaves that field at its default.
}

void PlayerSettings::Reset()
{
    // The identity and cloud strings, the preloaded assets and the aspect ratios are the project's
    // own and survive a reset.
    PlayerSettingsFields kept;
    kept.companyName = companyName;
    kept.productName = productName;
    kept.cloudProjectId = cloudProjectId;
    kept.projectName = projectName;
    kept.organizationId = organizationId;
    kept.m_SupportedAspectRatios = m_SupportedAspectRatios;
    kept.preloadedAssets = std::move(preloadedAssets);
    static_cast<PlayerSettingsFields&>(*this) = std::move(kept);
}

void PlayerSettings::CheckConsistency()
{
    m_RenderingPath = m_RenderingPath < 0 ? 0 : (m_RenderingPath > 3 ? 3 : m_RenderingPath);
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
}

bool PlayerSettings::GetAutoRotationAllowed(int32_t orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ORVEL_LOG_ERROR("orientation out of range");
        return false;
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings* GetPlayerSettingsIfExists()
{
    return static_cast<PlayerSettings*>(GetManagerTable().GetManagerIfExists(kPlayerSettingsSlot));
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsIfExists();
}

void InitializePlayerSettingsClass()
{
    const char* const kRenames[][2] = {{"defaultWebScreenWidth", "defaultScreenWidthWeb"},
                                       {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
                                       {"iPhoneBundleIdentifier", "bundleIdentifier"},
                                       {"iPhoneBundleVersion", "bundleVersion"},
                                       {"enableHWStatistics", "submitAnalytics"}};
    for (const auto& rename : kRenames)
        RegisterFieldRename("PlayerSettings", rename[0], rename[1]);
}

void RegisterClass_PlayerSettings()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(PlayerSettings::kClassID, GlobalGameManager::kClassID, "PlayerSettings",
                          sizeof(PlayerSettings), &ProduceObject<PlayerSettings>, false);
}
