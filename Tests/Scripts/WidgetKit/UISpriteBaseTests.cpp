/*
 * Checks the geometry and colour that the shared sprite base produces for its draw types, using
 * texture widgets and engine sprites as concrete widgets. Most tests set the fields of a widget,
 * run one fill and compare the vertex, texture coordinate and colour streams with numbers worked
 * out by hand. Vertices come in groups of four, one group for a quad, so counts are four times the
 * number of cells, tiles or radial parts drawn. The colour tests also swap the global player
 * settings for their own and put the previous ones back.
 */
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Vector4;
using WidgetKit::UI2DSprite;
using WidgetKit::UISpriteBase;
using WidgetKit::UITexture;
using DrawType = UISpriteBase::DrawType;
using FillMode = UISpriteBase::FillMode;
using EdgeType = UISpriteBase::EdgeType;
using FlipMode = UISpriteBase::FlipMode;

// Texture widgets over whole textures: the base's fills see the texture's
// rectangle less the border as the inner rectangle.
class SpriteFillTest : public ImageWidgetFixture
{
protected:
    // The widget covers (0, 0) to (width, height), so expected positions can be read straight off
    // its size. The texture's size less the border gives the tile size in units, and also the
    // divisor for texture coordinates. In the border, x and z are the left and right widths, y and
    // w the two vertical ones.
    Ref<UITexture> Image(int32_t width, int32_t height, int32_t textureSize, DrawType type,
                         Vector4 border = Vector4{0, 0, 0, 0})
    {
        Ref<UITexture> widget = Widget<UITexture>("UITexture", width, height);
        widget->texture = Texture(textureSize, textureSize);
        widget->drawType = type;
        widget->border = border;
        return widget;
    }
};

// The quad corners of one fill, as (x, y) pairs.
void ExpectCorners(const ImageWidgetFixture::Streams& s, int32_t first, const float (&xy)[8])
{
    // Corners run bottom left, top left, top right, bottom right. A partial radial fill keeps four
    // vertices and lets two of them coincide, so a triangle is compared in the same way as a
    // rectangle.
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(testing::Message() << "corner " << i);
        EXPECT_NEAR(s.Vertex(first + i).x, xy[2 * i], 1e-3f);
        EXPECT_NEAR(s.Vertex(first + i).y, xy[2 * i + 1], 1e-3f);
        EXPECT_EQ(s.Vertex(first + i).z, 0.0f);
    }
}

