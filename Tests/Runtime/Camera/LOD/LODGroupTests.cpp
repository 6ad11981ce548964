/*
 * Checks that a group component turns its levels, given as heights on screen, into a record of the
 * shared manager, and that its renderers and their scene nodes carry the same group index and
 * level mask. The fixture builds one scaled group and four renderers, and captures log messages.
 * The tests then follow the record through its life: made from valid levels, used by cameras,
 * moved with the transform, emptied on deactivation and taken up again. Levels that can't be used
 * leave the component at group index 0 and produce one message on loading.
 */
#include "Runtime/Camera/LOD/LODGroup.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A group "Group" at (0, 0, 10) scaled by 2, and its renderers: "Near" in
// level 0, "Far" in level 1, "Both" in both, "Outside" in none.
class LODGroupTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // The callback is static and finds its capture through this pointer, so the pointer is set
        // before the callback is registered. Teardown goes the other way round: it unregisters
        // first, then clears the pointer.
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        for (const char* name : {"Near", "Far", "Both", "Outside"})
            m_Renderers.push_back(&MakeRenderer(name));
        Orvel::GameObject* gameObject = CreateGameObject("Group", {"Transform", "LODGroup"});
        gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        // The axes differ so that the tests show which one counts: the largest scale, 2,
        // multiplies the group's size, while the 1 and the mirrored -1 have no effect on it.
        gameObject->GetTransform()->SetLocalScale(Vector3f(1.0f, 2.0f, -1.0f));
        m_Group = static_cast<LODGroup*>(gameObject->FindComponentOfClass(LODGroup::kClassID));
        // Registers the renderers with the scene now, since Membership looks up their nodes by
        // scene handle.
        Renderer::FlushPendingRegistrations(true);
    }
    void TearDown() override
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        RendererFixture::TearDown();
    }

    static LODLevel Level(float height, std::vector<MeshRenderer*> renderers, float width = 0.0f)
    {
        LODLevel level;
        level.screenRelativeHeight = height;
        level.fadeTransitionWidth = width;
        for (MeshRenderer* renderer : renderers)
            level.renderers.push_back(PPtr<Renderer>(renderer->GetInstanceID()));
        return level;
    }
    // "Near" is only in level 0, "Far" only in level 1 and "Both" in the two, which gives the
    // masks 1, 2 and 3. "Outside" is left out and keeps group 0 and mask 0.
    dynamic_array<LODLevel> TwoLevels() const
    {
        dynamic_array<LODLevel> levels(kMemRenderer);
        levels.push_back(Level(0.5f, {m_Renderers[0], m_Renderers[2]}, 0.25f));
        levels.push_back(Level(0.1f, {m_Renderers[1], m_Renderers[2]}));
        return levels;
    }
    // The renderer's group and levels, as it holds them and as its scene node does.
    static std::pair<uint32_t, uint32_t> Membership(const MeshRenderer& renderer)
    {
        const SceneNode& node = GetRendererScene().GetNode(renderer.GetSceneHandle());
        EXPECT_EQ(node.lodGroupIndex, renderer.GetLODGroupIndex());
        EXPECT_EQ(node.lodMask, renderer.GetLODMask());
        return {renderer.GetLODGroupIndex(), renderer.GetLODMask()};
    }

    LogCapture m_Capture;
    // In the order of creation: 0 is "Near", 1 "Far", 2 "Both" and 3 "Outside". The tests pick
    // renderers by these indices.
    std::vector<MeshRenderer*> m_Renderers;
    LODGroup* m_Group = nullptr;
};

