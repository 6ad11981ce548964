/*
 * Tests how a light's shadow map is drawn once a ShadowMapJobHeader has been filled. A test builds
 * a light and a scene, and its draw callback goes from MapHeader to ShadowMapJob to DrawShadowMap,
 * after which the header and the map are released. RunBoth calls the callback twice, so results
 * are collected in vectors declared outside it and hold one entry per run, or are read from the
 * recorded log and draw list. The callbacks change the global graphics caps and create global
 * managers, so they save the flags they overwrite and undo everything before returning.
 */
#include "Runtime/Lighting/ShadowMapDrawing.h"

#include "Runtime/Camera/BillboardParams.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Tests/Runtime/Camera/PassTestSupport.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tests/Runtime/Lighting/ShadowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
using PassTesting::PassRun;
// Each case runs direct and on the threaded device's render worker.
class ShadowMapDrawingThreaded : public PassTesting::PassTest
{
protected:
    // A map's header for the light as culling gives it, the scene's renderers
    // its casters in order, 64 x 64 in the format.
    static ShadowMapJobHeader* MapHeader(CameraCullingOutput& output, SharedLightData& light, int32_t type,
                                         const AABB& bounds, const Scene& scene, int32_t format)
    {
        // The record lives in the output's own list and the header is built from both, so a test
        // declares its output first and keeps it in scope until the header has been released.
        ActiveLight& record = output.activeLights.EmplaceBack();
        // The record gets a reference of its own to the light, beside the one the test's
        // LightBlocks deals with.
        light.Retain();
        record.light = &light;
        record.type = type;
        // The caller owns the returned header and ends its life with ReleaseAsyncCommandArg on the
        // device.
        auto* header = OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, output, record, bounds);
        // A caster's index is its place in the scene, so renderer 0 of the scene is caster 0 here.
        for (size_t i = 0; i < scene.renderers.size(); ++i)
            header->casters.AddRenderNode(*scene.renderers[i], kDynamicRenderers, uint32_t(i), -1);
        // Only a default size: a test that wants several tiles widens the map after this call and
        // before the job runs.
        header->width = header->height = 64;
        header->format = format;
        return header;
    }
};

// The two shaders differ only in the ShadowCaster pass, so a difference in what is drawn into the
// map comes from that pass alone.
const char kCaster[] = R"(Shader "Tests/Caster" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" } P}
Pass { Tags { "LightMode" = "ShadowCaster" } P} } })";
const char kNoCaster[] = R"(Shader "Tests/NoCaster" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" } P} } })";