TEST_F(SpriteFillTest, EveryDrawTypeAndFillGivesItsVertexCount)
{
    // With a border the image splits into nine cells: 9 * 4 = 36 vertices, or 32 when the centre
    // is hidden. Without one, the sliced and advanced types shrink to a single quad.
    const Vector4 frame{16, 16, 16, 16};
    const Vector4 none{0, 0, 0, 0};
    struct Case
    {
        const char* name;
        DrawType type;
        Vector4 border;
        EdgeType center;
        FillMode mode;
        float amount;
        int32_t vertices;
    };
    // The tile is 64 - 16 - 16 = 32 units, so a width of 100 takes 4 columns and a height of 70
    // takes 3 rows, cut tiles included. Radial 180 works in two halves: 0.75 is one whole half and
    // part of the other, two quads. Radial 360 works in four quarters: 0.6 * 4 = 2.4, two whole
    // and one partial, three quads. An amount of 0.0005 counts as nothing to draw.
    const Case cases[] = {
        {"simple", DrawType::Simple, frame, EdgeType::Sliced, FillMode::Radial360, 1, 4},
        {"sliced without border", DrawType::Sliced, none, EdgeType::Sliced, FillMode::Radial360, 1, 4},
        {"advanced without border", DrawType::Advanced, none, EdgeType::Tiled, FillMode::Radial360, 1, 4},
        {"sliced, hidden centre", DrawType::Sliced, frame, EdgeType::Hidden, FillMode::Radial360, 1, 32},
        {"sliced", DrawType::Sliced, frame, EdgeType::Sliced, FillMode::Radial360, 1, 36},
        {"sliced, tiled centre stretches", DrawType::Sliced, frame, EdgeType::Tiled, FillMode::Radial360, 1,
         36},
        {"tiled 32 over 100 x 70", DrawType::Tiled, frame, EdgeType::Sliced, FillMode::Radial360, 1,
         4 * 4 * 3},
        {"horizontal 0.0005", DrawType::Filled, none, EdgeType::Sliced, FillMode::Horizontal, 0.0005f, 0},
        {"vertical 0.0005", DrawType::Filled, none, EdgeType::Sliced, FillMode::Vertical, 0.0005f, 0},
        {"radial 90 0.0005", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial90, 0.0005f, 0},
        {"radial 180 0.0005", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial180, 0.0005f, 0},
        {"radial 360 0.0005", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial360, 0.0005f, 0},
        {"horizontal 0.5", DrawType::Filled, none, EdgeType::Sliced, FillMode::Horizontal, 0.5f, 4},
        {"radial 90 full", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial90, 1, 4},
        {"radial 180 full", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial180, 1, 4},
        {"radial 360 full", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial360, 1, 4},
        {"radial 180 half", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial180, 0.5f, 4},
        {"radial 180 0.75", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial180, 0.75f, 8},
        {"radial 360 0.6", DrawType::Filled, none, EdgeType::Sliced, FillMode::Radial360, 0.6f, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<UITexture> widget = Image(100, 70, 64, c.type, c.border);
        widget->centerType = c.center;
        widget->fillMode = c.mode;
        widget->fillAmount = c.amount;
        EXPECT_EQ(Fill(*widget).Count(), c.vertices);
    }
}

TEST_F(SpriteFillTest, ARadialQuarterSweepsByAngleFromItsCorner)
{
    struct Case
    {
        FillMode mode;
        bool invert;
        float corners[8];
    };
    // A quarter of 90 degrees is 22.5 degrees, or pi / 8. Its tangent is 0.4142, so the sweep's
    // edge leaves the corner and meets the far side about 41.4 units along.
    const float t = std::tan(3.14159265f / 8.0f) * 100.0f; // 22.5 degrees of a quarter turn
    const Case cases[] = {
        // A triangle on the bottom edge: corners 1 and 2 meet on the right edge.
        {FillMode::Radial90, false, {0, 0, 100, t, 100, t, 100, 0}},
        // A triangle on the left edge: corners 2 and 3 meet on the top edge.
        {FillMode::Radial90, true, {0, 0, 0, 100, t, 100, t, 100}},
        // Only the top-left quarter, whole; inverted only the top-right one.
        {FillMode::Radial360, false, {0, 50, 0, 100, 50, 100, 50, 50}},
        {FillMode::Radial360, true, {50, 50, 50, 100, 100, 100, 100, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", inverted " << c.invert);
        // A square widget keeps the angle undistorted, and its centre at (50, 50) splits the 360
        // degree fill into equal quarters.
        Ref<UITexture> widget = Image(100, 100, 64, DrawType::Filled);
        widget->fillMode = c.mode;
        widget->fillAmount = 0.25f;
        widget->invertFill = c.invert;
        const Streams s = Fill(*widget);
        ASSERT_EQ(s.Count(), 4);
        ExpectCorners(s, 0, c.corners);
        // The texture is cut as the positions are: the image stays in place.
        for (int32_t i = 0; i < 4; ++i)
        {
            // The whole texture covers the 100 units, so u is x / 100 and v is y / 100. A mismatch
            // would mean that the picture is squeezed into the cut shape instead of being
            // uncovered by it.
            EXPECT_NEAR(s.TexCoord(i).x, s.Vertex(i).x / 100.0f, 1e-5f);
            EXPECT_NEAR(s.TexCoord(i).y, s.Vertex(i).y / 100.0f, 1e-5f);
        }
    }
}

TEST_F(SpriteFillTest, TilesStartAtTheBottomLeftAndOnlyTheLastColumnIsCut)
{
    // Without a border the tile is the whole 4 x 4 texture. The height of 4 takes one row and the
    // width of 10 takes three columns, which makes 12 vertices.
    Ref<UITexture> widget = Image(10, 4, 4, DrawType::Tiled);
    const Streams s = Fill(*widget);
    ASSERT_EQ(s.Count(), 12);
    const float lefts[] = {0, 4, 8};
    const float rights[] = {4, 8, 10};
    // The last column has 2 of its 4 units left, so it stops at u = 0.5; stretching the full tile
    // into the gap would give 1.
    const float farU[] = {1, 1, 0.5f};
    for (int32_t column = 0; column < 3; ++column)
    {
        SCOPED_TRACE(testing::Message() << "column " << column);
        EXPECT_EQ(s.Vertex(4 * column).x, lefts[column]);
        EXPECT_EQ(s.Vertex(4 * column + 2).x, rights[column]);
        EXPECT_EQ(s.TexCoord(4 * column).x, 0.0f);
        EXPECT_FLOAT_EQ(s.TexCoord(4 * column + 2).x, farU[column]);
    }
}

TEST_F(SpriteFillTest, AOneTexelCentreTilesOnlyInTheAdvancedFill)
{
    const Vector4 border{1, 1, 1, 1};
    // The border leaves 3 - 1 - 1 = 1 texel for the centre, which the tiled type refuses to
    // repeat, so nothing is drawn.
    Ref<UITexture> tiled = Image(10, 10, 3, DrawType::Tiled, border);
    EXPECT_EQ(Fill(*tiled).Count(), 0);
    // The same single texel is accepted here. The inner area is 10 - 1 - 1 = 8 units each way,
    // filled with 64 one-unit tiles.
    Ref<UITexture> advanced = Image(10, 10, 3, DrawType::Advanced, border);
    advanced->centerType = EdgeType::Tiled;
    // Eight tiles each way inside the one-unit frame, and the eight cells around.
    EXPECT_EQ(Fill(*advanced).Count(), 4 * (8 * 8 + 8));
}

// Far from the origin a tile's step is lost to float rounding; with no column to emit, only the
// empty region itself can end the rows.
TEST_F(SpriteFillTest, TilesOverAnEmptyColumnRangeFarFromTheOriginEndAtOnce)
{
    for (DrawType type : {DrawType::Tiled, DrawType::Advanced})
    {
        SCOPED_TRACE(static_cast<int>(type));
        // A tile is 4 - 1 - 1 = 2 units high. Once y reaches 33554432, neighbouring floats are 4
        // apart and adding 2 gives the same y back, so a loop that waits for y to pass the top
        // would not finish.
        Ref<UITexture> widget = Image(10, 2000000000, 4, type, Vector4{1, 1, 1, 1});
        widget->centerType = EdgeType::Tiled;
        // The advanced fill would otherwise still draw its border cells, and the expected count of
        // 0 could not hold for both types.
        widget->leftType = widget->rightType = widget->bottomType = widget->topType = EdgeType::Hidden;
        // Written to the field after the widget has been made, so that the rows have a huge height
        // to cover but no column in them.
        widget->width = 0;
        EXPECT_EQ(Fill(*widget).Count(), 0);
    }
}

TEST_F(SpriteFillTest, AFillStopsAtTheDrawCallsVertexLimitWarningOncePerWidget)
{
    // Recording starts before the first fill, because the test counts the warnings that the fills
    // write to the log.
    RecordLog();
    struct Case
    {
        const char* name;
        DrawType type;
        int32_t textureSize;
        float border;
    };
    for (const Case& c : {Case{"tiled over 2 texels", DrawType::Tiled, 2, 0},
                          Case{"advanced over a 1-texel centre", DrawType::Advanced, 3, 1}})
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the count below belongs to this case's widget alone.
        m_Log.clear();
        const Vector4 border{c.border, c.border, c.border, c.border};
        // Complete fills would need 50000 x 50000 tiles in the first case and 99998 x 99998 in the
        // second, far beyond the limit.
        Ref<UITexture> widget = Image(100000, 100000, c.textureSize, c.type, border);
        widget->centerType = EdgeType::Tiled;
        // The second fill reaches the limit again but must stay silent: one warning is expected
        // after both. The second case has a new widget, which warns for itself.
        for (int32_t fill = 0; fill < 2; ++fill)
        {
            const Streams s = Fill(*widget);
            EXPECT_EQ(s.Count(), UISpriteBase::kMaxFillVertices);
            // The three streams have to stop at the same vertex, since one entry of each describes
            // one vertex.
            EXPECT_EQ(s.uvs->count, s.Count());
            EXPECT_EQ(s.cols->count, s.Count());
        }
        EXPECT_EQ(LogsContaining(WidgetKit::kFillLimitWarning).size(), 1u);
    }
}

TEST_F(SpriteFillTest, AHorizontalFlipDrawsTheLeftBorderAtTheRightEdgeWithItsOwnWidth)
{
    // The left border is 4 texels and the right one 12. Mirrored, the 12 wide column comes first
    // on screen and the 4 wide one last, from 96 to 100.
    Ref<UITexture> widget = Image(100, 100, 64, DrawType::Sliced, Vector4{4, 0, 12, 0});
    widget->flip = FlipMode::Horizontal;
    const Streams s = Fill(*widget);
    ASSERT_EQ(s.Count(), 36);
    // Columns outer, rows inner: the first row of each column starts at 0, 12 and 96.
    const float lefts[] = {0, 12, 96};
    const float rights[] = {12, 96, 100};
    // u falls from left to right. The right border covers texels 64 down to 52, the stretched
    // middle 52 down to 4, and the left border 4 down to 0.
    const float nearU[] = {1, 52.0f / 64, 4.0f / 64};
    const float farU[] = {52.0f / 64, 4.0f / 64, 0};
    for (int32_t column = 0; column < 3; ++column)
    {
        SCOPED_TRACE(testing::Message() << "column " << column);
        // Each column holds three cells of four vertices, so the next one begins 12 vertices
        // later. The upper and lower borders are zero, but their cells are still emitted.
        const int32_t first = 12 * column;
        EXPECT_EQ(s.Vertex(first).x, lefts[column]);
        EXPECT_EQ(s.Vertex(first + 2).x, rights[column]);
        EXPECT_FLOAT_EQ(s.TexCoord(first).x, nearU[column]);
        EXPECT_FLOAT_EQ(s.TexCoord(first + 2).x, farU[column]);
    }
}

TEST_F(SpriteFillTest, DrawingUVsSwapAlongTheFlippedAxes)
{
    struct Case
    {
        FlipMode flip;
        Vector4 uvs;
    };
    for (const Case& c : {Case{FlipMode::None, {0.25f, 0.5f, 0.75f, 0.75f}},
                          Case{FlipMode::Horizontal, {0.75f, 0.5f, 0.25f, 0.75f}},
                          Case{FlipMode::Vertical, {0.25f, 0.75f, 0.75f, 0.5f}},
                          Case{FlipMode::Both, {0.75f, 0.75f, 0.25f, 0.5f}}})
    {
        SCOPED_TRACE(testing::Message() << "flip " << static_cast<int>(c.flip));
        Ref<UITexture> widget = Image(100, 100, 64, DrawType::Simple);
        // The rectangle is given as position and size: u runs from 0.25 to 0.75 and v from 0.5 to
        // 0.75. A flip exchanges the two ends of its axis and leaves the other axis alone.
        widget->uvRect = Rect{0.25f, 0.5f, 0.5f, 0.25f};
        widget->flip = c.flip;
        const Streams s = Fill(*widget);
        ASSERT_EQ(s.Count(), 4);
        // Corner 0 carries (s0, t0), corner 2 (s1, t1).
        EXPECT_FLOAT_EQ(s.TexCoord(0).x, c.uvs.x);
        EXPECT_FLOAT_EQ(s.TexCoord(0).y, c.uvs.y);
        EXPECT_FLOAT_EQ(s.TexCoord(2).x, c.uvs.z);
        EXPECT_FLOAT_EQ(s.TexCoord(2).y, c.uvs.w);
    }
}

TEST_F(SpriteFillTest, TheMinimumSizeIsTheScaledBordersRaisedToEven)
{
    struct Case
    {
        DrawType type;
        Vector4 border;
        float pixelSize;
        int32_t width, height;
    };
    // Sliced: 3 + 4 = 7 becomes 8, and 1 + 2 = 3 becomes 4. Advanced with a pixel size of 2: 14
    // and 6, already even. Simple and filled images ignore their borders, even 30 + 40, and get
    // the floor of 2. A border of 0.25 does not rise above that floor either.
    const Case cases[] = {
        {DrawType::Sliced, {3, 1, 4, 2}, 1, 8, 4},     {DrawType::Simple, {3, 1, 4, 2}, 1, 2, 2},
        {DrawType::Filled, {30, 30, 40, 40}, 1, 2, 2}, {DrawType::Advanced, {3, 1, 4, 2}, 2, 14, 6},
        {DrawType::Sliced, {0.25f, 0, 0, 0}, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << ", pixel size " << c.pixelSize);
        // An engine sprite is used here because the test needs a widget whose pixel size can be
        // set.
        Ref<UI2DSprite> widget = Widget<UI2DSprite>("UI2DSprite", 100, 100);
        widget->drawType = c.type;
        widget->border = c.border;
        widget->pixelSize = c.pixelSize;
        EXPECT_EQ(widget->GetMinWidth(), c.width);
        EXPECT_EQ(widget->GetMinHeight(), c.height);
    }
}

TEST_F(SpriteFillTest, TheFillSettersClampAndFlagOnlyAChange)
{
    Ref<UITexture> widget = Image(100, 100, 64, DrawType::Filled);
    // Building the widget may have set the flag, so it is cleared first. The three calls that
    // follow repeat the values the widget already holds.
    widget->changed = false;
    widget->SetFillAmount(2.0f); // clamped to the 1 it already is
    widget->SetInvertFill(false);
    widget->SetFillMode(FillMode::Radial360);
    EXPECT_FALSE(widget->changed);
    // Clamped to 0, which differs from the current 1, so this call has to raise the flag.
    widget->SetFillAmount(-1.0f);
    EXPECT_EQ(widget->GetFillAmount(), 0.0f);
    EXPECT_TRUE(widget->changed);
}

// The colour space and the premultiplied test of the drawing colour.
class SpriteColourTest : public ImageWidgetFixture
{
protected:
    // The drawing colour depends on the active colour space in the global player settings. A fresh
    // settings object takes the manager slot, and the previous one is remembered for TearDown.
    void SetUp() override
    {
        ImageWidgetFixture::SetUp();
        m_Previous = GetManagerTable().GetManager(kPlayerSettingsSlot);
        m_Settings = static_cast<PlayerSettings*>(
            ::Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Settings);
        // Saved and then forced on, so that the results do not depend on the graphics device that
        // runs the tests.
        m_SRGB = GetGraphicsCaps().hasSRGBReadWrite;
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }
    // The slot gets its previous manager back before the fixture's settings are destroyed; the
    // other way round, the table would for a moment point at a destroyed object.
    void TearDown() override
    {
        GetGraphicsCaps().hasSRGBReadWrite = m_SRGB;
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Previous);
        DestroyObjectInstance(m_Settings);
        ImageWidgetFixture::TearDown();
    }
    // Owned by the fixture: produced in SetUp and destroyed in TearDown. Tests change its colour
    // space between widgets.
    PlayerSettings* m_Settings = nullptr;

private:
    // Borrowed, not owned: kept just to be put back into the slot.
    GameManager* m_Previous = nullptr;
    bool m_SRGB = false;
};

