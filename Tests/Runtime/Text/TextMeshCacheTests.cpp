/*
 * Exercises the cache of laid-out text meshes: which requests share an entry, when entries are
 * dropped, and how an entry maps between character indices and points. The tests go through Label,
 * which fixes the settings they do not vary, and compare the returned entry pointers or the cache
 * size. The cache is global and ages by the frame count of the time manager that the fixture
 * installs, so set-up must install it and tear-down must empty the cache for the counts to start
 * from zero.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Text/TextLayoutTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GetTextMesh;
using TextRenderingPrivate::TextMeshCacheEntry;

namespace
{
class TextMeshCacheTest : public TextLayoutTest
{
protected:
    void RegisterMoreClasses() override
    {
        TextLayoutTest::RegisterMoreClasses();
        RegisterInputSubsystem();
        RegisterMeshSubsystem();
    }
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Ageing compares frame counts, so the manager has to sit in its slot before a test asks
        // for a label.
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Font = StaticFont();
    }
    void TearDown() override
    {
        // The cache outlives the fixture object. Emptying it first keeps entries of this test's
        // font out of the next test's counts.
        ClearTextMeshCache();
        // The slot is cleared before the object is destroyed, so the table does not hold a
        // dangling pointer.
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        TextLayoutTest::TearDown();
    }
    // Requests that differ only in these parameters isolate what the cache matches on. A null font
    // means the fixture's static one. The cache owns the returned entry, so the pointer is good
    // only until the entry ages out or the cache is emptied.
    TextMeshCacheEntry* Label(const std::u16string& text, int32_t anchor = 0, int32_t alignment = 0,
                              int32_t size = 0, Font* font = nullptr)
    {
        return GetTextMesh(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                           font != nullptr ? font : m_Font, anchor, alignment, false, true,
                           ColorRGBA32(255, 255, 255, 255), size, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    }
    // Steps through the frames one by one at 0.02 seconds each. A frame already reached leaves the
    // clock alone, so time cannot go back.
    void AdvanceTo(int32_t frame)
    {
        while (m_Time->GetFrameCount() < frame)
            m_Time->BeginFrame(double(m_Time->GetFrameCount() + 1) * 0.02);
    }

    TimeManager* m_Time = nullptr;
    Font* m_Font = nullptr;
};

TEST_F(TextMeshCacheTest, TheSameLabelIsOneEntryWithItsMesh)
{
    TextMeshCacheEntry* first = Label(u"Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Label(u"Hello"), first);
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 1u);
    // Same length and only the last letter differs, so the whole text has to take part in the
    // match.
    EXPECT_NE(Label(u"Hellp"), first);
    EXPECT_NE(Label(u"Hello", 1, 1), first);
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 3u);
    ASSERT_NE(first->mesh, nullptr);
    // Five letters and the end of the text own four vertices each: 6 * 4 = 24. The end also has a
    // position, hence six positions below, but no width, so the bounds stay at 5 * 10.
    EXPECT_EQ(first->mesh->GetVertexCount(), 24u);
    EXPECT_EQ(first->mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(first->mesh->GetHideFlags(), 61u);
    EXPECT_EQ(first->characterPositions.size(), 6u);
    EXPECT_FLOAT_EQ(first->bounds.width, 50.0f);
}

TEST_F(TextMeshCacheTest, EntriesAgeOutAfterFiveUnusedFrames)
{
    AdvanceTo(100);
    Label(u"aged");
    // The label was last used in frame 100. At frame 105 it is five frames old and stays; at 106
    // it is six frames old and goes. Nothing in the loop may request the label, since that would
    // renew it.
    for (int32_t frame = 101; frame <= 105; ++frame)
    {
        AdvanceTo(frame);
        AgeTextMeshCache();
        EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 1u) << frame;
    }
    AdvanceTo(106);
    AgeTextMeshCache();
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, AnchorNineMatchesAnyEntryAndStoresZero)
{
    TextMeshCacheEntry* centred = Label(u"x", 4, 1);
    // Anchor 9 also ignores the alignment: a request for 2 finds the entry made with 1.
    EXPECT_EQ(Label(u"x", 9, 2), centred);
    // No entry for "y" exists, so one is made. Anchor 9 is stored as 0, and alignment 3 then
    // resolves to column 0 of that anchor.
    TextMeshCacheEntry* made = Label(u"y", 9, 3);
    EXPECT_EQ(made->anchor, 0);
    EXPECT_EQ(made->alignment, 0) << "alignment 3 takes the anchor's column";
}

TEST_F(TextMeshCacheTest, StaticFontOverridesWarnOncePerEntryAndMatchSizeZero)
{
    TextMeshCacheEntry* sized = Label(u"s", 0, 0, 20);
    // A static font cannot honour size 20, so its entry also answers a request without an
    // override. Both later calls find that entry, which is why two requests for size 20 log a
    // single warning.
    EXPECT_EQ(Label(u"s", 0, 0, 0), sized);
    EXPECT_EQ(Label(u"s", 0, 0, 20), sized);
    const std::vector<std::string> logs = ErrorTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "Font size and style overrides are only supported for dynamic fonts."),
              1);
}

TEST_F(TextMeshCacheTest, ARebuiltFontTextureEmptiesTheCache)
{
    // Meshes carry texture coordinates, which may point at the wrong texels once the font texture
    // is rebuilt.
    Label(u"a");
    TextRenderingPrivate::RefreshTextMeshesAfterFontChange();
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, CursorPositionsAndIndices)
{
    // "AB\nCD": A at 0, B at 10, the newline at 20; C at 0 and D at 10 on the line at y 12.
    TextMeshCacheEntry* entry = Label(u"AB\nCD");
    // The corner (100, 50) is added to the label's own coordinates: index 3, the C, is at (0, 12)
    // in the label and so at (100, 62) here.
    const Rectf rect{100.0f, 50.0f, 300.0f, 200.0f};
    const struct
    {
        // Indices outside the text are clamped: -3 gives the start and 99 gives index 5, the pen
        // after D.
        int32_t index;
        Vector2f position;
    } positions[] = {{-3, {100, 50}}, {0, {100, 50}}, {1, {110, 50}},
                     {3, {100, 62}},  {5, {120, 62}}, {99, {120, 62}}};
    for (const auto& c : positions)
    {
        const Vector2f p = TextRenderingPrivate::GetTextMeshCursorPosition(*entry, rect, c.index);
        EXPECT_FLOAT_EQ(p.x, c.position.x) << c.index;
        EXPECT_FLOAT_EQ(p.y, c.position.y) << c.index;
    }
    const struct
    {
        // The nearer side of a letter wins: x 104 is 4 into the A and gives 0, x 106 is past its
        // middle and gives 1. Far right on the first line gives 2, the newline, since 3 would
        // already be on the next line. At y 66 the point is 16 down, on the second line, where x
        // 117 is past the middle of D and gives the end, 5.
        Vector2f point;
        int32_t index;
    } points[] = {{{50, 55}, 0}, {{104, 55}, 0}, {{106, 55}, 1}, {{900, 55}, 2},
                  {{50, 66}, 3}, {{117, 66}, 5}, {{900, 66}, 5}};
    for (const auto& c : points)
        EXPECT_EQ(TextRenderingPrivate::GetTextMeshCursorIndex(*entry, rect, c.point), c.index)
            << c.point.x << "," << c.point.y;
}

// Drawn at its placement, every glyph quad of a pixel-correct label covers whole pixels and maps them one to
// one onto whole texels of the font texture, whatever the anchor and rectangle (odd widths and heights, a
// fractional corner): filtered sampling at pixel centres then reads texel centres, not blends of neighbours.
TEST_F(TextMeshCacheTest, GlyphQuadsCoverWholePixelsOneToOneOnTexelsAtEveryAnchor)
{
    Font* font = NewDynamicFont(16);
    const Rectf rects[] = {
        {99.0f, 20.0f, 43.0f, 19.0f}, {20.0f, 20.0f, 200.0f, 60.0f}, {7.5f, 3.25f, 51.0f, 33.0f}};
    const std::u16string text = u"Orvel gO";
    for (int32_t anchor = 0; anchor < 9; ++anchor)
        for (const Rectf& rect : rects)
        {
            // The rectangle is not part of the request, so the three rectangles reuse one mesh per
            // anchor and only the placement differs.
            TextMeshCacheEntry* entry = Label(text, anchor, 3, 16, font);
            ASSERT_TRUE(entry != nullptr && entry->mesh != nullptr);
            const uint32_t count = entry->mesh->GetVertexCount();
            // Seven of the eight characters are letters, so at least seven quads must be there.
            ASSERT_GE(count, uint32_t(4 * 7));
            std::vector<Vector3f> positions(count);
            std::vector<Vector2f> uvs(count);
            ASSERT_TRUE(entry->mesh->GetVertices(positions.data()));
            ASSERT_TRUE(entry->mesh->GetUVs(0, 2, &uvs.data()->x));
            // Mesh positions are relative to the label. Only with this origin added do they become
            // the pixels that are checked.
            const Vector2f origin = TextRenderingPrivate::GetTextMeshPlacement(*entry, rect);
            const float texW = float(font->m_TextureWidth), texH = float(font->m_TextureHeight);
            // No tolerance is allowed: a corner off by a small fraction already blends
            // neighbouring texels.
            auto whole = [](float v) { return v == std::round(v); };
            for (uint32_t q = 0; q + 3 < count; q += 4)
            {
                const Vector3f& a = positions[q];
                // Vertices 0 and 2 are opposite corners, since a quad's two triangles share that
                // edge, so these two describe the whole rectangle.
                const Vector3f& c = positions[q + 2];
                const Vector2f& ua = uvs[q];
                const Vector2f& uc = uvs[q + 2];
                const std::string where = "anchor " + std::to_string(anchor) + " rect x " +
                                          std::to_string(rect.x) + " quad " + std::to_string(q / 4);
                EXPECT_TRUE(whole(a.x + origin.x) && whole(a.y + origin.y) && whole(c.x + origin.x) &&
                            whole(c.y + origin.y))
                    << where << ": " << a.x + origin.x << "," << a.y + origin.y;
                EXPECT_TRUE(whole(ua.x * texW) && whole(ua.y * texH) && whole(uc.x * texW) &&
                            whole(uc.y * texH))
                    << where << ": " << ua.x * texW << "," << ua.y * texH;
                // Whole corners alone would let a stretched glyph pass. Equal areas rule that out:
                // 8 by 10 pixels must take 80 texels. Absolute values are used because the axes of
                // the mesh and the texture may run in opposite directions.
                EXPECT_EQ(std::fabs(c.x - a.x) * std::fabs(c.y - a.y),
                          std::fabs(uc.x - ua.x) * texW * std::fabs(uc.y - ua.y) * texH)
                    << where << ": a quad's pixels are as many as its texels";
            }
        }
}
} // namespace
