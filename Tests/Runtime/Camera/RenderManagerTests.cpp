/*
 * Runs the render manager over whole passes of real cameras and checks which are culled and
 * rendered, and in what order. A probe component on a camera's game object receives the pre-cull
 * and pre-render messages, appends the step and the object's name to a shared event list, then
 * runs the action a test may have stored under that name. That lets a test disable, destroy or
 * re-render cameras in the middle of a pass. The list and the action maps are shared by the whole
 * file, so the fixture clears them for each test. The aspect test uses plain cameras and reads
 * projection matrices instead of events.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Records which cameras were culled ("OnPreCull" reached the game object) and rendered (the
// camera-render callback list), by the game object's name; a handler may act on the camera.
std::vector<std::string> s_Events;
// Keyed by game object name, so two probed cameras of one name would share an action.
std::map<std::string, std::function<void(Camera&)>> s_OnPreCull;
std::map<std::string, std::function<void(Camera&)>> s_OnPreRender;

class CameraProbe : public Behaviour
{
public:
    static constexpr int32_t kClassID = 210;
    CameraProbe(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // A probe acts only when a message reaches it, so it joins no manager.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Camera& GetCamera() const
    {
        // The lookup's result is dereferenced unchecked: a probe must sit on a game object that
        // already has a Camera, as MakeProbedCamera arranges.
        return *static_cast<Camera*>(GetGameObject()->FindComponentOfClass(Camera::kClassID));
    }
};

void Handle(Object* receiver, const char* what, std::map<std::string, std::function<void(Camera&)>>& actions)
{
    // The cast holds because both handlers are registered for the probe's class ID.
    auto* probe = static_cast<CameraProbe*>(receiver);
    const std::string name = probe->GetGameObject()->GetName();
    // Recorded before the action runs, so a camera that disables itself in its action still leaves
    // this event.
    s_Events.push_back(std::string(what) + " " + name);
    // Looked up with find, as operator[] would insert an empty function for a name without an
    // action, and calling that throws.
    if (auto action = actions.find(name); action != actions.end())
        action->second(probe->GetCamera());
}

void RegisterCameraProbe()
{
    Object::RegisterClass(CameraProbe::kClassID, Behaviour::kClassID, "CameraProbe", sizeof(CameraProbe),
                          &ProduceObject<CameraProbe>, false);
}

void InitializeCameraProbe()
{
    RegisterClassMessageHandler(
        CameraProbe::kClassID, kPreCull,
        [](Object* o, int32_t, const MessageData&) { Handle(o, "cull", s_OnPreCull); }, 0);
    RegisterClassMessageHandler(
        CameraProbe::kClassID, kPreRender,
        [](Object* o, int32_t, const MessageData&) { Handle(o, "render", s_OnPreRender); }, 0);
}

class RenderManagerTest : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(CameraProbe::kClassID, &RegisterCameraProbe, &InitializeCameraProbe,
                                     nullptr, nullptr);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        s_Events.clear();
        s_OnPreCull.clear();
        s_OnPreRender.clear();
    }
    void TearDown() override
    {
        // Actions may hold raw pointers to this test's cameras, so they go before the base fixture
        // tears down.
        s_OnPreCull.clear();
        s_OnPreRender.clear();
        CameraFixture::TearDown();
    }

    static Camera* MakeProbedCamera(const char* name, float depth)
    {
        Camera* camera = MakeCamera(name, depth);
        std::string error;
        EXPECT_NE(AddComponentWithRequirements(*camera->GetGameObject(), CameraProbe::kClassID, {}, &error),
                  nullptr)
            << error;
        return camera;
    }

    // One frame: the offscreen pass, then display 0. Events of earlier passes are dropped first,
    // and the result is a copy that later passes leave alone.
    static std::vector<std::string> RenderFrame()
    {
        s_Events.clear();
        GetRenderManager()->RenderOffscreenCameras();
        GetRenderManager()->RenderCameras(0);
        return s_Events;
    }
};

using Events = std::vector<std::string>;

TEST_F(RenderManagerTest, CamerasRenderInDepthOrderEqualDepthsInTheOrderAdded)
{
    MakeProbedCamera("A", 0.0f);
    MakeProbedCamera("B", -1.0f);
    Camera* c = MakeProbedCamera("C", 0.0f);
    EXPECT_EQ(RenderFrame(), (Events{"cull B", "render B", "cull A", "render A", "cull C", "render C"}));

    // A depth change re-sorts the camera after those of equal depth.
    GetRenderManager()->GetAllCameras()[0]->SetDepth(0.0f);
    // B, first in the list at depth -1, now ties with A and C at 0 and goes behind both.
    EXPECT_EQ(RenderFrame(), (Events{"cull A", "render A", "cull C", "render C", "cull B", "render B"}));
    c->SetDepth(-3.0f);
    EXPECT_EQ(RenderFrame().front(), "cull C");
}

TEST_F(RenderManagerTest, ChangesMadeWhileRenderingWaitForTheNextPass)
{
    // Depth 5 places Late after First, so a list changed at once would still reach it in the same
    // pass.
    Camera* late = MakeProbedCamera("Late", 5.0f);
    late->SetEnabled(false);
    MakeProbedCamera("First", 0.0f);
    s_OnPreRender["First"] = [late](Camera&) { late->SetEnabled(true); };
    EXPECT_EQ(RenderFrame(), (Events{"cull First", "render First"}))
        << "enabled inside another's OnPreRender";
    s_OnPreRender.clear();
    EXPECT_EQ(RenderFrame(), (Events{"cull First", "render First", "cull Late", "render Late"}));
}

TEST_F(RenderManagerTest, ACameraDisabledByItsOwnPreCullIsCulledButNotRendered)
{
    MakeProbedCamera("Shy", 0.0f);
    MakeProbedCamera("Other", 1.0f);
    s_OnPreCull["Shy"] = [](Camera& camera) { camera.SetEnabled(false); };
    EXPECT_EQ(RenderFrame(), (Events{"cull Shy", "cull Other", "render Other"}));
    EXPECT_EQ(GetRenderManager()->GetCameraCount(), 1u) << "removed once the pass ended";
}

TEST_F(RenderManagerTest, DestroyedCamerasAreSkippedAndTheCurrentOneMovesToTheFirst)
{
    Camera* first = MakeProbedCamera("First", 0.0f);
    Camera* doomed = MakeProbedCamera("Doomed", 1.0f);
    MakeProbedCamera("Last", 2.0f);
    // Doomed is due next in the running pass when First's action destroys it; neither of its
    // events may appear.
    s_OnPreRender["First"] = [doomed](Camera&) { DestroyObjectImmediate(doomed->GetGameObject(), true); };
    EXPECT_EQ(RenderFrame(), (Events{"cull First", "render First", "cull Last", "render Last"}));

    GetRenderManager()->SetCurrentCamera(first);
    GetRenderManager()->RemoveCamera(first);
    EXPECT_EQ(GetRenderManager()->GetCurrentCamera()->GetGameObject()->GetName(), std::string("Last"));
}

TEST_F(RenderManagerTest, OffscreenCamerasRenderFirstAndNeverPerDisplay)
{
    // By depth alone Screen (-5) would precede Texture (0), so the order below comes from the
    // offscreen pass.
    MakeProbedCamera("Screen", -5.0f);
    Camera* offscreen = MakeProbedCamera("Texture", 0.0f);
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(texture);
    texture->SetWidth(64);
    texture->SetHeight(32);
    offscreen->SetTargetTexture(texture);
    EXPECT_EQ(RenderFrame(), (Events{"cull Texture", "render Texture", "cull Screen", "render Screen"}));
    s_Events.clear();
    GetRenderManager()->RenderCameras(0);
    EXPECT_EQ(s_Events, (Events{"cull Screen", "render Screen"}));
    // The list is not cleared here, so finding it unchanged shows that this call added nothing.
    GetRenderManager()->RenderCameras(1);
    EXPECT_EQ(s_Events, (Events{"cull Screen", "render Screen"})) << "no camera targets display 1";

    // The texture's release sends the camera back to the screen.
    GetRenderManager()->OnRenderTextureReleased(texture);
    EXPECT_EQ(offscreen->GetTargetTexture(), nullptr);
    // Back on the screen, Texture is sorted by depth again and follows Screen.
    EXPECT_EQ(RenderFrame(), (Events{"cull Screen", "render Screen", "cull Texture", "render Texture"}));
    DestroyObjectInstance(texture);
}

TEST_F(RenderManagerTest, ARenderFromInsideTheCamerasOwnRenderDrawsNothing)
{
    Camera* camera = MakeProbedCamera("Loop", 0.0f);
    // Were the nested render to send the pre-render message, this action would run again and nest
    // without end.
    s_OnPreRender["Loop"] = [](Camera& self)
    {
        CameraCullingOutput results;
        results.culled = true;
        self.Render(results, 0);
    };
    RenderFrame();
    EXPECT_TRUE(camera->IsValidToRender());
    EXPECT_EQ(s_Events, (Events{"cull Loop", "render Loop"})) << "the nested render drew nothing";
}

// Width over height as the projection draws it.
float ProjectedAspect(const Camera& camera)
{
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // In a symmetric perspective matrix (1, 1) is the cotangent of half the vertical angle and (0,
    // 0) is that divided by the aspect, so the quotient leaves the aspect.
    return projection.Get(1, 1) / projection.Get(0, 0);
}

TEST_F(RenderManagerTest, ScreenSizeChangesReshapeTheOnScreenCamerasOfAutomaticAspect)
{
    InstallPlayerPlatformHooksIPhone();
    CreateScreenManager();
    UpdateScreenFromSurfaceSize(640, 1136, 1);
    Camera* automatic = MakeCamera("Automatic");
    Camera* fixed = MakeCamera("Fixed");
    fixed->SetAspect(2.0f);
    Camera* halfWidth = MakeCamera("Half width");
    halfWidth->SetNormalizedViewportRect({0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(ProjectedAspect(*automatic), 640.0f / 1136.0f);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        float aspect;
    };
    // The steps build on each other: the last reports 300 by 900 with orientation 0 and still
    // expects the 800 by 600 of the step before.
    const Step steps[] = {
        {"a rotation's size report", [] { UpdateScreenFromSurfaceSize(1136, 640, 3); }, 1136.0f / 640.0f},
        {"a rebuilt surface", [] { SetScreenSizeFromSurface(800, 600); }, 800.0f / 600.0f},
        {"a report without orientation changes nothing", [] { UpdateScreenFromSurfaceSize(300, 900, 0); },
         800.0f / 600.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_FLOAT_EQ(ProjectedAspect(*automatic), step.aspect);
        // Half the width at full height halves the aspect: 800 by 600 gives 1.333 for the full
        // view and 0.667 here.
        EXPECT_FLOAT_EQ(ProjectedAspect(*halfWidth), step.aspect / 2.0f);
        EXPECT_FLOAT_EQ(ProjectedAspect(*fixed), 2.0f) << "a script's aspect stays";
    }
    DestroyScreenManager();
}

TEST_F(RenderManagerTest, AZeroWidthViewportIsNeitherCulledNorRendered)
{
    Camera* camera = MakeProbedCamera("Thin", 0.0f);
    camera->SetNormalizedViewportRect({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(RenderFrame().empty());
}
} // namespace
