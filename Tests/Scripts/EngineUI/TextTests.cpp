#include "Tests/Scripts/EngineUI/TextFixture.h"

#include "Runtime/Text/Font.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineUI/Core/FontData.h"
#include "Scripts/EngineUI/Core/FontUpdateTracker.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::TextAnchor;
using OrvelEngine::UIVertex;
using OrvelEngine::Vector2;
using OrvelEngine::UI::FontData;
using OrvelEngine::UI::FontUpdateTracker;
using OrvelEngine::UI::Text;
using OrvelEngine::UI::VertexHelper;

int g_LayoutMarks = 0;
void CountLayoutMark()
{
    ++g_LayoutMarks;
}

class TextTests : public TextFixture
{
};

TEST_F(TextTests, FontDataStartsEmptyDefaultsAsANewTextAndClampsOnLoad)
{
    Ref<FontData> plain = calvex::New<FontData>();
    EXPECT_EQ(plain->get_fontSize(), 0);
    EXPECT_FALSE(plain->get_richText());
    EXPECT_EQ(plain->get_lineSpacing(), 0.0f);
    Ref<FontData> defaults = FontData::get_defaultFontData();
    EXPECT_EQ(defaults->get_fontSize(), 14);
    EXPECT_EQ(defaults->get_minSize(), 10);
    EXPECT_EQ(defaults->get_maxSize(), 40);
    EXPECT_TRUE(defaults->get_richText());
    EXPECT_EQ(defaults->get_lineSpacing(), 1.0f);
    EXPECT_NE(FontData::get_defaultFontData().Get(), defaults.Get()) << "a new record every time";

    struct Case
    {
        int32_t size, min, max, wantSize, wantMin, wantMax;
    };
    for (const Case& c :
         {Case{500, 600, 5, 300, 300, 300}, Case{-3, 10, 40, 0, 0, 40}, Case{-3, 10, 400, 0, 0, 300},
          Case{14, 20, 5, 14, 14, 14}, Case{14, 10, 40, 14, 10, 40}})
    {
        Ref<FontData> data = calvex::New<FontData>();
        data->set_fontSize(c.size);
        data->set_minSize(c.min);
        data->set_maxSize(c.max);
        EXPECT_EQ(data->get_fontSize(), c.size) << "setters store unchanged";
        data->OnAfterDeserialize();
        EXPECT_EQ(data->get_fontSize(), c.wantSize) << c.size;
        EXPECT_EQ(data->get_minSize(), c.wantMin) << c.size << " " << c.min;
        EXPECT_EQ(data->get_maxSize(), c.wantMax) << c.size << " " << c.max;
    }
}

TEST_F(TextTests, TrackingFollowsEnableFontChangesAndTheLastTextOfTheLastFont)
{
    ASSERT_FALSE(FontUpdateTracker::IsSubscribed());
    Ref<Text> a = MakeText("A");
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 1u);
    FontUpdateTracker::TrackText(a);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 1u) << "tracked twice, listed once";
    Ref<Text> b = MakeText("B");
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 2u);

    Ref<OrvelEngine::Font> other = MakeFont(20);
    b->set_font(other);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 1u);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(other), 1u);
    SetActive(a->get_gameObject(), false);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 0u);
    EXPECT_TRUE(FontUpdateTracker::IsSubscribed()) << "the other font is still tracked";
    SetActive(b->get_gameObject(), false);
    EXPECT_FALSE(FontUpdateTracker::IsSubscribed());
    FontUpdateTracker::UntrackText(b);
    EXPECT_FALSE(FontUpdateTracker::IsSubscribed());

    b->set_font(nullptr);
    SetActive(b->get_gameObject(), true);
    EXPECT_FALSE(FontUpdateTracker::IsSubscribed()) << "a text without a font is not tracked";
}

