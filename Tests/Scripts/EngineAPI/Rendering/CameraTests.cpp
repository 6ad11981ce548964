/*
 * Tests cameras and displays as scripts see them against the native camera, the render manager and
 * the display list. Some tests write through the script wrapper and read the native object, one
 * runs whole frames and compares the script messages in order, and one puts recorders in place of
 * the 3D and 2D physics modules to see which rays are cast. The render manager, physics modules,
 * shell callbacks and display list are reached through global functions and outlive a test, so
 * they are reset afterwards. Render textures are detached from their camera before they are
 * destroyed.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/AppKitLinux/Screen.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Tests/Runtime/Camera/TestRendererComponent.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;

class CameraBindings : public ScriptFixture
{
protected:
    void TearDown() override
    {
        // The render manager is not owned by the fixture, so it is cleared here, before the base
        // teardown, to keep this test's cameras out of the next one.
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
    }
};

// The script camera's setters reach the native camera; its conversions answer as the camera does.
TEST_F(CameraBindings, SettersReachTheNativeCameraAndConversionsAnswerLikeIt)
{
    Orvel::GameObject* eye = MakeObject("Eye");
    std::string error;
    auto* camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera", &error));
    ASSERT_NE(camera, nullptr) << error;
    // The texture belongs to no game object, so the test registers it and destroys it itself. Its
    // size of 1000 by 500 makes the pixel results below independent of the screen.
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(texture);
    texture->SetWidth(1000);
    texture->SetHeight(500);
    camera->SetTargetTexture(texture);
    Ref<OrvelEngine::Camera> script(static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(camera)));
    ASSERT_TRUE(script);

    script->set_fieldOfView(45.0f);
    script->set_nearClipPlane(0.5f);
    script->set_farClipPlane(200.0f);
    script->set_cullingMask(0x6);
    script->set_depth(-2.0f);
    // Runs past the right edge on purpose: 0.5 + 0.75 = 1.25.
    script->set_rect(OrvelEngine::Rect{0.5f, 0.0f, 0.75f, 1.0f});
    script->set_transparencySortMode(2);
    EXPECT_EQ(camera->GetFov(), 45.0f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 200.0f);
    EXPECT_EQ(camera->GetCullingMask(), 0x6u);
    EXPECT_EQ(camera->GetDepth(), -2.0f);
    EXPECT_EQ(script->get_transparencySortMode(), 2);
    // On a target 1000 wide the rectangle starts at 500 and would end at 1250. It is cut at 1000,
    // which leaves a width of 500.
    const OrvelEngine::Rect pixels = script->get_pixelRect();
    EXPECT_EQ(pixels.x, 500.0f);
    EXPECT_EQ(pixels.width, 500.0f) << "cut at the target's edge";
    EXPECT_EQ(pixels.height, 500.0f);

    // A point straight ahead lands in the middle of the cut viewport, not of the whole target: x =
    // 500 + 500 / 2 = 750 and y = 500 / 2 = 250. The z of the result is the distance ahead of the
    // camera.
    const Vector3 ahead = script->WorldToScreenPoint(Vector3{0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(ahead.x, 750.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 250.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const Vector3 back = script->ScreenToWorldPoint(ahead);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    // This point lies beside the eye at depth 0, where the perspective divide would be by zero.
    // The conversion must answer zeros rather than infinities.
    const Vector3 onPlane = script->WorldToScreenPoint(Vector3{3.0f, 0.0f, 0.0f});
    EXPECT_EQ(onPlane.x, 0.0f) << "w = 0: the zero point";
    EXPECT_EQ(onPlane.z, 0.0f);
    // Viewport coordinates are relative to the cut viewport, so 0.5 maps to 750 and not to 500.
    // The way back must give 0.5 again.
    const Vector3 centre = script->ViewportToScreenPoint(Vector3{0.5f, 0.5f, 4.0f});
    EXPECT_EQ(centre.x, 750.0f);
    EXPECT_EQ(script->ScreenToViewportPoint(centre).y, 0.5f);
    // Detach first, or the camera would be left with a target that no longer exists.
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(texture);
}
// A scene of scripts on two cameras and two renderers: the messages of a frame in their order.
class CameraScriptScene : public ScriptFixture
{
protected:
    void RegisterTestClasses() override
    {
        // ScriptedRenderer makes this component by its class ID, so the ID has to be registered
        // before a test body runs.
        Object::AddClassRegistration(TestRendererComponent::kClassID, &RegisterTestRendererComponent, nullptr,
                                     nullptr, nullptr);
    }
    void TearDown() override
    {
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
        // The renderer scene is not part of the fixture, so its visibility state is worked off
        // here, after the base teardown, rather than in the first frame of a later test.
        GetRendererScene().NotifyBecameInvisible();
        GetRendererScene().NotifyBecameInvisible();
    }
    // The camera stands at z = -10 and ScriptedRenderer puts its objects at z = 5, so they start
    // 15 units ahead of it. A renderer moved to z = -50 is behind it.
    Camera* ScriptedCamera(const char* name, float depth)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        AddScript(*gameObject, MakeScript("CameraMessages"));
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponentByName(*gameObject, "Camera", &error));
        EXPECT_NE(camera, nullptr) << error;
        camera->SetDepth(depth);
        return camera;
    }
    // The layer decides which cameras draw the renderer: layer 0 is mask bit 0x1 and layer 1 is
    // bit 0x2.
    TestRendererComponent* ScriptedRenderer(const char* name, uint32_t layer)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        AddScript(*gameObject, MakeScript("VisibilityMessages"));
        std::string error;
        auto* renderer = static_cast<TestRendererComponent*>(
            AddComponentWithRequirements(*gameObject, TestRendererComponent::kClassID, {}, &error));
        EXPECT_NE(renderer, nullptr) << error;
        return renderer;
    }
    // Plays one frame through the player's render calls and returns the script messages it caused.
    // The first TakeCalls throws away what setup or moving objects recorded. notifyBecameInvisible
    // runs before any camera, so a renderer that went out of sight during one frame is reported at
    // the head of the next.
    std::vector<std::string> Frame()
    {
        TakeCalls();
        const PlayerRenderCalls& calls = *GetPlayerRenderCalls();
        calls.notifyBecameInvisible();
        calls.updatePendingRenderers();
        calls.renderOffscreenCameras();
        calls.renderCameras(0);
        calls.clearIntermediateRenderers();
        return TakeCalls();
    }
};

TEST_F(CameraScriptScene, AFramesMessagesComeCameraByCameraInDepthOrder)
{
    // Front draws layer 0 alone, while Back keeps its default mask and sees both renderers. Back
    // is made second but has the lower depth, so creation order and render order differ and cannot
    // be confused.
    ScriptedCamera("Front", 0.0f)->SetCullingMask(0x1u);
    ScriptedCamera("Back", -1.0f);
    ScriptedRenderer("Both", 0);
    TestRendererComponent* backOnly = ScriptedRenderer("BackOnly", 1);
    using Calls = std::vector<std::string>;
    // Both camera scripts get OnRenderObject after either camera has rendered, with Front first
    // even though Back renders first.
    const Calls afterRender = {"Front:OnRenderObject", "Back:OnRenderObject"};
    // Builds the messages expected from one frame. The visibility notices belong to Back's part,
    // because Back renders first and sees both renderers. By the time Front culls, Both is already
    // visible and gets no second notice.
    const auto frame = [&](bool firstSight)
    {
        Calls calls = {"Back:OnPreCull"};
        if (firstSight)
            calls.insert(calls.end(), {"Both:OnBecameVisible", "BackOnly:OnBecameVisible"});
        calls.insert(calls.end(), {"Both:OnWillRenderObject", "BackOnly:OnWillRenderObject",
                                   "Back:OnPreRender", "Back:OnPostRender"});
        calls.insert(calls.end(), afterRender.begin(), afterRender.end());
        calls.insert(calls.end(), {"Front:OnPreCull", "Both:OnWillRenderObject", "Front:OnPreRender",
                                   "Front:OnPostRender"});
        calls.insert(calls.end(), afterRender.begin(), afterRender.end());
        return calls;
    };
    EXPECT_EQ(Frame(), frame(true));
    EXPECT_EQ(Frame(), frame(false)) << "still visible: no second notification";

    // Out of sight in one frame: told at the start of the next.
    backOnly->MoveTo(Vector3f(0.0f, 0.0f, -50.0f));
    const Calls hidden = Frame();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "BackOnly:OnWillRenderObject"), 0);
    const Calls next = Frame();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "BackOnly:OnBecameInvisible");
    EXPECT_EQ(std::count(next.begin(), next.end(), "BackOnly:OnBecameInvisible"), 1);
}

// The ray casts the camera's tries make, answering one game object whose layer the mask holds.
struct RecordedCast
{
    Ray ray;
    uint32_t mask;
    float distance;
};

// Records each cast before deciding on a hit, so misses show up in casts too. The answer depends
// on the target's layer and the mask alone; direction and distance are recorded but do not affect
// it.
class RecordingRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, uint32_t layerMask, int32_t, RaycastHit* hit, float maxDistance) override
    {
        casts.push_back(RecordedCast{ray, layerMask, maxDistance});
        if (target == nullptr || (layerMask & (1u << target->GetLayer())) == 0)
            return false;
        // The collider field carries the game object itself, and GetHitGameObject casts it back.
        // The two must change together.
        hit->collider = target;
        return true;
    }
    Orvel::GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        return static_cast<Orvel::GameObject*>(hit.collider);
    }
    std::vector<RecordedCast> casts;
    Orvel::GameObject* target = nullptr;
};

// The 2D counterpart of RecordingRaycast, with the same hit rule.
class RecordingPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    void* CreateCollision2D(const void*) override { return nullptr; }
    bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override
    {
        // The mask arrives signed here and is stored unsigned, so that casts from both recorders
        // can be compared in one loop.
        casts.push_back(RecordedCast{ray, uint32_t(layerMask), distance});
        if (target == nullptr || (uint32_t(layerMask) & (1u << target->GetLayer())) == 0)
            return false;
        // The pointer is no real Collider2D. It just carries the game object's address to
        // GetHitGameObject and must not be dereferenced as a collider.
        hit.collider = reinterpret_cast<Collider2D*>(target);
        return true;
    }
    Orvel::GameObject* GetHitGameObject(const RaycastHit2D& hit) override
    {
        return reinterpret_cast<Orvel::GameObject*>(hit.collider);
    }
    int32_t CircleCastBatch(const CircleCast2D*, int32_t, CircleCast2DResult*, int32_t, int32_t) override
    {
        return 0;
    }
    std::vector<RecordedCast> casts;
    Orvel::GameObject* target = nullptr;
};

class CameraScriptAPI : public CameraBindings
{
protected:
    void TearDown() override
    {
        // The recorders are locals of the test body and are already gone when TearDown runs, so
        // the interfaces are reset before the base teardown does anything else.
        SetIRaycast(nullptr);
        SetIPhysics2D(nullptr);
        CameraBindings::TearDown();
    }
    Camera* MakeCamera(const char* name, float depth = 0.0f)
    {
        Orvel::GameObject* eye = MakeObject(name);
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera", &error));
        EXPECT_NE(camera, nullptr) << error;
        if (camera != nullptr)
            camera->SetDepth(depth);
        return camera;
    }
    static Ref<OrvelEngine::Camera> Script(Camera* camera)
    {
        return Ref<OrvelEngine::Camera>(
            static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(camera)));
    }
    // Textures belong to no game object, so they are remembered in m_Textures. TearDown does not
    // destroy them: a test that makes one sets its camera's target to null and then calls
    // DropTextures.
    RenderTexture* MakeTexture()
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetWidth(64);
        texture->SetHeight(64);
        m_Textures.push_back(texture);
        return texture;
    }
    // The names of the wrappers GetAllCameras writes into an array of the given length, "null" for none.
    std::vector<std::string> AllCameras(int32_t length)
    {
        // The array may be longer than the number of cameras. The returned count is compared with
        // allCamerasCount and not with the length, and slots left unfilled show up as "null". If
        // the array is too short, GetAllCameras raises and the rest is not reached.
        auto cameras = calvex::Array<Ref<OrvelEngine::Camera>>::New(length);
        const int32_t count = OrvelEngine::Camera::GetAllCameras(cameras);
        EXPECT_EQ(count, OrvelEngine::Camera::get_allCamerasCount());
        std::vector<std::string> names;
        for (uint32_t i = 0; i < cameras->Length(); ++i)
            names.push_back((*cameras)[i].IsNull() ? "null" : (*cameras)[i]->get_name()->ToUtf8());
        return names;
    }
    void DropTextures()
    {
        for (RenderTexture* texture : m_Textures)
            DestroyObjectInstance(texture);
        m_Textures.clear();
    }
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(CameraScriptAPI, GettersReadWhatTheSettersWrote)
{
    Camera* native = MakeCamera("Eye");
    Ref<OrvelEngine::Camera> camera = Script(native);
    camera->set_fieldOfView(30.0f);
    camera->set_nearClipPlane(0.25f);
    camera->set_farClipPlane(400.0f);
    camera->set_orthographicSize(7.5f);
    camera->set_orthographic(true);
    camera->set_clearFlags(3);
    camera->set_cullingMask(0x5);
    camera->set_eventMask(0x7);
    camera->set_depth(4.0f);
    camera->set_rect(OrvelEngine::Rect{0.25f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(camera->get_fieldOfView(), 30.0f);
    EXPECT_EQ(camera->get_nearClipPlane(), 0.25f);
    EXPECT_EQ(camera->get_farClipPlane(), 400.0f);
    EXPECT_EQ(camera->get_orthographicSize(), 7.5f);
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_EQ(camera->get_clearFlags(), 3);
    EXPECT_EQ(camera->get_cullingMask(), 0x5);
    EXPECT_EQ(camera->get_eventMask(), 0x7);
    EXPECT_EQ(camera->get_depth(), 4.0f);
    EXPECT_EQ(camera->get_rect().x, 0.25f);
    EXPECT_EQ(camera->get_rect().width, 0.5f);
    EXPECT_TRUE(camera->get_targetTexture().IsNull());
    for (int32_t mode : {0, -7, 12345})
    {
        camera->set_transparencySortMode(mode);
        EXPECT_EQ(camera->get_transparencySortMode(), mode) << "any integer is kept";
    }
    RenderTexture* texture = MakeTexture();
    native->SetTargetTexture(texture);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(camera->get_targetTexture().Get()), texture);
    native->SetTargetTexture(nullptr);
    DropTextures();

    // The script wrapper outlives the native camera here. A getter must then raise instead of
    // reading a destroyed object. Comparing rfind from position 0 with 0 checks that the raised
    // text starts with the exception's name.
    DestroyObjectInstance(native);
    EXPECT_EQ(Raised([&] { camera->get_depth(); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(CameraScriptAPI, ScreenPointToRayReadsOnlyXAndYOfThePoint)
{
    Camera* native = MakeCamera("Eye");
    // The 64 by 64 target puts the point (10, 20) inside the view whatever the screen size.
    native->SetTargetTexture(MakeTexture());
    Ref<OrvelEngine::Camera> camera = Script(native);
    // Two points that differ in z alone must give the same ray. The native call, which takes no z
    // at all, supplies the expected values.
    const OrvelEngine::Ray near = camera->ScreenPointToRay(Vector3{10.0f, 20.0f, 0.0f});
    const OrvelEngine::Ray far = camera->ScreenPointToRay(Vector3{10.0f, 20.0f, 99.0f});
    Vector3f origin;
    Vector3f direction;
    native->ScreenPointToRay(10.0f, 20.0f, origin, direction);
    EXPECT_EQ(near.origin.x, origin.x);
    EXPECT_EQ(near.direction.z, direction.z);
    EXPECT_EQ(far.direction.x, near.direction.x);
    EXPECT_EQ(far.origin.z, near.origin.z);
    // The squares of the components add up to 1, so the ray's direction has unit length.
    EXPECT_NEAR(near.direction.x * near.direction.x + near.direction.y * near.direction.y +
                    near.direction.z * near.direction.z,
                1.0f, 1e-5f);
    native->SetTargetTexture(nullptr);
    DropTextures();
}

TEST_F(CameraScriptAPI, TheMainCameraIsTheEnabledOneTaggedMainCamera)
{
    EXPECT_TRUE(OrvelEngine::Camera::get_main().IsNull()) << "no camera";
    Camera* plain = MakeCamera("Plain");
    EXPECT_TRUE(OrvelEngine::Camera::get_main().IsNull()) << "untagged";
    Camera* tagged = MakeCamera("Tagged");
    // Tag 5 is the one get_main looks for; being the sole enabled camera was not enough for Plain
    // above.
    tagged->GetGameObject()->SetTag(5);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(OrvelEngine::Camera::get_main().Get()), tagged);
    tagged->SetEnabled(false);
    EXPECT_TRUE(OrvelEngine::Camera::get_main().IsNull()) << "disabled";
    // The disabled camera keeps its tag, so this shows that the search passes over it and finds
    // the enabled one.
    plain->GetGameObject()->SetTag(5);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(OrvelEngine::Camera::get_main().Get()), plain);
}

TEST_F(CameraScriptAPI, AllCamerasComeOnScreenFirstEachKindByDepthInOrderOfAdding)
{
    // The cameras are made out of depth order. T0 has the lowest depth, -5, yet is listed last
    // because it renders to a texture. B1 and B1second share depth 1 and keep the order in which
    // they were added.
    MakeCamera("B1", 1.0f);
    MakeCamera("A0", 0.0f);
    Camera* texture = MakeCamera("T0", -5.0f);
    texture->SetTargetTexture(MakeTexture());
    MakeCamera("B1second", 1.0f);
    Camera* moving = MakeCamera("M2", 2.0f);

    ASSERT_EQ(OrvelEngine::Camera::get_allCamerasCount(), 5);
    EXPECT_EQ(AllCameras(5), (std::vector<std::string>{"A0", "B1", "B1second", "M2", "T0"}));
    EXPECT_EQ(AllCameras(7), (std::vector<std::string>{"A0", "B1", "B1second", "M2", "T0", "null", "null"}))
        << "a longer array ends in nulls";
    // M2 moves from the end of the on-screen cameras to their front, since -1 is below A0's 0. T0
    // stays last in spite of its -5, because depth is compared within a kind.
    Script(moving)->set_depth(-1.0f);
    EXPECT_EQ(AllCameras(5), (std::vector<std::string>{"M2", "A0", "B1", "B1second", "T0"}))
        << "a new depth re-orders";

    // Five cameras do not fit into four slots. The whole message is compared, so its wording must
    // stay exactly as it is.
    EXPECT_EQ(
        Raised([this] { AllCameras(4); }),
        "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
        "cameras. Use Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(Raised([] { OrvelEngine::Camera::GetAllCameras(OrvelEngine::ArrayOf<OrvelEngine::Camera>()); }),
              "System.NullReferenceException: (null)");
    texture->SetTargetTexture(nullptr);
    DropTextures();
}

TEST_F(CameraScriptAPI, RayTriesCastWithTheCamerasMasksAndNeverLayerTwo)
{
    RecordingRaycast raycast;
    RecordingPhysics2D physics;
    Camera* native = MakeCamera("Eye");
    Ref<OrvelEngine::Camera> camera = Script(native);
    const OrvelEngine::Ray forward(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 3.0f});
    // With no module set, both tries must answer null rather than call through a null interface.
    EXPECT_TRUE(camera->RaycastTry(forward, 10.0f, -1).IsNull()) << "no physics module";
    EXPECT_TRUE(camera->RaycastTry2D(forward, 10.0f, -1).IsNull()) << "no 2D physics module";
    SetIRaycast(&raycast);
    SetIPhysics2D(&physics);

    Orvel::GameObject* target = MakeObject("Target");
    raycast.target = physics.target = target;
    // The masks share layers 2 and 3: 0x0F & 0x3C = 0x0C. Taking out layer 2, whose bit is 4,
    // leaves 0x08, so a target can be hit on layer 3 alone.
    native->SetCullingMask(0x0Fu);
    native->SetEventMask(0x3Cu);
    const float infinity = std::numeric_limits<float>::infinity();
    // Casting and hitting are separate expectations, since a ray can reach the physics module and
    // still find nothing, as on layers 1 and 2.
    struct Case
    {
        OrvelEngine::Ray ray;
        float distance;
        uint32_t layer;
        bool casts;
        bool hits;
    };
    OrvelEngine::Ray still;
    still.origin = Vector3{0.0f, 0.0f, 0.0f};
    still.direction = Vector3{0.0f, 0.0f, 0.0f};
    OrvelEngine::Ray unnormalised = forward;
    // The direction is written straight into the field, so this ray has length 3 whatever the
    // constructor does with its argument. The recorded cast must still show a z of 1.
    unnormalised.direction = Vector3{0.0f, 0.0f, 3.0f};
    const Case cases[] = {
        {forward, 0.0f, 3, false, false},     // no distance: nothing cast
        {forward, 1e-8f, 3, false, false},    // below the float epsilon
        {forward, infinity, 3, true, true},   // an endless ray casts
        {still, 10.0f, 3, false, false},      // no direction
        {unnormalised, 10.0f, 3, true, true}, // cast with its unit direction
        {forward, 10.0f, 2, true, false},     // layer 2 is never hit
        {forward, 10.0f, 1, true, false},     // outside the event mask
    };
    for (const Case& c : cases)
    {
        target->SetLayer(c.layer);
        // Emptied for each case, so the sizes below tell whether this case alone made a cast.
        raycast.casts.clear();
        physics.casts.clear();
        // The mask argument is 0, which would rule out every hit if it were used. The cases that
        // expect a hit therefore also show that it is ignored.
        const bool hit3D = !camera->RaycastTry(c.ray, c.distance, 0).IsNull();
        const bool hit2D = !camera->RaycastTry2D(c.ray, c.distance, 0).IsNull();
        EXPECT_EQ(hit3D, c.hits) << "distance " << c.distance << " layer " << c.layer;
        EXPECT_EQ(hit2D, c.hits) << "distance " << c.distance << " layer " << c.layer;
        ASSERT_EQ(raycast.casts.size(), c.casts ? 1u : 0u) << "distance " << c.distance;
        ASSERT_EQ(physics.casts.size(), c.casts ? 1u : 0u) << "distance " << c.distance;
        // Without a cast the lists are empty and reading element 0 below would be out of range.
        if (!c.casts)
            continue;
        for (const RecordedCast& cast : {raycast.casts[0], physics.casts[0]})
        {
            EXPECT_EQ(cast.mask, 0x0Fu & 0x3Cu & ~4u) << "the mask argument is not read";
            EXPECT_EQ(cast.distance, c.distance);
            EXPECT_FLOAT_EQ(cast.ray.direction.z, 1.0f);
        }
    }
    // The last case left the target on layer 1, outside the event mask, so it goes back to layer 3
    // before the final hit.
    target->SetLayer(3);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(camera->RaycastTry(forward, 5.0f, 0).Get()), target)
        << "the hit's game object";
}

// What the script callbacks heard.
std::vector<std::string>& Heard()
{
    // The callbacks are plain functions with no object to write to, so they share this list. It
    // lives on between tests, which is why a test clears it before listening.
    static std::vector<std::string> heard;
    return heard;
}
void HearCull(Ref<OrvelEngine::Camera> camera)
{
    Heard().push_back("cull " + camera->get_name()->ToUtf8());
}
void HearPost(Ref<OrvelEngine::Camera> camera)
{
    Heard().push_back("post " + camera->get_name()->ToUtf8());
}
void HearDisplays()
{
    Heard().push_back("displays");
}

TEST_F(CameraScriptAPI, FireCallsRunTheScriptCallbackOnlyWhenOneIsSet)
{
    using OrvelEngine::Camera;
    Ref<Camera> camera = Script(MakeCamera("Eye"));
    // No callback is set yet, so these three calls must simply do nothing.
    Camera::FireOnPreRender(camera);
    Camera::FireOnPreCull(camera);
    Camera::FireOnPostRender(camera);

    Heard().clear();
    // HearPost is just the second link of the chain here, so its "post Eye" entry comes from the
    // pre-cull event and shows that the links run in the order they were combined.
    Camera::preCullCallback = Camera::CameraEventCallback::Combine(
        Camera::CameraEventCallback::Bind<&HearCull>(), Camera::CameraEventCallback::Bind<&HearPost>());
    Camera::FireOnPreCull(camera);
    Camera::FireOnPreRender(camera);
    // The callback is static and would otherwise stay set for later tests. The call after it must
    // add nothing, which leaves the two entries from the first call.
    Camera::preCullCallback = nullptr;
    Camera::FireOnPreCull(camera);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"cull Eye", "post Eye"})) << "a chain runs in order";
}

TEST_F(CameraScriptAPI, DisplaysReadTheirSurfaceAndAreRebuiltFromHandles)
{
    using OrvelEngine::Display;
    // The engine lists the main screen, whose surface is the screen's size.
    appkit::Screen& screen = appkit::Screen::Main();
    // The main screen is shared by the whole process, so its size and scale are kept and put back
    // below.
    const appkit::Rect bounds = screen.GetBounds();
    const float scale = screen.GetScale();
    // 568 by 320 points at scale 2 make 1136 by 640 pixels, the sizes expected below.
    screen.Configure({568.0f, 320.0f}, 2.0f);
    ShellCallbacks callbacks;
    callbacks.displaySurfaceSize = [](const appkit::Screen& shown, int32_t* width, int32_t* height)
    {
        *width = int32_t(shown.GetNativeSize().width);
        *height = int32_t(shown.GetNativeSize().height);
    };
    SetShellCallbacks(callbacks);
    // The filter accepts the main screen alone, so it becomes the first listed display, the one
    // handle 0 refers to.
    IPhoneUpdateDisplayList([](const appkit::Screen& shown) { return &shown == &appkit::Screen::Main(); });
    // The list the static constructor makes: one display under handle 0, the first listed.
    auto first = calvex::Array<intptr_t>::New(1);
    (*first)[0] = 0;
    Display::RecreateDisplayList(first);
    Display::Displays all = Display::get_allDisplays();
    ASSERT_EQ(all->GetLength(), 1);
    EXPECT_EQ((*all)[0]->displayHandle, 0);
    EXPECT_EQ(Display::get_mainDisplay().Get(), (*all)[0].Get());
    EXPECT_EQ(Display::get_mainDisplay()->get_systemWidth(), 1136);
    EXPECT_EQ(Display::get_mainDisplay()->get_renderingWidth(), 1136);
    EXPECT_EQ(Display::get_mainDisplay()->get_systemHeight(), 640);
    EXPECT_EQ(Display::get_mainDisplay()->get_renderingHeight(), 640);
    SetShellCallbacks(ShellCallbacks{});
    IPhoneUpdateDisplayList(nullptr);
    screen.Configure(bounds.size, scale);

    // No listed screen has handle 11 or 22. Display objects are made for them all the same and the
    // first becomes the main display, but their sizes read as 0.
    auto handles = calvex::Array<intptr_t>::New(2);
    (*handles)[0] = 11;
    (*handles)[1] = 22;
    Display::RecreateDisplayList(handles);
    ASSERT_EQ(Display::get_allDisplays()->GetLength(), 2);
    EXPECT_EQ((*Display::get_allDisplays())[1]->displayHandle, 22);
    EXPECT_EQ(Display::get_mainDisplay()->displayHandle, 11);
    EXPECT_EQ(Display::get_mainDisplay()->get_renderingWidth(), 0) << "no display listed under the handle";

    Heard().clear();
    // No handler is set for this first call, so the single "displays" entry must come from the
    // second.
    Display::FireDisplaysUpdated();
    Display::set_displaysUpdatedHandler(Display::DisplaysUpdatedCallback::Bind<&HearDisplays>());
    Display::FireDisplaysUpdated();
    EXPECT_EQ(Heard(), std::vector<std::string>{"displays"});
    Display::set_displaysUpdatedHandler(nullptr);

    // An empty list has no first element to take as the main display, so rebuilding raises.
    EXPECT_EQ(Raised([] { Display::RecreateDisplayList(calvex::Array<intptr_t>::New(0)); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
    EXPECT_EQ(Display::get_allDisplays()->GetLength(), 0) << "replaced before the raise";
    // The next test starts from the display the static constructor made.
    auto one = calvex::Array<intptr_t>::New(1);
    (*one)[0] = 0;
    Display::RecreateDisplayList(one);
}

// The iOS layer's display list reaches scripts on each update, and a display's
// size is the surface the shell reports for its screen.
TEST_F(CameraScriptAPI, TheDisplayListHandsScriptsItsScreensAndTheirSurfaceSizes)
{
    using OrvelEngine::Display;
    // This screen is a local and gets connected to the shared screen list, so it has to be
    // disconnected before the test returns.
    appkit::Screen external;
    appkit::Screen::Connect(external);
    ShellCallbacks callbacks;
    callbacks.displaySurfaceSize = [](const appkit::Screen& screen, int32_t* width, int32_t* height)
    {
        // Screens are told apart by address. Their sizes differ in both directions, so a mix-up
        // between the two displays would show.
        const bool main = &screen == &appkit::Screen::Main();
        *width = main ? 1136 : 1920;
        *height = main ? 640 : 1080;
    };
    SetShellCallbacks(callbacks);
    // The filter accepts both screens. RecreateDisplayList is not called here: the update itself
    // must rebuild the script's list.
    IPhoneUpdateDisplayList([](const appkit::Screen&) { return true; });

    const std::vector<intptr_t> handles = GetEngineDisplayHandles();
    ASSERT_EQ(handles.size(), 2u);
    Display::Displays all = Display::get_allDisplays();
    ASSERT_EQ(all->GetLength(), 2);
    EXPECT_EQ((*all)[0]->displayHandle, handles[0]);
    EXPECT_EQ((*all)[1]->displayHandle, handles[1]);
    EXPECT_EQ((*all)[1]->get_renderingWidth(), 1920);
    EXPECT_EQ((*all)[1]->get_systemHeight(), 1080);
    EXPECT_EQ(Display::get_mainDisplay()->get_systemWidth(), 1136);
    // Starting from -1 shows that the first call writes both values. The second call must write 0
    // for an unknown handle, because width still holds 1136 from the first.
    int32_t width = -1;
    int32_t height = -1;
    GetDisplaySurfaceSize(0, &width, &height);
    EXPECT_EQ(width, 1136) << "handle 0 is the first display";
    GetDisplaySurfaceSize(12345, &width, &height);
    EXPECT_EQ(width, 0) << "no display under the handle";

    appkit::Screen::Disconnect(external);
    // The list is updated again after the disconnect, and the script's list must then shrink to
    // the main screen.
    IPhoneUpdateDisplayList([](const appkit::Screen&) { return true; });
    EXPECT_EQ(Display::get_allDisplays()->GetLength(), 1);
    SetShellCallbacks(ShellCallbacks{});
    IPhoneUpdateDisplayList(nullptr);
    // The script's display list is static, so the single display under handle 0 is put back for
    // the tests that follow.
    auto one = calvex::Array<intptr_t>::New(1);
    (*one)[0] = 0;
    Display::RecreateDisplayList(one);
}
} // namespace
