/*
 * Drives the script text generator and font wrappers over native objects and checks both sides.
 * The fixture builds one static font by hand, so expected widths, heights and vertex counts can be
 * worked out on paper. Many tests lay text out with Populate, then read it back through getters or
 * list copies, or alter the native record through Results() to tell a cached answer from a fresh
 * layout. The rest cover glyph records, accessor truncation and the texture rebuild notice, which
 * travels from the native font to handlers registered on the class.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

#include <cstring>

namespace
{
using calvex::List;
using calvex::Ref;
using calvex::String;
using OrvelEngine::TextGenerator;
using OrvelEngine::TextGeneratorSettings;
using OrvelEngine::UIVertex;

// Scripts' text generators over a static font of fixed metrics (size 10, line height 12, every
// letter advancing 10).
class TextGeneratorScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Native = static_cast<TextRenderingPrivate::Font*>(
            Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Native->Reset();
        m_Native->m_FontSize = 10;
        m_Native->m_LineSpacing = 12.0f;
        m_Native->m_Ascent = 8.0f;
        // The range also takes in the six ASCII signs between 'Z' and 'a'. A character outside it,
        // such as '#', has no glyph, and the font test relies on that.
        for (uint32_t c = 'A'; c <= 'z'; ++c)
            m_Native->AddCharacterInfo(Rectf{0, 0, 0.5f, 0.5f}, Rectf{1, 8, 8, -10}, c, false, 0, 0, 10.0f);
        m_Native->AddCharacterInfo(Rectf{}, Rectf{}, ' ', false, 0, 0, 5.0f);
        m_Font =
            Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(m_Native)));
        m_Generator = calvex::New<TextGenerator>();
    }
    // Undoes SetUp in reverse: the generator and the script references go before the native font
    // behind them is destroyed, and the base fixture goes last.
    void TearDown() override
    {
        m_Generator->Dispose();
        m_Generator = nullptr;
        m_Font = nullptr;
        DestroyObjectInstance(m_Native);
        ScriptFixture::TearDown();
    }
    // Returns a new value on each call, so a test can change one field without touching the
    // others' settings. The extents are wide enough that the short strings here wrap only when a
    // test narrows them.
    TextGeneratorSettings Settings() const
    {
        TextGeneratorSettings s;
        s.font = m_Font;
        s.generationExtents = OrvelEngine::Vector2{300.0f, 200.0f};
        s.pivot = OrvelEngine::Vector2{0.0f, 1.0f};
        return s;
    }
    // Reaches the native record directly, past the script methods and their cache. Use it only
    // before Dispose, which leaves m_Ptr null.
    TextRenderingPrivate::TextGeneratorResults& Results() const
    {
        return *static_cast<TextRenderingPrivate::TextGeneratorResults*>(m_Generator->m_Ptr);
    }
    static Ref<String> Text(const char16_t* text) { return String::FromUtf16(text); }

    TextRenderingPrivate::Font* m_Native = nullptr;
    Ref<OrvelEngine::Font> m_Font;
    Ref<TextGenerator> m_Generator;
};

TEST_F(TextGeneratorScripts, APopulateLaysOutAndWithoutAFontGivesNothing)
{
    EXPECT_TRUE(m_Generator->Populate(Text(u"AB\nC"), Settings()));
    // The layout holds one record more than the text has characters: A, B, the line break, C and a
    // closing record, at four vertices each, make 20.
    EXPECT_EQ(m_Generator->get_vertexCount(), 20);
    EXPECT_EQ(m_Generator->get_lineCount(), 2);
    EXPECT_EQ(m_Generator->get_verts()->Count(), 20);
    EXPECT_EQ(m_Generator->get_characters()->Count(), 5);
    EXPECT_EQ(m_Generator->get_lines()->Count(), 2);
    // The closing record is left out, but the line break counts: 20 / 4 - 1 = 4.
    EXPECT_EQ(m_Generator->GetVisibleCharacterCount(), 4);

    // A refused layout must also clear the counts of the one before, not leave 20 and 2 standing.
    TextGeneratorSettings none = Settings();
    none.font = nullptr;
    EXPECT_FALSE(m_Generator->Populate(Text(u"AB"), none));
    EXPECT_EQ(m_Generator->get_vertexCount(), 0);
    EXPECT_EQ(m_Generator->get_lineCount(), 0);
}

// Equal text and settings answer from the last layout; the native record is left alone.
TEST_F(TextGeneratorScripts, EqualTextAndSettingsReturnTheCachedLayout)
{
    ASSERT_TRUE(m_Generator->Populate(Text(u"AB"), Settings()));
    Results().valid = false; // a native call would see it and set it again
    // A marker that no layout of "AB" produces: if 99 survives the next Populate, the cache
    // answered.
    Results().vertexCount = 99;
    TextGeneratorSettings same = Settings();
    same.generateOutOfBounds = true; // not part of the comparison
    same.color.r = 1.0f + 1e-8f;
    EXPECT_TRUE(m_Generator->Populate(Text(u"AB"), same));
    EXPECT_EQ(Results().vertexCount, 99);

    m_Generator->Invalidate();
    EXPECT_TRUE(m_Generator->Populate(Text(u"AB"), Settings()));
    // After Invalidate the same text is laid out again, and three records of four vertices replace
    // the marker with 12.
    EXPECT_EQ(Results().vertexCount, 12);

    TextGeneratorSettings other = Settings();
    other.generationExtents.x = 100.0f;
    // The marker has to be set again because the layout above overwrote it. This time the changed
    // extent alone must force the new layout.
    Results().vertexCount = 99;
    m_Generator->Populate(Text(u"AB"), other);
    EXPECT_EQ(Results().vertexCount, 12);
}

TEST_F(TextGeneratorScripts, PreferredSizesOverflowAsAsked)
{
    TextGeneratorSettings wrapping = Settings();
    // A width of 25 holds two letters (20) but not all of "AA AA", so wrapping gives two lines.
    wrapping.generationExtents = OrvelEngine::Vector2{25.0f, 200.0f};
    // The width is measured with horizontal overflow on, which keeps the text on one line: four
    // letters of 10 and a space of 5 make 45.
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredWidth(Text(u"AA AA"), wrapping), 45.0f);
    EXPECT_EQ(m_Generator->m_LastSettings.horizontalOverflow, 1);
    // The height keeps the caller's wrapping and frees only the vertical direction: two lines of
    // 12 make 24.
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredHeight(Text(u"AA AA"), wrapping), 24.0f) << "still wrapped";
    EXPECT_EQ(m_Generator->m_LastSettings.horizontalOverflow, 0);
    EXPECT_EQ(m_Generator->m_LastSettings.verticalOverflow, 1);
}

TEST_F(TextGeneratorScripts, AStaticFontWarnsOncePerLayoutAndLaysOutAtItsOwnSize)
{
    TextGeneratorSettings sized = Settings();
    sized.fontSize = 12;
    m_Generator->Populate(Text(u"A"), sized);
    // The repeat is answered from the cache, so it adds no second warning.
    m_Generator->Populate(Text(u"A"), sized);
    EXPECT_EQ(LogsContaining("Font size and style overrides are only supported for dynamic fonts.").size(),
              1u);
    // The line keeps the font's own spacing of 12; scaling it by 12 / 10 would give 14.4.
    EXPECT_EQ(m_Generator->get_lines()->At(0).height, 12);
    m_Generator->Populate(Text(u"B"), sized);
    EXPECT_EQ(LogsContaining("Font size and style overrides are only supported for dynamic fonts.").size(),
              2u);
}

TEST_F(TextGeneratorScripts, ListCopiesKeepALongEnoughArrayAndReplaceAShortOne)
{
    ASSERT_TRUE(m_Generator->Populate(Text(u"A"), Settings()));
    // The copies take their count from this array's size, so five is what both lists below must
    // receive. The last record gets a known position to show that the copy reaches the end.
    Results().vertices.resize_uninitialized(5);
    Results().vertices[4].position = Vector3f(7.0f, 8.0f, 9.0f);
    Ref<List<UIVertex>> roomy = List<UIVertex>::New();
    // Eight slots are enough for five records, so the array must be reused: only the count changes
    // to 5 and the version moves on by one.
    roomy->_items = calvex::Array<UIVertex>::New(8);
    calvex::ArrayBase* kept = roomy->Items();
    const int32_t version = roomy->_version;
    m_Generator->GetVertices(roomy);
    EXPECT_EQ(roomy->Items(), kept);
    EXPECT_EQ(roomy->Count(), 5);
    EXPECT_EQ(roomy->_version, version + 1);
    EXPECT_FLOAT_EQ(roomy->At(4).position.z, 9.0f);

    Ref<List<UIVertex>> small = List<UIVertex>::New();
    // Two slots cannot hold five records, so the list must get a new array of exactly five.
    small->_items = calvex::Array<UIVertex>::New(2);
    calvex::ArrayBase* replaced = small->Items();
    m_Generator->GetVertices(small);
    EXPECT_NE(small->Items(), replaced);
    EXPECT_EQ(small->Items()->Length(), 5u);
    EXPECT_EQ(small->Count(), 5);
}

// Into a list one short of the records (its array's length): the records as a new array, the last one
// intact; a bound one too loose would copy that one past the old array's end.
template <class T, class Record, class Copy>
void ExpectAShortListReplaced(const dynamic_array<Record>& records, Copy copy)
{
    // Equal sizes allow the script element and the native record to be compared byte for byte at
    // the end.
    static_assert(sizeof(T) == sizeof(Record));
    // At least two records are needed, or the short array would have no slots at all. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_GE(records.size(), 2u);
    const uint32_t count = uint32_t(records.size());
    Ref<List<T>> list = List<T>::New();
    list->_items = calvex::Array<T>::New(count - 1);
    const calvex::ArrayBase* shorter = list->Items();
    copy(list);
    EXPECT_NE(list->Items(), shorter);
    EXPECT_EQ(list->Items()->Length(), count);
    ASSERT_EQ(list->Count(), int32_t(count));
    EXPECT_EQ(std::memcmp(&list->At(count - 1), &records[count - 1], sizeof(T)), 0);
}

TEST_F(TextGeneratorScripts, AListOneShortOfTheRecordsGetsANewArray)
{
    // This text gives 20 vertices, 5 characters and 2 lines, so each kind meets the helper's
    // minimum of two.
    ASSERT_TRUE(m_Generator->Populate(Text(u"AB\nC"), Settings()));
    const TextRenderingPrivate::TextGeneratorResults& results = Results();
    ExpectAShortListReplaced<UIVertex>(results.vertices, [&](auto list) { m_Generator->GetVertices(list); });
    ExpectAShortListReplaced<OrvelEngine::UICharInfo>(results.characters,
                                                      [&](auto list) { m_Generator->GetCharacters(list); });
    ExpectAShortListReplaced<OrvelEngine::UILineInfo>(results.lines,
                                                      [&](auto list) { m_Generator->GetLines(list); });
}

TEST_F(TextGeneratorScripts, NullListsAndDisposedGeneratorsRaise)
{
    EXPECT_EQ(Raised([&] { m_Generator->GetVertices(nullptr); }),
              "System.ArgumentException: The results list cannot be null");
    EXPECT_EQ(Raised([&] { m_Generator->GetLines(nullptr); }),
              "System.ArgumentException: The results list cannot be null");
    Ref<TextGenerator> disposed = calvex::New<TextGenerator>();
    disposed->Dispose();
    // A second Dispose must pass without raising.
    disposed->Dispose();
    EXPECT_EQ(disposed->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { disposed->get_vertexCount(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { disposed->Populate(Text(u"A"), Settings()); }),
              "System.NullReferenceException: GetRef");
    // The list is valid here, so the exception can only come from the disposed generator.
    EXPECT_EQ(Raised([&] { disposed->GetCharacters(List<OrvelEngine::UICharInfo>::New()); }),
              "System.NullReferenceException: GetRef");
}

TEST_F(TextGeneratorScripts, VisibleCharactersFollowTheVertexCount)
{
    ASSERT_TRUE(m_Generator->Populate(Text(u"AAAAAAAAAA"), Settings()));
    // The answer comes from the vertex count and not from the ten letters laid out: 24 / 4 - 1 =
    // 5.
    Results().vertexCount = 24;
    EXPECT_EQ(m_Generator->GetVisibleCharacterCount(), 5);
    // With no vertices the same sum would give -1, so the result has to stop at 0.
    Results().vertexCount = 0;
    EXPECT_EQ(m_Generator->GetVisibleCharacterCount(), 0);
}

TEST_F(TextGeneratorScripts, FontMembersAndGlyphRecords)
{
    EXPECT_EQ(m_Font->get_fontSize(), 10);
    EXPECT_FALSE(m_Font->get_dynamic());
    EXPECT_TRUE(m_Font->HasCharacter(u'A'));
    EXPECT_FALSE(m_Font->HasCharacter(u'#'));
    EXPECT_TRUE(m_Font->get_material().IsNull());
    EXPECT_EQ(m_Font->get_fontNames()->Length(), 0u);

    OrvelEngine::CharacterInfo info;
    ASSERT_TRUE(m_Font->GetCharacterInfo(u'B', info));
    EXPECT_EQ(info.index, int32_t(u'B'));
    // The width is the advance given in SetUp, while the vertex rectangle keeps the glyph's own
    // width of 8.
    EXPECT_FLOAT_EQ(info.m_Width, 10.0f);
    EXPECT_FLOAT_EQ(info.m_Vert.width, 8.0f);

    // A failed lookup must leave the caller's record as it was. The non-zero values would reveal a
    // reset as well as an overwrite.
    OrvelEngine::CharacterInfo untouched;
    untouched.index = 77;
    untouched.m_Width = 3.0f;
    EXPECT_FALSE(m_Font->GetCharacterInfo(u'#', untouched));
    EXPECT_EQ(untouched.index, 77);
    EXPECT_FLOAT_EQ(untouched.m_Width, 3.0f);
}

// The accessors truncate toward zero; a flipped glyph swaps only the top-left
// and bottom-right texture corners.
TEST(CharacterInfoAccessors, TruncateTowardZeroAndSwapTwoCornersWhenFlipped)
{
    struct Case
    {
        bool flipped;
        OrvelEngine::Vector2 topLeft, bottomRight;
    };
    for (const Case& c :
         {Case{false, {0.25f, 0.75f}, {0.5f, 0.5f}}, Case{true, {0.5f, 0.5f}, {0.25f, 0.75f}}})
    {
        SCOPED_TRACE(c.flipped);
        OrvelEngine::CharacterInfo info;
        // Spans 0.25 to 0.5 across and 0.5 to 0.75 up, so the four corners are all different and a
        // wrong swap shows.
        info.m_UV = OrvelEngine::Rect{0.25f, 0.5f, 0.25f, 0.25f};
        // The values separate truncation from flooring and rounding: -1.5 gives -1 where flooring
        // gives -2, and 8.9 gives 8 where rounding gives 9. The far edges are sums: -1.5 + 7.9 =
        // 6.4 gives 6, and 8.9 - 10.2 = -1.3 gives -1.
        info.m_Vert = OrvelEngine::Rect{-1.5f, 8.9f, 7.9f, -10.2f};
        info.m_Width = 9.99f;
        info.m_Flipped = c.flipped;
        EXPECT_EQ(OrvelEngine::CharacterInfoAdvance(info), 9);
        EXPECT_EQ(OrvelEngine::CharacterInfoMinX(info), -1);
        EXPECT_EQ(OrvelEngine::CharacterInfoMaxX(info), 6);
        EXPECT_EQ(OrvelEngine::CharacterInfoMinY(info), 8);
        EXPECT_EQ(OrvelEngine::CharacterInfoMaxY(info), -1);
        const auto expectAt = [](OrvelEngine::Vector2 v, OrvelEngine::Vector2 e)
        {
            EXPECT_FLOAT_EQ(v.x, e.x);
            EXPECT_FLOAT_EQ(v.y, e.y);
        };
        // These two corners are expected to be the same whether or not the glyph is flipped.
        expectAt(OrvelEngine::CharacterInfoUVBottomLeft(info), {0.25f, 0.5f});
        expectAt(OrvelEngine::CharacterInfoUVTopRight(info), {0.5f, 0.75f});
        expectAt(OrvelEngine::CharacterInfoUVTopLeft(info), c.topLeft);
        expectAt(OrvelEngine::CharacterInfoUVBottomRight(info), c.bottomRight);
    }
}

// The handler is bound from a plain function, which can capture nothing, so the count lives
// outside the test and is reset at its start.
int s_Rebuilds = 0;
void CountRebuild(Ref<OrvelEngine::Font>)
{
    ++s_Rebuilds;
}

TEST_F(TextGeneratorScripts, TheRebuildNoticeReachesTheClassHandlers)
{
    s_Rebuilds = 0;
    const auto handler = OrvelEngine::Font::RebuildHandler::Bind<&CountRebuild>();
    // Handlers belong to the class and not to one font; the same bound value is used to remove
    // this one again.
    OrvelEngine::Font::AddRebuildHandler(handler);
    m_Native->InvokeTextureRebuiltCallback();
    EXPECT_EQ(s_Rebuilds, 1);
    OrvelEngine::Font::RemoveRebuildHandler(handler);
    m_Native->InvokeTextureRebuiltCallback();
    EXPECT_EQ(s_Rebuilds, 1);
    // A null font must raise even after this test's handler has been removed.
    EXPECT_EQ(Raised([] { OrvelEngine::Font::InvokeTextureRebuilt_Internal(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
}
} // namespace
