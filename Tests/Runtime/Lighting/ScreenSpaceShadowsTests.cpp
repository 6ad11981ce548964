/*
 * Tests how the shadow collection step picks its subshader and how it turns a light's shadow map
 * into a mask of the camera's size. The fixture installs quality and build settings that permit
 * soft shadows, and each test then changes what it needs. The second test collects once without
 * the collection shader and once with it, noting the pool count and the keywords inside the draw
 * callback. After the run it reads the log to check the order of the clears and the quad.
 */
#include "Runtime/Lighting/ScreenSpaceShadows.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/PassTestSupport.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tests/Runtime/Lighting/ShadowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PassTesting::PassRun;

// These two are indices into the pass context's keywords, read back after the collection.
constexpr int32_t kShadowsDepthKeyword = 6;
// Marks the collection material, so that TearDown can tell it from other materials that are still
// alive.
constexpr uint32_t kCollectMaterialHideFlags = 61;
constexpr int32_t kShadowsScreenKeyword = 7;

// Subshader 0 has no tag and subshader 1 carries the filter tag, so the expected index 1 below
// means the filtered one was found.
const char kCollect[] = R"(Shader "Hidden/Internal-PrePassCollectShadows" {
SubShader { Pass { P} }
SubShader { Tags { "ShadowmapFilter" = "PCF_5x5" } Pass { P} } })";
const char kHardOnly[] = R"(Shader "Tests/HardCollect" { SubShader { Pass { P} } })";

// Shadows "all" to 40 in a build and on a device with soft shadows; the
// quality and build settings are the test's.
class ScreenSpaceShadowsTest : public PassTesting::PassTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the objects below are made with its Produce.
        PassTest::SetUp();
        quality = Produce<QualitySettings>();
        quality->Reset();
        Level().shadows = 2;
        Level().shadowDistance = 40.0f;
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
        GetManagerTable().SetManager(kBuildSettingsSlot, Produce<BuildSettings>());
    }
    void TearDown() override
    {
        // The slots are emptied before the base fixture is torn down, so the manager table does
        // not go on pointing at this test's settings.
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        // The collection material is made on first use and kept for the process.
        dynamic_array<int32_t> materials(kMemTempAlloc);
        // Collects IDs first and looks each one up again afterwards, with a null check, so
        // destroying one material while looping does not leave a stale pointer in the list.
        Object::FindInstanceIDsOfType(Orvel::Material::kClassID, materials, false);
        for (int32_t instanceID : materials)
            if (Object* material = GetInstanceIDMap()->FindObject(instanceID))
                if (material->GetHideFlags() == kCollectMaterialHideFlags)
                    DestroyObjectInstance(material);
        PassTest::TearDown();
    }
    // Returns a reference into the current quality level, so a test can change a setting by
    // assignment and the code under test sees it at once.
    QualitySetting& Level() { return quality->m_QualitySettings[size_t(quality->m_CurrentQuality)]; }

    QualitySettings* quality = nullptr;
};

// Records one clear in the given shade. The shade shows up in the device log, which lets the test
// tell the two light events apart: 0.25 for event 2 and 0.75 for event 3.
RenderingCommandBuffer* ClearingBuffer(float shade)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("light event");
    CommandBufferRecorder(buffer->GetStream())
        .ClearTarget(ColorRGBAf(shade, shade, shade, shade), 1, 1.0f, 0);
    return buffer;
}

// The filtered subshader only for soft shadows that the quality level, the
// device and the shader level all allow.
TEST_F(ScreenSpaceShadowsTest, OnlyPossibleSoftShadowsTakeTheFilteredSubShader)
{
    // The first row meets every condition and expects subshader 1. Each later row breaks one of
    // them and must fall back to 0.
    const struct
    {
        const char* what;
        int32_t shadowType;
        int32_t shaderLevel;
        int32_t qualityShadows;
        bool tagged;
        int32_t expected;
    } cases[] = {
        {"soft", 2, 30, 2, true, 1},
        {"hard", 1, 30, 2, true, 0},
        {"shader level 25", 2, 25, 2, true, 0},
        {"quality hard only", 2, 30, 1, true, 0},
        {"no tagged subshader", 2, 30, 2, false, 0},
    };
    auto build = [&](Scene& scene)
    {
        const ShadowTesting::ScopedShadowCaps caps;
        Shader* collect = scene.MakeShader(kCollect);
        Shader* hard = scene.MakeShader(kHardOnly);
        GraphicsCaps& gfx = GetGraphicsCaps();
        // The device caps are shared state, so the level is saved here and put back after the
        // loop.
        const int32_t level = gfx.shaderLevel;
        for (const auto& c : cases)
        {
            gfx.shaderLevel = c.shaderLevel;
            Level().shadows = c.qualityShadows;
            EXPECT_EQ(ChooseShadowCollectSubShader(c.tagged ? *collect : *hard, c.shadowType), c.expected)
                << c.what;
        }
        gfx.shaderLevel = level;
    };
    // The checks run in the build callback, where the scene can make shaders; nothing has to be
    // drawn.
    RunBoth(build, [](Scene&) {});
}

