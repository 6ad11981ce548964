/*
 * Checks how a two-finger gesture zooms and pans an orthographic camera, and how a tween's end
 * point tracks another object's x. The fixture builds the camera, its background and the pinch
 * component, then runs one frame so that the start view is measured. The camera tests feed made-up
 * touches straight into ApplyTouches and read back the camera's size and position. Zoom and pan
 * state carries over from call to call, so the order of moves within a test matters. The last test
 * drives its component through frames instead.
 */
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/Game/PinchZoomCamera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Touch;
using OrvelEngine::TouchPhase;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

// The main scene's camera at its portrait size: orthographic, size 5.8, at (0, 0, -10), over a background
// at z 0. Half-widths at aspect 750/1334 are 3.2609 at size 5.8 and 2.3388 at 4.16.
class PinchCamera : public TweenFixture
{
protected:
    static void SetUpTestSuite()
    {
        TweenFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
    }
    void SetUp() override
    {
        TweenFixture::SetUp();
        // The aspect 750/1334 gives the expected half-width, 5.8 * 750 / 1334 = 3.2609, so the
        // screen is sized before Start measures the view.
        SetScreen(750, 1334);
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName});
        EnableScriptComponents();
        Ref<OrvelEngine::GameObject> holder = Object("Camera");
        holder->set_tag(calvex::String::FromUtf8("MainCamera"));
        camera = holder->AddComponent<OrvelEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(5.8f);
        holder->get_transform()->set_position(Vector3{0.0f, 0.0f, -10.0f});
        Ref<OrvelEngine::GameObject> background = Object("Background");
        pinch = holder->AddComponent<TouchGame::PinchZoomCamera>();
        pinch->background = background->get_transform();
        // Start reads the background's depth and the view corners, so the camera's size and
        // position and the background have to be set before this frame runs.
        Frame(0.02); // Start
    }
    void TearDown() override
    {
        DestroyPersistentGameObjects();
        TweenFixture::TearDown();
    }

    static Touch Finger(int32_t id, Vector2 position, Vector2 delta, TouchPhase phase = TouchPhase::Moved)
    {
        // Value-initialized, so the fields not set below are zero.
        Touch touch{};
        touch.m_FingerId = id;
        touch.m_Position = position;
        touch.m_PositionDelta = delta;
        touch.m_Phase = static_cast<int32_t>(phase);
        return touch;
    }
    // Both fingers moved by their deltas since the last frame.
    void Move(Vector2& a, Vector2 deltaA, Vector2& b, Vector2 deltaB)
    {
        // The positions are updated in the caller's variables, so repeated calls continue one
        // gesture and each touch carries the position its delta led to.
        a = Vector2{a.x + deltaA.x, a.y + deltaA.y};
        b = Vector2{b.x + deltaB.x, b.y + deltaB.y};
        pinch->ApplyTouches(2, Finger(0, a, deltaA), Finger(1, b, deltaB));
    }
    Vector3 Position() { return camera->get_transform()->get_position(); }
    float Size() { return camera->get_orthographicSize(); }
    void ZoomInFully()
    {
        // Its own fingers, so a test's a and b stay where they were. The gap widens by 4 points a
        // frame, which takes 5.8 to the smallest size, 4.16, in five frames; the sixth holds it
        // there.
        Vector2 a{250, 1060}, b{500, 1060};
        for (int i = 0; i < 6; ++i)
            Move(a, {-2, 0}, b, {2, 0});
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_FLOAT_EQ(Size(), 4.16f);
    }

    Ref<OrvelEngine::Camera> camera;
    Ref<TouchGame::PinchZoomCamera> pinch;
};

TEST_F(PinchCamera, StartMeasuresTheViewAtTheBackgroundsDepth)
{
    EXPECT_EQ(pinch->depth, 0.0f) << "the background's z";
    EXPECT_NEAR(pinch->startBottomLeft.x, -3.2609f, 1e-3f);
    EXPECT_NEAR(pinch->startTopRight.x, 3.2609f, 1e-3f);
    EXPECT_NEAR(pinch->startBottomLeft.y, -5.8f, 1e-3f);
    EXPECT_NEAR(pinch->startTopLeft.y, 5.8f, 1e-3f);
    EXPECT_NEAR(pinch->startBottomRight.x, 3.2609f, 1e-3f);
}