TEST_F(TextTests, ARebuildReachesEveryTextEvenWhenADestroyedOneUntracksItselfOnTheWay)
{
    // A text tracked but never enabled is destroyed without a disable: it stays listed until the notice.
    Ref<OrvelEngine::GameObject> hidden = ElementObject("Hidden", m_Canvas);
    SetActive(hidden, false);
    Ref<Text> doomed = AddUI<Text>(hidden, "Text");
    doomed->m_FontData->m_Font = m_Font;
    FontUpdateTracker::TrackText(doomed);
    Ref<Text> live = MakeText("Live");
    ASSERT_EQ(FontUpdateTracker::TrackedCount(m_Font), 2u);
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(doomed.Get()));

    RunCanvasPass();
    ASSERT_TRUE(live->get_drawGenerator()->m_HasGenerated);
    OrvelEngine::Font::InvokeTextureRebuilt_Internal(m_Font);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 1u) << "the destroyed text untracked itself";
    EXPECT_FALSE(live->get_drawGenerator()->m_HasGenerated) << "the next text was told too";
    EXPECT_TRUE(live->m_VertsDirty);

    OrvelEngine::Font::InvokeTextureRebuilt_Internal(MakeFont(12));
    EXPECT_EQ(FontUpdateTracker::TrackedCount(m_Font), 1u) << "an untracked font's rebuild does nothing";

    RunCanvasPass();
    live->m_FillingMesh = true;
    live->OnFontTextureRebuilt();
    EXPECT_TRUE(live->get_drawGenerator()->m_HasGenerated) << "its own fill may grow the texture";
    live->m_FillingMesh = false;
}

TEST_F(TextTests, PixelsPerUnitAndTheGeneratorSettingsOfStaticFonts)
{
    Ref<Text> text = MakeText("Hi");
    EXPECT_EQ(text->get_pixelsPerUnit(), 1.0f);
    text->set_font(MakeFont(32));
    text->set_fontSize(16);
    EXPECT_EQ(text->get_pixelsPerUnit(), 2.0f);
    const OrvelEngine::TextGeneratorSettings s = text->MakeGeneratorSettings(Vector2{5.0f, 6.0f});
    EXPECT_EQ(s.fontSize, 0);
    EXPECT_EQ(s.resizeTextMinSize, 0);
    EXPECT_EQ(s.resizeTextMaxSize, 0);
    EXPECT_EQ(s.scaleFactor, 2.0f);
    EXPECT_EQ(s.generationExtents.x, 5.0f);
    EXPECT_TRUE(s.richText);
    text->set_fontSize(0);
    EXPECT_EQ(text->get_pixelsPerUnit(), 1.0f) << "no division by a zero size";

    Ref<OrvelEngine::GameObject> loose = UIObject("Loose");
    AddEngine<OrvelEngine::CanvasRenderer>(loose, "CanvasRenderer");
    Ref<Text> outside = AddUI<Text>(loose, "Text");
    outside->set_font(MakeFont(32));
    outside->set_fontSize(16);
    EXPECT_EQ(outside->get_pixelsPerUnit(), 1.0f) << "no canvas";
}

TEST_F(TextTests, AlignmentPivots)
{
    const Vector2 want[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                            {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0},    {0, 0}};
    for (int32_t code = 0; code < 10; ++code)
    {
        const Vector2 p = Text::AnchorPivot(static_cast<TextAnchor>(code));
        EXPECT_EQ(p.x, want[code].x) << code;
        EXPECT_EQ(p.y, want[code].y) << code;
    }
}

