/*
 * Checks the meshes, layout sizes, fills and hit tests of the Image and RawImage elements. The
 * fixture keeps one canvas and one 64 x 64 texture, makes sprites over regions of that texture,
 * and reads an image's quads by calling its mesh method directly, so these tests need no canvas
 * pass. Vertex counts stand for quads, four vertices each, and single vertices are picked by their
 * place in the quad. State that the setters would correct is written straight into the fields, as
 * loaded data would be.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/RawImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::UIVertex;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::UI::FillMode;
using OrvelEngine::UI::Image;
using OrvelEngine::UI::ImageType;
using OrvelEngine::UI::RawImage;
using OrvelEngine::UI::VertexHelper;

class ImageTests : public EngineUIFixture
{
protected:
    // The base fixture comes first because the canvas is made with its helpers. A failed assertion
    // here keeps the test body from running, so no test works with a texture that has no pixels.
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_Canvas = CanvasObject("Canvas");
        m_Texture = CreateTexture2DObject();
        ASSERT_TRUE(m_Texture->InitTexture(64, 64, kTexFormatRGBA32, 0));
    }
    void TearDown() override
    {
        // The sprites go before the texture they refer to, and both go before the base fixture is
        // torn down.
        for (Sprite* sprite : m_Sprites)
            DestroyObjectInstance(sprite);
        DestroyObjectInstance(m_Texture);
        EngineUIFixture::TearDown();
    }
    // A sprite over the whole texture region (x, y, w, h) in pixels, with a border (left, bottom, right,
    // top).
    Ref<OrvelEngine::Sprite> MakeSprite(float w, float h, Vector4f border = {0, 0, 0, 0}, float ppu = 100)
    {
        auto* sprite =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        sprite->SetRect({0, 0, w, h});
        sprite->SetBorder(border);
        sprite->SetPixelsToUnits(ppu);
        // The texture region is written by hand and starts at (0, 0), so a UV is simply a pixel
        // position divided by 64: a sprite 20 wide ends at u = 20 / 64.
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = PPtr<Texture2D>(m_Texture->GetInstanceID());
        rd.textureRect = {0, 0, w, h};
        // The native object is kept for TearDown to destroy; the caller gets the scripting object
        // that stands for it.
        m_Sprites.push_back(sprite);
        return Ref<OrvelEngine::Sprite>(
            static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(sprite)));
    }
    // A pivot of (0, 0) makes the local rect run from 0 to w and from 0 to h, so the tests can
    // compare vertex positions with plain distances from the lower left corner.
    Ref<Image> MakeImage(float w, float h, const char* name = "Image")
    {
        Ref<Image> image = AddUI<Image>(ElementObject(name, m_Canvas), "Image");
        image->get_rectTransform()->set_pivot(Vector2{0, 0});
        image->get_rectTransform()->set_sizeDelta(Vector2{w, h});
        return image;
    }
    // Copies the vertices out before the helper is disposed of, so callers hold plain values. An
    // image that draws nothing gives an empty vector, so tests assert the size before they index.
    static std::vector<UIVertex> Mesh(const Ref<Image>& image)
    {
        Ref<VertexHelper> helper = calvex::New<VertexHelper>();
        image->OnPopulateMesh(helper);
        std::vector<UIVertex> vertices(static_cast<size_t>(helper->vertexCount()));
        for (int32_t i = 0; i < helper->vertexCount(); ++i)
            helper->ReadVertex(vertices[static_cast<size_t>(i)], i);
        // Each quad is two triangles, so four vertices go with six indices: 36 vertices need 54.
        EXPECT_EQ(helper->indexCount(), helper->vertexCount() / 4 * 6);
        helper->Dispose();
        return vertices;
    }

    Ref<OrvelEngine::GameObject> m_Canvas;
    Texture2D* m_Texture = nullptr;
    // Filled by MakeSprite and emptied of its objects by TearDown; a test must not destroy one of
    // these itself.
    std::vector<Sprite*> m_Sprites;
};

TEST_F(ImageTests, ANewImageHasTheDefaultsAndSettersClampAndReset)
{
    Ref<Image> image = MakeImage(10, 10);
    EXPECT_EQ(image->get_imageType(), ImageType::Simple);
    EXPECT_EQ(image->get_fillMode(), FillMode::Radial360);
    EXPECT_EQ(image->get_fillFraction(), 1.0f);
    EXPECT_TRUE(image->get_sweepClockwise());
    EXPECT_EQ(image->get_fillStart(), 0);
    EXPECT_TRUE(image->get_drawCenter());
    EXPECT_FALSE(image->get_keepAspect());
    EXPECT_EQ(image->get_alphaHitThreshold(), 1.0f);
    EXPECT_FALSE(image->get_useLegacyMeshGeneration());

    image->set_fillFraction(1.5f);
    EXPECT_EQ(image->get_fillFraction(), 1.0f);
    // The start has to be something other than 0, or keeping it and resetting it would look the
    // same.
    image->set_fillStart(2);
    image->set_fillMode(FillMode::Radial360);
    EXPECT_EQ(image->get_fillStart(), 2) << "the same mode keeps the origin";
    image->set_fillMode(FillMode::Radial90);
    EXPECT_EQ(image->get_fillStart(), 0) << "another mode starts again at 0";
}

TEST_F(ImageTests, SlicedImagesKeepTheirBordersAndSkipTheCentreWhenAsked)
{
    Ref<Image> image = MakeImage(40, 40);
    image->set_sourceSprite(MakeSprite(16, 16));
    image->set_imageType(ImageType::Sliced);
    image->set_keepAspect(true);
    EXPECT_EQ(Mesh(image).size(), 4u) << "no borders: one quad, and preserve-aspect ignored";

    // Four borders cut the image into 3 x 3 pieces. That is 9 x 4 = 36 vertices with the centre
    // and 8 x 4 = 32 without it.
    image->set_sourceSprite(MakeSprite(16, 16, {4, 4, 4, 4}));
    image->set_drawCenter(false);
    EXPECT_EQ(Mesh(image).size(), 32u) << "eight quads without the centre";
    image->set_drawCenter(true);
    const std::vector<UIVertex> all = Mesh(image);
    ASSERT_EQ(all.size(), 36u);
    // Index 2 is a right-hand corner of the first quad and index 35 a right-hand corner of the
    // last, so the two checks cover the end of the left border and the far edge of the image.
    EXPECT_FLOAT_EQ(all[2].position.x, 4.0f) << "the first column ends at the border, 4 pixels at 1 : 1";
    EXPECT_FLOAT_EQ(all[35].position.x, 40.0f);
}

TEST_F(ImageTests, BordersWiderThanTheRectShrinkInProportion)
{
    // The borders are left, bottom, right, top. Left and right want 30 + 30 = 60 of a width of 40,
    // so both are scaled by 40 / 60 to 20. Bottom and top want 10 of 100 and are left alone.
    const OrvelEngine::Vector4 fitted =
        Image::FitBordersToRect(OrvelEngine::Vector4{30, 5, 30, 5}, Rect{0, 0, 40, 100});
    EXPECT_FLOAT_EQ(fitted.x, 20.0f);
    EXPECT_FLOAT_EQ(fitted.z, 20.0f);
    EXPECT_FLOAT_EQ(fitted.y, 5.0f) << "the other axis fits and keeps its borders";
}

TEST_F(ImageTests, TiledCentresRepeatTheInnerUVsAndCutTheLastTile)
{
    // A 20-pixel centre 50 wide: 2.5 tiles per row, the last one's right UV half way across.
    Ref<Image> image = MakeImage(50, 20);
    image->set_sourceSprite(MakeSprite(20, 20));
    image->set_imageType(ImageType::Tiled);
    const std::vector<UIVertex> vertices = Mesh(image);
    // The 2.5 tiles need three quads, the last of them cut. Index 10 is the right-hand corner of
    // that third quad: it lies at x = 50, where only 10 of the tile's 20 pixels have been used, so
    // u is 10 / 64.
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_FLOAT_EQ(vertices[10].position.x, 50.0f);
    EXPECT_NEAR(vertices[10].uv0.x, 0.5f * 20.0f / 64.0f, 1e-6f) << "the middle of the sprite's UV range";
}

// A tile of a millionth of a unit would make billions of quads; the tiles grow until they fit the
// helper, and a tile size that is not positive and finite covers the centre once.
TEST_F(ImageTests, TinyTilesStayWithinTheVertexLimit)
{
    Ref<Image> image = MakeImage(300, 300);
    image->set_sourceSprite(MakeSprite(16, 16, {4, 4, 4, 4}, 1e-6f));
    image->set_imageType(ImageType::Tiled);
    const std::vector<UIVertex> vertices = Mesh(image);
    EXPECT_GT(vertices.size(), 4u);
    EXPECT_LT(vertices.size(), static_cast<size_t>(VertexHelper::kMaxVertices));

    // Borders of 4 on both sides use up all 8 pixels of the sprite, which leaves a tile of size 0
    // to repeat.
    image->set_sourceSprite(MakeSprite(8, 8, {4, 4, 4, 4}));
    EXPECT_EQ(Mesh(image).size(), 4u * 9u) << "no centre left: one quad for it and the eight border pieces";
}

TEST_F(ImageTests, PixelsPerUnitScaleTheLayoutSizes)
{
    Ref<Image> image = MakeImage(10, 10);
    EXPECT_EQ(image->get_preferredWidth(), 0.0f) << "no sprite";
    // At 200 pixels per unit the image reports a scale of 2, so the 100 x 40 pixel sprite prefers
    // 100 / 2 = 50 by 40 / 2 = 20.
    image->set_sourceSprite(MakeSprite(100, 40, {0, 0, 0, 0}, 200));
    EXPECT_FLOAT_EQ(image->get_pixelsPerUnit(), 2.0f);
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 50.0f);
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 20.0f);
    // The rect starts 10 wide, so a width of 50 can only come from this call.
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(image->get_rectTransform()->get_rect().width, 50.0f);
}

TEST_F(ImageTests, PreserveAspectShrinksAndMovesByThePivot)
{
    Ref<Image> image = MakeImage(40, 40);
    // The centre pivot puts the rect at -20 to 20. A 2 : 1 sprite keeps the width of 40 and needs
    // a height of 20. Of the 20 left over, the pivot's half goes below, which moves the bottom
    // edge from -20 to -10.
    image->get_rectTransform()->set_pivot(Vector2{0.5f, 0.5f});
    image->set_sourceSprite(MakeSprite(40, 20));
    image->set_keepAspect(true);
    const std::vector<UIVertex> vertices = Mesh(image);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_FLOAT_EQ(vertices[0].position.y, -10.0f) << "20 high, centred in the 40-high rect";
    EXPECT_FLOAT_EQ(vertices[1].position.y, 10.0f);
}

// Under half a pixel a sprite rounds to 0 pixels wide: its padding takes nothing instead of NaN.
TEST_F(ImageTests, ASpriteUnderHalfAPixelDrawsOverTheWholeRect)
{
    Ref<Image> image = MakeImage(30, 30);
    image->set_sourceSprite(MakeSprite(0.4f, 0.4f));
    const std::vector<UIVertex> vertices = Mesh(image);
    ASSERT_EQ(vertices.size(), 4u);
    for (const UIVertex& v : vertices)
        EXPECT_FALSE(std::isnan(v.position.x) || std::isnan(v.position.y));
    // The right edge at 30 shows that the quad still spans the full width, so nothing was taken
    // off as padding.
    EXPECT_FLOAT_EQ(vertices[2].position.x, 30.0f);
}

TEST_F(ImageTests, LoadingRepairsOriginsAndAmounts)
{
    struct Case
    {
        FillMode mode;
        int32_t origin;
        float amount;
        int32_t origin_after;
        float amount_after;
    };
    // The allowed origins depend on the mode: 3 is kept for Radial90 but becomes 0 for Horizontal.
    // An origin out of range goes back to 0 and not to the nearest allowed value, while the amount
    // is clamped, so 2.0 becomes 1.0 and -0.5 becomes 0.
    const Case cases[] = {
        {FillMode::Horizontal, 3, 0.5f, 0, 0.5f}, {FillMode::Radial90, 3, 0.5f, 3, 0.5f},
        {FillMode::Radial360, 4, 0.5f, 0, 0.5f},  {FillMode::Vertical, -1, -0.5f, 0, 0.0f},
        {FillMode::Radial180, 1, 2.0f, 1, 1.0f},
    };
    Ref<Image> image = MakeImage(10, 10);
    for (const Case& c : cases)
    {
        // The fields are set directly because the setters would already clamp the amount, and
        // changing the mode through its setter would reset the origin.
        image->m_FillMode = c.mode;
        image->m_FillStart = c.origin;
        image->m_FillFraction = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillStart, c.origin_after) << static_cast<int>(c.mode) << " " << c.origin;
        EXPECT_EQ(image->m_FillFraction, c.amount_after);
    }
}

TEST_F(ImageTests, HitTestsSampleOnlyBelowThresholdOneAndNeedAnOwnSprite)
{
    Ref<Image> image = MakeImage(10, 10);
    // Only the substitute is set here, which is the state the first check needs; the own sprite
    // follows below.
    image->set_substituteSprite(MakeSprite(16, 16));
    image->set_alphaHitThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid(Vector2{5, 5}, nullptr))
        << "a substitute without an own sprite has nothing to map into: the hit stands";
    // The test texture's pixels cannot be read: below threshold 1 the sample fails, is logged, and hits.
    image->set_sourceSprite(MakeSprite(16, 16));
    EXPECT_TRUE(image->IsRaycastLocationValid(Vector2{5, 5}, nullptr));
    // The count is taken after the failed sample and compared again after the next hit test.
    // Messages already logged therefore don't matter, only whether a new one appears.
    const size_t logged = LogsContaining("could not read its texture").size();
    image->set_alphaHitThreshold(1.0f);
    EXPECT_TRUE(image->IsRaycastLocationValid(Vector2{5, 5}, nullptr));
    EXPECT_EQ(LogsContaining("could not read its texture").size(), logged) << "threshold 1 never samples";
}

TEST_F(ImageTests, AnUnknownTypeDrawsNothing)
{
    Ref<Image> image = MakeImage(10, 10);
    image->set_sourceSprite(MakeSprite(16, 16));
    // A value outside the enum can only be put in through the field and a cast. The mesh must then
    // stay empty and not fall back to a plain quad.
    image->m_ImageType = static_cast<ImageType>(7);
    EXPECT_TRUE(Mesh(image).empty());
}

// Fills of a 100 x 100 white sprite image: how many quads each cut leaves and where the wedges start.
TEST_F(ImageTests, FillsCutTheRightQuadsAndWedges)
{
    Ref<Image> image = MakeImage(100, 100);
    image->set_sourceSprite(MakeSprite(64, 64));
    image->set_imageType(ImageType::Filled);
    struct Case
    {
        FillMode mode;
        int32_t origin;
        float amount;
        size_t vertices;
    };
    // The count follows from how many parts of the rect the sweep reaches. Radial360 works in
    // quarters: 0.1 stays in the first, 0.3 x 4 = 1.2 reaches a second and 0.9 x 4 = 3.6 reaches
    // all four, giving 4, 8 and 16 vertices. Radial180 works in halves, so 0.75 reaches both. An
    // amount of 0.0005 counts as nothing, and a full fill is one plain quad.
    const Case cases[] = {
        {FillMode::Radial360, 0, 0.0005f, 0}, {FillMode::Horizontal, 0, 0.0f, 0},
        {FillMode::Radial360, 0, 1.0f, 4},    {FillMode::Radial90, 0, 1.0f, 4},
        {FillMode::Radial360, 0, 0.3f, 8},    {FillMode::Radial360, 0, 0.1f, 4},
        {FillMode::Radial180, 0, 0.75f, 8},   {FillMode::Radial360, 0, 0.9f, 16},
        {FillMode::Radial90, 0, 0.5f, 4},
    };
    for (const Case& c : cases)
    {
        // The mode is set before the origin, because a change of mode puts the origin back to 0.
        image->set_fillMode(c.mode);
        image->set_fillStart(c.origin);
        image->set_fillFraction(c.amount);
        EXPECT_EQ(Mesh(image).size(), c.vertices) << int(c.mode) << " at " << c.amount;
    }

    // Radial 90 from the bottom left, clockwise, half way: the upper-left triangle, point 3 on point 2.
    image->set_fillMode(FillMode::Radial90);
    image->set_fillFraction(0.5f);
    std::vector<UIVertex> v = Mesh(image);
    ASSERT_EQ(v.size(), 4u);
    // A triangle is still sent as four vertices, with two corners lying on each other, so the
    // index pattern of a quad holds.
    EXPECT_NEAR(v[3].position.x, v[2].position.x, 1e-4f);
    EXPECT_NEAR(v[3].position.y, v[2].position.y, 1e-4f);
    EXPECT_NEAR(v[2].position.x, 100.0f, 1e-4f);

    // Radial 360 at 0.1 from the bottom: a wedge of the lower-left quarter starting at the bottom middle.
    image->set_fillMode(FillMode::Radial360);
    // A tenth of the circle is 0.4 of a quarter, so a single wedge is left.
    image->set_fillFraction(0.1f);
    v = Mesh(image);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[2].position.x, 50.0f, 1e-4f) << "the quarter's centre corner";
    EXPECT_NEAR(v[3].position.x, 50.0f, 1e-4f) << "the wedge starts at the bottom middle";
    EXPECT_NEAR(v[3].position.y, 0.0f, 1e-4f);
    // From origin 1 (the right) the wedge lies in the lower-right quarter, from the right edge's middle.
    image->set_fillStart(1);
    v = Mesh(image);
    ASSERT_EQ(v.size(), 4u);
    // Starts at the right edge of the rect, so the loop can only lower it. A minimum of 50 means
    // that no vertex crosses into the left half.
    float minX = 100;
    for (const UIVertex& vertex : v)
        minX = std::min(minX, vertex.position.x);
    EXPECT_NEAR(minX, 50.0f, 1e-3f);

    // A bar from the right at a quarter keeps the right quarter of the rect and of the UVs.
    image->set_fillMode(FillMode::Horizontal);
    // Has to follow the mode change above, which has just reset the origin to 0. With a quarter
    // kept from the right, the bar begins at 100 x (1 - 0.25) = 75.
    image->set_fillStart(1);
    image->set_fillFraction(0.25f);
    v = Mesh(image);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].position.x, 75.0f);
    EXPECT_FLOAT_EQ(v[0].uv0.x, 0.75f * 64.0f / 64.0f);
}

// Origins from data outside their range wrap onto a corner instead of indexing past the quad.
TEST_F(ImageTests, FillOriginsOutsideTheirRangeStayInsideTheQuad)
{
    Ref<Image> image = MakeImage(100, 100);
    image->set_sourceSprite(MakeSprite(64, 64));
    image->set_imageType(ImageType::Filled);
    // The negative origin is a case of its own: in C++ the remainder of a negative number is not
    // positive, so -2 % 4 is -2 and would still index before the first corner.
    for (FillMode mode : {FillMode::Radial90, FillMode::Radial180, FillMode::Radial360})
        for (int32_t origin : {-2, 5, 6})
        {
            image->m_FillMode = mode;
            image->m_FillStart = origin;
            image->m_FillFraction = 0.4f;
            for (const UIVertex& vertex : Mesh(image))
            {
                // The small margins allow for rounding in the cut positions.
                EXPECT_GE(vertex.position.x, -1e-3f);
                EXPECT_LE(vertex.position.x, 100.001f);
            }
        }
}

TEST_F(ImageTests, RawImagesMapTheirUVRectAndSizeToTheTexture)
{
    Ref<RawImage> raw = AddUI<RawImage>(ElementObject("Raw", m_Canvas), "RawImage");
    EXPECT_EQ(raw->get_sourceTexture().Get(), nullptr);
    EXPECT_TRUE(Rect::AreEqual(raw->get_textureRegion(), Rect{0, 0, 1, 1}));
    raw->set_sourceTexture(
        Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(m_Texture))));
    // The region starts at u = 0.25 and is 0.5 wide, so the right-hand vertices must have u = 0.25
    // + 0.5 = 0.75.
    raw->set_textureRegion(Rect{0.25f, 0, 0.5f, 1});
    raw->get_rectTransform()->set_sizeDelta(Vector2{40, 40});
    Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    raw->OnPopulateMesh(helper);
    ASSERT_EQ(helper->vertexCount(), 4);
    UIVertex left{}, right{};
    helper->ReadVertex(left, 0);
    helper->ReadVertex(right, 2);
    EXPECT_FLOAT_EQ(left.uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(right.uv0.x, 0.75f);
    helper->Dispose();
    // The native size counts only the part of the texture that is shown, 64 x 0.5 by 64 x 1, and
    // replaces the 40 x 40 set above.
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(raw->get_rectTransform()->get_rect().width, 32.0f) << "64 pixels times 0.5";
    EXPECT_FLOAT_EQ(raw->get_rectTransform()->get_rect().height, 64.0f);
}
} // namespace
