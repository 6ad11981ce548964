/*
 * Checks how reflection probes are registered, chosen, blended and rendered, in two groups. The
 * first group registers box probes and compares blend data, queue lengths and node lookups with
 * values worked out by hand. The second group puts a recording graphics device behind the manager,
 * so that requested renders run through the hidden camera and leave textures to inspect. In both,
 * a request only fills a queue, and repeated calls to ProcessProbeRenderRequests do the work until
 * one of them returns true. Quality settings must sit in their manager slot with real-time probes
 * allowed before the queue moves.
 */
#include "Runtime/Lighting/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbeLookup.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Collects log messages for the tests and makes quality settings only when a test asks for them
// through AllowRealtimeProbes. Tests that never call it run with whatever the quality slot already
// holds.
class ReflectionProbesTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The capture target is set before the callback is registered, so a message logged in
        // between cannot reach the callback while it has no target.
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so no lookup through the manager
        // table can return a destroyed object.
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        if (m_Quality != nullptr)
            DestroyObjectInstance(m_Quality);
        // The reverse of SetUp: the callback is unregistered first, then its target is cleared,
        // and m_Log itself ends later with the fixture.
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SceneFixture::TearDown();
    }
    void AllowRealtimeProbes(bool allow)
    {
        // The object is made once and kept, so a test can call this again to switch the flag in
        // the middle of its run.
        if (m_Quality == nullptr)
        {
            m_Quality = static_cast<QualitySettings*>(
                ProduceObject<QualitySettings>(kMemBaseObject, kCreationModeNormal));
            m_Quality->Reset();
            GetManagerTable().SetManager(kQualitySettingsSlot, m_Quality);
        }
        // The flag is written to the whole list of quality levels, so the result does not depend
        // on which level is current.
        for (QualitySetting& level : m_Quality->m_QualitySettings)
            level.realtimeReflectionProbes = allow;
    }
    // The size is the full edge length, not half of it: centre 2.5 with size 4 covers 0.5 to 4.5.
    // AABB takes half sizes instead, so the two must not be mixed up when adding cases.
    static ReflectionProbe BoxProbe(const Vector3f& centre, const Vector3f& size, int32_t importance = 1)
    {
        ReflectionProbe probe;
        probe.position = centre;
        probe.boxSize = size;
        probe.importance = importance;
        return probe;
    }

    LogCapture m_Log;
    QualitySettings* m_Quality = nullptr;
};

TEST_F(ReflectionProbesTest, WithoutProbesEveryObjectGetsTheDefaultData)
{
    ReflectionProbes probes;
    probes.SetDefaultReflection(123456, 0.5f); // resolves to nothing
    const ReflectionProbeBlendInfo& defaults = probes.GetDefaultBlendData();
    for (const ReflectionProbeRecord::Probe& entry : defaults.probes)
    {
        // Infinite extents make the default entry a box without walls, which no finite position
        // can lie outside.
        EXPECT_TRUE(std::isinf(entry.boxExtents.x) && std::isinf(entry.boxExtents.y) &&
                    std::isinf(entry.boxExtents.z));
        EXPECT_EQ(entry.boxCenter.x, 0.0f);
        EXPECT_EQ(entry.textureID, GetBlackCubeTextureID().m_ID);
        // The w component is 0 here and becomes 1 for a probe with box projection, as the box
        // projection test checks.
        EXPECT_EQ(entry.position.w, 0.0f);
    }
    EXPECT_EQ(defaults.blend, 0.0f);
    ReflectionProbeBlendInfo out;
    probes.GetProbeBlendInfo(AABB{Vector3f(1, 2, 3), Vector3f(1, 1, 1)}, nullptr, 1, out);
    // The comparison covers the raw bytes of the whole struct, both probe entries and the blend,
    // so a single differing value fails it.
    EXPECT_EQ(std::memcmp(&out, &defaults, sizeof(out)), 0);
}

