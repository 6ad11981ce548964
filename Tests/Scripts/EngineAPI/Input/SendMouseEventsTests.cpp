#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/Input/MouseMessages.h"
#include "Scripts/EngineAPI/Input/SendMouseEvents.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::SendMouseEvents;
namespace M = OrvelEngine::MouseMessages;
using Calls = std::vector<std::string>;

// A 200 x 100 screen.
class TestScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 200; }
    int32_t GetHeight() const override { return 100; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// The 3D physics module as seen by camera rays: a ray to the left half of
// the screen meets `left`, to the right half `right`, each only when its
// layer is in the cast's mask. Every cast is recorded.
class SplitScreenRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, uint32_t layerMask, int32_t, RaycastHit* hit, float maxDistance) override
    {
        // Recorded before the target and mask are looked at, so an empty list means that no ray
        // was cast at all, not that a ray missed.
        distances.push_back(maxDistance);
        // A direction with x of exactly 0 counts as the right half.
        Orvel::GameObject* target = ray.direction.x < 0.0f ? left : right;
        // The mask has one bit per layer: an object on layer 3 is met only if bit 3, value 8, is
        // set.
        if (target == nullptr || (layerMask & (1u << target->GetLayer())) == 0)
            return false;
        // The game object itself is stored in place of a collider, and GetHitGameObject casts it
        // straight back. The two methods have to agree on this.
        hit->collider = target;
        return true;
    }
    Orvel::GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        return static_cast<Orvel::GameObject*>(hit.collider);
    }
    // Plain pointers that are not owned here. A test that destroys a target must also clear the
    // pointer, or the next ray would read a dead object.
    Orvel::GameObject* left = nullptr;
    Orvel::GameObject* right = nullptr;
    std::vector<float> distances;
};

// The middle of the screen is x = 100, so 50 sends the ray to the left and 150 to the right for a
// camera that looks along +z.
constexpr float kLeftX = 50.0f;
constexpr float kRightX = 150.0f;
constexpr float kMiddleY = 50.0f;

class MouseDispatch : public ScriptFixture
{
protected:
    // The hooks have to be installed before CreateScreenManager, or the screen would not be the
    // 200 x 100 one. The input manager must be in its slot before the closing Frame, which uses
    // it.
    void SetUp() override
    {
        m_PreviousHooks = GetPlayerPlatformHooks();
        m_Hooks.makeScreenManager = []() -> ScreenManager* { return new TestScreen(); };
        SetPlayerPlatformHooks(&m_Hooks);
        ScriptFixture::SetUp();
        CreateScreenManager();
        m_Input = static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
        GetManagerTable().SetManager(kInputManagerSlot, m_Input);
        SetIRaycast(&m_Raycast);
        Frame(-1000.0f, kMiddleY, false); // leaves nothing hovered or pressed from an earlier test
    }
    // The raycast and the cameras are removed first, so the last dispatch finds nothing and lets
    // go of the remaining hover and press. It still needs the input manager, which is destroyed
    // only afterwards. The hooks are restored last, once the screen made through them is gone.
    void TearDown() override
    {
        SetIRaycast(nullptr);
        GetRenderManager()->Clear();
        Frame(-1000.0f, kMiddleY, false);
        GetManagerTable().SetManager(kInputManagerSlot, nullptr);
        DestroyObjectInstance(m_Input);
        ScriptFixture::TearDown();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
    }

