/*
 * Checks how a root turns the screen size into an active height, and that height into the scale of
 * its transform. The scaling style and its flags pick the height, and the scale is two divided by
 * it, refreshed each frame. Further cases cover a camera below the root, snapping to pixels, the
 * lookup of the nearest root, and broadcasts, which go through a process-wide list of enabled
 * roots.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPixelCamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UIRoot;
using Scaling = UIRoot::Scaling;

class UIRootScaling : public KitSceneFixture
{
protected:
    // Awake is called directly, so a root can be asked for its heights before any frame has run.
    Ref<UIRoot> Root(const char* name = "Root")
    {
        Ref<UIRoot> root = AddKit<UIRoot>(Object(name), "UIRoot");
        root->Awake();
        return root;
    }
    float Scale(const Ref<UIRoot>& root) { return root->get_transform()->get_localScale().x; }
};

// PixelPerfect keeps the screen's height within 320 and 1536. The portrait flag then multiplies it
// by height over width, 1136 x 1.775 = 2016, past the upper limit, while the adjustment leaves out
// that step and the DPI step and stays 1.
TEST_F(UIRootScaling, ActiveHeightsAndPixelAdjustmentsFollowTheStyleAndTheScreen)
{
    // The design here is 1280 by 720. Matching the height gives 720, and matching the width gives
    // 1280 over the screen's aspect. With both flags the larger of the two is taken, with neither
    // the smaller: from 720 and 960 on a 4:3 screen, from 720 and 360 at 2560 x 720.
    struct Case
    {
        Scaling style;
        int32_t width, height;
        float dpi;
        bool matchWidth, matchHeight, shrinkInPortrait, scaleByDpi;
        int32_t activeHeight;
        float adjustment;
    } cases[] = {
        {Scaling::PixelPerfect, 1136, 640, 0, false, true, false, false, 640, 1.0f},
        {Scaling::PixelPerfect, 640, 1136, 0, false, true, false, false, 1136, 1.0f},
        {Scaling::PixelPerfect, 640, 1136, 0, false, true, true, false, 2016, 1.0f},
        {Scaling::PixelPerfect, 1536, 2048, 0, false, true, false, false, 1536, 0.75f},
        {Scaling::PixelPerfect, 400, 300, 0, false, true, false, false, 320, 320.0f / 300.0f},
        // 640 x 96 / 326 = 188.5 rounds to 188, already even.
        {Scaling::PixelPerfect, 1136, 640, 326, false, true, false, true, 188, 1.0f},
        {Scaling::DesignSize, 1024, 768, 0, false, true, false, false, 720, 720.0f / 768.0f},
        // 4:3 against 16:9 with both flags: the width must fit, 1280 / 1.333 = 960.
        {Scaling::DesignSize, 1024, 768, 0, true, true, false, false, 960, 960.0f / 768.0f},
        {Scaling::DesignSize, 1024, 768, 0, false, false, false, false, 720, 720.0f / 768.0f},
        {Scaling::DesignSize, 1024, 768, 0, true, false, false, false, 960, 960.0f / 768.0f},
        {Scaling::DesignSizeOnMobile, 1024, 768, 0, true, true, false, false, 960, 960.0f / 768.0f},
        // Neither flag on a screen wider than the design: the design width fills it.
        {Scaling::DesignSize, 2560, 720, 0, false, false, false, false, 360, 0.5f},
    };
    Ref<UIRoot> root = Root();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.style) << " " << c.width << "x" << c.height);
        SetScreen(c.width, c.height, c.dpi);
        root->scalingStyle = c.style;
        root->matchWidth = c.matchWidth;
        root->matchHeight = c.matchHeight;
        root->shrinkInPortrait = c.shrinkInPortrait;
        root->scaleByDpi = c.scaleByDpi;
        EXPECT_EQ(root->GetActiveHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->GetScreenPixelAdjustment(), c.adjustment);
    }
    // A screen height that rounds to -1 is not a screen: no adjustment.
    SetScreen(100, -1);
    root->scalingStyle = Scaling::PixelPerfect;
    EXPECT_FLOAT_EQ(root->GetScreenPixelAdjustment(), 1.0f);
    // -1 counts as 2 and the active height is at least 320, so the result is 320 / 2 = 160.
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(-1), 160.0f) << "heights below 2 count as 2";
}

TEST_F(UIRootScaling, TheScaleFillsTwoUnitsAtStartAndFollowsTheScreenEachFrame)
{
    SetScreen(1136, 640);
    Ref<UIRoot> root = Root();
    RunFrame();
    // The active height of 640 is scaled to two units: 2 / 640 = 0.003125.
    EXPECT_FLOAT_EQ(Scale(root), 2.0f / 640.0f);
    SetScreen(640, 1136);
    RunFrame();
    EXPECT_FLOAT_EQ(Scale(root), 2.0f / 1136.0f);
    const Vector3 scale = root->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_EQ(scale.y, scale.z);
}

TEST_F(UIRootScaling, APixelCameraBelowTheRootIsDisabledAndItsCameraSizedInsteadOfTheScale)
{
    Ref<UIRoot> root = Root();
    Ref<OrvelEngine::GameObject> cameraObject = Object("Camera", root->get_gameObject());
    Ref<OrvelEngine::Camera> camera = cameraObject->AddComponent<OrvelEngine::Camera>();
    Ref<WidgetKit::UIPixelCamera> pixelCamera =
        AddKit<WidgetKit::UIPixelCamera>(cameraObject, "UIPixelCamera");
    RunFrame();
    EXPECT_FALSE(pixelCamera->get_enabled());
    // A size of 1 shows a view two units high, which is the height the root scales its layout to,
    // so the two keep fitting when the screen changes.
    EXPECT_EQ(camera->get_orthographicSize(), 1.0f);
    EXPECT_EQ(LogsContaining(WidgetKit::kPixelCameraUnderRootWarning).size(), 1u);
    EXPECT_EQ(Scale(root), 2.0f / 640.0f) << "the next frame's update scales it";
}

TEST_F(UIRootScaling, SnappingToPixelsRoundsTheHierarchyButNotTheRootsScale)
{
    Ref<UIRoot> root = Root();
    RunFrame();
    Ref<OrvelEngine::GameObject> child = Object("Child", root->get_gameObject());
    child->get_transform()->set_localPosition(Vector3{1.4f, 2.5f, -0.6f});
    child->get_transform()->set_localScale(Vector3{1.2f, 0.9f, 1.0f});
    WidgetKit::WidgetTools::SnapToPixels(root->get_transform());
    // Rounded like the child's, the root's 0.003125 would become 0 and flatten everything below
    // it.
    EXPECT_EQ(Scale(root), 2.0f / 640.0f);
    const Vector3 position = child->get_transform()->get_localPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f) << "halves to even";
    EXPECT_EQ(position.z, -1.0f);
    EXPECT_EQ(child->get_transform()->get_localScale().x, 1.0f);
}

TEST_F(UIRootScaling, TheNearestRootAboveAnObjectGivesItsAdjustment)
{
    SetScreen(1536, 2048);
    Ref<UIRoot> root = Root();
    Ref<OrvelEngine::GameObject> child = Object("Child", root->get_gameObject());
    Ref<OrvelEngine::GameObject> grandchild = Object("Grandchild", child);
    // The root is two levels up, and its height is held at 1536, so the result is 1536 / 2048 =
    // 0.75. Without a root or an object the answer is 1.
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustmentOf(grandchild), 0.75f);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustmentOf(Object("Alone")), 1.0f);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustmentOf(Ref<OrvelEngine::GameObject>()), 1.0f);
}

TEST_F(UIRootScaling, BroadcastsReachEveryEnabledRootsHierarchyAndNeedTheirArgument)
{
    // Roots of earlier tests in the process stay listed as destroyed objects.
    const int32_t earlier = UIRoot::RootCount();
    Ref<UIRoot> root = Root();
    RunFrame();
    ASSERT_EQ(UIRoot::RootCount(), earlier + 1);
    Ref<OrvelEngine::GameObject> target = Object("Target", root->get_gameObject());
    // The receiver is added to the native object behind the scripting one; calls to it are
    // recorded as object name, method and argument.
    AddScript(*static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(target.Get())),
              MakeScript("Receiver", "Game"));
    // Taking the calls empties the record, so a later check sees only the calls made since the
    // last one.
    TakeCalls();

    UIRoot::Broadcast(calvex::NewString(std::string_view("Ping")));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Target:Ping"});
    UIRoot::Broadcast(calvex::NewString(std::string_view("Take")),
                      Ref<calvex::MObject>(calvex::Boxed<float>::New(2.5f).Get()));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Target:Take 2.500000"});
    // Passing a null argument is not the same as passing none: the broadcast is dropped and
    // logged, and the receiver gets nothing.
    UIRoot::Broadcast(calvex::NewString(std::string_view("Take")), Ref<calvex::MObject>());
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(LogsContaining(WidgetKit::kBroadcastWithoutArgument).size(), 1u);

    root->set_enabled(false);
    EXPECT_EQ(UIRoot::RootCount(), earlier);
    UIRoot::Broadcast(calvex::NewString(std::string_view("Ping")));
    EXPECT_TRUE(TakeCalls().empty()) << "a disabled root is not listed";
}
} // namespace