TEST_F(ReflectionProbesTest, BlendFactorsFollowOverlapImportanceAndContainment)
{
    // The second vector is half the size, so the object spans -1 to 1 on each axis and its volume
    // is 2 * 2 * 2 = 8.
    const AABB object(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); // volume 8
    const struct
    {
        const char* name;
        ReflectionProbe a, b;
        int32_t usage;
        int32_t first; // 0: a first, 1: b first
        // The weight of the first entry. With 2 and 6 units of overlap and equal importance, b
        // comes first with 6 / (2 + 6) = 0.75. When a is the more important, it comes first
        // although it overlaps less, and gets 2 / (2 + 6) = 0.25. In the last case b covers only 1
        // of the object's 8 units, so a keeps 1 - 1/8 = 0.875.
        float blend;
    } cases[] = {
        // a meets the object over x in [0.5, 1] (2 of 8), b over [-1, 0.5] (6 of 8).
        {"overlaps 2 and 6, equal importance", BoxProbe({2.5f, 0, 0}, {4, 2, 2}),
         BoxProbe({-2.5f, 0, 0}, {6, 2, 2}), 1, 1, 0.75f},
        {"more important first, its share", BoxProbe({2.5f, 0, 0}, {4, 2, 2}, 5),
         BoxProbe({-2.5f, 0, 0}, {6, 2, 2}, 1), 1, 0, 0.25f},
        {"first inside the second", BoxProbe({0, 0, 0}, {3, 3, 3}), BoxProbe({0, 0, 0}, {4, 4, 4}), 1, 0,
         1.0f},
        {"second inside the first", BoxProbe({0.5f, 0, 0}, {2, 2, 2}), BoxProbe({0.5f, 0, 0}, {1, 1, 1}), 1,
         0, 1.0f - 1.0f / 8.0f},
    };
    for (const auto& c : cases)
    {
        ReflectionProbes probes;
        // The table is const while registering and unregistering write to the probe, for example
        // its dataIndex, so each case works on copies.
        ReflectionProbe a = c.a, b = c.b;
        probes.RegisterProbe(a);
        probes.RegisterProbe(b);
        ReflectionProbeBlendInfo out;
        probes.GetProbeBlendInfo(object, nullptr, c.usage, out);
        const ReflectionProbe& first = c.first == 0 ? a : b;
        // The centre's x identifies the probe in the first two cases, where the boxes lie at 2.5
        // and -2.5.
        EXPECT_FLOAT_EQ(out.probes[0].boxCenter.x, first.position.x) << c.name;
        EXPECT_NEAR(out.blend, c.blend, 1e-5f) << c.name;
    }
}