TEST_F(TextTests, TheMeshHasAQuadPerCharacterAtTheAlignedCornerAndNoneWithoutAFont)
{
    Ref<Text> text = MakeText("ABCDEFGHIJ");
    text->get_rectTransform()->set_pivot(Vector2{0.0f, 0.0f});
    const std::vector<UIVertex> mesh = Mesh(text);
    EXPECT_EQ(text->get_drawGenerator()->get_vertexCount(), 44);
    ASSERT_EQ(mesh.size(), 40u) << "the generator's last four vertices are dropped";
    // Laid out in the rect's space by the generator; the element only drops the tail and scales.
    const Ref<calvex::List<UIVertex>> laidOut = text->get_drawGenerator()->get_verts();
    for (int32_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(mesh[size_t(i)].position.x, laidOut->At(i).position.x) << i;
        EXPECT_EQ(mesh[size_t(i)].position.y, laidOut->At(i).position.y) << i;
    }
    EXPECT_FLOAT_EQ(mesh[4].position.x - mesh[0].position.x, 10.0f);

    text->set_font(MakeFont(20)); // static, twice the text's size: half the generator's units
    const std::vector<UIVertex> half = Mesh(text);
    ASSERT_EQ(half.size(), 40u);
    const Ref<calvex::List<UIVertex>> big = text->get_drawGenerator()->get_verts();
    EXPECT_FLOAT_EQ(half[5].position.x, big->At(5).position.x * 0.5f);
    EXPECT_FLOAT_EQ(half[5].position.y, big->At(5).position.y * 0.5f);

    Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    helper->AddVertex(OrvelEngine::Vector3{1, 2, 3}, OrvelEngine::Color32{}, Vector2{});
    text->set_font(nullptr);
    text->OnPopulateMesh(helper);
    EXPECT_EQ(helper->vertexCount(), 1) << "no font leaves the helper alone";
    helper->Dispose();

    text->set_font(m_Font);
    text->set_text(nullptr);
    EXPECT_TRUE(Mesh(text).empty());
}

TEST_F(TextTests, SettersMarkOnlyOnAChangeAndTheEmptyTextMarksOnlyVertices)
{
    Ref<Text> text = MakeText("");
    text->RegisterDirtyLayoutCallback(Text::DirtyCallback::Bind<&CountLayoutMark>());
    RunCanvasPass();
    g_LayoutMarks = 0;
    text->set_text(nullptr);
    EXPECT_FALSE(text->m_VertsDirty) << "null onto empty";
    EXPECT_EQ(g_LayoutMarks, 0);
    text->set_text(calvex::NewString("abc"));
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_EQ(g_LayoutMarks, 1);
    RunCanvasPass();
    text->set_text(calvex::NewString("abc"));
    EXPECT_FALSE(text->m_VertsDirty) << "an equal text";
    text->set_text(nullptr);
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_EQ(g_LayoutMarks, 1) << "emptying marks only the vertices";
    EXPECT_EQ(text->get_text()->Length(), 0);

    RunCanvasPass();
    text->set_vertexPlacementFlag(true);
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_EQ(g_LayoutMarks, 1) << "the placement switch changes no size";
    text->set_lineSpacing(1.0f);
    EXPECT_EQ(g_LayoutMarks, 1) << "equal line spacing";
    text->set_lineSpacing(1.5f);
    text->set_alignment(TextAnchor::LowerRight);
    text->set_alignment(TextAnchor::LowerRight);
    EXPECT_EQ(g_LayoutMarks, 3);
    EXPECT_TRUE(text->m_FontData->m_AlignmentSwitch) << "each property writes its record field";
    EXPECT_EQ(text->m_FontData->m_Alignment, TextAnchor::LowerRight);
}

TEST_F(TextTests, PreferredSizesComeFromTheLayoutGeneratorWithoutDisturbingTheDrawingOne)
{
    Ref<Text> text = MakeText("ABCD");
    RunCanvasPass();
    Ref<OrvelEngine::TextGenerator> reference = calvex::New<OrvelEngine::TextGenerator>();
    const float want = reference->GetPreferredWidth(text->get_text(), text->MakeGeneratorSettings(Vector2{}));
    EXPECT_NEAR(text->get_preferredWidth(), want, 0.01f);
    EXPECT_GT(want, 30.0f);
    EXPECT_NEAR(text->get_preferredHeight(), 12.0f, 1.0f);
    EXPECT_TRUE(text->get_drawGenerator()->m_HasGenerated) << "the drawing layout is kept";
    reference->Dispose();
}
} // namespace