// A spot light's map from its job: the casters with a shadow-caster pass,
// one-sided ones first, each once; a material without such a pass casts
// nothing.
TEST_F(ShadowMapDrawingThreaded, ASpotMapDrawsEachCasterPassOnceTwoSidedOnesLast)
{
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& spot = blocks.Make(kLightSpot, {0, 0, 10}, {0, 0, -1}, 100.0f);
    spot.m_SpotAngle = 120.0f;
    // Runs after the angle is written, so that whatever it derives from the light's fields is
    // based on 120 degrees.
    spot.Precalc();
    std::vector<int32_t> mapSizes, castersCounted;
    auto build = [&](Scene& scene)
    {
        Orvel::Material* caster = scene.MakeMaterial(scene.MakeShader(kCaster));
        Orvel::Material* none = scene.MakeMaterial(scene.MakeShader(kNoCaster));
        // The order of these calls gives the renderers their numbers: 0 is two-sided, 1 and 3 are
        // one-sided, 2 has no shadow-caster pass. The two-sided one is added first on purpose,
        // because drawing in scene order would then put it first and fail the check that 0 comes
        // last.
        scene.AddRenderer({caster->GetInstanceID()}, 0.0f, 2); // two-sided
        scene.AddRenderer({caster->GetInstanceID()});
        scene.AddRenderer({none->GetInstanceID()});
        scene.AddRenderer({caster->GetInstanceID()});
    };
    auto draw = [&](Scene& scene)
    {
        const ShadowTesting::ScopedShadowCaps caps;
        GraphicsCaps& gfxCaps = GetGraphicsCaps();
        // The caps are global, so the old value is kept and written back at the end of the
        // callback; otherwise the second run and later tests would see the format as supported.
        const bool depthFormat = gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth];
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = true;
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        CameraCullingOutput output;
        auto* header =
            MapHeader(output, spot, kLightSpot, AABB{{0, 0, 0}, {9, 9, 9}}, scene, kShadowMapFormatDepth);
        // Called directly rather than scheduled, so the header is complete before DrawShadowMap
        // reads it.
        ShadowMapJob(*header);
        // Read where the casters are drawn (only the direct run's reading is checked: the
        // threaded one's back end belongs to its worker).
        const GfxDeviceStats& stats = GetBackendGfxDevice()->GetFrameStats();
        // The counter may already hold casters from earlier drawing, so only the difference across
        // DrawShadowMap is recorded.
        const int32_t castersBefore = stats.GetShadowCasters();
        RenderTexture* map = DrawShadowMap(*header, GetGlobalPassContext());
        // A missing map is recorded as width 0, which fails the later comparison with 64 instead
        // of crashing here.
        mapSizes.push_back(map != nullptr ? map->GetDataWidth() : 0);
        castersCounted.push_back(stats.GetShadowCasters() - castersBefore);
        GetGfxDevice().ReleaseAsyncCommandArg(header);
        // The map goes back to the manager that lent it, so this has to come before that manager
        // is destroyed.
        GetRenderBufferManager()->ReleaseTempBuffer(map);
        DestroyRenderBufferManager();
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = depthFormat;
    };
    const PassRun run = RunBoth(build, draw);
    EXPECT_EQ(mapSizes, (std::vector<int32_t>{64, 64}));
    // Stops the test here if a run recorded nothing, since the next line indexes the vector. Entry
    // 0 is the direct run.
    ASSERT_EQ(castersCounted.size(), 2u);
    EXPECT_EQ(castersCounted[0], 3) << "the frame's statistics count each caster drawn";
    std::vector<int> drawn;
    for (const auto& [renderer, subset] : run.draws)
        drawn.push_back(renderer);
    ASSERT_EQ(drawn.size(), 3u) << "the renderer without a shadow-caster pass casts nothing";
    EXPECT_EQ(drawn.back(), 0) << "two-sided casters draw last";
    // Two lines for three casters: the bias is set once for the whole group, not once per caster.
    EXPECT_EQ(CountLines(run.log, "SetGlobalDepthBias"), 2u) << "set for the casters, then cleared";
}

// A directional light's two cascades each draw into their own half of the
// map, with the casters of the cascades they shadow.
TEST_F(ShadowMapDrawingThreaded, EachCascadeDrawsItsCastersIntoItsOwnTile)
{
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.2f, -1, -0.3f)));
    auto build = [&](Scene& scene)
    {
        Orvel::Material* caster = scene.MakeMaterial(scene.MakeShader(kCaster));
        for (int32_t i = 0; i < 3; ++i)
            scene.AddRenderer({caster->GetInstanceID()});
    };
    auto draw = [&](Scene& scene)
    {
        const ShadowTesting::ScopedShadowCaps caps;
        GraphicsCaps& gfxCaps = GetGraphicsCaps();
        const bool depthFormat = gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth];
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = true;
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Camera& camera = *GetRenderManager()->GetCurrentCamera();
        // The camera is set up before PrepareShadowCullData, which takes it as input.
        camera.SetFar(100.0f);
        camera.SetWorldToCameraMatrix(Matrix4x4f()); // looking along -z, where the renderers stand
        CameraCullingOutput output;
        // Has to come before the cascade splits are computed, because they read shadowDistance
        // from the data filled in here.
        PrepareShadowCullData(camera, Vector3f(0, 0, 0), true, &output.parameters, output.shadowCullData);
        auto* header = MapHeader(output, sun, kLightDirectional, AABB{{0, -20, -50}, {50, 1, 50}}, scene,
                                 kShadowMapFormatDepth);
        header->cascadeCount = 2;
        // Height stays 64, so a width of 128 gives two cascades a 64 x 64 tile each, side by side:
        // one starts at x = 0, the other at x = 64.
        header->width = 128;
        SetupShadowCascadeSplits(2, camera.GetNear(), output.shadowCullData.shadowDistance,
                                 header->splitDistances, header->splitFractions);
        // Written after SetupShadowCascadeSplits, which would otherwise overwrite it. Only the
        // fraction is replaced; the split distances stay as computed.
        header->splitFractions[1] = 0.3f; // no quality level: its split
        ShadowMapJob(*header);
        EXPECT_TRUE(header->cascades[0].valid);
        EXPECT_TRUE(header->cascades[1].valid);
        RenderTexture* map = DrawShadowMap(*header, GetGlobalPassContext());
        EXPECT_NE(map, nullptr);
        GetGfxDevice().ReleaseAsyncCommandArg(header);
        GetRenderBufferManager()->ReleaseTempBuffer(map);
        DestroyRenderBufferManager();
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = depthFormat;
    };
    const PassRun run = RunBoth(build, draw);
    // The newline is part of the searched text, so a longer last number such as 640 does not
    // match.
    EXPECT_NE(run.log.find("SetViewport 0 0 64 64\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("SetViewport 64 0 64 64\n"), std::string::npos) << run.log;
    // A lower bound, because a caster that shadows both cascades is drawn once in each: three
    // casters can give from three up to six draws.
    EXPECT_GE(run.draws.size(), 3u);
}
// Makes a command buffer whose only command is a clear. The shade is what identifies the buffer in
// the log: 0.25 shows up as "Clear 1 0.25".
RenderingCommandBuffer* ClearingBuffer(float shade)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("light event");
    CommandBufferRecorder(buffer->GetStream())
        .ClearTarget(ColorRGBAf(shade, shade, shade, shade), 1, 1.0f, 0);
    return buffer;
}