TEST_F(ReflectionProbesTest, OneProbeAroundTheObjectAndBoxProjection)
{
    ReflectionProbes probes;
    ReflectionProbe around = BoxProbe({0, 0, 0}, {10, 10, 10});
    around.boxProjection = true;
    probes.RegisterProbe(around);
    ReflectionProbeBlendInfo out;
    // The object spans 3.5 to 5.5 in x and the probe's box ends at 5, so 1.5 * 2 * 2 = 6 of the 8
    // units overlap. Usage 2 gives that share to the probe and leaves the rest to the default
    // entry.
    const AABB object(Vector3f(4.5f, 0, 0), Vector3f(1, 1, 1));
    probes.GetProbeBlendInfo(object, nullptr, 2, out);
    EXPECT_NEAR(out.blend, 0.75f, 1e-5f) << "usage 2: the overlap's share (6 of 8)";
    // Moved to the middle, the object lies wholly inside the box, so the same usage gives the
    // probe full weight.
    probes.GetProbeBlendInfo(AABB{Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, nullptr, 2, out);
    EXPECT_FLOAT_EQ(out.blend, 1.0f);
    // Usage 1 does not blend with the default entry: the same partly covered object now gets the
    // probe at full weight.
    probes.GetProbeBlendInfo(object, nullptr, 1, out);
    EXPECT_FLOAT_EQ(out.blend, 1.0f);
    // The box ran from -5 to 5 and the object reaches 5.5, so the grown box is 10.5 long and its
    // half size is 5.25.
    EXPECT_FLOAT_EQ(out.probes[0].boxExtents.x, 5.25f) << "grown to hold the object";
    EXPECT_EQ(out.probes[0].position.w, 1.0f);
    EXPECT_TRUE(std::isinf(out.probes[1].boxExtents.x)) << "no second probe: the default entry";
}

TEST_F(ReflectionProbesTest, OneFacePerStepTakesEightFrames)
{
    // Without this the queue would not move, as the end of this test shows by switching the flag
    // off again.
    AllowRealtimeProbes(true);
    ReflectionProbes probes;
    ReflectionProbe probe = BoxProbe({0, 0, 0}, {4, 4, 4});
    probe.mode = 1;
    probe.refreshMode = 0;
    probes.RegisterProbe(probe);
    // Mode 1 queues one request for each of the six cube faces and then two filter steps, which
    // makes 8.
    probes.RequestProbeRender(probe, 1, false);
    EXPECT_EQ(probes.GetQueuedRequestCount(), 8u);
    probes.RequestProbeRender(probe, 1, false);
    EXPECT_EQ(probes.GetQueuedRequestCount(), 8u) << "already queued";
    int32_t frames = 0;
    bool finished = false;
    // The limit of 20 ends the loop if the queue never finishes, so a failure shows up as a wrong
    // frame count instead of a hang.
    while (!finished && frames < 20)
    {
        finished = probes.ProcessProbeRenderRequests();
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_FALSE(probe.queued);
    EXPECT_TRUE(probe.hasRealtimeTexture);

    // The first run has cleared the queued flag, so this request is accepted where the earlier
    // repeat was ignored.
    probes.RequestProbeRender(probe, 0, false);
    EXPECT_EQ(probes.GetQueuedRequestCount(), 3u) << "all faces, then the two filter steps";
    AllowRealtimeProbes(false);
    EXPECT_FALSE(probes.ProcessProbeRenderRequests());
    EXPECT_EQ(probes.GetQueuedRequestCount(), 3u)
        << "requests wait while the quality level has no real-time probes";
    // Unregistering also drops the probe's waiting requests, even those held back by the quality
    // level. The queue must not keep work for a probe that is gone.
    probes.UnregisterProbe(probe);
    EXPECT_EQ(probes.GetQueuedRequestCount(), 0u);
    EXPECT_EQ(probe.dataIndex, -1);
}

TEST_F(ReflectionProbesTest, AnUnknownModeLogsAndGivesNoTexture)
{
    ReflectionProbes probes;
    ReflectionProbe probe = BoxProbe({0, 0, 0}, {4, 4, 4});
    probe.mode = 7;
    // The value 0 stands for no texture, unlike a known mode without a rendered result, which
    // gives the black cube.
    EXPECT_EQ(probes.GetProbeTexture(probe), 0);
    ASSERT_EQ(m_Log.entries.size(), 1u);
    EXPECT_EQ(m_Log.entries[0].message, "Unknown probe mode: 7");
}
// A render node samples one box probe: the anchor's own probe first, else the
// most important, then the most overlapping box, found from the anchor's
// position when the anchor has no probe of its own.
TEST_F(ReflectionProbesTest, ANodeTakesTheProbeOfItsAnchorOrTheBestBoxAroundIt)
{
    // FindProbeForNode takes no manager argument and so works on the global one. The test creates
    // that one only if it is absent, and then destroys only what it created.
    const bool made = GetReflectionProbes() == nullptr;
    if (made)
        CreateReflectionProbes();
    ReflectionProbes& probes = *GetReflectionProbes();
    Orvel::GameObject* holder = MakeObject("Holder");
    Orvel::GameObject* elsewhere = MakeObject("Elsewhere");
    elsewhere->GetTransform()->SetPosition(Vector3f(20, 0, 0));
    ReflectionProbe wide = BoxProbe({0, 0, 0}, {10, 10, 10});
    ReflectionProbe narrow = BoxProbe({1, 0, 0}, {2, 2, 2});
    ReflectionProbe important = BoxProbe({20, 0, 0}, {2, 2, 2}, 2);
    ReflectionProbe far = BoxProbe({20, 0, 0}, {8, 8, 8});
    // This box is far from the tested bounds, so it can be found only through the game object that
    // holds it and never by overlap.
    ReflectionProbe held = BoxProbe({-100, 0, 0}, {1, 1, 1});
    held.gameObject = holder->GetInstanceID();
    for (ReflectionProbe* probe : {&wide, &narrow, &important, &far, &held})
        probes.RegisterProbe(*probe);

    const struct
    {
        const char* what;
        // The case centred at 0.5 overlaps the wide box with its full 8 units and the narrow one,
        // which starts at 0, with 1.5 * 2 * 2 = 6. At x = 20 both boxes hold the object
        // completely, so overlap ties at 8 and importance 2 against 1 decides.
        Vector3f centre;
        int32_t anchor;
        const ReflectionProbe* expected;
        // The bounds are also an output. They move to the anchor only when the anchor has no probe
        // of its own; otherwise they stay where they were.
        Vector3f centreAfter;
    } cases[] = {
        {"the larger overlap", {0.5f, 0, 0}, 0, &wide, {0.5f, 0, 0}},
        {"importance before overlap", {20, 0, 0}, 0, &important, {20, 0, 0}},
        {"the anchor's own probe, bounds kept",
         {0, 0, 0},
         holder->GetTransform()->GetInstanceID(),
         &held,
         {0, 0, 0}},
        {"found from the anchor's position",
         {0, 0, 0},
         elsewhere->GetTransform()->GetInstanceID(),
         &important,
         {20, 0, 0}},
        {"no box met", {0, 50, 0}, 0, nullptr, {0, 50, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew in each round because the call may move the centre.
        AABB bounds(c.centre, Vector3f(1, 1, 1));
        ReflectionProbeHit hit;
        const bool found = FindProbeForNode(PPtr<Transform>(c.anchor), bounds, hit);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(hit.index, c.expected != nullptr ? c.expected->dataIndex : -1);
        // The cast through 32 bits stops sign extension. An id of -1 widened directly would become
        // all ones, the very value that means no probe was found.
        EXPECT_EQ(hit.texture, c.expected != nullptr ? uint64_t(uint32_t(probes.GetProbeTexture(*c.expected)))
                                                     : ~uint64_t(0));
        EXPECT_EQ(bounds.m_Center, c.centreAfter);
    }
    // These probes are locals while the manager may outlive the test, so they are taken out before
    // they go out of scope.
    for (ReflectionProbe* probe : {&wide, &narrow, &important, &far, &held})
        probes.UnregisterProbe(*probe);
    if (made)
        DestroyReflectionProbes();
}
// Real-time probes rendered on the recording device through the manager's
// hidden camera.
int32_t s_FacesCulled = 0;
int32_t s_RendersSeen = 0; // probe renders in progress while the last face was culled
// Runs each time a camera finishes culling. One cube face needs one culling pass, so the count
// tells how many views were drawn.
void CountCulledFace(const CameraCullingOutput&)
{
    ++s_FacesCulled;
    s_RendersSeen = GetReflectionProbeRendersInProgress();
}

GfxDevice* CreateRecordingDevice(int32_t renderer, int32_t, void*)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    return OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
}

// Sets up what a probe render needs on top of the camera fixture: the recording device, the
// surface map, the buffer manager and quality settings with real-time probes on. TearDown takes
// the probes down first, while the device and the managers they draw on still exist.
class ReflectionProbeRenderTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The factory has to be in place before InitializeGfxDevice, which makes its device
        // through it.
        SetGfxDeviceFactory(&CreateRecordingDevice, nullptr);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        GetCallbackRegistry().cullingFinished.Register(&CountCulledFace);
        s_FacesCulled = 0;
        m_Quality = static_cast<QualitySettings*>(
            ProduceObject<QualitySettings>(kMemBaseObject, kCreationModeNormal));
        m_Quality->Reset();
        for (QualitySetting& level : m_Quality->m_QualitySettings)
        {
            level.realtimeReflectionProbes = true;
            // Chosen to differ from the probe's own shadow distance of 12, so a value left behind
            // after a render would be noticed.
            level.shadowDistance = 40.0f;
        }
        GetManagerTable().SetManager(kQualitySettingsSlot, m_Quality);
    }
    void TearDown() override
    {
        // Destroyed by hand because the member itself would only go after TearDown, when the
        // device is already gone.
        m_Probes.reset();
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        DestroyObjectInstance(m_Quality);
        GetCallbackRegistry().cullingFinished.Unregister(&CountCulledFace);
        // Clears the active render texture before the buffer manager and the device disappear, so
        // nothing stays bound to what they own.
        RenderTexture::SetActive(nullptr);
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
    }
    // Most values here are meant to be recognised later on the hidden camera, such as the clip
    // distances and the position. The background's alpha of 0 shows that the camera gets an opaque
    // colour anyway.
    static ReflectionProbe RealtimeProbe()
    {
        ReflectionProbe probe;
        probe.mode = 1;
        probe.resolution = 16;
        probe.position = Vector3f(1, 2, 3);
        probe.nearClip = 0.5f;
        probe.farClip = 70.0f;
        probe.shadowDistance = 12.0f;
        probe.backgroundColor = ColorRGBAf(0.1f, 0.5f, 1.0f, 0.0f);
        return probe;
    }
    // Runs the queue's steps until a probe is finished; the number of steps.
    int32_t RunUntilFinished()
    {
        int32_t steps = 0;
        // Only calls that return false are counted, so the finishing call is added at the end:
        // false, false, true gives 2 + 1 = 3. A queue that never finishes gives 21.
        while (steps < 20 && !m_Probes->ProcessProbeRenderRequests())
            ++steps;
        return steps + 1;
    }

    ScopedRenderTextureCaps m_Caps;
    QualitySettings* m_Quality = nullptr;
    std::unique_ptr<ReflectionProbes> m_Probes = std::make_unique<ReflectionProbes>();
};

TEST_F(ReflectionProbeRenderTest, TheHiddenCameraDrawsTheFacesIntoAPooledCubeThatTheProbeThenSamples)
{
    ReflectionProbe probe = RealtimeProbe();
    m_Probes->RegisterProbe(probe);
    EXPECT_EQ(m_Probes->GetProbeTexture(probe), GetBlackCubeTextureID().m_ID) << "nothing rendered yet";
    m_Probes->RequestProbeRender(probe, 0, false);
    // Mode 0 draws the six faces in one step, and the two filter steps follow.
    EXPECT_EQ(RunUntilFinished(), 3);
    EXPECT_EQ(s_FacesCulled, 6);
    EXPECT_EQ(s_RendersSeen, 1) << "counted while it draws";
    EXPECT_EQ(GetReflectionProbeRendersInProgress(), 0);

    Camera* camera = m_Probes->GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetName(), std::string("Reflection Probes Camera"));
    EXPECT_EQ(camera->GetGameObject()->GetHideFlags(), 61u);
    EXPECT_FALSE(camera->GetEnabled()) << "it renders only when a probe asks";
    EXPECT_EQ(camera->GetGameObject()->GetTransform()->GetPosition(), probe.position);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 70.0f);
    EXPECT_EQ(camera->GetBackgroundColor().a, 1.0f);
    // 0.1 * 255 is 25.5, which rounds up to 26.
    EXPECT_FLOAT_EQ(camera->GetBackgroundColor().r, 26.0f / 255.0f) << "rounded to 8 bits";
    EXPECT_EQ(m_Quality->GetCurrent().shadowDistance, 40.0f) << "the probe's distance only while it renders";

    // The probe stores an instance id and not a pointer, so the texture is looked up and cast, and
    // a destroyed one gives null.
    auto* cube = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.realtimeTexture));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), 4);
    EXPECT_EQ(cube->GetDataWidth(), 16);
    EXPECT_EQ(m_Probes->GetProbeTexture(probe), cube->GetTextureID().m_ID);
    EXPECT_EQ(probe.poolEntry, -1) << "the pool entry goes back once finished";

    // The second render reuses the pool's textures and the probe's cube.
    m_Probes->RequestProbeRender(probe, 2, false);
    EXPECT_EQ(RunUntilFinished(), 1) << "everything in one step";
    EXPECT_EQ(m_Probes->GetPoolSize(), 1u);
    EXPECT_EQ(probe.realtimeTexture, cube->GetInstanceID());

    // The id is copied first, so the lookup below does not depend on what unregistering leaves in
    // the probe.
    const int32_t cubeID = probe.realtimeTexture;
    m_Probes->UnregisterProbe(probe);
    EXPECT_EQ(ObjectCast<RenderTexture>(DereferenceInstanceID(cubeID)), nullptr)
        << "an unregistered probe's cube is destroyed";
    EXPECT_FALSE(probe.hasRealtimeTexture);
}