    // A failure is reported with the engine's error text and null is returned. MakeCamera passes
    // that null on, so a test can stop with ASSERT_NE.
    Object* Add(Orvel::GameObject& gameObject, const char* component)
    {
        std::string error;
        Object* added = AddComponentByName(gameObject, component, &error);
        EXPECT_NE(added, nullptr) << error;
        return added;
    }
    // A camera at the origin looking along +z over the whole screen.
    Camera* MakeCamera(const char* name, float depth, bool guiLayer = false)
    {
        Orvel::GameObject* eye = MakeObject(name);
        auto* camera = static_cast<Camera*>(Add(*eye, "Camera"));
        if (camera == nullptr)
            return nullptr;
        camera->SetDepth(depth);
        if (guiLayer)
            Add(*eye, "GUILayer");
        return camera;
    }
    // A scripted game object that records the pointer messages it gets.
    Orvel::GameObject* MakeReceiver(const char* name)
    {
        Orvel::GameObject* receiver = MakeObject(name);
        AddScript(*receiver, MakeScript("PointerMessages"));
        return receiver;
    }
    // A receiver with a 32 x 32 GUI texture at 84..116 x 34..66 of the screen.
    Orvel::GameObject* MakeButton(const char* name)
    {
        Orvel::GameObject* button = MakeReceiver(name);
        auto* texture = static_cast<GUITexture*>(Add(*button, "GUITexture"));
        // Half of 200 x 100 puts the anchor at (100, 50). The zero scale adds no size of its own,
        // so the pixel inset alone sets the extent: 100 - 16 to 100 + 16 across and 50 - 16 to 50
        // + 16 up.
        button->GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
        button->GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
        texture->SetPixelInset(Rectf{-16.0f, -16.0f, 32.0f, 32.0f});
        // Changes to the GUI elements are held back until applied; this makes the button hittable
        // in the very next frame.
        GUIElementRegistry::ApplyPendingChanges();
        return button;
    }

    // One dispatch with button 0 held or not at (x, y); the messages it sent.
    Calls Frame(float x, float y, bool held)
    {
        // Comes first so that the down and up edges of the last frame are gone before this frame's
        // are set. Otherwise one press would be seen by two dispatches.
        m_Input->NewFrame();
        m_Input->SetMousePosition(Vector2f(x, y));
        // The key is set only when it changes, so a frame that keeps the button held adds no new
        // key event.
        if (held != m_Input->GetKey(323))
            m_Input->SetKeyState(323, held);
        // Drops whatever was recorded before this dispatch, so the result holds its messages
        // alone.
        TakeCalls();
        SendMouseEvents::DoSendMouseEvents(1);
        return TakeCalls();
    }
    static std::string On(const char* name, const char* message) { return std::string(name) + ":" + message; }

    // Installed by address, so it has to stay alive until TearDown puts the previous hooks back.
    PlayerPlatformHooks m_Hooks;
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    InputManager* m_Input = nullptr;
    SplitScreenRaycast m_Raycast;
};

TEST_F(MouseDispatch, MessagesFollowTheButtonAndWhatIsUnderThePointer)
{
    ASSERT_NE(MakeCamera("Eye", 0.0f), nullptr);
    m_Raycast.left = MakeReceiver("A");
    m_Raycast.right = MakeReceiver("B");
    struct Step
    {
        float x;
        bool held;
        Calls expected;
    };
    // Press, drag and release come before the hover messages of the same frame, and exit from the
    // old object comes before enter on the new one. In the last case the button goes down off
    // screen, at x = -50, and is already held when the pointer reaches A, so A hears neither a
    // press nor, later, a release.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a newly hovered object hears enter and over, then over",
         {{kLeftX, false, {On("A", M::kEnter), On("A", M::kOver)}},
          {kLeftX, false, {On("A", M::kOver)}},
          {kRightX, false, {On("A", M::kExit), On("B", M::kEnter), On("B", M::kOver)}}}},
        {"press and release over one object",
         {{kLeftX, true, {On("A", M::kPress), On("A", M::kEnter), On("A", M::kOver)}},
          {kLeftX, true, {On("A", M::kDrag), On("A", M::kOver)}},
          {kLeftX, true, {On("A", M::kDrag), On("A", M::kOver)}},
          {kLeftX, false, {On("A", M::kReleaseOver), On("A", M::kRelease), On("A", M::kOver)}}}},
        {"press over A, release over B: A hears only the release",
         {{kLeftX, true, {On("A", M::kPress), On("A", M::kEnter), On("A", M::kOver)}},
          {kRightX, true, {On("A", M::kDrag), On("A", M::kExit), On("B", M::kEnter), On("B", M::kOver)}},
          {kRightX, false, {On("A", M::kRelease), On("B", M::kOver)}}}},
        {"a press over nothing stores nothing",
         {{-50.0f, true, {}},
          {kLeftX, true, {On("A", M::kEnter), On("A", M::kOver)}},
          {kLeftX, false, {On("A", M::kOver)}}}},
    };
    for (const auto& c : cases)
    {
        // Ends the hover and press of the previous case. The messages this causes are discarded,
        // so each case starts from nothing.
        Frame(-1000.0f, kMiddleY, false);
        int frame = 0;
        for (const Step& step : c.steps)
            EXPECT_EQ(Frame(step.x, kMiddleY, step.held), step.expected) << c.name << ", frame " << ++frame;
    }
}

