/*
 * Renders one textured quad through RenderGIAlbedo, RenderGIEmission and RenderGIAlbedoAndEmission
 * on a GL ES device and checks the delivered bytes. The fixture's SetUp builds shader, material,
 * mesh and renderer, then leaves the renderer's instance ID and lightmap scale-offset in a record,
 * which the tests hand over as a system of one. Between renders the tests change just the
 * material's emission colour and lightmap flags, so the chart stays in place. Output buffers start
 * as 0xEE, so a pixel that a render failed to write differs from both the chart colours and the
 * empty zeros.
 */
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tools/OrvelBuild/BuiltinLitShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The render is twice the delivered size on each side, as the runtime manager asks.
constexpr int32_t kRender = 16;
// Render texel r lands in delivered texel r / 2, so the chart's 4 to 11 become 2 to 5 after the
// halving.
constexpr int32_t kDelivered = kRender / 2;

using Pixel = std::array<uint8_t, 4>;

// A unit quad whose real-time UVs (set 2) span [0, 1]^2, drawn by a mesh
// renderer with "Legacy Shaders/Diffuse" on the GL ES device at both levels.
class GIAlbedoRenderingGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    GIAlbedoRenderingGL() : CameraGLFixture(kRender, kRender) {}
    // The suite's parameter picks the device: 2 is the run named GLES3, 1 the run named GLES2.
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
        RegisterTexturesSubsystem();
    }
    void SetUp() override
    {
        CameraGLFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // looked for here before anything is created on the device.
        if (HasFatalFailure())
            return;
        Shader* diffuse = nullptr;
        // The shader is picked by its resource name; if the list has no such entry the pointer
        // stays null and the assertion below ends the set-up.
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == "Normal-Diffuse.shader")
                diffuse = LoadShader(builtin.source);
        ASSERT_NE(diffuse, nullptr);
        material = Orvel::Material::CreateMaterial(diffuse, 0);
        FastPropertyName color;
        color.Init("_Color");
        material->SetColorProperty(color, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        // Kept in the member before the first assertion that can fail, so TearDown finds the
        // texture even when the set-up stops early.
        m_White = CreateTexture2DObject();
        Texture2D* white = m_White;
        ASSERT_TRUE(white->InitTexture(1, 1, kTexFormatRGBA32, 0));
        // One RGBA32 texel is exactly four bytes. White leaves the material's colour unchanged
        // when the shader multiplies the two.
        std::fill_n(white->GetTextureData()->GetData(), 4, uint8_t(255));
        white->Apply();
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        material->SetTextureProperty(mainTexture, white);

        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        // Two triangles share the diagonal from vertex 0 to vertex 2 and together cover the whole
        // quad.
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(0, uvs, 2, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(1, uvs, 2, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(2, uvs, 2, 4));
        m_Mesh->SetSubMeshCount(1);
        ASSERT_TRUE(m_Mesh->SetIndices(indices, 6, 0, 0, 0));
        m_Mesh->CreateMesh();

        Orvel::GameObject* object = CreateGameObject("Quad", {"Transform", "MeshRenderer"});
        auto* renderer = static_cast<MeshRenderer*>(object->FindComponentOfClass(MeshRenderer::kClassID));
        renderer->SetMeshID(m_Mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
        // The chart covers render texels 4 to 11 on both axes.
        record.instanceID = renderer->GetInstanceID();
        // Scale in the first two values, offset in the last two: a UV of 0 goes to 0.25 and a UV
        // of 1 to 0.75, which on 16 texels is the span from 4 up to 12.
        const float scaleOffset[4] = {0.5f, 0.5f, 0.25f, 0.25f};
        std::copy(std::begin(scaleOffset), std::end(scaleOffset), record.lightmapST);
    }
    // Also runs after a set-up that stopped at an assertion, so either pointer may still be null.
    // The base TearDown comes last because the objects destroyed before it need the device.
    void TearDown() override
    {
        // Their buffers and texture belong to the device.
        for (Object* object : {static_cast<Object*>(m_Mesh), static_cast<Object*>(m_White)})
            if (object != nullptr)
                DestroyObjectInstance(object);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }
    static Pixel At(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y)
    {
        // Rows are tightly packed at four bytes a pixel: in an image 8 wide, (1, 3) starts at byte
        // (3 * 8 + 1) * 4 = 100. Nothing checks the range, so x and y must lie inside the image.
        const size_t i = (size_t(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static bool Near(const Pixel& a, const Pixel& b)
    {
        // Each channel, alpha included, may be off by 2 for rounding on the device: 128 accepts
        // 126 to 130.
        for (int32_t c = 0; c < 4; ++c)
            if (std::abs(int32_t(a[c]) - int32_t(b[c])) > 2)
                return false;
        return true;
    }
    static std::string Text(const Pixel& p)
    {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " +
               std::to_string(p[3]);
    }

    Orvel::Material* material = nullptr;
    GIRendererRecord record;

private:
    Mesh* m_Mesh = nullptr;
    Texture2D* m_White = nullptr;
};

// The albedo is the colour, its blue held at 0.97; the dilation fills one
// render texel around the chart, so the halved image's ring texel averages
// one filled and one empty column.
TEST_P(GIAlbedoRenderingGL, TheMetaPassAlbedoArrivesDilatedAndHalved)
{
    std::vector<uint8_t> pixels(size_t(kDelivered) * kDelivered * 4, 0xEE);
    {
        // The capture lives only in this block, so the text searched for errors is that of this
        // one render.
        ConsoleCapture console;
        ASSERT_TRUE(
            RenderGIAlbedo(kRender, kRender, &record, 1, pixels.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
        EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
    }
    // From the material's colour: 0.5 * 255 rounds to 128, 0.25 * 255 to 64, and the blue of 1.0
    // is held at 0.97 * 255, about 247.
    const Pixel albedo{128, 64, 247, 255};
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 2; x < 6; ++x)
            EXPECT_TRUE(Near(At(pixels, kDelivered, x, y), albedo))
                << x << ", " << y << ": " << Text(At(pixels, kDelivered, x, y));
    // Delivered column 1 averages render columns 2 (empty) and 3 (filled by the dilation), so each
    // channel is half the albedo: 128 to 64, 64 to 32, 247 to 123, 255 to 127. Column 6 mirrors it
    // with 12 filled and 13 empty.
    const Pixel ring{64, 32, 123, 127};
    EXPECT_TRUE(Near(At(pixels, kDelivered, 1, 3), ring)) << Text(At(pixels, kDelivered, 1, 3));
    EXPECT_TRUE(Near(At(pixels, kDelivered, 6, 3), ring)) << Text(At(pixels, kDelivered, 6, 3));
    // The corners average render texels beyond the one-texel dilation, so they must be exactly
    // zero, without tolerance.
    EXPECT_EQ(At(pixels, kDelivered, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(pixels, kDelivered, 7, 7), (Pixel{0, 0, 0, 0}));

    // Without post-processing the render arrives as drawn, undilated.
    std::vector<uint8_t> raw(size_t(kRender) * kRender * 4, 0xEE);
    ASSERT_TRUE(
        RenderGIAlbedo(kRender, kRender, &record, 1, raw.data(), 1, 1, kGIMetaAlbedo, false, nullptr));
    EXPECT_TRUE(Near(At(raw, kRender, 4, 4), albedo)) << Text(At(raw, kRender, 4, 4));
    EXPECT_TRUE(Near(At(raw, kRender, 11, 11), albedo)) << Text(At(raw, kRender, 11, 11));
    // Columns 3 and 12 touch the chart on either side and row 8 runs through it, so the slightest
    // dilation would show here.
    EXPECT_EQ(At(raw, kRender, 3, 8), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(raw, kRender, 12, 8), (Pixel{0, 0, 0, 0}));
}

// An emitting material draws its chart in the emission render; black emission draws nothing.
TEST_P(GIAlbedoRenderingGL, EmissionDrawsOnlyAnEmittingMaterial)
{
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    material->SetColorProperty(emission, ColorRGBAf(2.0f, 2.0f, 2.0f, 1.0f));
    std::vector<uint8_t> pixels(size_t(kDelivered) * kDelivered * 4, 0xEE);
    material->SetLightmapFlags(kGIEmitsRealtime);
    ASSERT_TRUE(RenderGIEmission(kRender, kRender, &record, 1, pixels.data(), 1, 1, kGIMetaRealtimeEmission,
                                 true, nullptr));
    // Only alpha is looked at, which keeps the check independent of how an emission above 1 is
    // stored in bytes.
    EXPECT_GT(At(pixels, kDelivered, 3, 3)[3], 0) << Text(At(pixels, kDelivered, 3, 3));
    EXPECT_EQ(At(pixels, kDelivered, 0, 0), (Pixel{0, 0, 0, 0}));

    // The buffer is not refilled: it still holds the emission drawn above, so the zero expected
    // below also shows that the render overwrote it. The black flag wins even though both kinds of
    // emission are asked for.
    material->SetLightmapFlags(kGIEmitsRealtime | kGIEmissionBlack);
    ASSERT_TRUE(RenderGIEmission(kRender, kRender, &record, 1, pixels.data(), 1, 1,
                                 kGIMetaRealtimeEmission | kGIMetaBakedEmission, true, nullptr));
    EXPECT_EQ(At(pixels, kDelivered, 3, 3), (Pixel{0, 0, 0, 0}));
}

// The update's render of both outputs, its albedo post-processed on a
// worker, gives the bytes the two renders give one after the other: with
// and without emission, and within texel groups (which the worker honours:
// the chart's ring stays empty).
TEST_P(GIAlbedoRenderingGL, BothOutputsTogetherGiveWhatTheTwoRendersGive)
{
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    material->SetColorProperty(emission, ColorRGBAf(0.5f, 2.0f, 0.25f, 1.0f));
    material->SetLightmapFlags(kGIEmitsRealtime);
    // The chart's texels (4 to 11) one group, the rest another: no ring.
    std::vector<uint32_t> numbers(size_t(kRender) * kRender);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        const size_t x = i % kRender, y = i / kRender;
        // Texel 68 is x = 4, y = 4, the chart's first corner, and gets group 1; texel 67 beside it
        // gets group 2.
        numbers[i] = x >= 4 && x < 12 && y >= 4 && y < 12 ? 1 : 2;
    }
    TexelGroupMap groups;
    // The map only points into the vector, so the numbers must outlive every render that is given
    // the map.
    groups.data = numbers.data();
    groups.width = groups.height = kRender;
    struct Case
    {
        const char* what;
        bool emission;
        const TexelGroupMap* groups;
    };
    const Case cases[] = {
        {"albedo and emission", true, nullptr},
        {"albedo alone", false, nullptr},
        {"within texel groups", true, &groups},
    };
    // The combined render puts work on a job queue. One is created only if none exists, and only
    // that one is destroyed at the end.
    const bool ownQueue = GetJobQueue() == nullptr;
    if (ownQueue)
        CreateJobQueue();
    const size_t bytes = size_t(kDelivered) * kDelivered * 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without emission neither emission buffer is handed to a render, so both keep 0xEE and
        // the comparison below still holds.
        std::vector<uint8_t> albedo(bytes, 0xEE), emitted(bytes, 0xEE);
        ASSERT_TRUE(
            RenderGIAlbedo(kRender, kRender, &record, 1, albedo.data(), 1, 1, kGIMetaAlbedo, true, c.groups));
        if (c.emission)
        {
            ASSERT_TRUE(RenderGIEmission(kRender, kRender, &record, 1, emitted.data(), 1, 1,
                                         kGIMetaRealtimeEmission, true, c.groups));
        }
        std::vector<uint8_t> albedoTogether(bytes, 0xEE), emittedTogether(bytes, 0xEE);
        // A null emission pointer asks for the albedo alone.
        ASSERT_TRUE(RenderGIAlbedoAndEmission(kRender, kRender, &record, 1, albedoTogether.data(),
                                              c.emission ? emittedTogether.data() : nullptr,
                                              kGIMetaRealtimeEmission, 1, 1, c.groups));
        EXPECT_EQ(albedoTogether, albedo);
        EXPECT_EQ(emittedTogether, emitted);
    }
    // The same render with and without groups, so that an empty ring at (1, 3) can be put down to
    // the groups and not to a missing dilation.
    std::vector<uint8_t> grouped(bytes), ungrouped(bytes);
    ASSERT_TRUE(
        RenderGIAlbedoAndEmission(kRender, kRender, &record, 1, grouped.data(), nullptr, 0, 1, 1, &groups));
    ASSERT_TRUE(
        RenderGIAlbedoAndEmission(kRender, kRender, &record, 1, ungrouped.data(), nullptr, 0, 1, 1, nullptr));
    EXPECT_EQ(At(grouped, kDelivered, 1, 3), (Pixel{0, 0, 0, 0})) << Text(At(grouped, kDelivered, 1, 3));
    EXPECT_NE(At(ungrouped, kDelivered, 1, 3), (Pixel{0, 0, 0, 0}));
    if (ownQueue)
        DestroyJobQueue();
}

// Every test above runs once per value, and the name generator turns the number into a readable
// suffix.
INSTANTIATE_TEST_SUITE_P(BothLevels, GIAlbedoRenderingGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
