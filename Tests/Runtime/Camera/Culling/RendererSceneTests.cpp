/*
 * Checks the scene that keeps renderers in dense parallel arrays of nodes, bounds, transforms and
 * visibility, indexed by a handle stored in each renderer. Removal fills the hole with the last
 * node, so handles held by the moved renderer, the dirty list and the pending-removal list all
 * have to follow it. While culling is in progress or visibility handlers run, removals are queued
 * instead, and the slots stay put until the queue is applied. Visibility is tracked by frame:
 * NotifyBecameInvisible opens a frame, then each camera reports what it sees.
 */
#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Lighting/SceneCullingTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
AABB BoxAt(float x)
{
    return AABB{{x, 0, 0}, {1, 1, 1}};
}

// A scene with n renderers at x = 0, 10, 20, ...
class RendererSceneTest : public LogTest
{
protected:
    // Expects an empty scene, since handles are handed out from 0 in order and renderer i must get
    // handle i.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            renderers.push_back(std::make_unique<TestRenderer>(BoxAt(10.0f * i)));
            EXPECT_EQ(renderers.back()->Register(scene), i);
        }
    }
    // One camera seeing the given nodes of the dynamic part.
    void See(std::vector<int32_t> visible)
    {
        CameraCullingOutput output;
        // The list points into the by-value parameter, so it is valid only until this function
        // returns.
        output.visible[kDynamicRenderers] =
            IndexList{visible.data(), int32_t(visible.size()), int32_t(visible.size())};
        scene.NotifyBecameVisible(output);
    }
    float CentreOf(int32_t handle) const { return scene.GetBounds()[handle].m_Center.x; }
    // Where the scene's copy of the node's matrix puts it.
    float MatrixXOf(int32_t handle) const
    {
        return scene.GetTransforms()[handle].worldMatrix.GetPosition().x;
    }

    // Declared before the renderers so that it outlives them: a renderer destroyed while
    // registered still has to take its node out of the scene.
    RendererScene scene;
    std::vector<std::unique_ptr<TestRenderer>> renderers; // destroyed before the scene
};

TEST_F(RendererSceneTest, SwapRemovalKeepsHandlesBoundsAndDirtyStateWithTheMovedNode)
{
    Fill(4);
    See({1, 3});
    // The scene is told separately from the renderer: SetDirty queues the handle, and the new
    // bounds are fetched only by UpdateDirtyBounds. The removal comes in between, while node 3
    // still shows x = 30.
    scene.SetDirty(3);
    renderers[3]->SetBounds(BoxAt(99));

    EXPECT_EQ(scene.RemoveRenderer(1), renderers[1].get());
    EXPECT_EQ(renderers[1]->GetSceneHandle(), -1);
    ASSERT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetNode(1).renderer, renderers[3].get());
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);
    EXPECT_EQ(CentreOf(1), 30.0f) << "the moved node's bounds wait for their refresh";
    EXPECT_EQ(MatrixXOf(1), 30.0f) << "its matrix moved with it";
    EXPECT_EQ(scene.GetVisibility()[1], kVisibleThisFrame) << "a non-zero byte becomes 1";
    EXPECT_TRUE(scene.GetNode(1).boundsDirty);
    // The dirty list was filled with handle 3, which is now past the end of the three nodes. The
    // refresh reaches the moved node only because its new handle, 1, was listed too.
    scene.UpdateDirtyBounds();
    EXPECT_EQ(CentreOf(1), 99.0f) << "the hole's handle joined the dirty list";
    EXPECT_EQ(MatrixXOf(1), 99.0f);
    EXPECT_FALSE(scene.GetNode(1).boundsDirty);

    // The last node goes without moving anything.
    EXPECT_EQ(scene.RemoveRenderer(2), renderers[2].get());
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(renderers[0]->GetSceneHandle(), 0);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);

    // Two nodes remain, so 2 is the first handle past the end. Each bad handle logs one error and
    // changes nothing.
    for (const int32_t bad : {-1, 2, 100})
        EXPECT_EQ(scene.RemoveRenderer(bad), nullptr);
    ASSERT_EQ(m_Capture.entries.size(), 3u);
    EXPECT_EQ(m_Capture.entries[0].message, "Invalid SceneHandle");
    EXPECT_EQ(m_Capture.entries[0].type, kLogTypeError);
}

