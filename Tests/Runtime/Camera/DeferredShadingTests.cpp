/*
 * Checks how RenderDeferredShading splits a list of render items between the G-buffer and the
 * leftovers. The fixture switches the deferred capabilities on, loads small generated shaders and
 * points a camera at a 64 x 32 render texture. AddRenderer fills the culling output by hand in
 * place of a culling step; Draw builds render items from it and hands the opaque ones to the
 * deferred path. The renderers write their numbers into one shared vector, from which the test
 * reads who drew. The order in SetUp matters: capabilities come before shaders, and shaders before
 * materials.
 */
#include "Runtime/Camera/DeferredShading.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/CommandBufferRecorder.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Tests/Runtime/Camera/DeferredCapsOverride.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

// One sub-shader of one pass per light mode given ("" for a pass without tags).
std::string PassesSource(const char* name, const std::vector<std::string>& lightModes)
{
    // For {"", "Deferred"} this gives two passes, the first without a Tags block. Each pass names
    // the same two program indices, 0 and 1, so one blob serves any number of passes.
    std::string source = std::string("Shader \"") + name + "\" {\nSubShader {\n";
    for (const std::string& mode : lightModes)
    {
        source += "Pass {\n";
        if (!mode.empty())
            source += "Tags { \"LightMode\" = \"" + mode + "\" }\n";
        source += "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
                  "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } }\n";
    }
    return source + "} }";
}

// A renderer that notes its number for every draw.
class NotingRenderer : public TestRenderer
{
public:
    NotingRenderer(int number, std::vector<int>& draws, const AABB& bounds, uint32_t layer = 0)
        : TestRenderer(bounds, layer), m_Number(number), m_Draws(draws)
    {
    }
    void Render(int32_t, const ChannelAssigns&) override { m_Draws.push_back(m_Number); }

private:
    int m_Number;
    // Held by reference, so no renderer may draw after the vector is gone. The fixture's draws is
    // destroyed before its renderers member, but TearDown has emptied renderers by then.
    std::vector<int>& m_Draws;
};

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
        // Size and depth format are set before Create, which makes the surfaces from them; the
        // camera gets the target last, when it is ready to draw into.
        target = Produce<RenderTexture>();
        target->SetWidth(64);
        target->SetHeight(32);
        target->SetDepthFormat(2);
        target->Create();
        camera->SetTargetTexture(target);
    }
    // The active target and the camera's temporary textures are let go while the render buffer
    // manager still exists. The capabilities go back last, after the base class has finished.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        camera->GetRenderLoop().ReleaseTempTextures();
        GetRenderManager()->SetCurrentCamera(nullptr);
        GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
        // The nodes hold raw pointers to the renderers, so the output is emptied before the
        // renderers are freed.
        output.Destroy();
        renderers.clear();
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
        deferredCaps.reset();
    }

    Shader* MakeShader(const char* name, const std::vector<std::string>& lightModes)
    {
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        // The size passed along is that of the blob before compression, not of the bytes that are
        // stored.
        return LoadShader(StoredShaderBytes(PassesSource(name, lightModes), uint32_t(blob.size()),
                                            ShaderBlobWriter::Compress(blob)));
    }
    Orvel::Material* MakeMaterial(Shader* shader) { return Keep(Orvel::Material::CreateMaterial(shader, 0)); }
    NotingRenderer& AddRenderer(Orvel::Material* material, float z, uint32_t layer = 0)
    {
        // The number is the count before the insert, so renderers are numbered 0, 1, 2 in the
        // order they are added.
        renderers.push_back(std::make_unique<NotingRenderer>(int(renderers.size()), draws,
                                                             AABB{{0, 0, z}, {0.5f, 0.5f, 0.5f}}, layer));
        NotingRenderer& renderer = *renderers.back();
        renderer.SetMaterials({material->GetInstanceID()});
        // The culling record below takes its matrix, bounds and transform type from the renderer,
        // so these have to be up to date first.
        renderer.UpdateTransformInfo();
        CulledRenderer& record = *output.nodes.emplace_back();
        // Gives the fields that are not set below their default values.
        record = CulledRenderer();
        record.renderer = &renderer;
        record.worldMatrix = renderer.GetWorldMatrix();
        record.worldBounds = renderer.GetWorldBounds();
        record.transformType = renderer.GetTransformType();
        return renderer;
    }
    void NoteEvents()
    {
        for (int32_t event = 0; event < CommandBufferLists::kCameraEventCount; ++event)
        {
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("event");
            CommandBufferRecorder(buffer->GetStream())
                .PluginEvent(uint64_t(reinterpret_cast<uintptr_t>(&NoteEvent)), event);
            camera->GetCommandBuffers().Add(event, buffer);
        }
    }
    RenderLoopState& State() { return camera->GetRenderLoop(); }
    // Setup prepares the loop state and BuildRenderItems fills its item lists from the culled
    // nodes, so both have to run before the deferred call. The depth textures and the copied flag
    // are outputs the call requires and the test does not look at.
    DeferredResult Draw(RenderItemList& leftovers)
    {
        State().Setup(false, false);
        BuildRenderItems(State(), output, nullptr, -1);
        RenderTexture* depth = nullptr;
        RenderTexture* depthNormals = nullptr;
        bool copied = false;
        return RenderDeferredShading(State(), State().opaqueItems, leftovers, depth, depthNormals,
                                     output.activeLights, copied);
    }

    // A pointer and not a plain member, so that the flags change only after the base SetUp has run
    // and go back at a chosen point in TearDown.
    std::unique_ptr<DeferredTesting::ScopedDeferredCaps> deferredCaps;
    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    GraphicsSettings* settings = nullptr;
    Orvel::Material* deferredMaterial = nullptr;
    Orvel::Material* forwardMaterial = nullptr;
    RenderTexture* target = nullptr;
    CameraCullingOutput output;
    std::vector<std::unique_ptr<NotingRenderer>> renderers;
    std::vector<int> draws;
};

TEST_F(DeferredShadingTest, ItemsWithoutADeferredSubShaderAreLeftOverAndOnlyTheOthersDrawIntoTheGBuffer)
{
    // The renderers get the numbers 0 (forward), 1 (deferred) and 2 (forward), so the draw list
    // {1} means that only the deferred material was drawn. The two leftovers show that the forward
    // items are handed on and not lost.
    AddRenderer(forwardMaterial, -3);
    AddRenderer(deferredMaterial, -4);
    AddRenderer(forwardMaterial, -5);
    RenderItemList leftovers(kMemDynamicArray);
    ASSERT_EQ(Draw(leftovers), DeferredResult::kDrawn);
    EXPECT_EQ(draws, (std::vector<int>{1}));
    ASSERT_EQ(leftovers.size(), 2u);
    for (const RenderItem& item : leftovers)
        EXPECT_EQ(item.material, forwardMaterial);
}
} // namespace
