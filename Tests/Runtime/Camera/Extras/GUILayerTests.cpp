/*
 * Tests that screen elements are drawn in z order, found by pixel position and placed on a 200 x
 * 100 screen. Enabling or disabling an element only queues the change; it reaches
 * GUIElementRegistry when a layer renders, so the tests render before they hit test. The test
 * elements return a fixed rectangle and note their draws in one static log, which SetUp clears.
 * The fake screen comes from a platform hook, so the hooks are installed before the screen manager
 * is made. The texture scale is tested on its own, without the fixture.
 */
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <vector>

// An element with a fixed pixel rectangle that notes its draws.
class TestGUIElement : public GUIElement
{
public:
    // Has to differ from the ID of every other registered class, because the component is looked
    // up by it.
    static constexpr int32_t kClassID = 233;
    TestGUIElement(int32_t label, CreationMode mode) : GUIElement(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void Draw(const Rectf&) override { DrawLog().push_back(this); }
    Rectf GetScreenRect(const Rectf&) override { return rect; }
    // Shared by all elements and kept between tests. Its pointers go stale when a test's objects
    // are destroyed, so it must be cleared before the next test reads it.
    static std::vector<TestGUIElement*>& DrawLog()
    {
        static std::vector<TestGUIElement*> log;
        return log;
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GUIElement::Transfer(transfer);
    }

    Rectf rect{0, 0, 0, 0};
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TestGUIElement)

namespace
{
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

ScreenManager* MakeTestScreen()
{
    return new TestScreen();
}

class GUILayerTest : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        // MakeElement asks for the component by the name given here, and GUIElement is entered as
        // its base class.
        Object::AddClassRegistration(
            TestGUIElement::kClassID,
            []
            {
                Object::RegisterClass(TestGUIElement::kClassID, GUIElement::kClassID, "TestGUIElement",
                                      sizeof(TestGUIElement), &ProduceObject<TestGUIElement>, false);
            },
            nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        // The earlier hooks are saved for TearDown. The new ones are a member and not a local,
        // because only their address is passed on and they have to last until then.
        m_PreviousHooks = GetPlayerPlatformHooks();
        m_Hooks.makeScreenManager = &MakeTestScreen;
        SetPlayerPlatformHooks(&m_Hooks);
        CreateScreenManager();
        CameraFixture::SetUp();
        Orvel::GameObject* gameObject = CreateGameObject("Main", {"Transform", "Camera", "GUILayer"});
        camera = static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID));
        layer = static_cast<GUILayer*>(gameObject->FindComponentOfClass(GUILayer::kClassID));
        TestGUIElement::DrawLog().clear();
    }
    void TearDown() override
    {
        // Runs SetUp backwards: the objects go while the screen still exists, and the screen goes
        // before the hooks that made it.
        CameraFixture::TearDown();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
    }
    TestGUIElement* MakeElement(const Rectf& rect, float z, uint32_t layerIndex = 0)
    {
        Orvel::GameObject* gameObject = CreateGameObject("Element", {"Transform", "TestGUIElement"});
        gameObject->SetLayer(layerIndex);
        gameObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, z));
        auto* element =
            static_cast<TestGUIElement*>(gameObject->FindComponentOfClass(TestGUIElement::kClassID));
        // The rectangle decides what is hit and the transform's z decides the order; the two are
        // independent.
        element->rect = rect;
        return element;
    }

    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    // As a member, the device exists before SetUp starts and lasts until after TearDown.
    ScopedTestDevice device{kGfxRendererNone};

private:
    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
};

TEST_F(GUILayerTest, HigherZDrawsLastAndWinsTheHitTest)
{
    // The upper element is made first, so creation order alone could not give the expected draw
    // order. The point (150, 10) is on the screen but right of both rectangles, which end at x =
    // 100.
    TestGUIElement* upper = MakeElement({0, 0, 100, 50}, 2.0f);
    TestGUIElement* lower = MakeElement({0, 0, 100, 50}, 1.0f);
    layer->RenderGUIElements();
    EXPECT_EQ(TestGUIElement::DrawLog(), (std::vector<TestGUIElement*>{lower, upper}));
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), upper);
    EXPECT_EQ(layer->HitTest(Vector2f(150, 10)), nullptr);
}

TEST_F(GUILayerTest, EqualZKeepsTheEarlierInstanceID)
{
    TestGUIElement* first = MakeElement({0, 0, 100, 50}, 1.0f);
    TestGUIElement* second = MakeElement({0, 0, 100, 50}, 1.0f);
    // The IDs are compared because they need not rise in the order of creation.
    TestGUIElement* lowerID = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    layer->RenderGUIElements();
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), lowerID);
}

TEST_F(GUILayerTest, LayerTwoIsDrawnButNeverHitAndOffMaskLayersAreNeither)
{
    // Both rectangles contain the point (10, 10), so the null result comes from the layers and not
    // from the position. Layer 5 is the one bit the culling mask clears.
    TestGUIElement* ignored = MakeElement({0, 0, 100, 50}, 1.0f, 2);
    TestGUIElement* hidden = MakeElement({0, 0, 100, 50}, 1.0f, 5);
    camera->SetCullingMask(~(1u << 5));
    layer->RenderGUIElements();
    EXPECT_EQ(TestGUIElement::DrawLog(), (std::vector<TestGUIElement*>{ignored}));
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), nullptr);
    (void)hidden;
}

