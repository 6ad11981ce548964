/*
 * Tests lens flares from the visibility check to the drawn batch. UpdateFlare stores a light's
 * flare, UpdateVisibility moves its brightness for a camera up or down depending on whether the
 * light is in view and unblocked, and RenderFlares draws the flares that have brightness. The
 * first fixture scripts the ray cast and reads the brightness; the second adds flare assets and a
 * material and looks at the recorded draws. The free functions for candidates, fading, corners and
 * image rectangles are tested without a manager. Both fixtures destroy the shared manager before
 * and after a test, so no flare carries over.
 */
#include "Runtime/Camera/Extras/FlareLayer.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A ray cast whose answer the test sets; it keeps the last ray.
struct ScriptedRaycast : IRaycast
{
    // The hit is never written, so this stands in for a real ray cast only where the caller goes
    // by the returned flag.
    bool Raycast(const Ray& ray, uint32_t layerMask, int32_t triggerMode, RaycastHit*,
                 float distance) override
    {
        lastRay = ray;
        lastMask = layerMask;
        lastTrigger = triggerMode;
        lastDistance = distance;
        ++calls;
        return blocked;
    }
    Orvel::GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    bool blocked = false;
    Ray lastRay;
    uint32_t lastMask = 0;
    // Starts at -1, so the expected 0 can only come from a call.
    int32_t lastTrigger = -1;
    float lastDistance = 0.0f;
    int32_t calls = 0;
};

class FlareManagerTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // Has to come before the game object is made: its FlareLayer registers the camera with the
        // manager, and a later Destroy would lose that entry.
        FlareManager::Destroy();
        Orvel::GameObject* gameObject = CreateGameObject("Main", {"Transform", "Camera", "FlareLayer"});
        camera = static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID));
        target =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(target);
        target->SetWidth(200);
        target->SetHeight(100);
        camera->SetTargetTexture(target);
        GetRenderManager()->SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        // The scripted ray cast is a local of the test body and is already gone here, so the
        // global pointer to it is cleared first.
        SetIRaycast(nullptr);
        GetRenderManager()->SetCurrentCamera(nullptr);
        camera->SetTargetTexture(nullptr);
        DestroyObjectInstance(target);
        CameraFixture::TearDown();
        // Comes after the base TearDown, so that whatever the components still do with the manager
        // on their way out does not outlive the test.
        FlareManager::Destroy();
    }
    // A point flare in front of the camera (which looks along +z from the origin).
    int32_t AddVisibleFlare(float fadeSpeed = 3.0f)
    {
        FlareManager& flares = FlareManager::Get();
        const int32_t index = flares.AddFlare();
        // The second argument is the instance ID of the flare asset; 0 will do, as these tests
        // read only the brightness. The 6 is the mask of layers the ray cast ignores. The fade
        // speed is per second, so 3.0 with an update of 0.1 s is a step of 0.3.
        flares.UpdateFlare(index, 0, Vector3f(0, 0, 10), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f,
                           fadeSpeed);
        return index;
    }
    float Brightness(int32_t index) const
    {
        // GetBrightness returns null for a camera whose FlareLayer is disabled, so call this only
        // while the layer is on. The list is indexed by the number AddFlare returned.
        return (*FlareManager::Get().GetBrightness(*camera))[size_t(index)];
    }

    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(FlareManagerTest, FadesOutAtHalfTheSpeedItFadesIn)
{
    ScriptedRaycast raycast;
    SetIRaycast(&raycast);
    const int32_t index = AddVisibleFlare();
    FlareManager& flares = FlareManager::Get();
    // With a step of 0.3 the brightness goes 0.3, 0.6, 0.9 and then stops at 1.0, so four updates
    // are the fewest that reach full brightness.
    for (int32_t i = 0; i < 4; ++i)
        flares.UpdateVisibility(0.1f);
    ASSERT_FLOAT_EQ(Brightness(index), 1.0f);

    raycast.blocked = true;
    // Fading out takes half the step, 0.15, so 1.0 becomes 0.85. After six updates 0.1 is left,
    // and the seventh stops at 0 where plain subtraction would give -0.05.
    const float down[] = {0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.0f};
    for (float expected : down)
    {
        flares.UpdateVisibility(0.1f);
        // The value is the sum of many small steps and gathers rounding errors, hence a tolerance
        // wider than that of EXPECT_FLOAT_EQ.
        EXPECT_NEAR(Brightness(index), expected, 1e-5f);
    }
    raycast.blocked = false;
    const float up[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : up)
    {
        flares.UpdateVisibility(0.1f);
        EXPECT_NEAR(Brightness(index), expected, 1e-5f);
    }
    // The ray goes from the camera to the light, masked by the ignored layers.
    EXPECT_NEAR(raycast.lastRay.direction.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(raycast.lastDistance, 10.0f);
    // 6 has bits 1 and 2 set. The cast gets the complement, 0xFFFFFFF9, so objects on those two
    // layers cannot block the flare.
    EXPECT_EQ(raycast.lastMask, ~uint32_t(6));
    EXPECT_EQ(raycast.lastTrigger, 0);
}

TEST_F(FlareManagerTest, WithoutRaycastEveryLightInViewIsVisibleAndOthersFadeOut)
{
    FlareManager& flares = FlareManager::Get();
    // SetUp installs no ray cast, so only the position in view decides. Speed 10 over 0.1 s is a
    // step of 1.0, which takes the flare from 0 to full brightness in one update.
    const int32_t inView = AddVisibleFlare(10.0f);
    const int32_t behind = flares.AddFlare();
    // At z = -10 the flare lies behind the camera and is no candidate, so its brightness stays at
    // the 0 it started with.
    flares.UpdateFlare(behind, 0, Vector3f(0, 0, -10), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 10.0f);
    flares.UpdateVisibility(0.1f);
    EXPECT_FLOAT_EQ(Brightness(inView), 1.0f);
    EXPECT_FLOAT_EQ(Brightness(behind), 0.0f);
}

TEST_F(FlareManagerTest, DirectionalFlareIsNotRejectedByTheFarPlane)
{
    ScriptedRaycast raycast;
    SetIRaycast(&raycast);
    FlareManager& flares = FlareManager::Get();
    const int32_t index = flares.AddFlare();
    // The flare is looked for along the axis from the camera, the ray cast back along it.
    flares.UpdateFlare(index, 0, Vector3f(0, 0, 1), true, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 10.0f);
    flares.UpdateVisibility(0.1f);
    EXPECT_FLOAT_EQ(Brightness(index), 1.0f);
    EXPECT_NEAR(raycast.lastRay.direction.z, -1.0f, 1e-6f);
    // A directional light has no position to measure to, so the ray gets this long distance in
    // place of the 10 of the point flare above.
    EXPECT_FLOAT_EQ(raycast.lastDistance, 10000.0f);
}

TEST(FlareCandidates, StrictlyInsideTheViewportAndBeforeTheFarPlane)
{
    // x and y are viewport positions from 0 to 1, z is the distance ahead of the camera, and the
    // far plane is at 1000. The borders themselves do not count: x = 0, x = 1 and z = 1000 are
    // rejected, while (0.999, 0.001, 999.9) passes. For a directional flare z plays no part, so
    // 1000 and even -10 pass, but x and y still have to be inside.
    struct Case
    {
        Vector3f viewport;
        bool directional;
        bool candidate;
    } cases[] = {
        {{0.5f, 0.5f, 10.0f}, false, true},      {{0.0f, 0.5f, 10.0f}, false, false},
        {{1.0f, 0.5f, 10.0f}, false, false},     {{0.5f, 0.0f, 10.0f}, false, false},
        {{0.5f, 1.0f, 10.0f}, false, false},     {{0.5f, 0.5f, 1000.0f}, false, false},
        {{0.5f, 0.5f, 1000.0f}, true, true},     {{0.0f, 0.5f, 10.0f}, true, false},
        {{0.999f, 0.001f, 999.9f}, false, true}, {{0.5f, 0.5f, -10.0f}, false, false},
        {{0.5f, 0.5f, -10.0f}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFlareCandidate(c.directional, c.viewport, 1000.0f), c.candidate)
            << c.viewport.x << ", " << c.viewport.y << ", " << c.viewport.z << " directional "
            << c.directional;
}

TEST(FlareFading, StepsTowardsTheTarget)
{
    // Rising takes the full step and falling half of it, and neither goes past the target: 0.9 +
    // 0.3 ends at 1.0, 1.0 - 0.15 gives 0.85 and 0.1 - 0.15 ends at 0. A value already at its
    // target stays put.
    struct Case
    {
        float current, target, step, expected;
    } cases[] = {
        {0.0f, 1.0f, 0.3f, 0.3f}, {0.9f, 1.0f, 0.3f, 1.0f}, {1.0f, 0.0f, 0.3f, 0.85f},
        {0.1f, 0.0f, 0.3f, 0.0f}, {0.5f, 0.5f, 0.3f, 0.5f}, {0.0f, 0.0f, 0.3f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FadeFlareBrightness(c.current, c.target, c.step), c.expected)
            << c.current << " -> " << c.target;
}

TEST_F(FlareManagerTest, FreedEntriesAreReusedWithBrightnessZero)
{
    ScriptedRaycast raycast;
    SetIRaycast(&raycast);
    FlareManager& flares = FlareManager::Get();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(AddVisibleFlare(10.0f), i);
    flares.UpdateVisibility(0.1f);
    ASSERT_FLOAT_EQ(Brightness(2), 1.0f);
    flares.DeleteFlare(2);
    // A freed slot is handed out before the list grows. Its brightness has to restart at 0, or the
    // new flare would appear at the full brightness of the one before it. Slot 3 keeps its value,
    // so the numbers other lights hold stay valid.
    EXPECT_EQ(flares.AddFlare(), 2);
    EXPECT_FLOAT_EQ(Brightness(2), 0.0f);
    EXPECT_FLOAT_EQ(Brightness(3), 1.0f);
    // With slot 2 taken again, 0 to 4 are all in use. The next flare is appended as 5, and the
    // camera's brightness list grows to 6 entries along with it.
    EXPECT_EQ(flares.AddFlare(), 5);
    EXPECT_EQ(FlareManager::Get().GetBrightness(*camera)->size(), 6u);
}

TEST_F(FlareManagerTest, FlareLayerGivesItsCameraBrightnessWhileEnabled)
{
    AddVisibleFlare();
    FlareLayer* layer =
        static_cast<FlareLayer*>(camera->GetGameObject()->GetComponentExactClass(FlareLayer::kClassID));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(FlareManager::Get().GetBrightness(*camera), nullptr);
    EXPECT_EQ(FlareManager::Get().GetBrightness(*camera)->size(), 1u);
    // A disabled layer leaves its camera with no list at all, which shows as null and not as an
    // empty list. Enabling it again gives a list already sized for the flare that exists, so a
    // camera that joins late can be indexed by flare number at once.
    layer->SetEnabled(false);
    EXPECT_EQ(FlareManager::Get().GetBrightness(*camera), nullptr);
    layer->SetEnabled(true);
    ASSERT_NE(FlareManager::Get().GetBrightness(*camera), nullptr);
    EXPECT_EQ(FlareManager::Get().GetBrightness(*camera)->size(), 1u);
}

TEST(FlareGeometry, ZoomScalesTheElementByBrightness)
{
    FlareElementSlot slot;
    slot.element.size = 10.0f;
    slot.brightness = 0.5f;
    slot.viewPosition = Vector3f(0, 0, -20);
    FlareVertex plain[4], zoomed[4];
    WriteFlareElement(slot, false, plain);
    // With zoom the half size is also multiplied by the brightness: -2 x 0.5 = -1. It is negative
    // because view z is negative ahead of the camera, so corner 0, at x = -s, lands on the
    // positive side and corner 2, at y = s, on the negative one.
    slot.element.zoom = 1;
    WriteFlareElement(slot, false, zoomed);
    // Half size s = size x view z x 0.01 = -2 without zoom.
    EXPECT_FLOAT_EQ(plain[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(zoomed[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(plain[2].position.y, -2.0f);
    EXPECT_FLOAT_EQ(zoomed[2].position.y, -1.0f);
    EXPECT_FLOAT_EQ(plain[0].position.z, -20.0f);
}

TEST(FlareGeometry, ImageRectanglesOfEachLayout)
{
    // In layout 0, image 0 takes the half with v from 0 to 0.5, and the small images are 0.5 wide
    // and 0.25 high: image 1 starts the other half at (0, 0.5) and image 4 ends it at (1, 1). In
    // layout 3, image 3 is the quarter from (0.5, 0.5) to (1, 1). In layout 2, image 0 is the
    // whole texture.
    struct Case
    {
        int32_t layout;
        uint32_t image;
        FlareUVRect rect;
    } cases[] = {
        {0, 0, {0.0f, 0.0f, 1.0f, 0.5f}},  {0, 1, {0.0f, 0.5f, 0.5f, 0.75f}},
        {0, 4, {0.5f, 0.75f, 1.0f, 1.0f}}, {1, 0, {0.0f, 0.0f, 1.0f, 0.5f}},
        {1, 2, {0.0f, 0.75f, 0.5f, 1.0f}}, {1, 6, {0.75f, 0.625f, 1.0f, 0.75f}},
        {3, 3, {0.5f, 0.5f, 1.0f, 1.0f}},  {2, 0, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const FlareUVRect r = FlareImageRect(c.layout, c.image, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(r.ua, c.rect.ua) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.va, c.rect.va) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.ub, c.rect.ub) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(r.vb, c.rect.vb) << c.layout << "/" << c.image;
    }
    // The last two arguments move the edges inwards, by 0.01 in u and 0.02 in v: ua goes from 0 to
    // 0.01 and vb from 0.5 to 0.48. This keeps filtering at the edge away from the neighbouring
    // image.
    const FlareUVRect inset = FlareImageRect(0, 0, 0.01f, 0.02f);
    EXPECT_FLOAT_EQ(inset.ua, 0.01f);
    EXPECT_FLOAT_EQ(inset.vb, 0.48f);
}
} // namespace

#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/ViewSpaceDrawTestSupport.h"

namespace
{
// The flare asset of these tests: one texture, image layout 0, one element.
class TestFlare : public FlareAsset
{
public:
    TestFlare(Texture* texture, int32_t elementCount) : m_Texture(texture), m_Elements(size_t(elementCount))
    {
        for (FlareElement& element : m_Elements)
            element.size = 10.0f;
    }
    Texture* GetTexture() const override { return m_Texture; }
    int32_t GetTextureLayout() const override { return 0; }
    bool GetUseFog() const override { return false; }
    const std::vector<FlareElement>& GetElements() const override { return m_Elements; }

private:
    Texture* m_Texture;
    std::vector<FlareElement> m_Elements;
};

// Static because the resolver is a plain function pointer and cannot reach the fixture. The
// pointers are not owned; the fixture's m_Assets owns the flares.
std::vector<const TestFlare*>& TestFlares()
{
    static std::vector<const TestFlare*> flares;
    return flares;
}

// Instance IDs of the test flares are their index plus one.
const FlareAsset* ResolveTestFlare(int32_t instanceID)
{
    const auto& flares = TestFlares();
    // ID 0 and IDs past the end give null. With two flares, ID 2 gives flares[1] and ID 3 gives
    // null, so emptying the list makes every ID unresolvable.
    return instanceID >= 1 && size_t(instanceID) <= flares.size() ? flares[size_t(instanceID - 1)] : nullptr;
}

class FlareRenderTest : public ViewSpaceDrawTest
{
protected:
    void SetUp() override
    {
        ViewSpaceDrawTest::SetUp();
        FlareManager::Destroy();
        SetFlareAssetResolver(&ResolveTestFlare);
        // The material and the camera are kept by the manager, so both are set after Destroy. The
        // camera is registered directly with AddCamera.
        FlareManager::Get().SetMaterial(material);
        FlareManager::Get().AddCamera(*camera);
        // Viewport points need a target size.
        target = Keep(
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal)));
        Object::RegisterWithNewInstanceID(target);
        target->SetWidth(200);
        target->SetHeight(100);
        camera->SetTargetTexture(target);
        for (Texture2D*& texture : textures)
        {
            texture = Produce<Texture2D>();
            texture->InitTexture(8, 8, kTexFormatRGBA32, 0);
        }
    }
    void TearDown() override
    {
        // The list is emptied while m_Assets still owns the flares, so the resolver cannot hand
        // out a pointer to a freed one.
        TestFlares().clear();
        camera->SetTargetTexture(nullptr);
        SetFlareAssetResolver(nullptr);
        FlareManager::Destroy();
        ViewSpaceDrawTest::TearDown();
    }
    // A visible point flare ahead of the camera, its asset drawing with texture.
    void AddFlare(Texture* texture, int32_t elements = 1)
    {
        m_Assets.push_back(std::make_unique<TestFlare>(texture, elements));
        TestFlares().push_back(m_Assets.back().get());
        FlareManager& flares = FlareManager::Get();
        // View space looks along -z, so (0, 0, -10) is 10 units ahead. Going through the camera's
        // own matrix keeps the flare in view wherever the camera stands.
        const Vector3f world = camera->GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, -10));
        // The asset was pushed just above, so the size of the list is its ID. Speed 100 makes one
        // update of 0.1 s enough for full brightness.
        flares.UpdateFlare(flares.AddFlare(), int32_t(TestFlares().size()), world, false,
                           ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 100.0f);
    }

    Texture2D* textures[2] = {};
    RenderTexture* target = nullptr;

private:
    std::vector<std::unique_ptr<TestFlare>> m_Assets;
};

TEST_F(FlareRenderTest, FlaresSharingATextureDrawInOneBatchUntilAnotherTextureComesBetween)
{
    AddFlare(textures[0]);
    AddFlare(textures[0], 2);
    FlareManager::Get().UpdateVisibility(0.1f);
    FlareManager::Get().RenderFlares();
    ASSERT_EQ(drawDevice->draws.size(), 1u);
    // An element is a quad of 4 vertices and 6 indices. One flare with one element and one with
    // two make 3 quads, hence 12 and 18 in a single draw.
    EXPECT_EQ(drawDevice->draws[0].range.vertexCount, 12u);
    EXPECT_EQ(drawDevice->draws[0].range.indexCount, 18u);

    drawDevice->draws.clear();
    // Flares are not sorted by texture. The last one shares its texture with the first two, but
    // the flare between them has ended that batch, so it starts a new one.
    AddFlare(textures[1]);
    AddFlare(textures[0]);
    FlareManager::Get().UpdateVisibility(0.1f);
    FlareManager::Get().RenderFlares();
    ASSERT_EQ(drawDevice->draws.size(), 3u) << "texture 0, texture 1, texture 0";
    EXPECT_EQ(drawDevice->draws[0].range.vertexCount, 12u);
    EXPECT_EQ(drawDevice->draws[1].range.vertexCount, 4u);
    EXPECT_EQ(drawDevice->draws[2].range.vertexCount, 4u);
    EXPECT_EQ(drawDevice->draws[1].range.baseVertex, drawDevice->draws[0].range.baseVertex + 12)
        << "each batch starts where the one before ended";
}

TEST_F(FlareRenderTest, NothingIsDrawnForInvisibleOrUnresolvedFlares)
{
    AddFlare(textures[0]);
    FlareManager::Get().RenderFlares(); // no time passed: brightness still 0
    EXPECT_TRUE(drawDevice->draws.empty());
    // The manager still holds the flare and its ID 1. The update below brings it to full
    // brightness, so only the missing asset can keep it from being drawn.
    TestFlares().clear();
    FlareManager::Get().UpdateVisibility(0.1f);
    FlareManager::Get().RenderFlares();
    EXPECT_TRUE(drawDevice->draws.empty()) << "the asset no longer resolves";
}
// An engine started again in one process numbers the property names anew:
// each batch still binds its texture under "_FlareTexture" as it is now.
TEST_F(FlareRenderTest, FlaresBindTheirTextureUnderItsNameAfterTheNamesAreMadeAgain)
{
    const ShaderPropertySheet& properties = GetGlobalPassContext().properties;
    // The second run is the one that counts: by then the names have been cleared and numbered
    // again, so an ID remembered from the first run could be stale. The lookup below asks for the
    // ID afresh and would not find a texture bound under an old one.
    for (int32_t run = 0; run < 2; ++run)
    {
        AddFlare(textures[run]);
        FlareManager::Get().UpdateVisibility(0.1f);
        FlareManager::Get().RenderFlares();
        ASSERT_FALSE(drawDevice->draws.empty()) << run;
        EXPECT_GE(properties.FindTexture(FastPropertyName{PropertyNameToID("_FlareTexture")}), 0) << run;
        drawDevice->draws.clear();
        CleanupShaderPropertyNames();
        // Also runs at the end of the last round, so later tests find the names initialised.
        InitializeShaderPropertyNames();
    }
}
} // namespace