TEST_F(MouseDispatch, WithTheMouseUsedNothingIsTestedButAHeldPressStillDrags)
{
    ASSERT_NE(MakeCamera("Eye", 0.0f), nullptr);
    m_Raycast.left = MakeReceiver("A");
    EXPECT_EQ(Frame(kLeftX, kMiddleY, true),
              (Calls{On("A", M::kPress), On("A", M::kEnter), On("A", M::kOver)}));
    // The first frame has cast rays; clearing them makes the list speak for the next frame alone.
    m_Raycast.distances.clear();
    // The mark lasts for one dispatch. In it nothing counts as being under the pointer, so A hears
    // exit, but the stored press goes on dragging.
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(kLeftX, kMiddleY, true), (Calls{On("A", M::kDrag), On("A", M::kExit)}));
    EXPECT_TRUE(m_Raycast.distances.empty()) << "no hit test";
    EXPECT_EQ(Frame(kLeftX, kMiddleY, true),
              (Calls{On("A", M::kDrag), On("A", M::kEnter), On("A", M::kOver)}))
        << "one dispatch only";
    // With no object found under the pointer, the release cannot count as over A, so kReleaseOver
    // is missing and only the plain release is sent.
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(kLeftX, kMiddleY, false), (Calls{On("A", M::kRelease), On("A", M::kExit)}))
        << "released with nothing under the pointer";
}

TEST_F(MouseDispatch, TheGUILayerIsTestedEvenWithNoEventMaskAndFirstInTheFrame)
{
    Camera* camera = MakeCamera("Eye", 0.0f, true);
    ASSERT_NE(camera, nullptr);
    camera->SetEventMask(0);
    MakeButton("Button");
    // The pointer is at the middle of the screen, so the same receiver stands on both sides and it
    // doesn't matter which half the ray falls in.
    m_Raycast.left = m_Raycast.right = MakeReceiver("Behind");
    EXPECT_EQ(Frame(100.0f, kMiddleY, true),
              (Calls{On("Button", M::kPress), On("Button", M::kEnter), On("Button", M::kOver)}));
    EXPECT_TRUE(m_Raycast.distances.empty()) << "no event mask: no ray";

    // With all layers enabled the ray now reaches the object behind as well. Each slot keeps its
    // own hover and press: the button gets its release, while the object behind was never pressed
    // and only hears enter and over.
    camera->SetEventMask(~0u);
    EXPECT_EQ(Frame(100.0f, kMiddleY, false),
              (Calls{On("Button", M::kReleaseOver), On("Button", M::kRelease), On("Button", M::kOver),
                     On("Behind", M::kEnter), On("Behind", M::kOver)}))
        << "slot 0, the GUI, before slot 1";
}