// A planar probe keeps its plane (axes over their scale) and is drawn once
// into a 2D texture by the hidden camera made orthographic: in front of the
// plane by the near clip, looking back at it upside down, its extent filling
// the frame.
TEST_F(ReflectionProbeRenderTest, APlanarProbeIsDrawnOnceIntoA2DTextureFromInFrontOfItsPlane)
{
    ReflectionProbe probe = RealtimeProbe();
    probe.kind = 1;
    probe.rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f); // forward along +x
    probe.scale = Vector3f(4, 2, 1);
    m_Probes->RegisterProbe(probe);
    ASSERT_EQ(m_Probes->GetPlanes().size(), 1u);
    EXPECT_EQ(probe.dataIndex, 0);
    const ReflectionProbes::PlaneEntry& plane = m_Probes->GetPlanes()[0];
    // A quarter turn about y takes the x axis to -z, and dividing by the scale of 4 gives -0.25.
    // The y axis is not turned, and 1 / 2 gives 0.5.
    EXPECT_NEAR(plane.xAxis.z, -0.25f, 1e-6f);
    EXPECT_NEAR(plane.yAxis.y, 0.5f, 1e-6f);
    EXPECT_EQ(plane.textureID, GetBlackTextureID().m_ID) << "nothing rendered yet: the black 2D texture";
    EXPECT_NEAR(m_Probes->GetPlaneTransforms()[0].forward.x, 1.0f, 1e-6f);

    m_Probes->RequestProbeRender(probe, 0, false);
    EXPECT_EQ(RunUntilFinished(), 3);
    EXPECT_EQ(s_FacesCulled, 1) << "drawn once, no cube faces";
    Camera* camera = m_Probes->GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->GetOrthographic());
    // The orthographic size is half the height of the view and equals the y scale of 2. The aspect
    // is the x scale over the y scale, 4 / 2 = 2.
    EXPECT_EQ(camera->GetOrthographicSize(), 2.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    const Transform& transform = *camera->GetGameObject()->GetTransform();
    const Vector3f at = transform.GetPosition();
    // The plane lies at x = 1 and faces +x, so a near clip of 0.5 puts the camera at 1.5. The
    // other axes keep the probe's position.
    EXPECT_NEAR(at.x, 1.5f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    const Vector3f looking = RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 0, 1));
    const Vector3f up = RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 1, 0));
    EXPECT_NEAR(looking.x, -1.0f, 1e-5f);
    EXPECT_NEAR(up.y, -1.0f, 1e-5f);

    auto* texture = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.realtimeTexture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDimension(), 2);
    // Registration put the black texture into this entry; finishing the render must replace it
    // here as well as in the probe.
    EXPECT_EQ(m_Probes->GetPlanes()[0].textureID, texture->GetTextureID().m_ID);
    m_Probes->UnregisterProbe(probe);
}

