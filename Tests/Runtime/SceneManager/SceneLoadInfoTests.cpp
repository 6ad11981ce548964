/*
 * Checks how ResolveSceneLoadInfo turns a scene name or a build index into a scene path, a file to
 * load, a shared assets file and a final build index. A fixed scene source is installed before
 * each test and taken out after it, so the results depend on no real build. The base fixture
 * captures the log, which lets the tests demand no error for a scene that resolves and exactly one
 * for a scene that does not.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneSources.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Two scenes in the build list and one in a loaded bundle.
class FixedSceneSources final : public ISceneSources
{
public:
    int32_t GetBuildSceneCount() const override { return 2; }
    // The match is exact and case-sensitive, and -1 says that the name is not in the build list.
    int32_t FindBuildScene(const char* name) const override
    {
        const std::string wanted(name);
        return wanted == "Main" ? 0 : wanted == "Second" ? 1 : -1;
    }
    bool GetBuildScene(int32_t index, String& scenePath, String& levelFile) const override
    {
        // An index outside 0 to 1 leaves both output strings as they were.
        if (index < 0 || index >= 2)
            return false;
        scenePath = index == 0 ? "Assets/Scenes/Main.scene" : "Assets/Scenes/Second.scene";
        levelFile = index == 0 ? "level0" : "level1";
        return true;
    }
    // An empty result means that no bundle has the scene. "Main" is answered here and in the build
    // list, which lets the tests see which of the two wins.
    String GetBundleScenePath(const char* name) const override
    {
        // A bundle's scene shadows a build scene of the same name.
        return std::string(name) == "Arena" || std::string(name) == "Main"
                   ? String((std::string("archive:/CAB-1/BuildPlayer-") + name).c_str())
                   : String();
    }
};

class SceneLoadInfoResolution : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        SetSceneSources(&m_Sources);
    }
    void TearDown() override
    {
        // The setter was given the address of m_Sources, so it is cleared while that member still
        // exists.
        SetSceneSources(nullptr);
        LogTest::TearDown();
    }
    std::vector<std::string> Errors() const { return m_Capture.Messages(kLogTypeError); }

    FixedSceneSources m_Sources;
};

// The tests compare the whole message, so a change of its wording has to be made here as well.
// Name and index are the ones asked for, not resolved ones: an empty name with index 2 starts
// "Scene '' (2) couldn't be loaded".
std::string NotInBuild(const char* name, int32_t index)
{
    return "Scene '" + std::string(name) + "' (" + std::to_string(index) +
           ") couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
           "not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...";
}

TEST_F(SceneLoadInfoResolution, ResolvesBundleScenesByNameFirstThenBuildScenesByNameOrIndex)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* scenePath;
        const char* fileToLoad;
        const char* sharedAssets;
        int32_t resolvedIndex;
    };
    // An index of -1 asks for a lookup by name; in the third row index 1 decides and the name is
    // not used. The shared assets follow from the result: build scene 1 gives
    // "sharedassets1.assets", while a bundle scene gives its own path plus ".sharedAssets" and
    // keeps the index -1, even for "Main", which is also build scene 0.
    const Case cases[] = {
        {"Second", -1, "Assets/Scenes/Second.scene", "level1", "sharedassets1.assets", 1},
        {"", 0, "Assets/Scenes/Main.scene", "level0", "sharedassets0.assets", 0},
        {"ignored by index", 1, "Assets/Scenes/Second.scene", "level1", "sharedassets1.assets", 1},
        {"Arena", -1, "archive:/CAB-1/BuildPlayer-Arena", "archive:/CAB-1/BuildPlayer-Arena",
         "archive:/CAB-1/BuildPlayer-Arena.sharedAssets", -1},
        {"Main", -1, "archive:/CAB-1/BuildPlayer-Main", "archive:/CAB-1/BuildPlayer-Main",
         "archive:/CAB-1/BuildPlayer-Main.sharedAssets", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.buildIndex));
        SceneLoadInfo info;
        ASSERT_TRUE(RuntimeSceneManager::ResolveSceneLoadInfo(c.name, c.buildIndex, info));
        EXPECT_STREQ(info.scenePath.c_str(), c.scenePath);
        EXPECT_STREQ(info.fileToLoad.c_str(), c.fileToLoad);
        EXPECT_STREQ(info.sharedAssets.c_str(), c.sharedAssets);
        EXPECT_EQ(info.buildIndex, c.resolvedIndex);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneLoadInfoResolution, AnUnknownSceneIsLoggedOnceAndLeavesNothingResolved)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
    };
    // A name the bundles and the build lack, indices past either end, and a bundle scene by index.
    const Case cases[] = {{"Nope", -1}, {"", 2}, {"Second", 7}, {"", -2}, {"Arena", 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.buildIndex));
        // Without this the errors of earlier rows would add up and the comparison with a single
        // message would fail.
        m_Capture.entries.clear();
        SceneLoadInfo info;
        // Old values are put in first to prove that a failed lookup clears the result instead of
        // leaving it alone: 9 has to become -1.
        info.scenePath = "stale";
        info.buildIndex = 9;
        EXPECT_FALSE(RuntimeSceneManager::ResolveSceneLoadInfo(c.name, c.buildIndex, info));
        EXPECT_TRUE(info.scenePath.empty());
        EXPECT_TRUE(info.sharedAssets.empty());
        EXPECT_EQ(info.buildIndex, -1);
        EXPECT_EQ(Errors(), std::vector<std::string>{NotInBuild(c.name, c.buildIndex)});
    }
}

TEST_F(SceneLoadInfoResolution, WithoutInstalledSourcesNoSceneResolves)
{
    // Takes out the sources that SetUp installed; with them, both lookups below would succeed.
    SetSceneSources(nullptr);
    SceneLoadInfo info;
    EXPECT_FALSE(RuntimeSceneManager::ResolveSceneLoadInfo("Main", -1, info));
    EXPECT_FALSE(RuntimeSceneManager::ResolveSceneLoadInfo("", 0, info));
    EXPECT_EQ(Errors(), (std::vector<std::string>{NotInBuild("Main", -1), NotInBuild("", 0)}));
}
} // namespace
