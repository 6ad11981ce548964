#include "Tests/Scripts/WidgetKit/StaticEngineFont.h"
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Runtime/Text/Font.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <array>
#include <memory>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using WidgetKit::WidgetText;

std::array<float, 3> At(Vector3 v)
{
    return {v.x, v.y, v.z};
}
std::array<float, 2> At(Vector2 v)
{
    return {v.x, v.y};
}

// Text on an engine font whose letters advance 9 at 16 pixels, their quads from 12 above the base line
// to 3 below it: the base line lies 12 below the line's top.
class WidgetTextEngineFont : public WidgetKitFixture
{
protected:
    void SetUp() override
    {
        WidgetKitFixture::SetUp();
        font = std::make_unique<StaticEngineFont>("DejaVu Sans");
        WidgetText::engineFont = font->Get();
        WidgetText::textSize = 16;
        WidgetText::Update();
    }
    void TearDown() override
    {
        WidgetText::engineFont = nullptr;
        WidgetText::textSize = 16;
        WidgetText::densityFactor = 1.0f;
        WidgetText::Update();
        font.reset();
        WidgetKitFixture::TearDown();
    }

    std::unique_ptr<StaticEngineFont> font;
};

TEST_F(WidgetTextEngineFont, GlyphsMeasureTheirTruncatedAdvanceScaledByDensity)
{
    EXPECT_FLOAT_EQ(WidgetText::baselineOffset, 12.0f) << "round(12 + (-3 + 16 - 12) / 2), halves to even";
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'A', 0), 9.0f);
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(0x00E9, 0), 0.0f) << "not in the font";
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"A B")), At(Vector2{22, 16}));

    // Rendered at 32 / 2 = 16 pixels, drawn twice as large.
    WidgetText::textSize = 32;
    WidgetText::densityFactor = 2.0f;
    WidgetText::Update();
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'A', 0), 18.0f);
    const WidgetText::PrintedGlyph* g = WidgetText::FillGlyph(u'A', 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(At(g->vertMin), At(Vector2{2, 0}));
    EXPECT_EQ(At(g->vertMax), At(Vector2{16, -30}));
}

// An operation reuses the font's answer for a character it meets again; the next one asks afresh.
TEST_F(WidgetTextEngineFont, GlyphsChangedBetweenOperationsAreMeasuredAnew)
{
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"AA")), At(Vector2{18, 16}));
    font->Native().m_Tracking = 2.0f;
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"AA")), At(Vector2{36, 16}));
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'A', 0), 18.0f) << "outside an operation";
}

// A label's layout and print share one reuse: inside it a static font's answers are kept, but
// another font, or another scale for the placed glyph, is never answered from them.
TEST_F(WidgetTextEngineFont, OperationsInsideOneReuseKeepAnswersOnlyForTheSameFontAndScale)
{
    StaticEngineFont tracked("DejaVu Serif");
    tracked.Native().m_Tracking = 2.0f;
    const WidgetText::GlyphReuse reuse;
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"AA")), At(Vector2{18, 16}));
    font->Native().m_Tracking = 3.0f;
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"AA")), At(Vector2{18, 16})) << "kept for the same font";

    WidgetText::engineFont = tracked.Get();
    WidgetText::Update();
    EXPECT_EQ(At(WidgetText::CalculatePrintedSize(u"AA")), At(Vector2{36, 16})) << "another font";

    WidgetText::engineFont = font->Get();
    WidgetText::Update();
    const WidgetText::PrintedGlyph* g = WidgetText::FillGlyph(u'A', 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(At(g->vertMax), At(Vector2{8, -15}));
    EXPECT_FLOAT_EQ(g->advance, 27.0f) << "the font asked again after the other one";
    // Rendered at the same 16 pixels, placed twice as large.
    WidgetText::textSize = 32;
    WidgetText::densityFactor = 2.0f;
    WidgetText::Update();
    g = WidgetText::FillGlyph(u'A', 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(At(g->vertMax), At(Vector2{16, -30}));
    EXPECT_FLOAT_EQ(g->advance, 54.0f);
}

TEST_F(WidgetTextEngineFont, PrintingTakesTheFontsTextureCornersAsTheyAre)
{
    Ref<BufferList<Vector3>> vertices = NewBufferList<Vector3>();
    Ref<BufferList<Vector2>> uvs = NewBufferList<Vector2>();
    Ref<BufferList<Color32>> colors = NewBufferList<Color32>();
    WidgetText::Print(u"A B", *vertices, uvs.Get(), colors.Get());
    ASSERT_EQ(vertices->count, 8) << "the space draws nothing";
    EXPECT_EQ(At(vertices->Get(0)), At(Vector3{1, 0, 0}));
    EXPECT_EQ(At(vertices->Get(2)), At(Vector3{8, -15, 0}));
    EXPECT_EQ(At(vertices->Get(4)), At(Vector3{14, 0, 0})) << "after 9 and the space's 4";
    for (const auto& [k, uv] : {std::pair{0, Vector2{0.25f, 0.75f}}, std::pair{1, Vector2{0.25f, 0.5f}},
                                std::pair{2, Vector2{0.375f, 0.5f}}, std::pair{3, Vector2{0.375f, 0.75f}}})
        EXPECT_EQ(At(uvs->Get(k)), At(uv)) << k;
    EXPECT_EQ(colors->count, 8);
}
} // namespace
