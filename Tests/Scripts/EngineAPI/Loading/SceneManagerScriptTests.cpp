/*
 * Runs the script SceneManager, Scene and Application calls against the native scene manager, with
 * one default scene loaded and a made-up build list. A script Scene carries a handle, and its name
 * and build index are looked up from it, so a handle that no scene has can still be asked. The
 * build list is reached through a global pointer to a fixture member, which ties its lifetime to
 * SetUp and TearDown. No scene file is read, since the loading test covers requests that are
 * refused.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneRecord.h"
#include "Runtime/SceneManager/SceneSources.h"
#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string>

namespace
{
using OrvelEngine::SceneManagement::Scene;
using OrvelEngine::SceneManagement::SceneManager;

// A build list of two scenes, none in a bundle.
class TwoBuildScenes final : public ISceneSources
{
public:
    // The count is 2, but only index 1 can be resolved: GetBuildScene refuses index 0, and the
    // name lookup gives 1 for "Second" and -1 for all other names.
    int32_t GetBuildSceneCount() const override { return 2; }
    int32_t FindBuildScene(const char* name) const override { return std::string(name) == "Second" ? 1 : -1; }
    bool GetBuildScene(int32_t index, String& scenePath, String& levelFile) const override
    {
        if (index != 1)
            return false;
        scenePath = "Assets/Scenes/Second.scene";
        levelFile = "level1";
        return true;
    }
    String GetBundleScenePath(const char*) const override { return String(); }
};

// One loaded (default) scene, as a player has before its first scene arrives.
class SceneManagerScript : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetSceneSources(&m_Sources);
        m_Scene = GetRuntimeSceneManager().CreateDefaultScene();
    }
    void TearDown() override
    {
        // The scenes go while the build list is still installed. The pointer is cleared next,
        // because m_Sources ends with the fixture.
        GetRuntimeSceneManager().UnloadAllScenes();
        SetSceneSources(nullptr);
        ScriptFixture::TearDown();
    }
    static calvex::Ref<calvex::String> Text(const char* text) { return calvex::NewString(text); }

    TwoBuildScenes m_Sources;
    SceneRecord* m_Scene = nullptr;
};

TEST_F(SceneManagerScript, GetSceneAtAnswersLoadedScenesAndRaisesOutsideThem)
{
    ASSERT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(SceneManager::GetSceneAt(0).get_handle(), m_Scene->GetHandle());
    // This number comes from the build list and not from the loaded scenes, hence 2 here against
    // the 1 above.
    EXPECT_EQ(SceneManager::get_sceneCountInBuildSettings(), 2);
    struct Case
    {
        int32_t index;
        const char* raised;
    };
    // With one scene loaded only index 0 is valid. 1 is the first index past the end, and -1 shows
    // that a negative index is reported as such and not as a large unsigned number.
    const Case cases[] = {
        {1, "System.IndexOutOfRangeException: Scene index \"1\" is out of range."},
        {-1, "System.IndexOutOfRangeException: Scene index \"-1\" is out of range."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { SceneManager::GetSceneAt(c.index); }), c.raised);
}

TEST_F(SceneManagerScript, ASceneAnswersByHandleAndAnUnknownHandleAnswersNullAndMinusOne)
{
    const Scene scene = SceneManager::GetSceneAt(0);
    // The default scene's name is empty but not null, which tells it from an unknown handle below;
    // the build index of -1 is the same for both.
    EXPECT_EQ(scene.get_name()->ToUtf8(), "");
    EXPECT_EQ(scene.get_buildIndex(), -1);
    EXPECT_EQ(scene.GetHashCode(), m_Scene->GetHandle());

    // The offset takes the handle well away from the only scene loaded in this test.
    const Scene unknown{m_Scene->GetHandle() + 1000};
    EXPECT_TRUE(unknown.get_name().IsNull());
    EXPECT_EQ(unknown.get_buildIndex(), -1);

    EXPECT_TRUE(scene.Equals(calvex::Boxed<Scene>::New(scene)));
    EXPECT_FALSE(scene.Equals(calvex::Boxed<Scene>::New(unknown)));
    // The boxed integer has the same number as the handle, so this shows that equality depends on
    // the type as well as the value.
    EXPECT_FALSE(scene.Equals(calvex::Boxed<int32_t>::New(scene.get_handle())));
    EXPECT_FALSE(scene.Equals(nullptr));
}

TEST_F(SceneManagerScript, LoadingASceneTheBuildLacksLogsWhyAndChangesNothing)
{
    RecordLog();
    SceneManager::LoadScene(Text("Nope"));
    OrvelEngine::Application::LoadScene(Text("Nope"));
    // The name "Second" is in the build list at index 1, but the index 5 passed with it lies
    // outside the two entries, so the request is refused and answers null. The message names the
    // index given.
    EXPECT_TRUE(SceneManager::LoadSceneAsyncNameIndexInternal(Text("Second"), 5, false, true).IsNull());
    // The two messages come from the SceneManager and the Application call, which must word the
    // refusal alike; a load by name reports -1 as its index.
    EXPECT_EQ(LogsContaining("Scene 'Nope' (-1) couldn't be loaded because it has not been added to the "
                             "build settings or the AssetBundle has not been loaded.\nTo add a scene to the "
                             "build settings use the menu File->Build Settings...")
                  .size(),
              2u);
    EXPECT_EQ(LogsContaining("Scene 'Second' (5) couldn't be loaded").size(), 1u);
    // A refused load must neither add a scene nor replace the loaded one, so both the count and
    // the record are checked.
    ASSERT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneAt(0), m_Scene);
}
} // namespace