// The mask: camera-sized, cleared to red and blue, the map back in the
// pool, the screen-space keywords set, the light's events 2 and 3 around
// the pass; with no collection shader, no mask and the map kept.
TEST_F(ScreenSpaceShadowsTest, TheMaskReplacesTheMapBetweenTheLightsTwoEvents)
{
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, {0, -1, 0});
    sun.commandBuffers.Add(2, ClearingBuffer(0.25f));
    sun.commandBuffers.Add(3, ClearingBuffer(0.75f));
    std::string maskName;
    // The starting values are the opposite of what is expected at the end, so a callback that
    // never ran or stopped early makes the checks fail.
    bool mapKept = true, screenKeyword = false, depthKeyword = true, missingShaderKeepsMap = false;
    int32_t maskWidth = 0;
    auto draw = [&](Scene& scene)
    {
        const ShadowTesting::ScopedShadowCaps caps;
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        RenderBufferManager& pool = *GetRenderBufferManager();
        Camera& camera = *GetRenderManager()->GetCurrentCamera();
        RenderTexture* target = Produce<RenderTexture>();
        target->SetWidth(64);
        target->SetHeight(32);
        target->Create();
        camera.SetTargetTexture(target);
        ShaderPassContext context(kMemTempAlloc);
        // Takes one buffer from the pool. From here on the taken count tells who holds what: 1 is
        // the map alone.
        RenderTexture* map = pool.GetTempBuffer(64, 64, 1, 0, 0, 1, 1);
        // The shader has not been registered yet, so this first call must return null and leave
        // the count at 1, with the map still usable for the second call.
        missingShaderKeepsMap =
            CollectScreenSpaceShadows(camera, sun, *map, 1, context) == nullptr && pool.GetTakenCount() == 1;
        // Makes the shader available under the name that the collection looks for; the call that
        // follows is the one that succeeds.
        mapper->AddShader(PPtr<Shader>(scene.MakeShader(kCollect)->GetInstanceID()),
                          "Hidden/Internal-PrePassCollectShadows");
        RenderTexture* mask = CollectScreenSpaceShadows(camera, sun, *map, 1, context);
        // A missing mask then shows up as an empty name and a width of 0 in the checks, not as a
        // crash inside the callback.
        if (mask != nullptr)
        {
            maskName = mask->GetName();
            maskWidth = mask->GetDataWidth();
        }
        // After success the count is 1 again because the mask was taken and the map given back. A
        // count of 2 would mean that both are still held.
        mapKept = pool.GetTakenCount() != 1;
        screenKeyword = context.keywords.IsEnabled(kShadowsScreenKeyword);
        depthKeyword = context.keywords.IsEnabled(kShadowsDepthKeyword);
        // The name, size and count have been read by now. The mask goes back and the camera lets
        // go of its target before the pool is destroyed.
        pool.ReleaseTempBuffer(mask);
        camera.SetTargetTexture(nullptr);
        DestroyRenderBufferManager();
    };
    const PassRun run = RunBoth([](Scene&) {}, draw);
    EXPECT_TRUE(missingShaderKeepsMap);
    EXPECT_EQ(maskName, "Screenspace ShadowMap");
    EXPECT_EQ(maskWidth, 64) << "the camera's size";
    EXPECT_FALSE(mapKept) << "the map goes back to the pool";
    EXPECT_TRUE(screenKeyword);
    EXPECT_FALSE(depthKeyword);
    // Three clears with different colours mark the mask's own clear, event 2 and event 3 in the
    // log.
    const size_t before = run.log.find("Clear 1 0.25"), mask = run.log.find("Clear 1 1 0 1 0"),
                 after = run.log.find("Clear 1 0.75");
    ASSERT_NE(mask, std::string::npos) << run.log;
    EXPECT_LT(mask, before) << run.log;
    // A search without a match gives npos, the largest value, so a missing clear of event 2 fails
    // here too.
    EXPECT_LT(before, after) << run.log;
    // The search starts at event 2's clear and so skips earlier draws. If no quad follows, the
    // result is npos and the comparison fails.
    const size_t quad = run.log.find("DrawBuffers", before);
    EXPECT_LT(quad, after) << "the quad between the two events";
}
} // namespace
