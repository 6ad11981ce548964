/*
 * Checks how texture and sprite widgets turn an image into a drawn rectangle, texture coordinates,
 * a pixel-perfect size and a draw call. Most tests run a table of cases, with a new widget for
 * each, and read the geometry getters or the streams of a direct Fill. Only the draw call test
 * runs whole frames through a panel, since draw calls are made there. The expected values follow
 * from the ratio of widget size to image size, so changing either size in a case means working out
 * its rectangle again.
 */
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

namespace
{
using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector4;
using WidgetKit::UI2DSprite;
using WidgetKit::UISpriteBase;
using WidgetKit::UITexture;
using DrawType = UISpriteBase::DrawType;
using FlipMode = UISpriteBase::FlipMode;

// The four numbers are edges, left, bottom, right and top, not a position with a size.
void ExpectRect(Vector4 actual, Vector4 expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

class ImageWidgetTest : public ImageWidgetFixture
{
protected:
    // The widget's size and its texture's size are given apart, because the ratio between them is
    // what most cases test.
    Ref<UITexture> TextureWidget(int32_t width, int32_t height, int32_t textureWidth, int32_t textureHeight,
                                 const Ref<OrvelEngine::GameObject>& parent = {})
    {
        Ref<UITexture> widget = Widget<UITexture>("UITexture", width, height, parent);
        widget->texture = Texture(textureWidth, textureHeight);
        return widget;
    }
    // A sprite of 200 x 100 pixels trimmed to 150 x 80, packed at (10, 20) of a 256 x 128 texture.
    Ref<OrvelEngine::Sprite> TrimmedSprite()
    {
        // The margins are what the packed part leaves of the full size: 5 on the left, 200 - 5 -
        // 150 = 45 on the right, 6 at the bottom and 100 - 6 - 80 = 14 at the top.
        return EngineSprite(256, 128, Vector2{200, 100}, Rect{10, 20, 150, 80}, Vector2{5, 6});
    }
};

TEST_F(ImageWidgetTest, AnOddTextureSizeGivesUpOneTexelOnTheFarOrTheFlippedEdge)
{
    struct Case
    {
        int32_t textureWidth, textureHeight;
        DrawType type;
        FlipMode flip;
        Vector4 rect;
    };
    // A texel of a 65 wide texture covers 130 / 65 = 2 units, so the right edge drops to 128, or
    // the left edge rises to 2 when flipped horizontally. A height of 25 gives 100 / 25 = 4 units
    // in the same way. Even sizes lose nothing, and sliced and tiled images keep the full
    // rectangle whatever their texture size.
    const Case cases[] = {
        {65, 64, DrawType::Simple, FlipMode::None, {0, 0, 128, 100}},
        {65, 64, DrawType::Simple, FlipMode::Horizontal, {2, 0, 130, 100}},
        {65, 50, DrawType::Filled, FlipMode::Both, {2, 0, 130, 100}},
        {65, 25, DrawType::Filled, FlipMode::Vertical, {0, 4, 128, 100}},
        {65, 25, DrawType::Sliced, FlipMode::None, {0, 0, 130, 100}},
        {65, 25, DrawType::Tiled, FlipMode::None, {0, 0, 130, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.textureWidth << " x " << c.textureHeight << ", type "
                                        << static_cast<int>(c.type) << ", flip " << static_cast<int>(c.flip));
        Ref<UITexture> widget = TextureWidget(130, 100, c.textureWidth, c.textureHeight);
        widget->drawType = c.type;
        widget->flip = c.flip;
        ExpectRect(widget->GetDrawRect(), c.rect);
    }
}

TEST_F(ImageWidgetTest, FixedAspectLetterboxesAndIgnoresTheBorderOnlyInTheRectangle)
{
    struct Case
    {
        int32_t textureWidth, textureHeight;
        Vector4 region;
    };
    // A 100 x 50 texture fills the width of the square widget and only 50 of its height, centred
    // from 25 to 75, hence 0.25 to 0.75. The upright texture gives the same on x.
    for (const Case& c : {Case{100, 50, {0, 0.25f, 1, 0.75f}}, Case{50, 100, {0.25f, 0, 0.75f, 1}}})
    {
        SCOPED_TRACE(testing::Message() << c.textureWidth << " x " << c.textureHeight);
        Ref<UITexture> widget = TextureWidget(100, 100, c.textureWidth, c.textureHeight);
        widget->border = Vector4{10, 10, 10, 10};
        widget->SetFixedAspect(true);
        // The region is worked out in the update, so it has to run before the region is read.
        widget->UpdateRect();
        ExpectRect(widget->GetDrawRegion(), c.region);
        // The border of 10 leaves no trace here: the rectangle is just the region times the
        // widget's size of 100.
        ExpectRect(widget->GetDrawRect(),
                   Vector4{c.region.x * 100, c.region.y * 100, c.region.z * 100, c.region.w * 100});
        Fill(*widget);
        // In the texture coordinates the border still counts, giving 10 / 100 = 0.1 for the wide
        // texture and 10 / 50 = 0.2 for the upright one.
        EXPECT_FLOAT_EQ(widget->innerUV.x, 10.0f / static_cast<float>(c.textureWidth));
        // Switching the fixed aspect off restores the full region at once, without another update.
        widget->SetFixedAspect(false);
        ExpectRect(widget->GetDrawRegion(), Vector4{0, 0, 1, 1});
    }
}

TEST_F(ImageWidgetTest, TheUVRectShowsItsPartOfTheTexture)
{
    Ref<UITexture> widget = TextureWidget(100, 100, 256, 128);
    // This picks the right half of the texture, from 0.5 to 0.5 + 0.5 = 1 on x, at full height.
    widget->SetUVRect(Rect{0.5f, 0, 0.5f, 1});
    const Streams s = Fill(*widget);
    EXPECT_FLOAT_EQ(widget->outerUV.x, 0.5f);
    EXPECT_FLOAT_EQ(widget->outerUV.width, 0.5f);
    EXPECT_FLOAT_EQ(widget->outerUV.height, 1.0f);
    // Vertex 0 lies on the left edge and vertex 2 on the right, so these two show the whole
    // horizontal span.
    ASSERT_EQ(s.Count(), 4);
    EXPECT_FLOAT_EQ(s.TexCoord(0).x, 0.5f);
    EXPECT_FLOAT_EQ(s.TexCoord(2).x, 1.0f);
}

// Follows both ways a change can take. The quick one writes the new texture or shader straight
// into the existing draw call; the slow one takes the widget out of its draw call and marks it
// changed for a rebuild. Only a widget that is alone in its draw call and has no material may take
// the quick way.
TEST_F(ImageWidgetTest, ANewTextureOrShaderOfALoneWidgetGoesIntoItsDrawCallWithoutARebuild)
{
    struct Case
    {
        const char* name;
        bool second;
        bool material;
        bool swapped;
    };
    EnableScriptComponents(); // draw calls are components of their own objects
    for (const Case& c : {Case{"alone", false, false, true}, Case{"with a material", false, true, false},
                          Case{"beside another widget", true, false, false}})
    {
        SCOPED_TRACE(c.name);
        Ref<OrvelEngine::Shader> shader = NamedShader(WidgetKit::kDefaultShaderName);
        Ref<WidgetKit::UIPanel> panel = AddKit<WidgetKit::UIPanel>(Object("Panel"), "UIPanel");
        Ref<OrvelEngine::Texture> first = Texture(64, 64);
        Ref<UITexture> widget = Widget<UITexture>("UITexture", 100, 100, panel->get_gameObject());
        widget->texture = first;
        widget->shader = shader;
        if (c.material)
            widget->material = calvex::New<OrvelEngine::Material>(shader);
        // The second widget has the same texture, shader and material, so both can share one draw
        // call. Writing a new texture into that call would change the neighbour's picture too.
        if (c.second)
        {
            Ref<UITexture> other = Widget<UITexture>("UITexture", 100, 100, panel->get_gameObject());
            other->texture = first;
            other->shader = shader;
            other->material = widget->material;
            other->depth = 1;
        }
        // The widget gets its draw call from the panel while frames run, so the call is read only
        // afterwards.
        RunFrame();
        RunFrame();
        Ref<WidgetKit::UIDrawCall> drawCall = widget->drawCall;
        ASSERT_TRUE(drawCall);
        // Cleared so that the check below sees only what the texture change itself sets.
        widget->changed = false;
        Ref<OrvelEngine::Texture> next = Texture(32, 32);
        widget->SetMainTexture(next);
        EXPECT_EQ(widget->GetMainTexture(), next);
        // The reference taken before the change still names the old draw call, which on the slow
        // way must go on showing the first texture.
        EXPECT_EQ(drawCall->GetMainTexture() == next, c.swapped);
        EXPECT_EQ(widget->drawCall == drawCall, c.swapped) << "a rebuilt widget leaves its draw call";
        EXPECT_EQ(widget->changed, !c.swapped);
        // A shader takes the same way; the slow one drops the material.
        Ref<OrvelEngine::Shader> premultiplied = NamedShader(WidgetKit::kPremultipliedShaderName);
        widget->SetShader(premultiplied);
        EXPECT_EQ(drawCall->GetShader() == premultiplied, c.swapped);
        // True for all three cases: two never had a material, and the third loses its own to the
        // new shader.
        EXPECT_FALSE(widget->material);
        // The panel is switched off so that it plays no part in the frames of the next case.
        panel->get_gameObject()->SetActive(false);
    }
    WidgetKit::UIDrawCall::Shutdown();
}

// The widget is twice the sprite's size, so a simple image runs from 5 * 2 = 10 to 400 - 45 * 2 =
// 310 on x and from 12 to 200 - 28 = 172 on y. A flip swaps the margins of its axis: flipped
// horizontally, x runs from 90 to 390. Sliced images take the margins unscaled, 5 to 355, and
// tiled ones take none.
TEST_F(ImageWidgetTest, AnEngineSpritesTrimmedMarginsBecomePaddingScaledForSimpleImages)
{
    struct Case
    {
        DrawType type;
        FlipMode flip;
        Vector4 rect;
    };
    // Margins: left 5, bottom 6, right 45, top 14; simple and filled images scale them by 2.
    const Case cases[] = {
        {DrawType::Simple, FlipMode::None, {10, 12, 310, 172}},
        {DrawType::Filled, FlipMode::Horizontal, {90, 12, 390, 172}},
        {DrawType::Simple, FlipMode::Vertical, {10, 28, 310, 188}},
        {DrawType::Sliced, FlipMode::None, {5, 6, 355, 186}},
        {DrawType::Tiled, FlipMode::None, {0, 0, 400, 200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << ", flip " << static_cast<int>(c.flip));
        Ref<UI2DSprite> widget = Widget<UI2DSprite>("UI2DSprite", 400, 200);
        widget->sprite = TrimmedSprite();
        widget->drawType = c.type;
        widget->flip = c.flip;
        ExpectRect(widget->GetDrawRect(), c.rect);
        Fill(*widget);
        // The coordinates come from where the pixels are packed, not from the margins, so they are
        // the same for every draw type and flip.
        EXPECT_FLOAT_EQ(widget->outerUV.x, 10.0f / 256);
        EXPECT_FLOAT_EQ(widget->outerUV.y, 20.0f / 128);
        EXPECT_FLOAT_EQ(widget->outerUV.width, 150.0f / 256);
    }
}

TEST_F(ImageWidgetTest, ASpriteHandedToNextSpriteShowsAfterTheNextUpdate)
{
    Ref<UI2DSprite> widget = Widget<UI2DSprite>("UI2DSprite", 100, 100);
    Ref<OrvelEngine::Sprite> sprite = TrimmedSprite();
    widget->nextSprite = sprite;
    // Until an update runs, the waiting sprite gives no texture, and a fill without a texture
    // writes no vertices.
    EXPECT_FALSE(widget->GetMainTexture());
    EXPECT_EQ(Fill(*widget).Count(), 0);
    // The update moves the waiting sprite into place and clears nextSprite, so the handover
    // happens once.
    widget->UpdateRect();
    EXPECT_EQ(widget->GetSprite(), sprite);
    EXPECT_FALSE(widget->nextSprite);
    EXPECT_EQ(Fill(*widget).Count(), 4);
}

TEST_F(ImageWidgetTest, PixelPerfectSizesFollowTheWholeImageRaisedToEven)
{
    struct Case
    {
        const char* name;
        DrawType type;
        Vector4 border;
        int32_t width, height;
    };
    // The 65 x 33 texture is raised to 66 x 34. Sliced images with a border and tiled images are
    // meant to stretch, so they keep their 100 x 80. Without a border a sliced image snaps like a
    // simple one, and a border alone does not stop a filled one.
    const Case cases[] = {
        {"simple", DrawType::Simple, {0, 0, 0, 0}, 66, 34},
        {"filled with border", DrawType::Filled, {2, 2, 2, 2}, 66, 34},
        {"sliced without border", DrawType::Sliced, {0, 0, 0, 0}, 66, 34},
        {"sliced with border", DrawType::Sliced, {2, 2, 2, 2}, 100, 80},
        {"tiled", DrawType::Tiled, {0, 0, 0, 0}, 100, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<UITexture> widget = TextureWidget(100, 80, 65, 33);
        widget->uvRect = Rect{0, 0, 0.5f, 0.5f}; // the whole texture counts, whatever is shown
        widget->drawType = c.type;
        widget->border = c.border;
        widget->SnapToPixels();
        EXPECT_EQ(widget->GetWidth(), c.width);
        EXPECT_EQ(widget->GetHeight(), c.height);
    }
    // An engine sprite's full rectangle, not scaled by its pixel size.
    Ref<UI2DSprite> sprite = Widget<UI2DSprite>("UI2DSprite", 10, 10);
    sprite->sprite = EngineSprite(256, 128, Vector2{201, 100}, Rect{0, 0, 201, 100}, Vector2{0, 0});
    sprite->pixelSize = 2;
    sprite->SnapToPixels();
    // The odd 201 goes up to 202 and the even 100 stays. Had the pixel size of 2 counted, the
    // width would be about twice that.
    EXPECT_EQ(sprite->GetWidth(), 202);
    EXPECT_EQ(sprite->GetHeight(), 100);
}

// The two widget types answer differently: a sprite widget goes by its own shader field, while a
// texture widget ignores that field and looks only at its material's shader.
TEST_F(ImageWidgetTest, OnlyAMaterialsShaderMakesATexturePremultiplied)
{
    Ref<OrvelEngine::Shader> premultiplied = NamedShader(WidgetKit::kPremultipliedShaderName);
    Ref<UI2DSprite> sprite = Widget<UI2DSprite>("UI2DSprite", 100, 100);
    sprite->shader = premultiplied;
    EXPECT_TRUE(sprite->IsPremultipliedAlpha());
    Ref<UITexture> bare = TextureWidget(100, 100, 64, 64);
    bare->shader = premultiplied;
    EXPECT_FALSE(bare->IsPremultipliedAlpha());
    Ref<UITexture> withMaterial = TextureWidget(100, 100, 64, 64);
    withMaterial->SetMaterial(calvex::New<OrvelEngine::Material>(premultiplied));
    EXPECT_TRUE(withMaterial->IsPremultipliedAlpha());
}
// The panel batches by the widget's answer: a texture widget that reads its own fields must agree
// with its material, texture and shader getters, whichever of them it has.
TEST_F(ImageWidgetTest, ATextureWidgetsBatchKeyIsItsMaterialTextureAndShader)
{
    const Ref<OrvelEngine::Shader> shader = NamedShader("Batch");
    const Ref<OrvelEngine::Shader> otherShader = NamedShader("Other");
    const Ref<OrvelEngine::Texture> otherTexture = Texture(8, 8);
    // It has the same shader as the cases' materials, so only its identity can tell it apart.
    const Ref<OrvelEngine::Material> otherMaterial = calvex::New<OrvelEngine::Material>(shader);
    struct Case
    {
        const char* what;
        bool texture, shader, material;
    } const cases[] = {
        {"texture and shader", true, true, false}, {"texture alone", true, false, false},
        {"shader alone", false, true, false},      {"material and texture", true, false, true},
        {"material alone", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<UITexture> widget = Widget<UITexture>("UITexture", 10, 10);
        if (c.texture)
            widget->texture = Texture(4, 4);
        if (c.shader)
            widget->shader = shader;
        if (c.material)
            widget->material = calvex::New<OrvelEngine::Material>(shader);
        WidgetKit::UIWidget::BatchKey key;
        widget->ReadBatchKey(key);
        // The key is compared with the getters and not with the fields set above, and by pointer,
        // so an equal but separate object would not pass.
        EXPECT_EQ(key.material.Get(), widget->GetMaterial().Get());
        EXPECT_EQ(key.texture.Get(), widget->GetMainTexture().Get());
        EXPECT_EQ(key.shader.Get(), widget->GetShader().Get());
        EXPECT_TRUE(widget->HasBatchKey(key));
        // Each mismatch starts again from the true key and changes one part, which shows that
        // every part alone is enough to break the match.
        WidgetKit::UIWidget::BatchKey other = key;
        other.material = otherMaterial;
        EXPECT_FALSE(widget->HasBatchKey(other)) << "another material";
        other = key;
        other.texture = otherTexture;
        EXPECT_FALSE(widget->HasBatchKey(other)) << "another texture";
        other = key;
        other.shader = otherShader;
        EXPECT_FALSE(widget->HasBatchKey(other)) << "another shader";
    }
}
} // namespace
