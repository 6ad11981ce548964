/*
 * Renders the debug view's texture preview through a camera on a GL device and checks pixels of
 * the target. SetUp makes the shaders available, starts the GI module and creates a renderer to
 * select; Show then puts a texture straight into the view's state, so no GI data has to be loaded.
 * The test draws once without a selection and once with one, then samples the second result along
 * a row and a column. The suite runs at two device levels.
 */
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 64;

// A camera over an empty scene into a 64 x 64 target, the debug view's
// shaders in the script mapper, the GI module started and one mesh
// renderer selected whose shown texture is a red 32 x 16 irradiance texture.
class GIDebugViewGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    GIDebugViewGL() : CameraGLFixture(kSize, kSize) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
        RegisterTexturesSubsystem();
    }
    void SetUp() override
    {
        // Read before the base SetUp runs, since TearDown puts this pointer back even when SetUp
        // stopped early.
        m_PreviousMapper = GetManagerTable().GetManager(kScriptMapperSlot);
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The GI module may still be up from an earlier test; it is taken down so that
        // InitializeGIModule below starts afresh.
        if (IsRuntimeManagerCreated())
            CleanupGIModule();
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        const std::pair<const char*, const char*> debugShaders[] = {
            {"Unlit-Color.shader", "Unlit/Color"},
            {"Internal-GIDebugTextureUV.shader", "Hidden/GIDebug/TextureUV"},
            {"Internal-GIDebugUV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions"}};
        // The built-in sources are found by resource name but go into the mapper under the shader
        // name. A resource that is not found is passed over here without a failure.
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
            for (const auto& [resource, name] : debugShaders)
                if (builtin.resourceName == std::string(resource))
                    m_Mapper->AddShader(PPtr<Shader>(LoadShader(builtin.source)->GetInstanceID()), name);
        camera->SetClearFlags(2);
        // Black with alpha 1 makes an untouched pixel read back as 0, 0, 0, 255, the value the
        // test compares with.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        InitializeGIModule();
        Orvel::GameObject* object = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
        m_Renderer = static_cast<MeshRenderer*>(object->FindComponentOfClass(MeshRenderer::kClassID));
    }
    void TearDown() override
    {
        // The module goes first, while the renderer and the mapper still exist. The slot gets its
        // old manager back before m_Mapper is destroyed, so it is not left pointing at a dead
        // object. m_Mapper is null when SetUp returned early.
        CleanupGIModule();
        GetManagerTable().SetManager(kScriptMapperSlot, m_PreviousMapper);
        if (m_Mapper != nullptr)
            DestroyObjectInstance(m_Mapper);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }

    // The view shows texture as the runtime manager's current one of the system.
    void Show(GIDebugView& view, Texture2D* texture)
    {
        // Sets the view's fields directly instead of stepping through a scene mapping, which this
        // fixture does not fill.
        view.m_SelectedRenderer = m_Renderer->GetInstanceID();
        view.m_ShownTexture = texture;
        // The key has to equal what the manager reports for this system and type; with a different
        // key, Draw would destroy the texture and take the manager's own.
        const Hash128 key = GetRuntimeManager()->GetGITextureHash(view.m_SelectedSystem, view.m_TextureType);
        std::memcpy(view.m_ShownTextureKey, key.bytes, sizeof(view.m_ShownTextureKey));
    }
    static Texture2D* RedTexture()
    {
        Texture2D* texture = CreateTexture2DObject();
        EXPECT_TRUE(texture->InitTexture(32, 16, kTexFormatRGBA32, 0));
        // RGBA32 has 4 bytes per pixel, so the 32 x 16 pixels take 2048 bytes. Apply comes last,
        // once the pixels are final.
        uint8_t* pixels = texture->GetTextureData()->GetData();
        for (int32_t i = 0; i < 32 * 16; ++i)
        {
            pixels[i * 4 + 0] = 255;
            pixels[i * 4 + 1] = pixels[i * 4 + 2] = 0;
            pixels[i * 4 + 3] = 255;
        }
        texture->Apply();
        return texture;
    }

    GameManager* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    MeshRenderer* m_Renderer = nullptr;
};

// On 64 x 64 a 2:1 texture is drawn 54 x 27 at (5, 5) inside a white frame
// from (4, 4) to (59, 32); the irradiance's RGBM decoding saturates the red.
TEST_P(GIDebugViewGL, APreviewDrawsTheFramedTextureInTheCorner)
{
    GIDebugView& view = GIDebugView::Get();
    {
        ConsoleCapture console;
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
    }
    // The first frame is the control: the row that will cross the preview is still background over
    // its full width.
    for (const auto& pixel : TargetRow(10))
        EXPECT_EQ(pixel, (std::array<uint8_t, 4>{0, 0, 0, 255})) << "no selection: nothing drawn";

    Show(view, RedTexture());
    {
        ConsoleCapture console;
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
    }
    const std::array<uint8_t, 4> black{0, 0, 0, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255};
    // Row 10 runs through the left and right edges. The texture covers columns 5 to 58, since 5 +
    // 54 - 1 = 58, with the frame at 4 and 59 and background at 3 and 60.
    const std::vector<std::array<uint8_t, 4>> row = TargetRow(10);
    EXPECT_EQ(row[3], black);
    EXPECT_EQ(row[4], white);
    EXPECT_EQ(row[5], red);
    EXPECT_EQ(row[30], red);
    EXPECT_EQ(row[58], red);
    EXPECT_EQ(row[59], white);
    EXPECT_EQ(row[60], black);
    // Column 30 does the same for the other two edges: a height of 27 covers rows 5 to 31, the
    // frame is at row 32, and rows 2 and 33 are background.
    EXPECT_EQ(TargetRow(31)[30], red);
    EXPECT_EQ(TargetRow(32)[30], white);
    EXPECT_EQ(TargetRow(33)[30], black);
    EXPECT_EQ(TargetRow(2)[30], black);
}

// The parameter is what DeviceLevel() answers, and the suffix shows it in the test's name: 2
// becomes GLES3 and 1 becomes GLES2.
INSTANTIATE_TEST_SUITE_P(BothLevels, GIDebugViewGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