// The light's command buffers of event 0 run once the map is cleared, before
// its casters, and those of event 1 after them; the billboard view the
// casters were drawn with is put back.
TEST_F(ShadowMapDrawingThreaded, TheLightsEventsRunAroundItsCastersAndBillboardsComeBack)
{
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& spot = blocks.Make(kLightSpot, {0, 0, 10}, {0, 0, -1}, 100.0f);
    spot.m_SpotAngle = 120.0f;
    spot.Precalc();
    // Attached to the light outside the draw callback, so the same two buffers are played in both
    // runs.
    spot.commandBuffers.Add(0, ClearingBuffer(0.25f));
    spot.commandBuffers.Add(1, ClearingBuffer(0.75f));
    auto build = [&](Scene& scene)
    {
        Orvel::Material* caster = scene.MakeMaterial(scene.MakeShader(kCaster));
        scene.AddRenderer({caster->GetInstanceID()});
    };
    std::vector<bool> billboardsKept;
    auto draw = [&](Scene& scene)
    {
        const ShadowTesting::ScopedShadowCaps caps;
        GraphicsCaps& gfxCaps = GetGraphicsCaps();
        const bool depthFormat = gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth];
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = true;
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
        // Far from unit length, so a billboard normal left behind by the shadow drawing would not
        // be mistaken for it.
        const Vector4f marker{7, 7, 7, 7};
        builtins.SetVector(kBillboardNormalVector, marker);
        CameraCullingOutput output;
        auto* header =
            MapHeader(output, spot, kLightSpot, AABB{{0, 0, 0}, {9, 9, 9}}, scene, kShadowMapFormatDepth);
        ShadowMapJob(*header);
        RenderTexture* map = DrawShadowMap(*header, GetGlobalPassContext());
        GetGfxDevice().ReleaseAsyncCommandArg(header);
        // Read after DrawShadowMap has returned, so it shows the value that later passes would
        // find.
        billboardsKept.push_back(builtins.GetVector(kBillboardNormalVector) == marker);
        GetRenderBufferManager()->ReleaseTempBuffer(map);
        DestroyRenderBufferManager();
        gfxCaps.supportsRenderTextureFormat[kShadowMapFormatDepth] = depthFormat;
    };
    const PassRun run = RunBoth(build, draw);
    EXPECT_EQ(billboardsKept, (std::vector<bool>{true, true}));
    // The first bias line stands for the start of the casters and the last one for their end,
    // where the bias is cleared. These positions are compared below to prove the order.
    const size_t mapClear = run.log.find("Clear 7 1 1 1 1"), before = run.log.find("Clear 1 0.25"),
                 firstBias = run.log.find("SetGlobalDepthBias"),
                 lastBias = run.log.rfind("SetGlobalDepthBias"), after = run.log.find("Clear 1 0.75");
    ASSERT_NE(mapClear, std::string::npos) << run.log;
    // A failed find gives npos, the largest size_t, so a missing bias line would let "before <
    // firstBias" pass. It is ruled out first.
    ASSERT_NE(firstBias, std::string::npos) << run.log;
    EXPECT_LT(mapClear, before) << run.log;
    EXPECT_LT(before, firstBias) << run.log;
    EXPECT_LT(lastBias, after) << run.log;
    // Needed beside the comparison above: if the second buffer never ran, after would be npos and
    // "lastBias < after" would still hold.
    EXPECT_NE(after, std::string::npos) << run.log;
}

