#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Platform/AppKitLinux/Screen.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineUI/Layout/CanvasScaler.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using OrvelEngine::UI::CanvasScaler;

struct ScreenState
{
    int32_t width = 320;
    int32_t height = 240;
    float dpi = 0;
    bool fullScreen = false;
};
ScreenState s_Screen;

class ScalerScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return s_Screen.width; }
    int32_t GetHeight() const override { return s_Screen.height; }
    float GetDPI() const override { return s_Screen.dpi; }
    bool IsFullScreen() const override { return s_Screen.fullScreen; }
};

// A screen whose size, density and full-screen state each test sets, and an overlay canvas with a scaler.
class CanvasScalerTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        s_Screen = ScreenState{};
        m_PreviousHooks = GetPlayerPlatformHooks();
        m_Hooks.makeScreenManager = []() -> ScreenManager* { return new ScalerScreen(); };
        SetPlayerPlatformHooks(&m_Hooks);
        EngineUIFixture::SetUp();
        CreateScreenManager();
        m_Object = CanvasObject("Scaled");
        CanvasOf(m_Object)->SetRenderMode(::UI::kScreenSpaceOverlay);
        m_Scaler = AddUI<CanvasScaler>(m_Object, "CanvasScaler");
    }
    void TearDown() override
    {
        m_Scaler = nullptr;
        m_Object = nullptr;
        EngineUIFixture::TearDown();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
    }
    static ::UI::Canvas* CanvasOf(const Ref<GameObject>& object)
    {
        return static_cast<::UI::Canvas*>(
            GetCachedPtrFromScriptingObject(object->GetComponent<OrvelEngine::Canvas>().Get()));
    }
    float Scale() { return CanvasOf(m_Object)->GetScaleFactor(); }
    float PixelsPerUnit() { return CanvasOf(m_Object)->GetReferencePixelsPerUnit(); }
    void ScreenMode(int32_t mismatch, float blend)
    {
        m_Scaler->set_scaleMode(1);
        m_Scaler->set_mismatchMode(mismatch);
        m_Scaler->set_widthHeightBlend(blend);
        m_Scaler->UpdateScale();
    }

    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    Ref<GameObject> m_Object;
    Ref<CanvasScaler> m_Scaler;
};

// Mode 1 against 800 x 600: the width and height ratios blended geometrically, or the smaller or larger.
TEST_F(CanvasScalerTests, ScreenSizeModeBlendsOrPicksTheRatios)
{
    struct Case
    {
        int32_t width, height, mismatch;
        float blend, scale;
    } const cases[] = {
        {1600, 1200, 0, 0, 2},
        {1600, 1200, 0, 0.5f, 2},
        {1600, 1200, 0, 1, 2},
        {1600, 1200, 1, 0, 2},
        {1600, 1200, 2, 0, 2},
        {1136, 640, 0, 0, 1.42f},
        {1136, 640, 0, 1, 1.06667f},
        {1136, 640, 0, 0.5f, 1.2307f},
        {1136, 640, 0, 1.5f, 1.06667f},
        {1136, 640, 0, -1, 1.42f},
        {1136, 640, 1, 0.5f, 1.06667f},
        {1136, 640, 2, 0.5f, 1.42f},
        // Any other mismatch mode asks for 0, and the canvas keeps its least scale.
        {1136, 640, 3, 0, 0.0001f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << ", mismatch " << c.mismatch << ", blend " << c.blend);
        s_Screen.width = c.width;
        s_Screen.height = c.height;
        ScreenMode(c.mismatch, c.blend);
        EXPECT_NEAR(Scale(), c.scale, 1e-4);
        EXPECT_EQ(PixelsPerUnit(), 100);
    }
}

// In full screen the canvas's display gives the size, when it is a display of the list that knows its size.
TEST_F(CanvasScalerTests, FullScreenTakesTheTargetDisplaysSize)
{
    ShellCallbacks callbacks;
    callbacks.displaySurfaceSize = [](const appkit::Screen&, int32_t* width, int32_t* height)
    {
        *width = 1600;
        *height = 1200;
    };
    SetShellCallbacks(callbacks);
    IPhoneUpdateDisplayList([](const appkit::Screen&) { return true; });
    struct Case
    {
        bool fullScreen;
        int32_t display;
        float scale;
    } const cases[] = {{true, 0, 2}, {false, 0, 0.4f}, {true, 1, 0.4f}, {true, -1, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", display " << c.display);
        s_Screen.fullScreen = c.fullScreen;
        CanvasOf(m_Object)->SetTargetDisplay(c.display);
        ScreenMode(0, 0.5f);
        EXPECT_NEAR(Scale(), c.scale, 1e-5);
    }
    SetShellCallbacks(ShellCallbacks{});
    IPhoneUpdateDisplayList(nullptr);
    auto one = calvex::Array<intptr_t>::New(1);
    (*one)[0] = 0;
    OrvelEngine::Display::RecreateDisplayList(one);
    // A display that does not know its size (0 x 0, as a headless one) leaves the screen's.
    s_Screen.fullScreen = true;
    CanvasOf(m_Object)->SetTargetDisplay(0);
    ScreenMode(0, 0);
    EXPECT_NEAR(Scale(), 0.4f, 1e-5);
}

