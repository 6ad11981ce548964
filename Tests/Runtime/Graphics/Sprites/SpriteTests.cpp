/*
 * Tests the Sprite class: its defaults, texture coordinates, bounds, padding, mesh sharing and
 * stored form. The fixture registers the classes on top of the texture tests' set-up and destroys
 * the sprites it handed out. Most tests start from PackedSprite, whose numbers recur in the
 * expected values, so changing one there means recomputing them throughout. Its vertices carry the
 * coordinates (7, 7), which no expected mapping produces, so coordinates that were not rewritten
 * are easy to tell. The serialization tests write a sprite to bytes and read it back, in one case
 * from older structs defined here.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The texture classes and the sprite, a recording device and captured errors.
class SpriteTest : public Texture2DTest
{
protected:
    void SetUp() override
    {
        Texture2DTest::SetUp();
        // The mesh classes are registered before the class registry is set up again, so that it
        // covers them as well.
        RegisterMeshSubsystem();
        Object::SetUpClassRegistry();
    }
    void TearDown() override
    {
        // The sprites go while the base fixture's classes and device are still up.
        for (Sprite* sprite : m_Sprites)
            DestroyObjectInstance(sprite);
        Texture2DTest::TearDown();
    }
    // The fixture owns the result: the sprite is destroyed in TearDown, so tests must not destroy
    // it themselves.
    Sprite* NewSprite()
    {
        auto* sprite =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Sprites.push_back(sprite);
        return sprite;
    }
    // A 200 x 100 sprite packed as a rectangle at (10, 20) of a 256 x 128
    // texture, trimmed by (5, 6) at the left and bottom, with a quad mesh.
    Sprite* PackedSprite()
    {
        Sprite* sprite = NewSprite();
        sprite->SetName("packed");
        sprite->SetRect({0, 0, 200, 100});
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = PPtr<Texture2D>(NewTexture(256, 128, kTexFormatRGBA32)->GetInstanceID());
        rd.textureRect = {10, 20, 150, 80};
        rd.textureRectOffset = {5, 6};
        // Of the values the tests use, 1 and 5 count as tightly packed while 0 and 3 do not, so
        // this sprite's texture rectangle can be read.
        rd.settingsRaw = 3;
        // Scale and offset in texels for u, then for v. A vertex at x -0.5 lands on -0.5 * 100 +
        // 64 = 14, and one at y -0.25 on -0.25 * 100 + 32 = 7.
        rd.uvTransform = {100, 64, 100, 32};
        SharedSpriteRenderData& shared = *rd.GetSharedData();
        // The corners run bottom left, top left, top right, bottom right, and the indices below
        // join them into two triangles sharing the diagonal from 0 to 2.
        for (const Vector3f& p : {Vector3f(-0.5f, -0.25f, 0), Vector3f(-0.5f, 0.25f, 0),
                                  Vector3f(0.5f, 0.25f, 0), Vector3f(0.5f, -0.25f, 0)})
            shared.vertices.push_back({p, {7, 7}});
        for (uint16_t index : {0, 1, 2, 2, 3, 0})
            shared.indices.push_back(index);
        return sprite;
    }
    std::vector<Sprite*> m_Sprites;
};

// Flattens the coordinates to u, v, u, v in vertex order, so a whole mesh is compared at once;
// four vertices give eight floats.
std::vector<float> UVs(const SharedSpriteRenderData& shared)
{
    std::vector<float> uvs;
    for (const SpriteVertex& vertex : shared.vertices)
    {
        uvs.push_back(vertex.uv.x);
        uvs.push_back(vertex.uv.y);
    }
    return uvs;
}

TEST_F(SpriteTest, StartUpRegistersTheClassAndANewSpriteHasItsDefaults)
{
    const ClassInfo* info = Object::ClassIDToClassInfo(Sprite::kClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->className, "Sprite");
    EXPECT_TRUE(IsDerivedFromClassID(Sprite::kClassID, NamedObject::kClassID));
    Sprite* sprite = NewSprite();
    ASSERT_NE(sprite, nullptr);
    const SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    // Scale 1 and offset 0 on both axes. Without a texture to measure against, the outer and inner
    // coordinates below are the full 0 to 1 range.
    EXPECT_EQ(rd.uvTransform, (Vector4f{1, 0, 1, 0}));
    EXPECT_EQ(rd.GetTexture(), nullptr);
    EXPECT_TRUE(sprite->GetRenderData().GetSharedData()->vertices.empty());
    EXPECT_TRUE(rd.uvDirty);
    EXPECT_EQ(sprite->GetOuterUVs(), (Vector4f{0, 0, 1, 1}));
    EXPECT_EQ(sprite->GetInnerUVs(), (Vector4f{0, 0, 1, 1}));
}

// Every packing rotation on one vertex at (0.5, 0.25) of a 256 x 128
// texture, uvTransform (100, 64, 100, 32), pivot in the middle: 0 maps the
// position, 1-3 mirror about the packed rectangle, 4 exchanges the axes and
// 5-7 leave the coordinates as they were.
TEST_F(SpriteTest, EachPackingRotationMapsPositionsAsItsRowSays)
{
    struct Case
    {
        uint32_t rotation;
        float u, v;
    };
    // U = (50 + 64) / 256, V = (25 + 32) / 128; mirror sums L = 119, M = 68.
    const float u = 0.4453125f, v = 0.4453125f;
    // Along u the packed rectangle runs from 119 - 150 = -31 to 119, so the point at 114 is
    // mirrored to -31 + 119 - 114 = -26, or -26 / 256. Along v it runs from -12 to 68, and 57
    // becomes -1, or -1 / 128. The 119 is 64 + 150 - 95, where 95 is the pivot's 100 pixels less
    // the trim of 5; the 68 is 32 + 80 - 44 in the same way.
    const float mirroredU = (119.0f / 256 - u) + (119.0f - 150) / 256;
    const float mirroredV = (68.0f / 128 - v) + (68.0f - 80) / 128;
    // Rotation 4 adds the y pixels to the u offset and the x pixels to the v offset: (25 + 64) /
    // 256 = 0.34765625 and (50 + 32) / 128 = 0.640625.
    const Case cases[] = {
        {0, u, v},
        {1, mirroredU, v},
        {2, u, mirroredV},
        {3, mirroredU, mirroredV},
        {4, 0.34765625f, 0.640625f},
        {5, 7, 7},
        {6, 7, 7},
        {7, 7, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
        vertices.push_back({{0.5f, 0.25f, 0}, {7, 7}});
        SpriteRenderData::GenerateUVs(vertices, 256, 128, 0.5f, 0.5f, {0, 0, 200, 100}, {100, 64, 100, 32},
                                      {10, 20, 150, 80}, {5, 6}, c.rotation);
        // Exact comparison works because the expected values are whole numbers over 256 or 128,
        // which a float holds without rounding.
        EXPECT_EQ(vertices[0].uv.x, c.u);
        EXPECT_EQ(vertices[0].uv.y, c.v);
    }
}

TEST_F(SpriteTest, BoundsComeFromTheRectangleAroundThePivot)
{
    Sprite* sprite = NewSprite();
    // The rectangle's own position (3, 4) must not move the bounds. At the default 100 pixels per
    // unit, 200 x 100 pixels give half sizes of 1 and 0.5; the depth is a fixed 0.1.
    sprite->SetRect({3, 4, 200, 100});
    AABB bounds = sprite->GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 0.5f, 0.1f));
    sprite->SetOffset({20, -10});
    sprite->SetRect({0, 0, -200, 100}); // a negative width gives the same extents
    // The offset in units is taken away from the given point: 0.5 - 20 / 100 = 0.3 and 0 + 10 /
    // 100 = 0.1.
    bounds = sprite->GetBounds({0.5f, 0});
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 0.3f);
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 0.1f);
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 0.5f, 0.1f));
}

TEST_F(SpriteTest, TextureRectGettersRefuseTightlyPackedSprites)
{
    Sprite* sprite = PackedSprite();
    for (uint32_t settings : {0u, 1u, 3u, 5u})
    {
        SCOPED_TRACE(settings);
        sprite->GetRenderData().settingsRaw = settings;
        const bool tight = settings == 1 || settings == 5;
        Rectf rect;
        Vector2f offset;
        EXPECT_EQ(sprite->GetTextureRect(rect), !tight);
        EXPECT_EQ(sprite->GetTextureRectOffset(offset), !tight);
        // When a getter refuses, its output still equals a default-constructed value, so callers
        // have to look at the returned flag.
        EXPECT_EQ(rect, tight ? Rectf() : (Rectf{10, 20, 150, 80}));
        EXPECT_EQ(offset, tight ? Vector2f() : Vector2f(5, 6));
    }
}

TEST_F(SpriteTest, InnerUVsWithoutBorderAreTheOuterOnesWidenedByThePadding)
{
    Sprite* sprite = PackedSprite();
    const Vector4f outer = sprite->GetOuterUVs();
    // Left, bottom, right, top: the packed rectangle spans 10 to 160 of 256 and 20 to 100 of 128.
    EXPECT_EQ(outer, (Vector4f{10.0f / 256, 20.0f / 128, 160.0f / 256, 100.0f / 128}));
    const Vector4f padding = sprite->GetPadding();
    // The trimmed margins in the same order. Right is 200 - 5 - 150 = 45 and top is 100 - 6 - 80 =
    // 14.
    EXPECT_EQ(padding, (Vector4f{5, 6, 45, 14}));
    const Vector4f inner = sprite->GetInnerUVs();
    EXPECT_FLOAT_EQ(inner.x, outer.x - padding.x / 256);
    EXPECT_FLOAT_EQ(inner.y, outer.y - padding.y / 128);
    EXPECT_FLOAT_EQ(inner.z, outer.z + padding.z / 256);
    EXPECT_FLOAT_EQ(inner.w, outer.w + padding.w / 128);
    sprite->SetBorder({4, 8, 12, 16});
    // The smallest size is the sum of opposite borders: 4 + 12 and 8 + 16.
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(16, 24));
    // A border moves the inner edge inwards and the padding moves it outwards: the left edge is at
    // 10 + 4 - 5 = 9 texels, the top one at 100 - 16 + 14 = 98.
    EXPECT_FLOAT_EQ(sprite->GetInnerUVs().x, (10.0f + 4 - 5) / 256);
    EXPECT_FLOAT_EQ(sprite->GetInnerUVs().w, (100.0f - (16 - 14)) / 128);
}

TEST_F(SpriteTest, AfterLoadMakesCoordinatesOnlyWhenTheTextureResolves)
{
    Sprite* sprite = PackedSprite();
    SpriteRenderData& rd = sprite->GetRenderData();
    const PPtr<Texture2D> texture = rd.texture;
    // With no texture there is no size to divide by, so the coordinates stay at 7 and the sprite
    // stays dirty for a later attempt.
    rd.texture = PPtr<Texture2D>();
    sprite->AfterLoad(0);
    EXPECT_TRUE(rd.uvDirty);
    EXPECT_EQ(UVs(*rd.GetSharedData()), std::vector<float>(8, 7.0f));

    rd.texture = texture;
    SharedSpriteRenderData* held = rd.GetSharedData();
    // The second reference makes the mesh shared. AfterLoad then has to write into a copy, leaving
    // the held one as it was, or a job still reading it would see its coordinates change.
    held->Retain(); // a render job drawing the sprite
    sprite->AfterLoad(0);
    EXPECT_FALSE(rd.uvDirty);
    EXPECT_NE(rd.GetSharedData(), held);
    EXPECT_EQ(UVs(*held), std::vector<float>(8, 7.0f));
    // In texels over 256 and 128, the quad spans 14 to 114 in u and 7 to 57 in v, in the vertex
    // order of PackedSprite.
    const std::vector<float> expected = {14.0f / 256,  7.0f / 128,  14.0f / 256,  57.0f / 128,
                                         114.0f / 256, 57.0f / 128, 114.0f / 256, 7.0f / 128};
    EXPECT_EQ(UVs(*rd.GetSharedData()), expected);
    // Gives back the reference taken above; held must not be used after this.
    held->Release();

    // A static call that is given no sprite and still reaches this one.
    Sprite::MarkAllUVsDirty();
    EXPECT_TRUE(rd.uvDirty);
}

TEST_F(SpriteTest, TheStoredFormRoundTripsThroughEveryReadPass)
{
    Sprite* source = PackedSprite();
    source->SetOffset({1.5f, -2});
    source->SetBorder({1, 2, 3, 4});
    // Differs from the default of 100, so a reader that skipped the field would be noticed.
    source->SetPixelsToUnits(64);
    const dynamic_array<uint8_t> bytes = WriteToBytes(*source);
    TypeTree tree;
    GenerateTypeTree(*source, "Sprite", tree, 0);
    dynamic_array<uint8_t> reversed = bytes;
    // The tree guides the byte reversal, since each field has to be turned by its own size. Ending
    // exactly at bytes.size() shows that the tree accounts for the whole stored form.
    ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());

    Sprite* native = NewSprite();
    Sprite* tolerant = NewSprite();
    Sprite* swapped = NewSprite();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*native, bytes));
    // This reader matches the stored data to the class through the type tree, while the other two
    // rely on the field order alone.
    ASSERT_TRUE(ReadTolerantFromBytes(*tolerant, "Sprite", tree, bytes));
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(*swapped, reversed));
    for (Sprite* read : {native, tolerant, swapped})
    {
        EXPECT_STREQ(read->GetName(), "packed");
        EXPECT_EQ(read->GetRect(), (Rectf{0, 0, 200, 100}));
        EXPECT_EQ(read->GetOffset(), Vector2f(1.5f, -2));
        EXPECT_EQ(read->GetBorder(), (Vector4f{1, 2, 3, 4}));
        EXPECT_EQ(read->GetPixelsToUnits(), 64.0f);
        const SpriteRenderData& rd = read->GetRenderData();
        EXPECT_EQ(rd.texture, source->GetRenderData().texture);
        EXPECT_EQ(rd.textureRect, (Rectf{10, 20, 150, 80}));
        EXPECT_EQ(rd.settingsRaw, 3u);
        EXPECT_EQ(rd.uvTransform, (Vector4f{100, 64, 100, 32}));
        const SharedSpriteRenderData& shared = *read->GetRenderData().GetSharedData();
        ASSERT_EQ(shared.vertices.size(), 4u);
        EXPECT_EQ(shared.vertices[2].pos, Vector3f(0.5f, 0.25f, 0));
        EXPECT_EQ(shared.vertices[2].uv, Vector2f()); // coordinates are not stored
        EXPECT_EQ(std::vector<uint16_t>(shared.indices.begin(), shared.indices.end()),
                  (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    }
    EXPECT_TRUE(Errors().empty());
}

// Fields in stored order, as the class's readers of other versions expect them.
TEST_F(SpriteTest, TheTypeTreeNamesTheFieldsInStoredOrder)
{
    Sprite* sprite = NewSprite();
    TypeTree tree;
    GenerateTypeTree(*sprite, "Sprite", tree, 0);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(std::string(it.Name()) + " " + it.TypeName());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name string", "m_Rect Rectf", "m_Offset Vector2f",
                                                "m_Border Vector4f", "m_PixelsToUnits float",
                                                "m_Extrude unsigned int", "m_IsPolygon bool",
                                                "m_RD SpriteRenderData"}));
    std::vector<std::string> renderData;
    // LastChild reaches m_RD only because it is the last field, as the list above requires. A
    // field added after it would make this loop walk the wrong node.
    for (TypeTreeIterator it = tree.Root().LastChild().FirstChild(); !it.IsNull(); it = it.NextSibling())
        renderData.push_back(std::string(it.Name()) + " " + it.TypeName());
    EXPECT_EQ(renderData, (std::vector<std::string>{"texture PPtr<Texture2D>", "alphaTexture PPtr<Texture2D>",
                                                    "vertices vector", "indices vector", "textureRect Rectf",
                                                    "textureRectOffset Vector2f", "settingsRaw unsigned int",
                                                    "uvTransform Vector4f"}));
}

// The first version's vertices carried their texture coordinates.
struct OldSpriteVertex
{
    Vector3f pos;
    Vector2f uv;
    // The old structs report the current type names, so that the tolerant reader takes their data
    // for the same types and only the version and fields differ.
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};
struct OldRenderData
{
    dynamic_array<OldSpriteVertex> vertices = dynamic_array<OldSpriteVertex>(kMemTempAlloc);
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(vertices, "vertices"); }
};
// Holds just the render data. The sprite's remaining fields are absent from this tree, and the
// read must succeed without them.
struct OldSprite
{
    OldRenderData m_RD;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_RD, "m_RD"); }
};

TEST_F(SpriteTest, FirstVersionVerticesKeepTheirStoredCoordinates)
{
    OldSprite old;
    old.m_RD.vertices.push_back({{1, 2, 0}, {0.25f, 0.75f}});
    const dynamic_array<uint8_t> bytes = WriteToBytes(old);
    TypeTree tree;
    GenerateTypeTree(old, "Sprite", tree, 0);
    Sprite* sprite = NewSprite();
    ASSERT_TRUE(ReadTolerantFromBytes(*sprite, "Sprite", tree, bytes));
    const SharedSpriteRenderData& shared = *sprite->GetRenderData().GetSharedData();
    // The mesh has a vertex but no indices. That is not damage, since zero indices are a whole
    // number of triangles.
    ASSERT_EQ(shared.vertices.size(), 1u);
    EXPECT_EQ(shared.vertices[0].pos, Vector3f(1, 2, 0));
    EXPECT_EQ(shared.vertices[0].uv, Vector2f(0.25f, 0.75f));
}

TEST_F(SpriteTest, ADamagedMeshIsReportedOnceAndLoadedEmpty)
{
    struct Case
    {
        std::vector<uint16_t> indices;
        const char* damage;
    };
    // The source has four vertices, so 4 is the first index out of range. In the second case each
    // index is valid, but four indices leave one over after the first triangle.
    const Case cases[] = {
        {{0, 1, 4}, "an index past the vertices"},
        {{0, 1, 2, 3}, "an index count that is no whole number of triangles"},
    };
    for (const Case& c : cases)
    {
        Sprite* source = PackedSprite();
        dynamic_array<uint16_t>& indices = source->GetRenderData().GetSharedData()->indices;
        indices.clear();
        for (uint16_t index : c.indices)
            indices.push_back(index);
        const dynamic_array<uint8_t> bytes = WriteToBytes(*source);
        // Cleared after writing and before reading, so that the comparison below sees just the one
        // message from this case's read.
        m_Log.entries.clear();
        Sprite* read = NewSprite();
        // The read itself succeeds: damage is reported through the log and leaves an empty mesh,
        // not a failed load.
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*read, bytes));
        EXPECT_EQ(Errors(), std::vector<std::string>{std::string("Sprite 'packed' is damaged (") + c.damage +
                                                     ") and is loaded empty."});
        EXPECT_TRUE(read->GetRenderData().GetSharedData()->vertices.empty());
        EXPECT_TRUE(read->GetRenderData().GetSharedData()->indices.empty());
    }
}
} // namespace