TEST_F(RendererSceneTest, BoundsThatAreNotFiniteAreCulledAndWarnedAboutOnceUntilFiniteAgain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const auto warnings = [this]
    {
        int count = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            count += entry.type == kLogTypeWarning &&
                     entry.message.find("bounds that are not finite") != std::string::npos;
        return count;
    };
    // Runs the whole path for one node: change the renderer, mark its handle, then refresh, which
    // is where the finite check gives its warning.
    const auto move = [this](int32_t handle, const AABB& bounds)
    {
        renderers[size_t(handle)]->SetBounds(bounds);
        scene.SetDirty(handle);
        scene.UpdateDirtyBounds();
    };
    Fill(3);
    move(1, AABB{{nan, 0, 0}, {1, 1, 1}});
    move(2, AABB{{20, 0, 0}, {infinity, 1, 1}});
    EXPECT_EQ(warnings(), 2);
    // The centre's x is still NaN, so although the box has changed the node stays in its already
    // warned state.
    move(1, AABB{{nan, 5, 0}, {1, 1, 1}});
    EXPECT_EQ(warnings(), 2) << "said once";

    // Without culling planes every finite box passes.
    CullingParameters parameters;
    parameters.renderers[kDynamicRenderers] = scene.GetDynamicCullData();
    // Nodes 1 and 2 are left out for their bounds alone, as no plane could reject them.
    EXPECT_EQ(SceneCullList(parameters, kDynamicRenderers), std::vector<int32_t>{0});

    // A finite box clears the warned state silently, which lets the next bad box, this time with a
    // NaN extent, warn again.
    move(1, BoxAt(10));
    EXPECT_EQ(warnings(), 2);
    move(1, AABB{{0, 0, 0}, {1, nan, 1}});
    EXPECT_EQ(warnings(), 3) << "non-finite again after finite bounds";
}

TEST_F(RendererSceneTest, RemovalWhileLockedWaitsAndAdditionsAreRefused)
{
    Fill(3);
    scene.SetCullingInProgress(true);
    TestRenderer late;
    // A refused renderer keeps handle -1, so it does not believe itself registered.
    EXPECT_EQ(scene.AddRenderer(late), -1);
    EXPECT_EQ(late.GetSceneHandle(), -1);
    EXPECT_EQ(scene.RemoveRenderer(0), renderers[0].get()) << "the removed renderer is answered";
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_TRUE(scene.GetNode(0).removalPending);
    EXPECT_EQ(scene.GetNode(0).renderer, nullptr) << "the node no longer reaches the renderer";
    EXPECT_EQ(scene.RemoveRenderer(0), nullptr) << "queued once";
    scene.SetCullingInProgress(false);

    // Applying the queue does the usual swap: slot 0 is freed and the last node, renderer 2, moves
    // into it.
    scene.ApplyPendingRemovals();
    ASSERT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(scene.GetNode(0).renderer, renderers[2].get());
    EXPECT_EQ(renderers[2]->GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0u);
}

TEST_F(RendererSceneTest, PendingHandlesFollowNodesMovedByLaterRemovals)
{
    Fill(4);
    scene.SetCullingInProgress(true);
    scene.RemoveRenderer(3); // the last node, queued
    scene.SetCullingInProgress(false);
    // Between cameras, unlocked: removing node 1 moves the queued node 3 into slot 1.
    scene.RemoveRenderer(1);
    // The queue recorded handle 3, but that node now sits in slot 1. Unless the queued handle is
    // rewritten to 1, the apply below would miss it and leave a node without a renderer.
    ASSERT_EQ(scene.GetNodeCount(), 3);
    EXPECT_TRUE(scene.GetNode(1).removalPending);
    scene.ApplyPendingRemovals();
    ASSERT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(scene.GetNode(0).renderer, renderers[0].get());
    EXPECT_EQ(scene.GetNode(1).renderer, renderers[2].get());
    EXPECT_EQ(renderers[2]->GetSceneHandle(), 1);
    for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_FALSE(scene.GetNode(i).removalPending);
}