TEST_F(MouseDispatch, CamerasThatDrawIntoTexturesAreSkipped)
{
    Camera* camera = MakeCamera("Eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(texture);
    // The size matches the screen, so being a render target is the only thing that can exclude
    // this camera.
    texture->SetWidth(200);
    texture->SetHeight(100);
    camera->SetTargetTexture(texture);
    m_Raycast.left = MakeReceiver("A");
    EXPECT_EQ(Frame(kLeftX, kMiddleY, false), Calls{});
    EXPECT_TRUE(m_Raycast.distances.empty());
    // Detached before the texture is destroyed, so the camera is not left with a dead target.
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(texture);
}

TEST_F(MouseDispatch, TheRayReachesTheFarPlaneOrForeverWhenItRunsAcrossZ)
{
    Camera* camera = MakeCamera("Eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->SetNear(1.0f);
    camera->SetFar(101.0f);
    // No receiver is set, but the cast is still recorded, and its distance is all this test reads.
    Frame(100.0f, kMiddleY, false);
    ASSERT_EQ(m_Raycast.distances.size(), 1u);
    // At the centre of the screen the ray runs along the view axis with z = 1, so the distance is
    // (101 - 1) / 1 = 100.
    EXPECT_NEAR(m_Raycast.distances[0], 100.0f, 1e-3f) << "(far - near) / z along the view axis";

    // A third of a turn about (1, 1, 1): the view axis becomes +x exactly.
    camera->GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
    m_Raycast.distances.clear();
    Frame(100.0f, kMiddleY, false);
    ASSERT_EQ(m_Raycast.distances.size(), 1u);
    // Across z the division has no usable divisor, so the ray gets an unlimited length instead.
    EXPECT_TRUE(std::isinf(m_Raycast.distances[0])) << "z about 0";
}

TEST_F(MouseDispatch, TheCameraBufferIsRemadeOnlyWhenTheCountChanges)
{
    ASSERT_NE(MakeCamera("One", 0.0f), nullptr);
    Frame(kLeftX, kMiddleY, false);
    // Kept only to compare identity; it is never read through.
    const calvex::ArrayBase* first = SendMouseEvents::CameraBuffer().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SendMouseEvents::CameraBuffer()->GetLength(), 1);
    Frame(kLeftX, kMiddleY, false);
    EXPECT_EQ(SendMouseEvents::CameraBuffer().Get(), first) << "refilled, not remade";
    ASSERT_NE(MakeCamera("Two", 1.0f), nullptr);
    Frame(kLeftX, kMiddleY, false);
    EXPECT_EQ(SendMouseEvents::CameraBuffer()->GetLength(), 2);
}

TEST_F(MouseDispatch, ADestroyedTargetHearsNoExitDragOrRelease)
{
    ASSERT_NE(MakeCamera("Eye", 0.0f), nullptr);
    m_Raycast.left = MakeReceiver("A");
    Frame(kLeftX, kMiddleY, true);
    // A is both pressed and hovered at this point, so without a check for dead targets the next
    // frames would send it drag, exit and release.
    DestroyObjectInstance(m_Raycast.left);
    m_Raycast.left = nullptr;
    EXPECT_EQ(Frame(kLeftX, kMiddleY, true), Calls{});
    EXPECT_EQ(Frame(kLeftX, kMiddleY, false), Calls{});
    // The release lets go of the dead target's wrapper: a later object given
    // the same instance ID is not kept alive through it.
    for (const OrvelEngine::MouseHit& press : SendMouseEvents::PressHits())
        EXPECT_TRUE(press.target.IsNull());
}

TEST_F(MouseDispatch, AHigherCameraClearingColourHidesTheHitsBelowIt)
{
    Camera* lower = MakeCamera("Lower", 0.0f);
    Camera* upper = MakeCamera("Upper", 1.0f);
    ASSERT_TRUE(lower != nullptr && upper != nullptr);
    Orvel::GameObject* a = MakeReceiver("A");
    a->SetLayer(3);
    m_Raycast.left = a;
    // The ray of the upper camera leaves out layer 3, so only the lower camera can hit A. What
    // then decides is whether the upper camera paints over what the lower one drew.
    upper->SetCullingMask(~(1u << 3)); // the upper camera sees nothing under the pointer
    struct Case
    {
        uint32_t clearFlags;
        Calls expected;
    };
    // The order of the cases matters because hover carries over from one to the next: A is entered
    // in the third case, so the fourth expects only over.
    const Case cases[] = {
        {2, {}},                                      // solid colour: hidden
        {1, {}},                                      // sky box: hidden
        {3, {On("A", M::kEnter), On("A", M::kOver)}}, // depth only: the lower hit stays
        {4, {On("A", M::kOver)}},                     // nothing: it stays
    };
    for (const Case& c : cases)
    {
        upper->SetClearFlags(c.clearFlags);
        EXPECT_EQ(Frame(kLeftX, kMiddleY, false), c.expected) << "clear flags " << c.clearFlags;
    }
}
} // namespace