TEST_F(SpriteColourTest, PremultipliedAlphaHalvesTheColourBeforeTheLinearConversion)
{
    // Channels are truncated to bytes.
    const auto byte = [](float channel) { return static_cast<uint8_t>(channel * 255.0f); };
    // Half in gamma space is about 0.214 in linear space, which truncates to byte 54, while an
    // unconverted half gives 127.
    const float toLinear = OrvelEngine::Mathf::GammaToLinearSpace(0.5f);
    struct Case
    {
        const char* shader;
        int32_t colorSpace;
        float red;
        uint8_t rgb;
    };
    // The premultiplied cases start from red 1 and reach 0.5 through the alpha, the default ones
    // start at 0.5. The second case fixes the order: converting first would leave 1 at 1, and
    // halving it would then give 127 instead of 54.
    const Case cases[] = {
        {WidgetKit::kPremultipliedShaderName, 0, 1, 127},
        {WidgetKit::kPremultipliedShaderName, 1, 1, byte(toLinear)},
        {WidgetKit::kDefaultShaderName, 0, 0.5f, 127},
        {WidgetKit::kDefaultShaderName, 1, 0.5f, byte(toLinear)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shader << ", colour space " << c.colorSpace);
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        Ref<UI2DSprite> widget = Widget<UI2DSprite>("UI2DSprite", 100, 100);
        widget->shader = NamedShader(c.shader);
        // The alpha of 0.2 is a decoy: the result has to come from finalAlpha, where 0.5 * 255 =
        // 127.5 truncates to 127.
        widget->color = OrvelEngine::Color{c.red, 1, 1, 0.2f};
        widget->finalAlpha = 0.5f;
        const OrvelEngine::Color32 colour = widget->GetDrawingColor();
        EXPECT_EQ(colour.r, c.rgb);
        EXPECT_EQ(colour.a, 127) << "the inherited alpha, unconverted";
    }
}
} // namespace
