#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRegistration.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Text/TextLayoutTestSupport.h"

#include <algorithm>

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
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Font = StaticFont();
    }
    void TearDown() override
    {
        ClearTextMeshCache();
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        TextLayoutTest::TearDown();
    }
    TextMeshCacheEntry* Label(const std::u16string& text, int32_t anchor = 0, int32_t alignment = 0,
                              int32_t size = 0, Font* font = nullptr)
    {
        return GetTextMesh(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                           font != nullptr ? font : m_Font, anchor, alignment, false, true,
                           ColorRGBA32(255, 255, 255, 255), size, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    }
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
    EXPECT_NE(Label(u"Hellp"), first);
    EXPECT_NE(Label(u"Hello", 1, 1), first);
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 3u);
    ASSERT_NE(first->mesh, nullptr);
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
    EXPECT_EQ(Label(u"x", 9, 2), centred);
    TextMeshCacheEntry* made = Label(u"y", 9, 3);
    EXPECT_EQ(made->anchor, 0);
    EXPECT_EQ(made->alignment, 0) << "alignment 3 takes the anchor's column";
}

TEST_F(TextMeshCacheTest, StaticFontOverridesWarnOncePerEntryAndMatchSizeZero)
{
    TextMeshCacheEntry* sized = Label(u"s", 0, 0, 20);
    EXPECT_EQ(Label(u"s", 0, 0, 0), sized);
    EXPECT_EQ(Label(u"s", 0, 0, 20), sized);
    const std::vector<std::string> logs = ErrorTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "Font size and style overrides are only supported for dynamic fonts."),
              1);
}

TEST_F(TextMeshCacheTest, ARebuiltFontTextureEmptiesTheCache)
{
    Label(u"a");
    TextRenderingPrivate::RefreshTextMeshesAfterFontChange();
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, CursorPositionsAndIndices)
{
    // "AB\nCD": A at 0, B at 10, the newline at 20; C at 0 and D at 10 on the line at y 12.
    TextMeshCacheEntry* entry = Label(u"AB\nCD");
    const Rectf rect{100.0f, 50.0f, 300.0f, 200.0f};
    const struct
    {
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
        Vector2f point;
        int32_t index;
    } points[] = {{{50, 55}, 0}, {{104, 55}, 0}, {{106, 55}, 1}, {{900, 55}, 2},
                  {{50, 66}, 3}, {{117, 66}, 5}, {{900, 66}, 5}};
    for (const auto& c : points)
        EXPECT_EQ(TextRenderingPrivate::GetTextMeshCursorIndex(*entry, rect, c.point), c.index)
            << c.point.x << "," << c.point.y;
}
} // namespace