// The header's job, late on a worker: the map is drawn only from what the
// job wrote.
void LateShadowMapJob(void* header)
{
    // The delay makes it very likely that DrawShadowMap is entered while the job is still pending.
    // Code that chose the filter before waiting would then read a shadow type not yet written.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ShadowMapJob(*static_cast<ShadowMapJobHeader*>(header));
}

// A native map is filtered for soft shadows and sampled point-wise for hard
// ones, though its job is still running when the map is asked for: the light's
// shadow type reaches the header only from the job.
TEST_F(ShadowMapDrawingThreaded, TheMapsFilterFollowsTheShadowTypeTheJobWrote)
{
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& spot = blocks.Make(kLightSpot, {0, 0, 10}, {0, 0, -1}, 100.0f);
    spot.m_SpotAngle = 120.0f;
    spot.Precalc();
    auto build = [&](Scene& scene)
    {
        Orvel::Material* caster = scene.MakeMaterial(scene.MakeShader(kCaster));
        scene.AddRenderer({caster->GetInstanceID()});
    };
    // Soft shadows, type 2, expect filter mode 1; hard shadows, type 1, expect filter mode 0.
    const struct
    {
        int32_t shadowType;
        int32_t filter;
    } cases[] = {{2, 1}, {1, 0}};
    for (const auto& c : cases)
    {
        // Set on the light, not on the header, so the value can reach the map only by way of the
        // job. It does not change again until both runs of the case are over.
        spot.m_Shadows.m_Type = c.shadowType;
        std::vector<int32_t> filters;
        auto draw = [&](Scene& scene)
        {
            const ShadowTesting::ScopedShadowCaps caps(true, true);
            GraphicsCaps& gfxCaps = GetGraphicsCaps();
            const bool nativeFormat = gfxCaps.supportsRenderTextureFormat[kShadowMapFormatNative];
            gfxCaps.supportsRenderTextureFormat[kShadowMapFormatNative] = true;
            // An OpenGL ES device filters depth maps only with linear half floats.
            const bool halfLinear = gfxCaps.gles.hasHalfFloatLinear;
            gfxCaps.gles.hasHalfFloatLinear = true;
            CreateRenderSurfaceMap();
            CreateRenderBufferManager();
            // The queue has to exist before the job is scheduled, and it is destroyed only after
            // the map has been drawn.
            CreateJobQueue();
            CameraCullingOutput output;
            auto* header = MapHeader(output, spot, kLightSpot, AABB{{0, 0, 0}, {9, 9, 9}}, scene,
                                     kShadowMapFormatNative);
            // The fence is stored in the header itself, which is how DrawShadowMap, given only the
            // header and the pass context, can wait for the job. The header must outlive the job,
            // so it is released only after that call.
            ScheduleJob(header->fence, &LateShadowMapJob, header);
            RenderTexture* map = DrawShadowMap(*header, GetGlobalPassContext());
            // A missing map is recorded as -1, which matches neither expected filter mode.
            filters.push_back(map != nullptr ? map->GetFilterMode() : -1);
            GetGfxDevice().ReleaseAsyncCommandArg(header);
            GetRenderBufferManager()->ReleaseTempBuffer(map);
            DestroyJobQueue();
            DestroyRenderBufferManager();
            gfxCaps.gles.hasHalfFloatLinear = halfLinear;
            gfxCaps.supportsRenderTextureFormat[kShadowMapFormatNative] = nativeFormat;
        };
        RunBoth(build, draw);
        // The expected value appears twice, once for the direct run and once for the threaded one.
        EXPECT_EQ(filters, (std::vector<int32_t>{c.filter, c.filter})) << "shadow type " << c.shadowType;
    }
}
} // namespace