TEST_F(GUILayerTest, EdgesAndTheViewport)
{
    // The rectangle is x, y, width and height, so it covers x from 20 to 50 and y from 10 to 50.
    // The lower bounds belong to it and the upper ones do not, so two adjoining rectangles never
    // both claim a point.
    TestGUIElement* element = MakeElement({20, 10, 30, 40}, 0.0f);
    layer->RenderGUIElements();
    struct Case
    {
        Vector2f point;
        bool hit;
    } cases[] = {
        {{20, 10}, true},     {{49.9f, 49.9f}, true}, {{50, 20}, false}, // right edge
        {{30, 50}, false},                                               // top edge
        {{19.9f, 20}, false}, {{30, 9.9f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer->HitTest(c.point) == element, c.hit) << c.point.x << ", " << c.point.y;
    // The viewport now covers the right half of the screen, from x = 100. The point (30, 20) is
    // still inside the element but left of the viewport.
    camera->SetNormalizedViewportRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(layer->HitTest(Vector2f(30, 20)), nullptr) << "outside the camera's viewport";
}

TEST_F(GUILayerTest, ChangesApplyAtTheNextRenderInOrder)
{
    TestGUIElement* element = MakeElement({0, 0, 10, 10}, 0.0f);
    // The element was enabled when it was made, so an addition is already queued ahead of this
    // removal. Applied in that order they leave the registry empty; the other way round the
    // element would stay in.
    element->SetEnabled(false);
    layer->RenderGUIElements();
    EXPECT_TRUE(GUIElementRegistry::GetElements().empty()) << "added and removed before the render";
    element->SetEnabled(true);
    EXPECT_TRUE(GUIElementRegistry::GetElements().empty()) << "queued until the render";
    layer->RenderGUIElements();
    EXPECT_EQ(GUIElementRegistry::GetElements().count(element->GetInstanceID()), 1u);
}

TEST_F(GUILayerTest, TheCameraDrawsItsElementsAfterRenderingWhileItsLayerIsEnabled)
{
    TestGUIElement* element = MakeElement({0, 0, 10, 10}, 0.0f);
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(TestGUIElement::DrawLog(), (std::vector<TestGUIElement*>{element}));
    // The log is not cleared between the two renders, so a size of 1 means that the second one
    // added nothing.
    layer->SetEnabled(false);
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(TestGUIElement::DrawLog().size(), 1u) << "a disabled layer draws nothing";
}

TEST_F(GUILayerTest, GUITextureRectangleFollowsTransformAndInset)
{
    Orvel::GameObject* gameObject = CreateGameObject("Picture", {"Transform", "GUITexture"});
    auto* picture = static_cast<GUITexture*>(gameObject->FindComponentOfClass(GUITexture::kClassID));
    Transform& transform = *gameObject->GetTransform();
    transform.SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    const Rectf cameraRect{0, 0, 200, 100};
    // The position (0.5, 0.5) is the centre of the camera rectangle, pixel (100, 50). At full
    // scale the picture spans the whole rectangle around it, so its left edge is 100 - 200 / 2 =
    // 0.
    const Rectf full = picture->GetScreenRect(cameraRect);
    EXPECT_EQ(full, (Rectf{0, 0, 200, 100}));
    transform.SetLocalScale(Vector3f(0, 0, 1));
    picture->SetPixelInset({-16, -16, 32, 32});
    // With a scale of 0 only the inset gives a size: the centre (100, 50) plus (-16, -16) is (84,
    // 34), and the size is 32 x 32.
    EXPECT_EQ(picture->GetScreenRect(cameraRect), (Rectf{84, 34, 32, 32}));
}

// A texture sampled at a rendering size other than its data size.
class PaddedTexture : public Texture2D
{
public:
    using Texture2D::Texture2D;
    int32_t GetGLWidth() const override { return glWidth; }
    int32_t GetGLHeight() const override { return glHeight; }
    int32_t glWidth = 0, glHeight = 0;
};

TEST(GUITextureScale, NonPowerOfTwoTexturesScaleByDataOverRenderingSize)
{
    // A device without non-power-of-two textures, whatever an earlier test left.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is put back at the end. A failed EXPECT does
    // not leave the test; an ASSERT in between would skip that last line.
    const int32_t npot = caps.npotSupport;
    caps.npotSupport = 0;
    PaddedTexture texture(kMemBaseObject, kCreationModeNormal);
    texture.InitTexture(100, 60, kTexFormatRGBA32, 0);
    texture.glWidth = 128;
    texture.glHeight = 64;
    // The image fills 100 of 128 columns and 60 of 64 rows, so the scale is 0.78125 by 0.9375 and
    // the texture coordinates stop where the data ends.
    const Vector2f scale = GUITextureMainTexScale(texture);
    EXPECT_FLOAT_EQ(scale.x, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(scale.y, 60.0f / 64.0f);
    PaddedTexture square(kMemBaseObject, kCreationModeNormal);
    // 64 and 32 are both powers of two, so the scale stays 1 although the rendering size is twice
    // the data size.
    square.InitTexture(64, 32, kTexFormatRGBA32, 0);
    square.glWidth = 128;
    square.glHeight = 64;
    EXPECT_EQ(GUITextureMainTexScale(square), Vector2f(1, 1)) << "powers of two keep (1, 1)";
    caps.npotSupport = npot;
}
} // namespace
