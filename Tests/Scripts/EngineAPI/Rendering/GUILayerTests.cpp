/*
 * Checks that a GUI texture's pixel inset and the hit tests of elements and layers, called from
 * scripts, reach the native objects. A platform hook supplies a fixed 200 x 100 screen, so the
 * expected pixel edges can be worked out by hand. Elements get their place from a relative
 * position and their size from the inset. An element can be asked directly, while a layer answers
 * only from the registered elements, so pending registrations have to be applied before it is
 * asked.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;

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

class GUILayerBindings : public ScriptFixture
{
protected:
    void SetUp() override
    {
        m_PreviousHooks = GetPlayerPlatformHooks();
        // The hook has to be in place before CreateScreenManager runs, since that is where the
        // screen of this size comes from.
        m_Hooks.makeScreenManager = []() -> ScreenManager* { return new TestScreen(); };
        SetPlayerPlatformHooks(&m_Hooks);
        ScriptFixture::SetUp();
        CreateScreenManager();
    }
    // Undoes SetUp from the inside out: the scene goes first, then the screen manager, and the
    // hooks last. The hooks are a member of this fixture, so the previous pointer must be back
    // before the fixture is destroyed.
    void TearDown() override
    {
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
    }
    Object* Add(Orvel::GameObject& gameObject, const char* component)
    {
        std::string error;
        // Returns null when the component cannot be added. The expectation records the failure
        // without stopping the test, so callers check the result before using it.
        Object* added = AddComponentByName(gameObject, component, &error);
        EXPECT_NE(added, nullptr) << error;
        return added;
    }

    // A 32 x 32 texture element centred on the screen, seen from scripts.
    GUITexture* MakeCentredSquare()
    {
        Orvel::GameObject* button = MakeObject("Button");
        auto* texture = static_cast<GUITexture*>(Add(*button, "GUITexture"));
        if (texture == nullptr)
            return nullptr;
        // Position is a fraction of the screen, so 0.5 is the centre. With a scale of 0 in x and y
        // the inset alone gives the size: 200 * 0.5 - 16 = 84 up to 116 across, and 100 * 0.5 - 16
        // = 34 up to 66 upwards.
        button->GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
        button->GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
        Script(texture)->set_pixelInset(OrvelEngine::Rect{-16.0f, -16.0f, 32.0f, 32.0f});
        return texture;
    }
    // Gives the script object of a native texture, creating it on first use.
    static Ref<OrvelEngine::GUITexture> Script(GUITexture* texture)
    {
        return Ref<OrvelEngine::GUITexture>(
            static_cast<OrvelEngine::GUITexture*>(GetOrCreateScriptingObject(texture)));
    }

    PlayerPlatformHooks m_Hooks;
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
};

// A centred 32 x 32 texture set by its script inset: the layer's hit test
// answers its script object inside and null outside; the element's own test
// takes the camera's rectangle, or the screen without a camera.
TEST_F(GUILayerBindings, PixelInsetAndHitTestsReachTheNativeLayer)
{
    Orvel::GameObject* eye = MakeObject("Eye");
    auto* camera = static_cast<Camera*>(Add(*eye, "Camera"));
    auto* layer = static_cast<GUILayer*>(Add(*eye, "GUILayer"));
    ASSERT_TRUE(camera != nullptr && layer != nullptr);
    Orvel::GameObject* button = MakeObject("Button");
    auto* texture = static_cast<GUITexture*>(Add(*button, "GUITexture"));
    ASSERT_NE(texture, nullptr);
    button->GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    button->GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));

    Ref<OrvelEngine::GUITexture> scriptTexture(
        static_cast<OrvelEngine::GUITexture*>(GetOrCreateScriptingObject(texture)));
    Ref<OrvelEngine::GUILayer> scriptLayer(
        static_cast<OrvelEngine::GUILayer*>(GetOrCreateScriptingObject(layer)));
    Ref<OrvelEngine::Camera> scriptCamera(
        static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(camera)));
    ASSERT_TRUE(scriptTexture && scriptLayer && scriptCamera);
    scriptTexture->set_pixelInset(OrvelEngine::Rect{-16.0f, -16.0f, 32.0f, 32.0f});
    EXPECT_EQ(texture->GetPixelInset(), (Rectf{-16.0f, -16.0f, 32.0f, 32.0f}));

    // The square is at 84..116 x 34..66 of the 200 x 100 screen; the layer
    // sees the elements registered by the last render.
    GUIElementRegistry::ApplyPendingChanges();
    Ref<OrvelEngine::GUIElement> hit = scriptLayer->HitTest(Vector3{100.0f, 50.0f, 0.0f});
    // Compares identity: the layer must return the very script object already held for this
    // texture, not a second wrapper.
    EXPECT_EQ(hit.Get(), scriptTexture.Get());
    // y = 80 lies above the square's top edge at 66, while x is still inside.
    EXPECT_FALSE(scriptLayer->HitTest(Vector3{100.0f, 80.0f, 0.0f}));

    // The element alone against a camera drawing into 1000 x 500 (square at 484..516) or the screen.
    auto* target =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(target);
    target->SetWidth(1000);
    target->SetHeight(500);
    // The camera's rectangle now comes from the target. Its centre is (500, 250), and since the
    // inset is in pixels the square stays 32 wide, covering 484..516 x 234..266.
    camera->SetTargetTexture(target);
    // The two points swap answers with the rectangle used. (490, 250) is inside only on the 1000 x
    // 500 target, and (90, 50) only on the 200 x 100 screen, so each pair shows which one was
    // taken.
    EXPECT_TRUE(scriptTexture->HitTest(Vector3{490.0f, 250.0f, 0.0f}, scriptCamera));
    EXPECT_FALSE(scriptTexture->HitTest(Vector3{90.0f, 50.0f, 0.0f}, scriptCamera));
    EXPECT_TRUE(scriptTexture->HitTest(Vector3{90.0f, 50.0f, 0.0f}, Ref<OrvelEngine::Camera>()));
    EXPECT_FALSE(scriptTexture->HitTest(Vector3{490.0f, 250.0f, 0.0f}, Ref<OrvelEngine::Camera>()));
    // The camera lets go of the target before it is destroyed.
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(target);

    // The bare wrappers the members call through are reflected beside them and answer alike.
    OrvelEngine::Rect inset{-8.0f, -8.0f, 16.0f, 16.0f};
    // This wrapper is an instance method and takes the script object as its target. The hit test
    // wrappers below are called with a null target and get the object as their first argument.
    CallReflected(calvex::ClassOf<OrvelEngine::GUITexture>(), "INTERNAL_set_pixelInset", scriptTexture.Get(),
                  {&inset});
    EXPECT_EQ(texture->GetPixelInset(), (Rectf{-8.0f, -8.0f, 16.0f, 16.0f}));
    Vector3 centre{100.0f, 50.0f, 0.0f};
    // The last argument is the camera. Null selects the screen, where the smaller square covers
    // 92..108 x 42..58 and still contains the centre.
    EXPECT_TRUE(
        UnboxedResult<bool>(CallReflected(calvex::ClassOf<OrvelEngine::GUIElement>(), "INTERNAL_CALL_HitTest",
                                          nullptr, {scriptTexture.Get(), &centre, nullptr})));
    GUIElementRegistry::ApplyPendingChanges();
    // The wrapper's result is compared with the member's, so both must give the same script
    // object.
    EXPECT_EQ(CallReflected(calvex::ClassOf<OrvelEngine::GUILayer>(), "INTERNAL_CALL_HitTest", nullptr,
                            {scriptLayer.Get(), &centre}),
              scriptLayer->HitTest(centre).Get());
}
} // namespace

namespace
{
TEST_F(GUILayerBindings, AnElementIsHitOnItsLeftAndBottomEdgesNotItsRightAndTop)
{
    GUITexture* texture = MakeCentredSquare();
    ASSERT_NE(texture, nullptr);
    Ref<OrvelEngine::GUITexture> scriptTexture = Script(texture);
    // On the 200 x 100 screen the square covers 84 <= x < 116, 34 <= y < 66.
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The first two cases are the lowest corner and a point just inside the opposite one. The
    // others cross one edge each and keep the other coordinate inside, so a failure names its
    // edge. Half-open ranges mean that two elements sharing an edge are never both hit on it.
    for (const Case& c : {Case{84, 34, true}, Case{115.9f, 65.9f, true}, Case{116, 50, false},
                          Case{100, 66, false}, Case{83.9f, 50, false}, Case{100, 33.9f, false}})
        EXPECT_EQ(scriptTexture->HitTest(Vector3{c.x, c.y, 0.0f}, Ref<OrvelEngine::Camera>()), c.hit)
            << c.x << ", " << c.y;
}
} // namespace
