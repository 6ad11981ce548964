/*
 * Answers scene lookups from the build settings and the asset bundle manager through one stateless
 * object. The settings are fetched on every call, so the object can be installed before they load;
 * until then there are no build scenes.
 */
#include "Runtime/Player/PlayerSceneSources.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/SceneManager/SceneSources.h"

namespace
{
class PlayerSceneSources final : public ISceneSources
{
public:
    int32_t GetBuildSceneCount() const override
    {
        const BuildSettings* settings = GetBuildSettingsIfExists();
        return settings != nullptr ? static_cast<int32_t>(settings->scenes.size()) : 0;
    }

    int32_t FindBuildScene(const char* name) const override
    {
        const BuildSettings* settings = GetBuildSettingsIfExists();
        return settings != nullptr ? settings->GetSceneIndex(name) : -1;
    }

    bool GetBuildScene(int32_t index, String& scenePath, String& levelFile) const override
    {
        const BuildSettings* settings = GetBuildSettingsIfExists();
        // With three scenes, indices 0 to 2 pass. On false both output strings are left as the
        // caller had them.
        if (settings == nullptr || index < 0 || static_cast<size_t>(index) >= settings->scenes.size())
            return false;
        scenePath = settings->scenes[static_cast<size_t>(index)];
        levelFile = settings->GetLevelFileName(index);
        return true;
    }

    String GetBundleScenePath(const char* name) const override
    {
        return String(GetAssetBundleManager().GetScenePath(name).c_str());
    }
};

PlayerSceneSources s_Sources;
} // namespace

void InstallPlayerSceneSources()
{
    // The object has static storage, so the registered pointer does not dangle while the player
    // runs.
    SetSceneSources(&s_Sources);
}