// Mode 2: the density over the unit's units per inch; the sprites' pixels per unit follow the unit.
TEST_F(CanvasScalerTests, PhysicalSizeModeUsesTheDensityAndUnit)
{
    struct Case
    {
        float dpi;
        int32_t unit;
        float scale, pixelsPerUnit;
    } const cases[] = {
        {326, 3, 4.5278f, 75},        {0, 3, 1.3333f, 75},     {326, 0, 128.3465f, 2.6458f},
        {326, 1, 12.8346f, 26.4583f}, {326, 2, 326, 1.0417f},  {326, 4, 54.3333f, 6.25f},
        {326, 7, 326, 1.0417f},       {326, -1, 326, 1.0417f},
    };
    m_Scaler->set_scaleMode(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, unit " << c.unit);
        s_Screen.dpi = c.dpi;
        m_Scaler->set_physicalUnit(c.unit);
        m_Scaler->UpdateScale();
        EXPECT_NEAR(Scale(), c.scale, 1e-3);
        EXPECT_NEAR(PixelsPerUnit(), c.pixelsPerUnit, 1e-3);
    }
}

// A fixed scale in mode 0 and on a world canvas whatever the mode; an unknown mode sets nothing; a disable
// puts back 1 and 100.
TEST_F(CanvasScalerTests, FixedAndWorldScalesAndTheDisable)
{
    m_Scaler->set_scaleFactor(3);
    m_Scaler->set_referencePixelsPerUnit(50);
    m_Scaler->set_bitmapPixelsPerUnit(7);
    m_Scaler->UpdateScale();
    EXPECT_EQ(Scale(), 3);
    EXPECT_EQ(PixelsPerUnit(), 50);
    m_Scaler->set_scaleMode(9);
    m_Scaler->set_scaleFactor(4);
    m_Scaler->UpdateScale();
    EXPECT_EQ(Scale(), 3) << "mode 9 does nothing";
    CanvasOf(m_Object)->SetRenderMode(::UI::kWorldSpace);
    for (int32_t mode : {0, 1, 2})
    {
        m_Scaler->set_scaleMode(mode);
        m_Scaler->UpdateScale();
        EXPECT_EQ(Scale(), 7) << mode;
    }
    m_Scaler->set_enabled(false);
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(PixelsPerUnit(), 100);
}

// Equal results set the canvas once: a scale set on the canvas in between stays.
TEST_F(CanvasScalerTests, AnEqualResultSetsTheCanvasOnce)
{
    m_Scaler->set_scaleFactor(2);
    m_Scaler->UpdateScale();
    EXPECT_EQ(Scale(), 2);
    CanvasOf(m_Object)->SetScaleFactor(5);
    m_Scaler->UpdateScale();
    EXPECT_EQ(Scale(), 5) << "the scaler set nothing";
    m_Scaler->set_scaleFactor(2.5f);
    m_Scaler->UpdateScale();
    EXPECT_EQ(Scale(), 2.5f);
}

// A canvas nested in another is not scaled; the scale is the root's.
TEST_F(CanvasScalerTests, ANestedCanvasIsLeftAlone)
{
    Ref<GameObject> inner = UIObject("Inner", m_Object);
    AddEngine<OrvelEngine::Canvas>(inner, "Canvas");
    m_Scaler->set_enabled(false);
    Ref<CanvasScaler> scaler = AddUI<CanvasScaler>(inner, "CanvasScaler");
    scaler->set_scaleFactor(3);
    scaler->UpdateScale();
    EXPECT_EQ(Scale(), 1);
}

// The design resolution keeps each component at least 0.00001 from 0, with its sign.
TEST_F(CanvasScalerTests, TheDesignResolutionStaysAwayFromZero)
{
    struct Case
    {
        Vector2 set, stored;
    } const cases[] = {
        {{0, -0.000001f}, {0.00001f, -0.00001f}},
        {{-0.0f, 0.000009f}, {-0.00001f, 0.00001f}},
        {{0.00001f, -0.00002f}, {0.00001f, -0.00002f}},
        {{800, 600}, {800, 600}},
    };
    for (const Case& c : cases)
    {
        m_Scaler->set_designResolution(c.set);
        EXPECT_EQ(m_Scaler->get_designResolution().x, c.stored.x) << c.set.x;
        EXPECT_EQ(m_Scaler->get_designResolution().y, c.stored.y) << c.set.y;
    }
}
} // namespace