TEST_F(LODGroupTest, LevelsBecomeAManagerGroupThatTheRenderersAndTheirNodesCarry)
{
    m_Group->SetLevels(TwoLevels(), 1.5f, LODGroup::kFadeCrossFade);
    const int32_t index = m_Group->GetGroupIndex();
    // Index 0 means that the component has no group, so a valid one must be above it.
    ASSERT_GT(index, 0);
    // The world size is 1.5 times the largest scale, 2: a level ends at metric 3 / height.
    const LODGroupRecord& record = GetLODGroupManager()->GetGroup(index);
    EXPECT_EQ(record.referencePoint, Vector3f(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(record.levelCount, 2);
    // The metric is 3 divided by the level's height: 3 / 0.5 = 6 and 3 / 0.1 = 30. The last
    // level's end is also the cull metric, so nothing is shown beyond it.
    EXPECT_FLOAT_EQ(record.levelEnds[0], 6.0f);
    EXPECT_FLOAT_EQ(record.levelEnds[1], 30.0f);
    EXPECT_FLOAT_EQ(record.cullMetric, 30.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(record.fades[0]), 1.5f); // a quarter of level 0's span
    // Level 1 was given no transition width, so its fade word stays 0 even in cross-fade mode.
    EXPECT_EQ(record.fades[1], 0u);
    const uint32_t group = uint32_t(index);
    EXPECT_EQ(Membership(*m_Renderers[0]), std::make_pair(group, 1u));
    EXPECT_EQ(Membership(*m_Renderers[1]), std::make_pair(group, 2u));
    EXPECT_EQ(Membership(*m_Renderers[2]), std::make_pair(group, 3u));
    EXPECT_EQ(Membership(*m_Renderers[3]), std::make_pair(0u, 0u));
    EXPECT_TRUE(m_Capture.entries.empty());
}

// A camera sees a level while the group's size over the height the screen
// spans at the group's distance is above the level's height.
TEST_F(LODGroupTest, ACameraShowsTheLevelOfTheGroupsHeightOnScreen)
{
    m_Group->SetLevels(TwoLevels(), 1.0f, LODGroup::kFadeNone);
    const int32_t index = m_Group->GetGroupIndex();
    ASSERT_GT(index, 0);
    const struct
    {
        // The group's world size is 1 * 2 = 2. At distance 3 the screen spans 3.46, and 2 / 3.46 =
        // 0.58 is above 0.5: level 0. At 4 the share is 0.43, so level 1. At 17 it is 0.102, just
        // above 0.1, and at 18 it is 0.096, so nothing shows.
        float distance; // from the group, at 60 degrees: the screen spans 1.1547 x distance
        uint8_t mask;
    } cases[] = {{3.0f, 1}, {4.0f, 2}, {17.0f, 2}, {18.0f, 0}};
    int32_t camera = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const CameraLODParameters parameters{false, 60.0f, 5.0f, Vector3f(0.0f, 0.0f, 10.0f - c.distance)};
        // A camera of its own each time: one camera is evaluated once a millisecond at most.
        const LODSelection selection = GetLODGroupManager()->ComputeForCamera(++camera, parameters, 0.0f);
        ASSERT_GT(selection.groupCount, index);
        EXPECT_EQ(selection.masks[index], c.mask);
    }
}

TEST_F(LODGroupTest, TheGroupFollowsItsTransformAndLeavesWithItsGameObject)
{
    m_Group->SetLevels(TwoLevels(), 1.0f, LODGroup::kFadeAnimated);
    const int32_t index = m_Group->GetGroupIndex();
    ASSERT_GT(index, 0);
    // In animated mode the fade word is the constant, not the width of 0.25 that level 0 carries.
    EXPECT_EQ(GetLODGroupManager()->GetGroup(index).fades[0], LODGroupRecord::kAnimatedFade);
    // Moving the transform alone must update the record; the test doesn't set the levels again.
    m_Group->GetGameObject()->GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(GetLODGroupManager()->GetGroup(index).referencePoint, Vector3f(5.0f, 0.0f, 0.0f));

    // Taken while the group is active, so that the count after reactivation shows whether a
    // further record was added.
    const int32_t groups = GetLODGroupManager()->GetGroupCount();
    m_Group->GetGameObject()->SetActive(false);
    // Deactivation resets the component's index and empties the record, but the record keeps its
    // place in the manager. The old index therefore stays valid for the check below.
    EXPECT_EQ(m_Group->GetGroupIndex(), 0);
    EXPECT_EQ(GetLODGroupManager()->GetGroup(index).levelCount, 0) << "a record left behind would be drawn";
    for (MeshRenderer* renderer : m_Renderers)
        EXPECT_EQ(Membership(*renderer), std::make_pair(0u, 0u));
    // Back again it takes the record it gave up rather than a new one.
    m_Group->GetGameObject()->SetActive(true);
    EXPECT_EQ(m_Group->GetGroupIndex(), index);
    EXPECT_EQ(GetLODGroupManager()->GetGroupCount(), groups);
    EXPECT_EQ(Membership(*m_Renderers[2]), std::make_pair(uint32_t(index), 3u));
}

TEST_F(LODGroupTest, LevelsTheManagerCannotTakeAreLoggedOnceAndLeaveTheGroupOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // Also the middle part of the expected message, so the text has to match the logged reason
        // exactly.
        const char* what;
        // Heights must fall strictly and stay above 0 and at most 1: an equal pair, a final 0 and
        // a NaN are all refused. The first row has nine heights, one more than a group can hold.
        std::vector<float> heights;
        float size;
        int32_t fadeMode;
        float width;
    } cases[] = {
        {"more than 8 levels", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}, 1.0f, 0, 0.0f},
        {"level heights that do not fall from 1 towards 0", {0.2f, 0.5f}, 1.0f, 0, 0.0f},
        {"level heights that do not fall from 1 towards 0", {0.5f, 0.5f}, 1.0f, 0, 0.0f},
        {"level heights that do not fall from 1 towards 0", {0.5f, 0.0f}, 1.0f, 0, 0.0f},
        {"level heights that do not fall from 1 towards 0", {1.5f}, 1.0f, 0, 0.0f},
        {"level heights that do not fall from 1 towards 0", {nan}, 1.0f, 0, 0.0f},
        {"a size that is not a positive number", {0.5f}, nan, 0, 0.0f},
        {"a size that is not a positive number", {0.5f}, 0.0f, 0, 0.0f},
        {"a fade width outside 0 to 1", {0.5f}, 1.0f, 1, 2.0f},
        {"an unknown fade mode", {0.5f}, 1.0f, 7, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<LODLevel> levels(kMemRenderer);
        for (float height : c.heights)
            levels.push_back(Level(height, {m_Renderers[0]}, c.width));
        m_Group->SetLevels(levels, c.size, c.fadeMode);
        EXPECT_EQ(m_Group->GetGroupIndex(), 0);
        EXPECT_EQ(Membership(*m_Renderers[0]), std::make_pair(0u, 0u));
        // Drops whatever was logged before this point, so the count below covers the load step
        // alone.
        m_Capture.entries.clear();
        // Loading checks the stored levels again. It must report the reason exactly once and still
        // leave the component without a group.
        m_Group->AfterLoad(0);
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_EQ(m_Capture.entries[0].message,
                  std::string("LOD group \"Group\" has ") + c.what + ": it is left out");
        EXPECT_EQ(m_Group->GetGroupIndex(), 0);
    }
}
} // namespace