TEST_F(RendererSceneTest, DirtyEntriesPastTheEndAreSkipped)
{
    Fill(3);
    scene.SetDirty(2);
    scene.SetDirty(2); // once
    renderers[2]->SetBounds(BoxAt(77));
    scene.RemoveRenderer(2);
    scene.SetDirty(0);
    renderers[0]->SetBounds(BoxAt(-5));
    // The list still names handle 2 while only nodes 0 and 1 exist. That entry must be passed
    // over, and handle 0 after it still refreshed.
    scene.UpdateDirtyBounds();
    EXPECT_EQ(CentreOf(0), -5.0f);
    EXPECT_EQ(scene.GetNodeCount(), 2);
}

TEST_F(RendererSceneTest, VisibilityNotificationsOncePerChange)
{
    Fill(3);
    struct Frame
    {
        std::vector<std::vector<int32_t>> cameras; // what each camera sees
    };
    const Frame frames[] = {
        {{{0, 1}, {1}}}, // node 1 seen by both cameras
        {{{0}, {0, 1}}}, {{{}, {}}}, {{{2}}}, {{{}}},
    };
    for (const Frame& frame : frames)
    {
        // Compares against the frame before, so a node is reported hidden one frame late: 0 and 1
        // are last seen in the second frame, unseen in the third, and told at the start of the
        // fourth.
        scene.NotifyBecameInvisible();
        for (const auto& seen : frame.cameras)
            See(seen);
    }
    // Node 2 was seen in the fourth frame and not in the fifth, so it takes this extra call to
    // tell it.
    scene.NotifyBecameInvisible();
    const int visible[3] = {1, 1, 1}, invisible[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(renderers[i]->becameVisible, visible[i]) << i;
        EXPECT_EQ(renderers[i]->becameInvisible, invisible[i]) << i;
    }
    EXPECT_FALSE(renderers[0]->IsVisible());
}

// Renderers destroyed by became-visible and became-invisible handlers, with
// two cameras culling: the queued nodes drop their renderers, so nothing
// reads freed memory (run under ASan in CI).
TEST_F(RendererSceneTest, RenderersDestroyedByTheirHandlersAreNeverReadAgain)
{
    Fill(5);
    renderers[1]->onBecameVisible = [&](TestRenderer&) { renderers[1].reset(); };
    // Renderer 4 is in the same visible list, so the walk has to cope with an entry whose renderer
    // vanished after the list was made.
    renderers[2]->onBecameVisible = [&](TestRenderer&) { renderers[4].reset(); }; // a later one
    renderers[3]->onBecameInvisible = [&](TestRenderer&) { renderers[3].reset(); };

    scene.NotifyBecameInvisible();
    See({0, 1, 2, 3, 4});
    EXPECT_EQ(scene.GetNodeCount(), 5) << "queued until applied";
    EXPECT_EQ(scene.GetNode(4).renderer, nullptr);
    // This camera's list still uses the old handles, which is why the removals must wait. Nodes 1
    // and 4 are still there but have no renderer to notify.
    See({0, 1, 2, 3, 4}); // the second camera
    scene.ApplyPendingRemovals();
    // Nodes 1 and 4 are gone, and renderer 3 has moved from slot 3 to slot 1.
    EXPECT_EQ(scene.GetNodeCount(), 3);

    scene.NotifyBecameInvisible();
    See({}); // renderer 3 (now at its own or a moved slot) is hidden next frame
    scene.NotifyBecameInvisible();
    EXPECT_EQ(renderers[3], nullptr);
    // No ApplyPendingRemovals call is needed here: the removal made by the handler has taken
    // effect by the time NotifyBecameInvisible returns.
    ASSERT_EQ(scene.GetNodeCount(), 2);
    for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_EQ(scene.GetNode(i).renderer->GetSceneHandle(), i);
    // Two cameras saw it in the same frame, but it was told once.
    EXPECT_EQ(renderers[0]->becameVisible, 1);
}
} // namespace
