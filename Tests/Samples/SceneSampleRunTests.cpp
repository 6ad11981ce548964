#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <map>
#include <string>

namespace
{
// The Scene sample's bundle, as the build makes it, played in this process.
class SceneSampleRunThreaded : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        s_Frame = 0;
        SetElapsedTimeSource(&VirtualSeconds);
        m_Bundle = ORVEL_SCENE_BUNDLE;
    }
    void TearDown() override
    {
        EngineRunTest::TearDown();
        SetElapsedTimeSource(nullptr);
    }
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            ++s_Frame;
            IPhoneUpdateInput();
            IPhoneRunFrame();
        }
    }

    static double VirtualSeconds() { return s_Frame / 60.0; }
    static inline int s_Frame = 0;
};

// The renderers of the sample by game-object name.
std::map<std::string, MeshRenderer*> SceneRenderers()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(MeshRenderer::kClassID, objects, false);
    std::map<std::string, MeshRenderer*> renderers;
    for (Object* object : objects)
    {
        auto* renderer = static_cast<MeshRenderer*>(object);
        renderers[renderer->GetGameObjectRef().GetName()] = renderer;
    }
    return renderers;
}

TEST_F(SceneSampleRunThreaded, ItsRenderersRegisterAreCulledAndTheScriptSwapsTheTexture)
{
    ASSERT_TRUE(Start()) << m_Printed;
    IPhoneSendApplicationFocus(true);
    RunFrames(2);

    const std::map<std::string, MeshRenderer*> renderers = SceneRenderers();
    ASSERT_EQ(renderers.size(), 6u);
    for (const auto& [name, renderer] : renderers)
    {
        SCOPED_TRACE(name);
        ASSERT_GE(renderer->GetSceneHandle(), 0) << "registered with the renderer scene";
        EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).renderer, renderer);
        EXPECT_TRUE(renderer->IsVisible()) << "inside the camera's view";
    }
    // The frame is drawn through the camera's render loop, forward: the box and the card one draw
    // each, the two panels' ranges of one static batch, the three tiles one dynamic batch.
    const GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    const GfxDeviceStats::DrawGroup drawsBefore = stats.GetDrawCalls();
    const int32_t batchesBefore = stats.GetBatches().calls;
    RunFrames(1);
    EXPECT_EQ(stats.GetDrawCalls().calls - drawsBefore.calls, 5);
    EXPECT_EQ(stats.GetDrawCalls().objects - drawsBefore.objects, 7);
    EXPECT_EQ(stats.GetBatches().calls - batchesBefore, 1) << "the static batch";

    // The panels are one renderer over both sub-meshes of one mesh, batched statically.
    MeshRenderer& panels = *renderers.at("Panel Pair");
    EXPECT_EQ(panels.GetMaterialCount(), 2);
    EXPECT_NE(panels.GetStaticBatchMeshID(), 0u);
    EXPECT_EQ(renderers.at("Tile 0")->GetStaticBatchMeshID(), 0u);

    // Culling, not mere registration, decides: a tile moved out of the view is no longer visible.
    MeshRenderer& moved = *renderers.at("Tile 2");
    moved.GetGameObjectRef().GetTransform()->SetPosition(Vector3f(40.0f, 0.0f, 0.0f));
    // Told so once the frame after its last visible one ends.
    RunFrames(2);
    EXPECT_FALSE(moved.IsVisible());
    EXPECT_TRUE(renderers.at("Tile 1")->IsVisible());

    Orvel::Material* graded = renderers.at("Card")->GetMaterial(0).Dereference();
    ASSERT_NE(graded, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    ASSERT_NE(graded->GetTextureProperty(mainTex), nullptr);
    EXPECT_STREQ(graded->GetTextureProperty(mainTex)->GetName(), "Gradient");
    RunFrames(27);
    EXPECT_TRUE(Printed("gave Graded the texture Checker after frame 30")) << m_Printed;
    ASSERT_NE(graded->GetTextureProperty(mainTex), nullptr);
    EXPECT_STREQ(graded->GetTextureProperty(mainTex)->GetName(), "Checker");
    EXPECT_FALSE(Printed("Exception")) << m_Printed;
}
} // namespace