// A target texture takes the result; probes of another size get their own pool entry.
TEST_F(ReflectionProbeRenderTest, ATargetTakesTheResultAndOtherSizesGetTheirOwnPoolEntry)
{
    ReflectionProbe a = RealtimeProbe();
    ReflectionProbe b = RealtimeProbe();
    b.resolution = 32;
    m_Probes->RegisterProbe(a);
    m_Probes->RegisterProbe(b);
    auto* target =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    // The target is passed to the request by instance id, so it needs a registered one.
    Object::RegisterWithNewInstanceID(target);
    target->SetWidth(16);
    target->SetHeight(16);
    target->SetDimension(4);
    m_Probes->RequestProbeRender(a, 0, false, target->GetInstanceID());
    // Queued behind a, so the first finished run belongs to a and the second to b.
    m_Probes->RequestProbeRender(b, 0, false);
    EXPECT_EQ(RunUntilFinished(), 3);
    EXPECT_EQ(a.realtimeTexture, 0) << "the target took the result";
    EXPECT_FALSE(a.hasRealtimeTexture);
    EXPECT_FALSE(a.queued) << "so the next request renders again";
    EXPECT_EQ(RunUntilFinished(), 3);
    EXPECT_EQ(m_Probes->GetPoolSize(), 2u) << "32 texels is another key";
    EXPECT_TRUE(b.hasRealtimeTexture);
    // With the last flag set, the render still takes three steps and reuses the pool entry of its
    // size.
    m_Probes->RequestProbeRender(b, 0, true);
    EXPECT_EQ(RunUntilFinished(), 3);
    EXPECT_EQ(m_Probes->GetPoolSize(), 2u);
    // The manager keeps reaching registered probes through later calls and lives until TearDown,
    // while a and b end with this test.
    m_Probes->UnregisterProbe(a);
    m_Probes->UnregisterProbe(b);
    DestroyObjectInstance(target);
}
} // namespace
