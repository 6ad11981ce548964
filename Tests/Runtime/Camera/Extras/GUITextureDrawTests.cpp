/*
 * Draws GUI textures into a recording device and checks the index counts, corner positions and
 * texture coordinates that come out. The fixture installs a material for GUI drawing and makes a
 * 100 x 100 texture before each test. The tests call DrawGUITexture and read vertices back from
 * the recorded buffer bytes through Vertex.
 */
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/ViewSpaceDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class GUITextureDrawTest : public ViewSpaceDrawTest
{
protected:
    void SetUp() override
    {
        ViewSpaceDrawTest::SetUp();
        SetGUITextureMaterial(material);
        texture = Produce<Texture2D>();
        texture->InitTexture(100, 100, kTexFormatRGBA32, 0);
    }
    void TearDown() override
    {
        // The GUI material is set outside the fixture, so it is cleared here and does not stay set
        // for later tests.
        SetGUITextureMaterial(nullptr);
        ViewSpaceDrawTest::TearDown();
    }
    FlareVertex Vertex(const DrawRangeDevice::Draw& draw, uint32_t index) const
    {
        const std::vector<uint8_t>& bytes = drawDevice->GetBufferBytes(draw.vertices);
        FlareVertex vertex{};
        // The index counts from the draw's base vertex: with baseVertex 4, index 1 reads vertex 5
        // of the buffer.
        const size_t offset = (size_t(draw.range.baseVertex) + index) * sizeof(FlareVertex);
        EXPECT_LE(offset + sizeof(vertex), bytes.size());
        // With too few bytes the caller gets the zeroed vertex, not a read past the end.
        if (offset + sizeof(vertex) <= bytes.size())
            std::memcpy(&vertex, bytes.data() + offset, sizeof(vertex));
        return vertex;
    }

    Texture2D* texture = nullptr;
};

TEST_F(GUITextureDrawTest, WithoutBordersOneQuadWithBordersNineCells)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    // The bottom edge is 20.5 + 100 = 120.5, which rounds up to 121.
    DrawGUITexture(Rectf{10.4f, 20.5f, 100, 100}, texture, white, nullptr);
    ASSERT_EQ(drawDevice->draws.size(), 1u);
    EXPECT_EQ(drawDevice->draws[0].range.indexCount, 6u);
    const FlareVertex first = Vertex(drawDevice->draws[0], 0);
    EXPECT_EQ(first.position.x, 10.0f) << "rounded to the nearest pixel";
    EXPECT_EQ(first.position.y, 121.0f) << "the bottom row first (GUI space runs down), halves up";
    EXPECT_EQ(first.u, 0.0f);

    drawDevice->draws.clear();
    DrawGUITexture(Rectf{0, 0, 100, 100}, texture, 10, 10, 10, 10, white, nullptr);
    ASSERT_EQ(drawDevice->draws.size(), 1u);
    // Borders cut the rectangle into 3 x 3 cells of 6 indices each: 9 * 6 = 54.
    EXPECT_EQ(drawDevice->draws[0].range.indexCount, 54u);
    // The cells share a 4 x 4 grid of vertices, so this one is 1 * 4 + 1 = 5. Rows start at the
    // bottom, which puts it at y = 100 - 10 = 90.
    const FlareVertex inner = Vertex(drawDevice->draws[0], 5); // row 1, column 1
    EXPECT_EQ(inner.position.x, 10.0f);
    EXPECT_EQ(inner.position.y, 90.0f);
    EXPECT_FLOAT_EQ(inner.u, 0.1f) << "10-pixel corners with uv 10 / texture size";
    EXPECT_FLOAT_EQ(inner.v, 0.1f);
}

TEST_F(GUITextureDrawTest, ANullTextureIsAnErrorAndDrawsNothing)
{
    DrawGUITexture(Rectf{0, 0, 10, 10}, nullptr, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_TRUE(drawDevice->draws.empty());
    EXPECT_TRUE(LogHas("DrawGUITexture: texture is null"));
}
// An engine started again in one process numbers the property names anew:
// the texture still goes to the material under "_MainTex" as it is now.
// Each run makes its material anew, as a restarted engine loads its own.
TEST_F(GUITextureDrawTest, TheTextureGoesUnderMainTexAfterTheNamesAreMadeAgain)
{
    for (int32_t run = 0; run < 2; ++run)
    {
        material = Keep(Orvel::Material::CreateMaterial(LoadFlatShader(), 0));
        SetGUITextureMaterial(material);
        DrawGUITexture(Rectf{0, 0, 10, 10}, texture, ColorRGBA32(255, 255, 255, 255), nullptr);
        EXPECT_EQ(material->GetTextureProperty(FastPropertyName{PropertyNameToID("_MainTex")}), texture)
            << run;
        // Done after the check, so the second run draws with the new numbering and the names stand
        // initialized when the test ends.
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
}
} // namespace