TEST_F(PinchCamera, APinchAddsItsChangeToTheSizeWithinTheRangeAndKeepsIt)
{
    Vector2 a{250, 1060}, b{500, 1060};
    // Apart by 2 points each a frame: 4 points a frame, c = -0.4.
    std::vector<float> sizes;
    for (int i = 0; i < 6; ++i)
    {
        Move(a, {-2, 0}, b, {2, 0});
        sizes.push_back(Size());
        EXPECT_EQ(pinch->zoomValue, Size());
    }
    // Each frame takes off 0.4 until the fifth, where 4.2 - 0.4 = 3.8 falls below the range and
    // becomes 4.16.
    const std::vector<float> expected = {5.4f, 5.0f, 4.6f, 4.2f, 4.16f, 4.16f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(sizes[i], expected[i], 1e-4f) << i;
    // Against each other on one axis and the same way on the other still pinches (c = +1 a frame); the
    // largest size holds.
    for (int i = 0; i < 10; ++i)
        Move(a, {5, 3}, b, {-5, 3});
    // The fingers close by 10 points a frame, so the size goes from 4.16 to 5.16, then 6.16 is
    // held to 5.8 for the remaining frames.
    EXPECT_FLOAT_EQ(Size(), 5.8f);
    EXPECT_EQ(Position().y, 0.0f) << "a pinch never pans";
}

TEST_F(PinchCamera, TouchesThatAreNotTwoMovingFingersChangeNothing)
{
    // Spreading fingers would shrink the view from 5.8 to 5.4 if accepted, so a wrongly handled
    // case shows in the size.
    const Touch moving = Finger(0, {250, 1060}, {-2, 0});
    struct Case
    {
        const char* name;
        int32_t count;
        Touch a, b;
    };
    const Case cases[] = {
        {"one finger", 1, moving, Finger(1, {500, 1060}, {2, 0})},
        {"three fingers", 3, moving, Finger(1, {500, 1060}, {2, 0})},
        {"a stationary finger", 2, moving, Finger(1, {500, 1060}, {2, 0}, TouchPhase::Stationary)},
        {"a beginning finger", 2, Finger(0, {250, 1060}, {-2, 0}, TouchPhase::Began),
         Finger(1, {500, 1060}, {2, 0})},
        {"no movement on one axis", 2, Finger(0, {250, 1060}, {5, 0}), Finger(1, {500, 1060}, {5, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pinch->ApplyTouches(c.count, c.a, c.b);
        EXPECT_FLOAT_EQ(Size(), 5.8f);
        EXPECT_EQ(Position().x, 0.0f);
        EXPECT_EQ(Position().y, 0.0f);
    }
}

TEST_F(PinchCamera, ADragPansOnlyInsideTheStartViewAndStopsAtItsEdgesUntilAReset)
{
    Vector2 a{250, 1060}, b{500, 1060};
    Move(a, {5, 5}, b, {5, 5});
    EXPECT_EQ(Position().x, 0.0f) << "in the start view nothing pans";
    EXPECT_EQ(Position().y, 0.0f);

    ZoomInFully();
    for (int i = 0; i < 4; ++i)
        Move(a, {5, 5}, b, {5, 5});
    // Each frame's 5 points move the camera 0.1 the opposite way, so four frames give -0.4 on both
    // axes.
    EXPECT_NEAR(Position().x, -0.4f, 1e-5f) << "finger A's movement against the pan speed";
    EXPECT_NEAR(Position().y, -0.4f, 1e-5f);
    EXPECT_EQ(Position().z, -10.0f);
    // Far on: each axis stops once its edge reached the start edge (at most one step past it).
    for (int i = 0; i < 40; ++i)
        Move(a, {5, 5}, b, {5, 5});
    // The limits are the differences between the start and zoomed half-extents: 3.2609 - 2.3388 =
    // 0.9221 across and 5.8 - 4.16 = 1.64 up. In steps of 0.1, x stops near -1.0 and y near -1.7,
    // which is why the lower bounds allow one extra step.
    EXPECT_LE(Position().x, -0.9221f);
    EXPECT_GT(Position().x, -1.0222f);
    EXPECT_LE(Position().y, -1.64f);
    EXPECT_GT(Position().y, -1.7401f);
    const Vector3 stopped = Position();
    Move(a, {5, 5}, b, {5, 5});
    EXPECT_EQ(Position().x, stopped.x);
    // Past the start edge the axis stays stopped, the other way too, until a zoom brings it inside.
    Move(a, {-5, -5}, b, {-5, -5});
    EXPECT_EQ(Position().x, stopped.x);
    EXPECT_EQ(Position().y, stopped.y);

    // The reset restores both position and size, leaving the camera's z at -10.
    pinch->ResetView();
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(Position().z, -10.0f);
    EXPECT_FLOAT_EQ(Size(), 5.8f);
    // The same drag that was refused at the edge is refused here because the view fills the start
    // view again.
    Move(a, {-5, -5}, b, {-5, -5});
    EXPECT_EQ(Position().x, 0.0f) << "the start view again";
}

TEST_F(PinchCamera, TheFollowerKeepsTheTweensEndAtTheSourcesXWhateverItsYAndZ)
{
    Ref<OrvelEngine::GameObject> arrow = Object("Arrow");
    Ref<WidgetKit::TweenPosition> tween = AddKit<WidgetKit::TweenPosition>(arrow, "TweenPosition");
    Ref<OrvelEngine::GameObject> target = Object("Target");
    Ref<TouchGame::TweenTargetFollower> follower = arrow->AddComponent<TouchGame::TweenTargetFollower>();
    follower->tween = tween;
    follower->source = target->get_transform();
    // The end's x is the source's x plus 135, so 30 gives 165 and -200 gives -65. The differing y
    // and z values show that they don't leak into the fixed -576 and 0.
    for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{30, 77, 5}, Vector3{-200, -1, -9}})
    {
        target->get_transform()->set_localPosition(at);
        // The follower writes the tween's end during a frame, so one has to run after each move of
        // the source.
        Frame(0.02);
        EXPECT_EQ(tween->to.x, at.x + 135.0f);
        EXPECT_EQ(tween->to.y, -576.0f);
        EXPECT_EQ(tween->to.z, 0.0f);
    }
}
} // namespace
