/*
 * Checks how an atlas sprite finds its record by name and turns the record's size, padding, border
 * and position into draw rectangles, minimum sizes and texture coordinates. Each test starts with
 * an empty atlas and a sprite not yet attached to it. Show adds a record and attaches the sprite
 * in the order needed for the sprite to adopt the record's name. Other tests cover the refresh
 * after an atlas change, the conversion of an old field, and the choice of draw type for new child
 * sprites.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector4;
using WidgetKit::UIAtlas;
using WidgetKit::UISprite;
using WidgetKit::UISpriteData;
using DrawType = WidgetKit::UISpriteBase::DrawType;
using FlipMode = WidgetKit::UISpriteBase::FlipMode;
using EdgeType = WidgetKit::UISpriteBase::EdgeType;

class UISpriteImages : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        atlas = Atlas("Atlas");
        sprite = AddKit<UISprite>(Object("Sprite"), "UISprite");
    }
    // A record of the size with the same padding on every side, shown by the sprite in a widget of the size.
    Ref<UISpriteData> Show(int32_t w, int32_t h, int32_t padding, int32_t widgetWidth, int32_t widgetHeight,
                           DrawType type = DrawType::Simple)
    {
        // The record has to be in the atlas before SetAtlas: the sprite has no name yet and takes
        // that of the first record it finds there. The sizes are then written straight to the
        // fields.
        Ref<UISpriteData> record = AddRecord(atlas, "image", w, h);
        record->SetPadding(padding, padding, padding, padding);
        sprite->SetAtlas(atlas);
        sprite->drawType = type;
        sprite->width = widgetWidth;
        sprite->height = widgetHeight;
        return record;
    }
    static std::vector<float> Edges(Vector4 r) { return {r.x, r.y, r.z, r.w}; }

    Ref<UIAtlas> atlas;
    Ref<UISprite> sprite;
};

TEST_F(UISpriteImages, NameAndAtlasSettersDeferTheLookupAndAdoptTheFirstRecord)
{
    sprite->changed = false;
    sprite->SetSpriteName(Text(""));
    EXPECT_FALSE(sprite->changed) << "an empty name over an empty one does nothing";
    sprite->SetSpriteName(Text("coin"));
    EXPECT_TRUE(sprite->changed);
    sprite->changed = false;
    sprite->SetSpriteName(Text("coin"));
    EXPECT_FALSE(sprite->changed) << "the same name marks nothing";

    // Attaching to an atlas without records cannot supply a name, so the sprite stays invalid. The
    // next sprite, attached after two records exist, takes the first of them.
    Ref<UISprite> nameless = AddKit<UISprite>(Object("Nameless"), "UISprite");
    nameless->SetAtlas(atlas);
    EXPECT_EQ(Utf8(nameless->GetSpriteName()), "") << "an atlas without records leaves the name empty";
    EXPECT_FALSE(nameless->IsValid());
    AddRecord(atlas, "first", 4, 4);
    AddRecord(atlas, "coin", 8, 8);
    Ref<UISprite> other = AddKit<UISprite>(Object("Other"), "UISprite");
    other->SetAtlas(atlas);
    EXPECT_EQ(Utf8(other->GetSpriteName()), "first");
    // The name coin was set while there was no atlas at all, and it is resolved only now. Width 8
    // tells its record from the first one, which is 4 wide.
    sprite->SetAtlas(atlas);
    EXPECT_EQ(sprite->GetAtlasSprite()->width, 8) << "a named sprite keeps its name";
    // An unknown name is kept but yields no record, and callers then get a zero border instead of
    // a failure.
    sprite->SetSpriteName(Text("missing"));
    EXPECT_TRUE(sprite->GetAtlasSprite().IsNull());
    EXPECT_EQ(sprite->GetBorder().x, 0.0f);
}

TEST_F(UISpriteImages, PaddingScalesWithSimpleImagesAndStaysAtPixelSizeOtherwise)
{
    // In the second case 19 + 1 + 1 = 21 pixels fill 42 units, 2 units each. The left padding
    // takes 2 units and the right one, counted as 2 pixels, takes 4: -21 + 2 = -19 and 21 - 4 =
    // 17. Flipping both ways mirrors this to -17 and 19. Sliced images lose one unit a side
    // whatever the widget's size, and tiled ones ignore the padding and fill the whole widget.
    struct Case
    {
        int32_t w, h, widgetWidth, widgetHeight;
        DrawType type;
        FlipMode flip;
        std::vector<float> rect; // centred pivot: x0, y0, x1, y1
    } cases[] = {
        // 22 x 12 padded in 44 x 24: each padding pixel is 2 units, the image the inner 40 x 20.
        {20, 10, 44, 24, DrawType::Simple, FlipMode::None, {-20, -10, 20, 10}},
        // 21 x 11 padded: the right and top paddings count one more pixel.
        {19, 9, 42, 22, DrawType::Simple, FlipMode::None, {-19, -9, 17, 7}},
        {19, 9, 42, 22, DrawType::Filled, FlipMode::Both, {-17, -7, 19, 9}},
        {20, 10, 44, 24, DrawType::Sliced, FlipMode::None, {-21, -11, 21, 11}},
        {20, 10, 44, 24, DrawType::Tiled, FlipMode::None, {-22, -12, 22, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        // The old record goes and a new, nameless sprite is made, so that Show attaches it to this
        // case's record.
        atlas->sprites->Clear();
        sprite = AddKit<UISprite>(Object("Sprite"), "UISprite");
        Show(c.w, c.h, 1, c.widgetWidth, c.widgetHeight, c.type);
        sprite->flip = c.flip;
        EXPECT_EQ(Edges(sprite->GetDrawRect()), c.rect);
    }
}

TEST_F(UISpriteImages, SlicedMinimumsCountBordersAndPaddingAndSnappingSizesSimpleImages)
{
    Ref<UISpriteData> record = Show(30, 30, 1, 100, 100, DrawType::Sliced);
    record->SetBorder(3, 3, 3, 3);
    // With a pixel size of 2 the borders come to (3 + 3) * 2 = 12 each way. The two padding pixels
    // add 2 to the height but 2 * 2 = 4 to the width.
    atlas->pixelScale = 2.0f;
    EXPECT_EQ(sprite->GetMinHeight(), 14) << "12 + the two padding pixels, unscaled";
    EXPECT_EQ(sprite->GetMinWidth(), 16) << "12 + the padding scaled by the pixel size";
    atlas->material = MaterialOf(64, 64);
    sprite->SnapToPixels();
    EXPECT_EQ(sprite->width, 100) << "a sliced image with a border keeps its size";

    // With no border and no padding, a simple image snaps to the record's own size. The odd 21 is
    // raised to 22 and the even 10 stays.
    record->SetBorder(0, 0, 0, 0);
    record->SetPadding(0, 0, 0, 0);
    record->width = 21;
    record->height = 10;
    atlas->pixelScale = 1.0f;
    sprite->drawType = DrawType::Simple;
    sprite->SnapToPixels();
    EXPECT_EQ(sprite->width, 22);
    EXPECT_EQ(sprite->height, 10);
}

// Stored records may hold any int: sums of their sizes, paddings and borders saturate rather than wrap.
TEST_F(UISpriteImages, RecordNumbersNearTheIntLimitSaturateInSizesAndFills)
{
    // This limit is odd and minimum sizes are made even, so the checks below also accept kMax - 1.
    // A sum that wrapped would come out far lower.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Ref<UISpriteData> record = Show(kMax, kMax, kMax, 100, 100, DrawType::Sliced);
    record->SetBorder(kMax, kMax, kMax, kMax);
    record->x = kMax;
    record->y = kMax;
    EXPECT_GE(sprite->GetMinHeight(), kMax - 1) << "the padding sum does not wrap negative";
    EXPECT_GE(sprite->GetMinWidth(), kMax - 1);
    atlas->material = MaterialOf(64, 64);
    for (DrawType type : {DrawType::Simple, DrawType::Sliced, DrawType::Tiled})
    {
        SCOPED_TRACE(static_cast<int>(type));
        sprite->drawType = type;
        const Vector4 rect = sprite->GetDrawRect();
        // Huge paddings on both sides can turn the rectangle inside out, which is accepted here;
        // what matters is that no edge becomes NaN.
        EXPECT_FALSE(std::isnan(rect.x) || std::isnan(rect.y) || std::isnan(rect.z) || std::isnan(rect.w));
        auto verts = WidgetKit::NewBufferList<OrvelEngine::Vector3>();
        auto uvs = WidgetKit::NewBufferList<OrvelEngine::Vector2>();
        auto cols = WidgetKit::NewBufferList<OrvelEngine::Color32>();
        sprite->FillGeometry(*verts, *uvs, *cols);
        // The number of quads is left open, but what is emitted has to consist of whole quads.
        EXPECT_EQ(verts->Size() % 4, 0);
    }
    sprite->drawType = DrawType::Simple;
    sprite->SnapToPixels();
    EXPECT_GE(sprite->width, kMax - 1) << "the padded size saturates";
}

TEST_F(UISpriteImages, FillsTheRecordsRectangleInTextureCoordinatesWithYUp)
{
    Ref<UISpriteData> record = Show(16, 8, 0, 16, 8);
    // A record's y counts down from the top of the texture while v counts up. The lower edge at 4
    // + 8 = 12 therefore becomes v = 0.625 and the upper edge at 4 becomes 0.875.
    record->x = 8;
    record->y = 4;
    atlas->material = MaterialOf(64, 32);
    auto verts = WidgetKit::NewBufferList<OrvelEngine::Vector3>();
    auto uvs = WidgetKit::NewBufferList<OrvelEngine::Vector2>();
    auto cols = WidgetKit::NewBufferList<OrvelEngine::Color32>();
    sprite->FillGeometry(*verts, *uvs, *cols);
    ASSERT_EQ(uvs->Size(), 4);
    // Bottom-left then top-right corner: u 8/64 .. 24/64, v 1 - 12/32 .. 1 - 4/32.
    EXPECT_FLOAT_EQ(uvs->Get(0).x, 0.125f);
    EXPECT_FLOAT_EQ(uvs->Get(0).y, 0.625f);
    EXPECT_FLOAT_EQ(uvs->Get(2).x, 0.375f);
    EXPECT_FLOAT_EQ(uvs->Get(2).y, 0.875f);
    sprite->SetSpriteName(Text("missing"));
    // Only the vertex list is emptied, since it alone is checked; the other two still hold the
    // first fill.
    verts->Clear();
    sprite->FillGeometry(*verts, *uvs, *cols);
    EXPECT_EQ(verts->Size(), 0) << "an unknown name draws nothing";
}

TEST_F(UISpriteImages, AnAtlasChangeMakesItsSpritesLookTheirRecordsUpAgain)
{
    Show(10, 10, 0, 10, 10);
    Ref<UIAtlas> front = Atlas("Front");
    // Front points on to the sprite's atlas, while the sprite itself refers directly to the
    // latter. A change made through Front must still reach it.
    front->SetRedirect(atlas);
    EXPECT_FALSE(sprite->GetAtlasSprite().IsNull());
    // Cleared after the lookup and the redirect, so that only the change of scale can set it
    // again.
    sprite->changed = false;
    front->SetPixelScale(2.0f);
    EXPECT_TRUE(sprite->changed) << "the sprite's atlas is on the changed atlas's chain";
    EXPECT_EQ(sprite->GetAtlas().Get(), atlas.Get());
}

TEST_F(UISpriteImages, AHiddenCentreOfOldDataConvertsOnce)
{
    // False stands for old data whose centre was not drawn. The conversion sets it back to true,
    // and that is how the second call knows there is nothing left to convert.
    sprite->legacyDrawCenter = false;
    sprite->InitializeRect();
    EXPECT_EQ(sprite->centerType, EdgeType::Hidden);
    EXPECT_TRUE(sprite->legacyDrawCenter);
    // A choice made after the conversion has to survive another InitializeRect.
    sprite->centerType = EdgeType::Sliced;
    sprite->InitializeRect();
    EXPECT_EQ(sprite->centerType, EdgeType::Sliced);
}

TEST_F(UISpriteImages, ANewChildSpriteIsSlicedExactlyWhenItsRecordHasABorder)
{
    AddRecord(atlas, "plain", 8, 8);
    // A border on one side is enough to count as a border.
    AddRecord(atlas, "framed", 8, 8)->SetBorder(2, 0, 0, 0);
    Ref<OrvelEngine::GameObject> parent = Object("Parent");
    struct Case
    {
        const char* name;
        DrawType type;
    } cases[] = {{"plain", DrawType::Simple}, {"framed", DrawType::Sliced}, {"missing", DrawType::Simple}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A name without a record still gives a child: it is drawn as a simple image and keeps the
        // name it was asked for.
        Ref<UISprite> made = WidgetKit::WidgetTools::CreateChildSprite(parent, atlas, Text(c.name));
        EXPECT_EQ(made->GetDrawType(), c.type);
        EXPECT_EQ(made->GetAtlas().Get(), atlas.Get());
        EXPECT_EQ(Utf8(made->GetSpriteName()), c.name);
        EXPECT_EQ(made->width, 100);
        EXPECT_EQ(made->get_transform()->get_parent().Get(), parent->get_transform().Get());
    }
}
} // namespace
