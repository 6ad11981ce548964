/*
 * Runs the deferred shading path (3) and the light pre-pass (2) on a recording device and checks
 * what they draw, in which order and with which state. Evidence comes from three traces: the
 * numbers and values a noting renderer stores as it draws, the device's text log, and the camera
 * events reported through a plugin callback. The fixture sets the capabilities before it loads a
 * shader, and its draw helper rebuilds the item list on each call; temporary textures stay in the
 * loop's slots until they are released. The plain tests at the end cover light fade, stencil
 * references and item order without a device.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/RenderLoops/DeferredShading.h"

#include "Runtime/Camera/RenderLoops/LightPrePass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthPasses.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ObjectProbes.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/DeferredCapsOverride.h"
#include "Tests/Runtime/Camera/NaNSortTestSupport.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

// One sub-shader of one pass per light mode given ("" for a pass without tags).
std::string PassesSource(const char* name, const std::vector<std::string>& lightModes)
{
    std::string source = std::string("Shader \"") + name + "\" {\nSubShader {\n";
    for (const std::string& mode : lightModes)
    {
        source += "Pass {\n";
        if (!mode.empty())
            source += "Tags { \"LightMode\" = \"" + mode + "\" }\n";
        // All passes point at the same two blob entries, so the passes of a shader differ in their
        // light mode alone.
        source += "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
                  "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } }\n";
    }
    return source + "} }";
}

Vector4f BuiltinVector(const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
    // An unknown name has already failed the expectation; the -1 vector keeps the test running
    // without reading at index -1.
    return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().GetVector(index) : Vector4f{-1, -1, -1, -1};
}

int32_t BuiltinTextureID(const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinTexture(name, &index)) << name;
    return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().GetTexture(index).texture.m_ID : -1;
}

// What the device and the pass context held when a renderer drew.
struct DrawnValues
{
    int number = 0;
    Vector4f lightmapST;
    Vector4f dynamicLightmapST;
    Vector4f shAr;
    Vector4f shC;
    Vector4f ambient;
    Vector4f lightmapFade;
    Vector4f specCube0HDR;
    int32_t specCube0 = -1;
    // False while a path drives the stencil itself and the drawn passes must leave it alone.
    bool setsStencilState = true;
    // Borrowed from the device and used for comparing addresses; the tests do not dereference it.
    const RenderSurfaceBase* depth = nullptr;
};

// A renderer that notes its number and the values it drew with for every draw.
class NotingRenderer : public TestRenderer
{
public:
    // The number is the renderer's place in the fixture's list. Both vectors are held by reference
    // and belong to the fixture, so they must outlive the renderer.
    NotingRenderer(int number, std::vector<int>& draws, std::vector<DrawnValues>& values, const AABB& bounds,
                   uint32_t layer = 0)
        : TestRenderer(bounds, layer), m_Number(number), m_Draws(draws), m_Values(values)
    {
    }
    void Render(int32_t, const ChannelAssigns&) override
    {
        m_Draws.push_back(m_Number);
        // The values are read during the draw because the device holds one current set: the next
        // object overwrites what was set for this one.
        DrawnValues values;
        values.number = m_Number;
        values.lightmapST = BuiltinVector("orvel_LightmapST");
        values.dynamicLightmapST = BuiltinVector("orvel_DynamicLightmapST");
        values.shAr = BuiltinVector("orvel_SHAr");
        values.shC = BuiltinVector("orvel_SHC");
        values.ambient = BuiltinVector("orvel_Ambient");
        values.lightmapFade = BuiltinVector("orvel_LightmapFade");
        values.specCube0HDR = BuiltinVector("orvel_SpecCube0_HDR");
        values.specCube0 = BuiltinTextureID("orvel_SpecCube0");
        values.setsStencilState = GetGlobalPassContext().setsStencilState;
        values.depth = GetGfxDevice().GetActiveRenderDepthSurface();
        m_Values.push_back(values);
    }
    void SetLightmap(uint16_t index, const Vector4f& st, uint16_t dynamicIndex, const Vector4f& dynamicST)
    {
        SetLightmapIndex(index);
        SetDynamicLightmapIndex(dynamicIndex);
        // The scale-offsets are stored even with an index that means no lightmap, so a test can
        // see that the path replaces them with the defaults.
        m_LightmapST = st;
        m_DynamicLightmapST = dynamicST;
    }

private:
    int m_Number;
    std::vector<int>& m_Draws;
    std::vector<DrawnValues>& m_Values;
};

// Global because the plugin callback is a plain function that receives the event number and
// nothing else.
std::vector<int32_t> g_Events;
void NoteEvent(int32_t event)
{
    g_Events.push_back(event);
}

// The shader test classes with the deferred capabilities set before any
// shader loads, graphics settings naming a two-pass deferred shader, a
// camera drawing into a temporary target and the pool.
class DeferredShadingTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Has to come before MakeShader below: a shader loaded without these capabilities loses
        // its deferred pass for good, even if they are switched on afterwards.
        deferredCaps = std::make_unique<DeferredTesting::ScopedDeferredCaps>();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Keep(Orvel::Material::GetDefault());
        camera = Produce<Camera>();
        camera->Reset();
        camera->SetRenderingPath(3);
        GetRenderManager()->SetCurrentCamera(camera);
        settings = Produce<GraphicsSettings>();
        GetManagerTable().SetManager(kGraphicsSettingsSlot, settings);
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader =
            PPtr<Shader>(MakeShader("Tests/DeferredShading", {"", ""})->GetInstanceID());
        deferredMaterial = MakeMaterial(MakeShader("Tests/GBuffer", {"Deferred"}));
        forwardMaterial = MakeMaterial(MakeShader("Tests/ForwardOnly", {"ForwardBase"}));
        target = Produce<RenderTexture>();
        // Width and height differ, so a texture made with the two swapped fails the size checks.
        target->SetWidth(64);
        target->SetHeight(32);
        target->SetDepthFormat(2);
        target->Create();
        camera->SetTargetTexture(target);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // The loop's textures come from the pool, so they are given back before the pool is
        // destroyed further down.
        camera->GetRenderLoop().ReleaseTempTextures();
        UnregisterRenderPluginEvent(&NoteEvent);
        GetRenderManager()->SetCurrentCamera(nullptr);
        GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
        // The culling output holds plain pointers to the renderers, so it goes first.
        output.Destroy();
        renderers.clear();
        DestroyRenderBufferManager();
        // The paths' own materials (G-buffer lights, reflections, depth
        // helpers) are made on first use and kept for the process.
        dynamic_array<int32_t> materials(kMemTempAlloc);
        // The IDs are collected first and looked up one at a time, so destroying a material does
        // not disturb the search. The hide flags tell the paths' materials from the tests' own,
        // which are created with flags 0. The default material is left out because SetUp has
        // handed it to Keep.
        Object::FindInstanceIDsOfType(Orvel::Material::kClassID, materials, false);
        for (int32_t instanceID : materials)
            if (Object* material = GetInstanceIDMap()->FindObject(instanceID))
                if (material->GetHideFlags() == kPathMaterialHideFlags &&
                    material != Orvel::Material::GetDefault())
                    DestroyObjectInstance(material);
        ShaderAssetTest::TearDown();
        // Comes last, so the override is still in force while the base class tears down.
        deferredCaps.reset();
    }

    // A directional main light over the whole view; the culling output releases it.
    ActiveLight& AddMainSun()
    {
        SharedLightData* sun = SharedLightData::Create(kMemVertexData);
        sun->m_Type = kLightDirectional;
        ActiveLight& light = output.activeLights.EmplaceBack();
        light.light = sun;
        // The type is held twice, in the shared data and here; a test that changes it sets both.
        light.type = kLightDirectional;
        light.cullingMask = ~0u;
        light.screenRect = Rectf{0, 0, 1, 1};
        output.activeLights.hasMainLight = true;
        return light;
    }

    Shader* MakeShader(const char* name, const std::vector<std::string>& lightModes)
    {
        // Every shader made here carries the same program blob. The stored form takes the
        // uncompressed size beside the compressed bytes.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        return LoadShader(StoredShaderBytes(PassesSource(name, lightModes), uint32_t(blob.size()),
                                            ShaderBlobWriter::Compress(blob)));
    }
    Orvel::Material* MakeMaterial(Shader* shader) { return Keep(Orvel::Material::CreateMaterial(shader, 0)); }
    NotingRenderer& AddRenderer(Orvel::Material* material, float z, uint32_t layer = 0)
    {
        // The number is the list size before the push, so the first renderer is 0. The unique
        // pointers keep each renderer at its address while the list grows, which the culled
        // records below rely on.
        renderers.push_back(std::make_unique<NotingRenderer>(int(renderers.size()), draws, drawn,
                                                             AABB{{0, 0, z}, {0.5f, 0.5f, 0.5f}}, layer));
        NotingRenderer& renderer = *renderers.back();
        renderer.SetMaterials({material->GetInstanceID()});
        // Brings the world matrix and bounds up to date before the record copies them. The record
        // is filled by hand in place of culling.
        renderer.UpdateTransformInfo();
        CulledRenderer& record = *output.nodes.emplace_back();
        record = CulledRenderer();
        record.renderer = &renderer;
        record.worldMatrix = renderer.GetWorldMatrix();
        record.worldBounds = renderer.GetWorldBounds();
        record.transformType = renderer.GetTransformType();
        return renderer;
    }
    void NoteEvents()
    {
        RegisterRenderPluginEvent(&NoteEvent);
        g_Events.clear();
        // One buffer per camera event, each calling NoteEvent with the event's own number, turns
        // the order of the events into the contents of g_Events. The buffers stay on the camera,
        // so a test that draws again clears the list and not the buffers.
        for (int32_t event = 0; event < CommandBufferLists::kCameraEventCount; ++event)
        {
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("event");
            CommandBufferRecorder(buffer->GetStream())
                .PluginEvent(uint64_t(reinterpret_cast<uintptr_t>(&NoteEvent)), event);
            camera->GetCommandBuffers().Add(event, buffer);
        }
    }
    RenderLoopState& State() { return camera->GetRenderLoop(); }
    DeferredResult Draw(RenderItemList& leftovers) { return DrawPath(3, leftovers); }

    // Either path over the fixture's items; its depth flag (depth copied or bound) into depthDone.
    DeferredResult DrawPath(int32_t path, RenderItemList& leftovers, bool* depthDone = nullptr)
    {
        // Setup and the item list are made anew per call, so changes to the camera, settings or
        // lights between two calls take effect. The loop's temporary textures are left in place
        // for the caller to inspect and then release.
        State().Setup(false, false);
        BuildRenderItems(State(), output, nullptr, -1);
        RenderTexture* depth = nullptr;
        RenderTexture* depthNormals = nullptr;
        bool depthFlag = false;
        const DeferredResult result =
            path == 3 ? RenderDeferredShading(State(), State().opaqueItems, leftovers, depth, depthNormals,
                                              output.activeLights, depthFlag)
                      : RenderLightPrePass(State(), State().opaqueItems, leftovers, depth, depthNormals,
                                           output.activeLights, depthFlag);
        if (depthDone != nullptr)
            *depthDone = depthFlag;
        return result;
    }

    // A pointer, because the override is made in SetUp after the base class's and dropped after
    // the base TearDown, which the lifetime of a plain member would not give.
    std::unique_ptr<DeferredTesting::ScopedDeferredCaps> deferredCaps;
    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    GraphicsSettings* settings = nullptr;
    Orvel::Material* deferredMaterial = nullptr;
    Orvel::Material* forwardMaterial = nullptr;
    RenderTexture* target = nullptr;
    CameraCullingOutput output;
    std::vector<std::unique_ptr<NotingRenderer>> renderers;
    // Numbers of the renderers in drawing order; drawn holds the matching values, entry for entry.
    std::vector<int> draws;
    std::vector<DrawnValues> drawn;
};

TEST_F(DeferredShadingTest, ItemsWithoutADeferredSubShaderAreLeftOverAndOnlyTheOthersDrawIntoTheGBuffer)
{
    // A shader loaded without the override loses its deferred pass.
    Orvel::Material* loadedWithout = nullptr;
    {
        // The inner override ends with the block and the deferred capabilities return, yet the
        // shader stays without its deferred pass: loading decided that.
        const DeferredTesting::ScopedDeferredCaps without(false, false);
        loadedWithout = MakeMaterial(MakeShader("Tests/LoadedWithout", {"Deferred", "ForwardBase"}));
    }
    AddRenderer(forwardMaterial, -3);
    AddRenderer(deferredMaterial, -4);
    AddRenderer(loadedWithout, -5);
    RenderItemList leftovers(kMemDynamicArray);
    ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
    // Of renderers 0, 1 and 2 just the middle one reached the G-buffer.
    EXPECT_EQ(draws, (std::vector<int>{1}));
    ASSERT_EQ(leftovers.size(), 2u);
    std::vector<const Orvel::Material*> left;
    for (const RenderItem& item : leftovers)
        left.push_back(item.material);
    // The order of the leftovers is not under test, so both lists are sorted by address before
    // they are compared.
    std::sort(left.begin(), left.end());
    std::vector<const Orvel::Material*> expected{forwardMaterial, loadedWithout};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Every line of the log that starts with prefix, in order.
std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size())
    {
        // A last line without a newline makes find answer npos, which the minimum turns into the
        // log's end.
        const size_t end = std::min(log.find('\n', start), log.size());
        if (log.compare(start, prefix.size(), prefix) == 0)
            lines.push_back(log.substr(start, end - start));
        // Steps over the newline; after an unterminated last line this lies beyond the size and
        // ends the loop.
        start = end + 1;
    }
    return lines;
}

TEST_F(DeferredShadingTest, HDRLightsIntoTheCameraTargetWithoutAFinalPassAndTheEventsFireInOrder)
{
    NoteEvents();
    AddRenderer(deferredMaterial, -4);
    AddMainSun();
    for (const bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        camera->SetHDR(hdr);
        ASSERT_EQ(camera->IsHDRActive(), hdr);
        g_Events.clear();
        device.log.Clear();
        RenderItemList leftovers(kMemDynamicArray);
        ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
        // Buffers hang on all camera events; numbers from 10 up are left out here, among them the
        // reflection events 21 and 22 that another test checks.
        std::vector<int32_t> pathEvents;
        std::copy_if(g_Events.begin(), g_Events.end(), std::back_inserter(pathEvents),
                     [](int32_t event) { return event < 10; });
        EXPECT_EQ(pathEvents, (std::vector<int32_t>{4, 5, 6, 7, 8, 9}));
        // Three targets come from the pool in both modes. In LDR a fourth is taken for the light,
        // which the final pass brings into the camera target; in HDR the camera target takes its
        // place, which saves that pass.
        for (int32_t slot = kFirstGBufferSlot; slot < kFirstGBufferSlot + 3; ++slot)
            EXPECT_NE(State().GetTempTexture(slot), nullptr) << slot;
        EXPECT_EQ(State().GetTempTexture(kFirstGBufferSlot + 3) == nullptr, hdr)
            << "with HDR the camera target is the fourth target";
        Orvel::Material* shading = GetDeferredShadingMaterial();
        ASSERT_NE(shading, nullptr);
        // The same pairs DeferredLightBlend gives: 1 and 1 add lights in HDR, 2 and 0 multiply
        // them in LDR.
        EXPECT_EQ(shading->GetFloatProperty(FastPropertyName{PropertyNameToID("_SrcBlend")}),
                  hdr ? 1.0f : 2.0f);
        EXPECT_EQ(shading->GetFloatProperty(FastPropertyName{PropertyNameToID("_DstBlend")}),
                  hdr ? 1.0f : 0.0f);
        const std::string log = device.LogText();
        EXPECT_EQ(LinesStartingWith(log, "SetRenderTargets 4 ").size(), 1u);
        // The directional light's quad, then (LDR only) the final pass's.
        EXPECT_EQ(LinesStartingWith(log, "DrawBuffers").size(), hdr ? 1u : 2u);
        // Empties the slots; otherwise the HDR round would still find the fourth target of the LDR
        // round.
        State().ReleaseTempTextures();
    }
}

TEST_F(DeferredShadingTest, ClearFlags4KeepDepthAndStencilAndClearOnlyTheGBufferColours)
{
    AddRenderer(deferredMaterial, -4);
    struct Case
    {
        uint32_t clearFlags;
        bool hdr;
        std::vector<std::string> clears; // up to the first G-buffer draw
    };
    // The first number of a logged clear is a sum of bits: 1 colour, 2 depth, 4 stencil. Clear
    // flags 1 therefore log 7, while clear flags 4 log 1 and leave what is in depth and stencil.
    const Case cases[] = {
        {1, false, {"Clear 7 0 0 0 0 1 0"}},
        {4, false, {"Clear 1 0 0 0 0 1 0"}},
        {4, true, {"Clear 1 0 0 0 0 1 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clear flags " << c.clearFlags << (c.hdr ? " HDR" : ""));
        camera->SetClearFlags(c.clearFlags);
        camera->SetHDR(c.hdr);
        device.log.Clear();
        RenderItemList leftovers(kMemDynamicArray);
        ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
        const std::string log = device.LogText();
        // The first world matrix marks the first object draw, so clears of later stages are cut
        // off. Without any draw find answers npos and the whole log is kept.
        const std::string gbuffer = log.substr(0, log.find("SetWorldMatrix"));
        EXPECT_EQ(LinesStartingWith(gbuffer, "Clear "), c.clears);
        State().ReleaseTempTextures();
    }
}

TEST_F(DeferredShadingTest, APoolWithoutGBufferTargetsDrawsTheCameraForwardAndWarnsOnce)
{
    // Drawn by its forward pass only when the camera falls back to forward.
    AddRenderer(MakeMaterial(MakeShader("Tests/DeferredAndForward", {"Deferred", "ForwardBase"})), -4);
    // Without a current camera the pool cannot size the targets.
    GetRenderManager()->SetCurrentCamera(nullptr);
    // Taken before the failing draw, so that targets acquired and not returned show up as a
    // difference.
    const size_t taken = GetRenderBufferManager()->GetTakenCount();
    RenderItemList leftovers(kMemDynamicArray);
    EXPECT_EQ(Draw(leftovers), DeferredResult::kNoGBuffer);
    EXPECT_TRUE(leftovers.empty());
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), taken) << "nothing kept from the pool";
    for (int32_t slot = kFirstGBufferSlot; slot < kFirstGBufferSlot + 4; ++slot)
        EXPECT_EQ(State().GetTempTexture(slot), nullptr);

    // The draw above may already have logged a message that is given once; forgetting it lets the
    // first frame warn, and the second must then stay silent.
    ClearLogStringOnceMessages();
    m_Capture.entries.clear();
    // Renderer 0 also has a deferred pass, so its appearing once per frame shows that the whole
    // loop, and not just the path, turned to forward drawing.
    for (int frame = 0; frame < 2; ++frame)
        DoRenderLoop(State(), 3, output, nullptr, false);
    EXPECT_EQ(draws, (std::vector<int>{0, 0})) << "drawn forward in both frames";
    size_t warnings = 0;
    for (const LogCapture::Entry& entry : m_Capture.entries)
        warnings += entry.message.find("drawn forward") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    GetRenderManager()->SetCurrentCamera(camera);
}

TEST_F(DeferredShadingTest, WithoutProbesOnlyTheDefaultReflectionIsDrawnAndAddedIntoTheLightBuffer)
{
    NoteEvents();
    // The fixture names no reflections shader, so this pass is on just where a test sets one.
    settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Shader =
        PPtr<Shader>(MakeShader("Tests/DeferredReflections", {"", ""})->GetInstanceID());
    AddRenderer(deferredMaterial, -4);
    RenderItemList leftovers(kMemDynamicArray);
    ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
    std::vector<int32_t> pathEvents;
    // Keeps the reflection events 21 and 22 as well; they are expected between 5 and 6.
    std::copy_if(g_Events.begin(), g_Events.end(), std::back_inserter(pathEvents),
                 [](int32_t event) { return event < 10 || event > 20; });
    EXPECT_EQ(pathEvents, (std::vector<int32_t>{4, 5, 21, 22, 6, 7, 8, 9}));
    RenderTexture* reflections = State().GetTempTexture(14);
    ASSERT_NE(reflections, nullptr);
    EXPECT_STREQ(reflections->GetName(), "Deferred Reflections");
    // The default reflection's quad, its composition, the final pass.
    EXPECT_EQ(LinesStartingWith(device.LogText(), "DrawBuffers").size(), 3u);
    settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode = 0;
    device.log.Clear();
    // Slot 14 would otherwise still hold the texture of the first draw and hide that the second
    // made none.
    State().ReleaseTempTextures();
    ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
    EXPECT_EQ(State().GetTempTexture(14), nullptr) << "mode 0 switches reflections off";
    EXPECT_EQ(LinesStartingWith(device.LogText(), "DrawBuffers").size(), 1u);
}

TEST_F(DeferredShadingTest, LightPrePassWithoutLightsReadsTheFakeBufferOfTheNoLightColour)
{
    camera->SetRenderingPath(2);
    NoteEvents();
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
        PPtr<Shader>(MakeShader("Tests/PrePassLight", {"", ""})->GetInstanceID());
    Orvel::Material* prePass = MakeMaterial(MakeShader("Tests/PrePass", {"PrePassBase", "PrePassFinal"}));
    AddRenderer(prePass, -3);
    AddRenderer(deferredMaterial, -4); // no pre-pass sub-shader: left over
    for (const bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        camera->SetHDR(hdr);
        g_Events.clear();
        draws.clear();
        device.log.Clear();
        RenderItemList leftovers(kMemDynamicArray);
        bool depthBound = false;
        ASSERT_EQ(DrawPath(2, leftovers, &depthBound), DeferredResult::kDrawn);
        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_EQ(leftovers[0].material, deferredMaterial);
        EXPECT_EQ(draws, (std::vector<int>{0, 0})) << "its base pass, then its final pass";
        RenderTexture* normalsSpec = State().GetTempTexture(7);
        ASSERT_NE(normalsSpec, nullptr);
        EXPECT_STREQ(normalsSpec->GetName(), "Deferred NormalsSpec");
        RenderTexture* lightBuffer = State().GetTempTexture(8);
        ASSERT_NE(lightBuffer, nullptr);
        EXPECT_STREQ(lightBuffer->GetName(), "Fake Light Buffer");
        // With no light to draw, a small 16 x 16 buffer replaces one of the target's 64 x 32. It
        // holds a single colour, so its size does not change what the final pass reads.
        EXPECT_EQ(lightBuffer->GetDataWidth(), 16);
        EXPECT_EQ(lightBuffer->GetDataHeight(), 16);
        // The no-light colour is the neutral element of the blend: 0 where HDR lights are added, 1
        // where LDR lights are multiplied.
        const std::string clear = hdr ? "Clear 1 0 0 0 0 1 0" : "Clear 1 1 1 1 1 1 0";
        const std::vector<std::string> clears = LinesStartingWith(device.LogText(), "Clear 1 ");
        EXPECT_NE(std::find(clears.begin(), clears.end(), clear), clears.end())
            << "cleared to the no-light colour";
        std::vector<int32_t> pathEvents;
        std::copy_if(g_Events.begin(), g_Events.end(), std::back_inserter(pathEvents),
                     [](int32_t event) { return event < 10; });
        EXPECT_EQ(pathEvents, (std::vector<int32_t>{4, 5, 6, 7, 8, 9}));
        EXPECT_TRUE(depthBound) << "the depth copy of OpenGL ES 3";
        State().ReleaseTempTextures();
    }
}

TEST_F(DeferredShadingTest, OnlyOpenGLES3AndCoreCopyTheDepthAndOthersLeaveTheOutputsUntouched)
{
    struct Case
    {
        int32_t renderer;
        bool copies;
    };
    const Case cases[] = {{kGfxRendererOpenGLES3x, true},
                          {kGfxRendererOpenGLCore, true},
                          {kGfxRendererOpenGLES20, false},
                          {kGfxRendererMetal, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        // The kind is read from the device handed in; drawing stays on the test's device.
        GfxDevice* kind = CreateTestRecordingDevice(c.renderer, 0, nullptr);
        // Starts as the camera target, which is not the copy's own texture, so an output left
        // alone can be told from one that was set.
        RenderTexture* depth = target;
        bool copied = false;
        CopyDeferredDepth(*kind, State(), CameraTargetDepthFormat(*camera), depth, copied);
        OrvelDelete(kind, kMemGfxDevice);
        EXPECT_EQ(copied, c.copies);
        if (c.copies)
        {
            ASSERT_NE(depth, target);
            EXPECT_STREQ(depth->GetName(), "Deferred Depth");
            EXPECT_EQ(State().GetTempTexture(kDeferredDepthSlot), depth);
        }
        else
        {
            EXPECT_EQ(depth, target);
            EXPECT_EQ(State().GetTempTexture(kDeferredDepthSlot), nullptr);
        }
        State().ReleaseTempTextures();
    }
}

// The combine finds the built-in shader through the script mapper and blits
// it over the camera-sized depth-normals texture, which both globals then
// name; without the shader there is no texture.
TEST_F(DeferredShadingTest, TheCombineDrawsTheBuiltInShaderIntoTheDepthNormalsTexture)
{
    auto* mapper = Produce<ScriptMapper>();
    GetManagerTable().SetManager(kScriptMapperSlot, mapper);
    State().Setup(false, false);
    // The mapper is still empty, so the lookup finds no shader and the answer is null rather than
    // an unfilled texture.
    EXPECT_EQ(CombineDepthNormals(State()), nullptr);

    const std::vector<BuiltinShaderSource> builtins = GetBuiltinShaderSources();
    const auto combine =
        std::find_if(builtins.begin(), builtins.end(),
                     [](const BuiltinShaderSource& builtin)
                     { return builtin.resourceName == std::string("Internal-CombineDepthNormals.shader"); });
    ASSERT_NE(combine, builtins.end());
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    ASSERT_TRUE(CompileShader(combine->source, stored, error)) << error.message;
    Shader* shader = LoadShader(WriteToBytes(stored));
    ASSERT_TRUE(shader->IsSupported());
    mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), "Hidden/Internal-CombineDepthNormals");

    // The counters run on across draws, so the test compares differences. The reference shows the
    // live counts, which is why the old ones are copied out.
    const GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    const int32_t drawsBefore = stats.GetDrawCalls().calls, passesBefore = stats.GetSetPassCalls();
    RenderTexture* texture = CombineDepthNormals(State());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(stats.GetSetPassCalls() - passesBefore, 1);
    EXPECT_EQ(stats.GetDrawCalls().calls - drawsBefore, 1);
    EXPECT_STREQ(texture->GetName(), "Camera DepthNormals");
    EXPECT_EQ(texture->GetDataWidth(), target->GetDataWidth());
    EXPECT_EQ(texture->GetDataHeight(), target->GetDataHeight());
    EXPECT_EQ(State().GetTempTexture(kCameraDepthNormalsSlot), texture);
    const ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
        EXPECT_GE(globals.FindTexture(FastPropertyName{PropertyNameToID(name)}), 0) << name;
    // The mapper does not outlive the fixture, so the slot must not go on pointing at it.
    GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
}

// A flat ambient of (0.2, 0.4, 0.6) in the render settings' slot until destroyed.
struct ScopedAmbient
{
    explicit ScopedAmbient(ShaderAssetTest& test) : settings(test.Produce<RenderSettings>())
    {
        settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
        // Sky, equator and ground share one colour, so the ambient light is the same from all
        // directions.
        settings->m_AmbientEquatorColor = settings->m_AmbientSkyColor;
        settings->m_AmbientGroundColor = settings->m_AmbientSkyColor;
        settings->m_AmbientIntensity = 1.0f;
        settings->m_AmbientMode = 3;
        // Works the probe out from the fields above, so it comes after them.
        settings->UpdateAmbientProbe();
        GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    }
    ~ScopedAmbient() { GetManagerTable().SetManager(kRenderSettingsSlot, nullptr); }
    ScopedAmbient(const ScopedAmbient&) = delete;
    ScopedAmbient& operator=(const ScopedAmbient&) = delete;

    RenderSettings* settings;
};

// The lightmap scale-offsets each renderer of the table below draws with.
struct LightmapCase
{
    uint16_t index;
    Vector4f st;
    uint16_t dynamicIndex;
    Vector4f dynamicST;
    // The defaults apply when both indices mean no lightmap. One real index is enough for the held
    // static value to pass through: the third row has a dynamic lightmap alone and still expects
    // its (2, 2, 2, 2).
    Vector4f expectedST;
    Vector4f expectedDynamicST;
};
const Vector4f kDefaultST{1, 1, 0, 0};
const LightmapCase kLightmapCases[] = {
    // Not lightmapped: the defaults, whatever the renderer holds.
    {0xFFFF, {3, 3, 3, 3}, 0xFFFF, {4, 4, 4, 4}, kDefaultST, kDefaultST},
    {1, {0.5f, 0.5f, 0.25f, 0.0f}, 0xFFFF, {1, 1, 0, 0}, {0.5f, 0.5f, 0.25f, 0.0f}, kDefaultST},
    {0xFFFF, {2, 2, 2, 2}, 2, {0.25f, 0.25f, 0.5f, 0.5f}, {2, 2, 2, 2}, {0.25f, 0.25f, 0.5f, 0.5f}},
    // The lightmap indices that mean "none" are not lightmaps.
    {0xFFFE, {5, 5, 5, 5}, 0xFFFE, {6, 6, 6, 6}, kDefaultST, kDefaultST},
};

TEST_F(DeferredShadingTest, EveryObjectDrawsWithItsOwnLightmapScaleOffsetSHAndProbesAndTheFrameValues)
{
    const ScopedAmbient ambient(*this);
    camera->SetFar(100.0f); // shadow distance = far: fade (0, 1, 0.05, -4)
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
        PPtr<Shader>(MakeShader("Tests/PrePassLight", {"", ""})->GetInstanceID());
    Shader* reflections = MakeShader("Tests/DeferredReflections", {"", ""});
    Orvel::Material* prePass =
        MakeMaterial(MakeShader("Tests/PrePassGBuffer", {"PrePassBase", "PrePassFinal", "Deferred"}));
    // Renderers are added in table order, so a renderer's number is also the row it is checked
    // against.
    for (const LightmapCase& c : kLightmapCases)
        AddRenderer(prePass, -4).SetLightmap(c.index, c.st, c.dynamicIndex, c.dynamicST);
    const size_t count = std::size(kLightmapCases);
    const float* sh = ambient.settings->GetAmbientProbeInUse().sh;
    // An all-zero probe would make the harmonics checks below pass without proving anything.
    ASSERT_NE(sh[0], 0.0f);
    // The built-in black cube, made for this test; the built-ins it makes are
    // destroyed and forgotten after it.
    ForgetBuiltinTextures();
    struct Forget
    {
        // Snapshot of the textures that existed before the built-ins were made; on leaving, those
        // not in it are destroyed.
        dynamic_array<int32_t> before = dynamic_array<int32_t>(kMemTempAlloc);
        Forget() { Object::FindInstanceIDsOfType(Texture::kClassID, before, true); }
        ~Forget()
        {
            // The built-ins are forgotten before the textures die, so that no lookup can hand out
            // a destroyed one.
            ForgetBuiltinTextures();
            dynamic_array<int32_t> after(kMemTempAlloc);
            Object::FindInstanceIDsOfType(Texture::kClassID, after, true);
            for (int32_t id : after)
                if (std::find(before.begin(), before.end(), id) == before.end())
                    DestroyObjectInstance(DereferenceInstanceID(id));
        }
    } forget;
    InitializeBuiltinTextures();
    ASSERT_NE(GetBlackCubeTextureID().m_ID, 0);
    // A default reflection of its own (without one it is the black cube), so
    // the forward defaults differ from the G-buffer's black cube.
    struct DefaultReflection
    {
        DefaultReflection() { CreateReflectionProbes(); }
        // Declared after the forget guard, this is destroyed before it, so the default reflection
        // lets go of the white texture while that still exists.
        ~DefaultReflection() { GetReflectionProbes()->SetDefaultReflection(0, 1.0f); }
    } defaultReflection;
    GetReflectionProbes()->SetDefaultReflection(GetWhiteTexture()->GetInstanceID(), 1.0f);
    ReflectionProbeRecord defaults;
    InitReflectionProbeData(defaults);
    ASSERT_NE(defaults.probes[0].textureID, GetBlackCubeTextureID().m_ID);

    struct PathCase
    {
        const char* what;
        int32_t path;
        bool reflections;
    };
    const PathCase paths[] = {
        {"deferred", 3, false}, {"deferred with reflections", 3, true}, {"pre-pass", 2, false}};
    for (const PathCase& path : paths)
    {
        SCOPED_TRACE(path.what);
        // Instance ID 0 names no shader and so keeps the reflections pass off.
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Shader =
            PPtr<Shader>(path.reflections ? reflections->GetInstanceID() : 0);
        camera->SetRenderingPath(path.path);
        drawn.clear();
        RenderItemList leftovers(kMemDynamicArray);
        ASSERT_EQ(DrawPath(path.path, leftovers), DeferredResult::kDrawn);
        EXPECT_TRUE(GetGlobalPassContext().setsStencilState) << "given back after the lights";
        // The pre-pass draws every object twice: normals, then the final pass.
        ASSERT_EQ(drawn.size(), path.path == 2 ? 2 * count : count);
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            const DrawnValues& values = drawn[i];
            // The deferred path handles geometry and lighting in one draw per object, so both
            // flags hold. The pre-pass notes four draws for the normals and then four for the
            // final pass, so indices 0 to 3 are geometry and 4 to 7 lit.
            const bool geometry = path.path == 3 || i < count;
            const bool lit = path.path == 3 || i >= count;
            SCOPED_TRACE(testing::Message()
                         << "renderer " << values.number << (geometry ? " geometry" : " final"));
            const LightmapCase& c = kLightmapCases[size_t(values.number)];
            EXPECT_EQ(values.setsStencilState, !geometry)
                << "the geometry passes drive the stencil themselves";
            EXPECT_EQ(values.ambient, (Vector4f{0.2f, 0.4f, 0.6f, 1.0f}));
            if (lit)
            {
                EXPECT_EQ(values.lightmapST, c.expectedST);
                EXPECT_EQ(values.dynamicLightmapST, c.expectedDynamicST);
                // The probe has nine coefficients per colour channel. The constant term is 0 and
                // the z-squared term 6, whose constant part is folded into w here. The last one of
                // each channel, at 8, 17 and 26 for red, green and blue, goes into orvel_SHC.
                EXPECT_EQ(values.shAr.w, sh[0] - sh[6]);
                EXPECT_EQ(values.shC, (Vector4f{sh[8], sh[17], sh[26], 1.0f}));
                EXPECT_EQ(values.lightmapFade, (Vector4f{0.0f, 1.0f, 1.0f, 1.0f}));
            }
            if (!geometry)
                continue;
            if (path.reflections)
            {
                // With the reflections pass on, a cube other than black would count the
                // surroundings twice.
                EXPECT_EQ(values.specCube0, GetBlackCubeTextureID().m_ID) << "the reflections pass adds them";
                EXPECT_EQ(values.specCube0HDR, ComputeHDRDecodeValues(0, false));
            }
            else
            {
                EXPECT_EQ(values.specCube0, defaults.probes[0].textureID);
                EXPECT_EQ(values.specCube0HDR, defaults.probes[0].hdrDecode);
            }
        }
        State().ReleaseTempTextures();
    }
}

TEST_F(DeferredShadingTest, TheStencilIsClearedAfterTheLightsOnlyWhenTheCameraAsks)
{
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
        PPtr<Shader>(MakeShader("Tests/PrePassLight", {"", ""})->GetInstanceID());
    // One shader with the passes of both paths lets the same renderer serve path 2 and path 3.
    AddRenderer(MakeMaterial(MakeShader("Tests/BothPaths", {"PrePassBase", "PrePassFinal", "Deferred"})), -4);
    const std::string stencilClear = "Clear 4 0 0 0 0 1 0";
    for (const int32_t path : {2, 3})
        for (const bool clear : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "path " << path << (clear ? " clearing" : ""));
            camera->SetRenderingPath(path);
            camera->SetClearStencilAfterLightingPass(clear);
            device.log.Clear();
            RenderItemList leftovers(kMemDynamicArray);
            ASSERT_EQ(DrawPath(path, leftovers), DeferredResult::kDrawn);
            const std::vector<std::string> clears = LinesStartingWith(device.LogText(), "Clear ");
            ASSERT_FALSE(clears.empty());
            // The lines are compared whole, so a clear that takes the stencil along with colour
            // and depth does not count.
            EXPECT_EQ(std::count(clears.begin(), clears.end(), stencilClear), clear ? 1 : 0);
            if (clear)
            {
                // Deferred: after the final pass; the pre-pass: once its (fake,
                // white) light buffer is filled, before the final pass clears.
                const auto at = std::find(clears.begin(), clears.end(), stencilClear);
                EXPECT_EQ(at == clears.end() - 1, path == 3);
                // The begin check guards the step back to the clear before it.
                if (path == 2 && at != clears.begin())
                {
                    EXPECT_EQ(*(at - 1), "Clear 1 1 1 1 1 1 0");
                }
            }
            State().ReleaseTempTextures();
        }
}

TEST_F(DeferredShadingTest, LightsDrawWithTheCameraShadowFadeAndTheirOwnStrength)
{
    camera->SetFar(100.0f);
    AddRenderer(deferredMaterial, -4);
    // Strength 0.75 must arrive as 0.25: the shadow data hold one minus the strength.
    AddMainSun().light->m_Shadows.m_Strength = 0.75f;
    RenderItemList leftovers(kMemDynamicArray);
    ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
    // Distance 100 = far: fade starts at 80, so z = 1 / 20 and w = -80 / 20.
    EXPECT_EQ(BuiltinVector("orvel_LightmapFade"), (Vector4f{0.0f, 1.0f, 0.0f, 0.0f}));
    // The fade is distance * z + w: 80 * 0.05 - 4 = 0 and 100 * 0.05 - 4 = 1. The sun is real-time
    // and drawn once, so these two values go into the shadow data and the lightmap fade gets zeros
    // in their place.
    EXPECT_EQ(BuiltinVector("_LightShadowData"), (Vector4f{0.25f, 1.0f, 0.05f, -4.0f}));
    State().ReleaseTempTextures();
}

TEST_F(DeferredShadingTest, LeftoversDrawIntoTheCameraDepthWhenADepthTextureOrAMainShadowAsksForIt)
{
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
        PPtr<Shader>(MakeShader("Tests/PrePassLight", {"", ""})->GetInstanceID());
    AddRenderer(MakeMaterial(MakeShader("Tests/BothPaths", {"PrePassBase", "PrePassFinal", "Deferred"})), -4);
    NotingRenderer& leftover =
        AddRenderer(MakeMaterial(MakeShader("Tests/ForwardCaster", {"ForwardBase", "ShadowCaster"})), -5);
    Shader* casterOnly = MakeShader("Tests/CasterOnly", {"ShadowCaster"});
    // Renderer 2 has to be a caster that forward drawing cannot use, or the receiver rows would
    // prove nothing; a negative index means no forward sub-shader.
    ASSERT_LT(casterOnly->GetRuntimeShader()->pathSubShaders[Vesperine::kRenderPathForward], 0);
    NotingRenderer& notForward = AddRenderer(MakeMaterial(casterOnly), -6);
    ActiveLight& light = AddMainSun();
    SharedLightData* sun = light.light;
    struct Case
    {
        const char* what;
        uint32_t depthTextureMode;
        bool depthTextures; // the device samples depth textures
        int32_t mainLightType;
        int32_t shadows;
        bool receives;
        std::vector<int> depthDraws; // the leftovers drawn into depth
    };
    // Renderer 1 has forward and caster passes, renderer 2 a caster pass alone. Depth texture mode
    // 1 draws both, even when they receive no shadows. Without it a shadowed directional main
    // light draws the forward receivers, hence renderer 1 alone, and a point light draws none. On
    // a device that does not sample depth textures nothing is drawn, even with mode 1 and a
    // shadowed sun.
    const Case cases[] = {
        {"depth texture", 1, true, kLightDirectional, 0, false, {1, 2}},
        {"depth-normals only", 2, true, kLightDirectional, 0, true, {}},
        {"no depth texture, no shadows", 0, true, kLightDirectional, 0, true, {}},
        {"shadowed sun: forward receivers", 0, true, kLightDirectional, 1, true, {1}},
        {"shadowed sun, no receivers", 0, true, kLightDirectional, 1, false, {}},
        {"shadowed main point light", 0, true, kLightPoint, 1, true, {}},
        {"depth textures not sampled", 1, false, kLightDirectional, 1, true, {}},
    };
    const bool depthTextures = GetGraphicsCaps().hasDepthTextures;
    for (const int32_t path : {3, 2})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "path " << path << ", " << c.what);
            camera->SetRenderingPath(path);
            camera->SetDepthTextureMode(c.depthTextureMode);
            GetGraphicsCaps().hasDepthTextures = c.depthTextures;
            // The light and its shared data each hold the type, so both are kept equal.
            light.type = c.mainLightType;
            sun->m_Type = c.mainLightType;
            sun->m_Shadows.m_Type = c.shadows;
            leftover.SetReceiveShadows(c.receives);
            notForward.SetReceiveShadows(c.receives);
            drawn.clear();
            RenderItemList leftovers(kMemDynamicArray);
            ASSERT_EQ(DrawPath(path, leftovers), DeferredResult::kDrawn);
            GetGraphicsCaps().hasDepthTextures = depthTextures;
            EXPECT_EQ(leftovers.size(), 2u);
            RenderTexture* current = camera->GetCurrentTargetTexture();
            // A null target means the camera draws to the screen, whose depth is the back
            // buffer's.
            const RenderSurfaceBase* cameraDepth =
                current != nullptr ? current->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
            // Renderer 0 is the path's own object, drawn into the G-buffer or the normals, so it
            // is skipped.
            std::vector<int> depthDraws;
            for (const DrawnValues& values : drawn)
                if (values.number != 0)
                {
                    depthDraws.push_back(values.number);
                    EXPECT_EQ(values.depth, cameraDepth) << "the camera target's depth";
                }
            std::sort(depthDraws.begin(), depthDraws.end());
            EXPECT_EQ(depthDraws, c.depthDraws);
            State().ReleaseTempTextures();
        }
}

// Stands in for the shadow-map renderer: casters for every light, each map
// a 16 x 16 temporary texture, a collected mask 32 x 32 (the map goes back).
class CountingShadowMaps : public ShadowMapRenderer
{
public:
    ShadowMapJobHeader* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers) override
    {
        ++culled;
        return OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, culling, light, receivers);
    }
    RenderTexture* Render(ShadowMapJobHeader&, ShaderPassContext&, ShadowMapData&) override
    {
        ++rendered;
        // Taken from the real pool, so a map or mask that is not given back shows in the pool's
        // taken count.
        return GetRenderBufferManager()->GetTempBuffer(16, 16, 1, 0, 0, 0, 1);
    }
    RenderTexture* CollectScreenSpace(Camera&, const ActiveLight&, RenderTexture& map, int32_t,
                                      ShaderPassContext&) override
    {
        ++collected;
        // Collecting consumes the map, so the mask is what the path still has to return.
        GetRenderBufferManager()->ReleaseTempBuffer(&map);
        return GetRenderBufferManager()->GetTempBuffer(32, 32, 0, 0, 0, 0, 1);
    }
    int culled = 0;
    int rendered = 0;
    int collected = 0;
};

// On both paths a shadowed sun over a receiver draws its map once, collects
// it into the mask and gives the mask back after the light; a map the
// camera's cache already holds is neither culled nor drawn again.
TEST_F(DeferredShadingTest, AShadowedLightDrawsItsMapBeforeItAndGivesAnUncachedMaskBackAfterIt)
{
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
        PPtr<Shader>(MakeShader("Tests/PrePassLight", {"", ""})->GetInstanceID());
    // Shadows are switched on in several places: screen-space shadows here, the quality level's
    // shadow setting below, and the light's own shadow type further down.
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    QualitySettings* quality = Produce<QualitySettings>();
    quality->Reset();
    quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].shadows = 2;
    GetManagerTable().SetManager(kQualitySettingsSlot, quality);
    CountingShadowMaps maps;
    SetShadowMapRenderer(&maps);
    AddRenderer(MakeMaterial(MakeShader("Tests/BothPaths", {"PrePassBase", "PrePassFinal", "Deferred"})), -4)
        .SetReceiveShadows(true);
    SharedLightData* sun = AddMainSun().light;
    sun->m_Shadows.m_Type = 1;
    // The key under which the cache further down holds this light's map.
    sun->ownerInstanceID = 77;
    // The fixture's draw helper does not set this; shadow casters are culled from a culling
    // output.
    State().cullingOutput = &output;
    RenderBufferManager& pool = *GetRenderBufferManager();
    for (const int32_t path : {3, 2})
    {
        SCOPED_TRACE(path);
        camera->SetRenderingPath(path);
        // Assigning a fresh object zeroes the counters and keeps the address, so the registered
        // pointer stays valid.
        maps = CountingShadowMaps();
        const size_t taken = pool.GetTakenCount();
        RenderItemList leftovers(kMemDynamicArray);
        ASSERT_EQ(DrawPath(path, leftovers), DeferredResult::kDrawn);
        // The path's own targets come from the same pool, so they go back before the counts are
        // compared.
        State().ReleaseTempTextures();
        EXPECT_EQ(maps.culled, 1);
        EXPECT_EQ(maps.rendered, 1);
        EXPECT_EQ(maps.collected, 1);
        EXPECT_EQ(pool.GetTakenCount(), taken) << "the mask goes back once the light is drawn";
    }
    ShadowCache cache;
    // The map goes in under the sun's owner ID, 77, so the path finds it and asks the renderer for
    // nothing.
    cache.Insert(77, pool.GetTempBuffer(16, 16, 1, 0, 0, 0, 1), ShadowMapData());
    State().shadowCache = &cache;
    maps = CountingShadowMaps();
    RenderItemList leftovers(kMemDynamicArray);
    ASSERT_EQ(DrawPath(3, leftovers), DeferredResult::kDrawn);
    State().ReleaseTempTextures();
    // The counters never go below zero, so a zero sum means all three are zero.
    EXPECT_EQ(maps.culled + maps.rendered + maps.collected, 0);
    // The shadow cache and the map renderer are locals of this test, so nothing may keep their
    // addresses past it. The cache is emptied while the pool its map came from still exists.
    State().shadowCache = nullptr;
    State().cullingOutput = nullptr;
    cache.Clear();
    SetShadowMapRenderer(nullptr);
    GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
}

TEST_F(DeferredShadingTest, ThePrePassLightBufferIsHintedNotToBeKeptOnceTheFinalPassHasReadIt)
{
    camera->SetRenderingPath(2);
    AddRenderer(MakeMaterial(MakeShader("Tests/PrePass", {"PrePassBase", "PrePassFinal"})), -3);
    ActiveLight& light = AddMainSun();
    BuiltinShaderSettings& lighting =
        settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting);
    Shader* lightShader = MakeShader("Tests/PrePassLight", {"", ""});
    struct Case
    {
        const char* what;
        bool lightMaterial;
        bool hasLight;
        const char* buffer; // the buffer the final pass reads, null for a built-in texture
    };
    const Case cases[] = {
        // First: once made, the light material is kept for the test.
        {"no light material", false, true, nullptr},
        {"a lit light buffer", true, true, "Light Buffer"},
        {"the fake buffer", true, false, "Fake Light Buffer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        lighting.m_Shader = PPtr<Shader>(c.lightMaterial ? lightShader->GetInstanceID() : 0);
        // An off-screen light is skipped, which leaves the path without lights and sends it to the
        // fake buffer.
        light.isOffScreen = !c.hasLight;
        device.log.Clear();
        RenderItemList leftovers(kMemDynamicArray);
        ASSERT_EQ(DrawPath(2, leftovers), DeferredResult::kDrawn);
        const std::string log = device.LogText();
        const std::vector<std::string> hints = LinesStartingWith(log, "SetRenderTargetLoadStoreHint");
        RenderTexture* buffer = State().GetTempTexture(8);
        if (c.buffer == nullptr)
        {
            // Without a light material slot 8 stays empty and the final pass reads a built-in
            // texture, so there is no buffer to hint about.
            EXPECT_EQ(buffer, nullptr);
            EXPECT_TRUE(hints.empty());
            State().ReleaseTempTextures();
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_STREQ(buffer->GetName(), c.buffer);
        // One hint per surface: colour, and depth if the buffer has one.
        const size_t surfaces = buffer->GetDepthSurface() != nullptr ? 2u : 1u;
        ASSERT_EQ(hints.size(), surfaces);
        // The buffer is bound and cleared to the no-light colour (white) before its lights.
        const size_t cleared = log.find("Clear 1 1 1 1 1 1 0");
        ASSERT_NE(cleared, std::string::npos);
        // The last bind before the white clear is the light buffer's, which tells its colour
        // surface in the log.
        const std::vector<std::string> binds =
            LinesStartingWith(log.substr(0, cleared), "SetRenderTargets 1 ");
        ASSERT_FALSE(binds.empty());
        // The text "SetRenderTargets 1 " is 19 characters long, so a search from 19 finds the end
        // of the colour surface's entry. Cutting again at 18 keeps the space before it, and the
        // expected hint is that entry between the call's name and -4.
        const std::string colorSurface = binds.back().substr(0, binds.back().find(' ', 19));
        EXPECT_EQ(hints[0], "SetRenderTargetLoadStoreHint" + colorSurface.substr(18) + " -4");
        for (const std::string& hint : hints)
            EXPECT_EQ(hint.substr(hint.size() - 3), " -4") << hint;
        // The two searches cannot be confused: after "SetRenderTarget" the hint goes on with L and
        // the bind with s.
        EXPECT_GT(log.find("SetRenderTargetLoadStoreHint"), log.rfind("SetRenderTargets"))
            << "after the final pass has bound the camera target";
        State().ReleaseTempTextures();
    }
}

TEST(DeferredLightFade, TheSecondDrawOfATwoDrawLightTakesTheFadeIntoTheLightmapFade)
{
    const Vector4f fade{0.5f, 2.0f, 3.0f, 4.0f};
    struct Case
    {
        int32_t kind;
        int32_t draw;
        Vector4f lightmapFade;
        Vector4f shadowData;
    };
    // In all rows x of the shadow data is 1 - 0.25 = 0.75. The distance part of the fade, z and w,
    // goes to the shadow data, except in the second draw of kind 2, where it moves to the lightmap
    // fade and leaves zeros behind.
    const Case cases[] = {
        {0, 0, {0.5f, 2, 0, 0}, {0.75f, 2, 3, 4}},
        {1, 0, {0.5f, 2, 0, 0}, {0.75f, 2, 3, 4}},
        {2, 0, {0.5f, 2, 0, 0}, {0.75f, 2, 3, 4}},
        {2, 1, {0.5f, 2, 3, 4}, {0.75f, 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " draw " << c.draw);
        const LightDrawFade values = LightDrawFadeValues(c.kind, c.draw, fade, 0.25f);
        EXPECT_EQ(values.lightmapFade, c.lightmapFade);
        EXPECT_EQ(values.shadowData, c.shadowData);
    }
}

TEST(DeferredStencil, ReferenceBitsFollowLightmapsProbesShadowDistanceAndExcludedLayers)
{
    ActiveLights lights;
    // Two lights leave out layers 2, 5, 6, 9 and 12 between them.
    const uint32_t all = ~0u;
    lights.EmplaceBack().cullingMask = all & ~(1u << 2) & ~(1u << 5) & ~(1u << 9);
    lights.EmplaceBack().cullingMask = all & ~(1u << 6) & ~(1u << 12);
    lights.EmplaceBack().cullingMask = 0; // a light that lights nothing excludes nothing
    // The excluded layers get bits in rising order: 2, 5, 6 and 9 take 8, 4, 2 and 1. Layer 12 is
    // the fifth and finds no bit left; it stays in the excluded set but does not reach the
    // stencil.
    const LightLayerStencilMap map = LightLayerStencilMap::Build(lights);
    EXPECT_EQ(map.excludedLayers, (1u << 2) | (1u << 5) | (1u << 6) | (1u << 9) | (1u << 12));
    struct Case
    {
        const char* what;
        GBufferStencilInput input;
        int32_t reference;
    };
    // All rows carry 128; 64 is added without lightmaps and light probes, 32 beyond the shadow
    // distance, and then the layer's bit. The fourth layer's row has a lightmap and lies beyond
    // the distance: 128 + 32 + 1 = 161. Layer 40 has no place in a 32-bit mask and adds nothing.
    const Case cases[] = {
        {"plain object", {false, false, false, 0}, 128 + 64},
        {"lightmapped", {true, false, false, 0}, 128},
        {"light probes", {false, true, false, 0}, 128},
        {"beyond the shadow distance", {false, false, true, 0}, 128 + 64 + 32},
        {"first excluded layer", {false, false, false, 2}, 128 + 64 + 8},
        {"second excluded layer", {false, false, false, 5}, 128 + 64 + 4},
        {"third excluded layer", {false, false, false, 6}, 128 + 64 + 2},
        {"fourth excluded layer", {true, false, true, 9}, 128 + 32 + 1},
        {"fifth excluded layer", {false, false, false, 12}, 128 + 64},
        {"layer out of range", {false, false, false, 40}, 128 + 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int32_t reference = GBufferStencilReference(c.input, map);
        EXPECT_EQ(reference, c.reference);
        EXPECT_EQ(reference & 16, 0) << "bit 4 stays free for light volumes";
    }
}

TEST(DeferredStencil, NoLightsExcludeNoLayers)
{
    const LightLayerStencilMap map = LightLayerStencilMap::Build(ActiveLights());
    EXPECT_EQ(map.excludedLayers, 0u);
    EXPECT_EQ(GBufferStencilReference({false, false, false, 0}, map), 192);
}

TEST(DeferredGBufferOrder, FirstDifferenceDecides)
{
    RenderItem base;
    base.sortingKey = 5;
    base.queue = 2000;
    base.sortDistance = 4.0f;
    struct Case
    {
        const char* what;
        void (*change)(RenderItem&);
        bool sortByDistance;
        bool changedFirst;
    };
    const Case cases[] = {
        {"larger sorting key later", [](RenderItem& i) { i.sortingKey = 6; }, false, false},
        {"smaller queue first", [](RenderItem& i) { i.queue = 1999; }, false, true},
        {"coarse distance with distance sorting", [](RenderItem& i) { i.sortDistance = 1024.0f; }, true,
         false},
        {"nearer first without distance sorting", [](RenderItem& i) { i.sortDistance = 1024.0f; }, false,
         true},
        {"larger lightmaps later", [](RenderItem& i) { i.lightmapIndices = 7; }, false, false},
        {"same material: farther later", [](RenderItem& i) { i.sortDistance = 1.0f; }, false, false},
        {"larger static batch first", [](RenderItem& i) { i.staticBatchKey = 3; }, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderItem a = base;
        // Set here so that the row that raises the lightmap indices to 7 has a known smaller value
        // to compare with.
        a.lightmapIndices = 0;
        RenderItem changed = a;
        c.change(changed);
        const DeferredGBufferItemLess less{c.sortByDistance};
        EXPECT_EQ(less(changed, a), c.changedFirst);
        // Asking both ways round proves the order strict: a comparison that called the two items
        // equal would fail one of the expectations.
        EXPECT_EQ(less(a, changed), !c.changedFirst);
    }
}

TEST(DeferredGBufferOrder, NaNDistancesLeaveEveryOtherItemInOrder)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> distance(0.5f, 500.0f);
    std::vector<RenderItem> items(20000);
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].queue = 2000;
        // One item in twenty, 1000 in all, gets a NaN. An ordered comparison with NaN is false, so
        // a plain less would call the NaN item equal to all others while those differ among
        // themselves. That breaks the ordering std::sort needs and can leave other items out of
        // place.
        items[i].sortDistance = i % 20 == 3 ? std::numeric_limits<float>::quiet_NaN() : distance(random);
    }
    for (const bool sortByDistance : {false, true})
    {
        SCOPED_TRACE(sortByDistance ? "by distance" : "by state");
        // The queues are equal, so the distances are what sets the items apart; the last argument
        // tells the helper which items hold a NaN.
        ExpectSortedAroundNaNs(items, DeferredGBufferItemLess{sortByDistance},
                               [](const RenderItem& item) { return std::isnan(item.sortDistance); });
    }
}
} // namespace
