/*
 * Tests of the managed GUIStyle, a wrapper that reads and writes a native record through m_Ptr.
 * Its states and offsets are wrappers too, pointing at parts of that same record, so a write
 * through one of them changes the style directly. The style caches these wrappers and they hold
 * the style, which is why collection has a test of its own. Finalize clears m_Ptr, and later
 * access raises. The last tests cover how height depends on width and how the screen size is
 * worked out.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <array>

namespace
{
using calvex::MObject;
using calvex::New;
using calvex::Ref;
using OrvelEngine::GUIStyle;
using OrvelEngine::GUIStyleState;
using OrvelEngine::RectOffset;

using GUIStyleHandles = ScriptFixture;

TEST_F(GUIStyleHandles, ANewStyleHasTheRecordDefaultsAndACopyIsIndependent)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    ASSERT_NE(style->m_Ptr, nullptr);
    // Compares all of the record at once; the getters below then check that single properties read
    // it correctly.
    EXPECT_EQ(*style->m_Ptr, ::GUIStyle{});
    EXPECT_EQ(style->get_name()->ToUtf8(), "");
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_TRUE(style->get_richText());
    EXPECT_FALSE(style->get_wordWrap());

    // A name outside ASCII, so its conversion to UTF-8 and back is tested as well.
    style->set_name(calvex::String::FromUtf8("Böx"));
    style->set_alignment(OrvelEngine::TextAnchor::MiddleCenter);
    style->set_fixedHeight(20.0f);
    style->set_contentOffset(OrvelEngine::Vector2{1.5f, -2.0f});
    style->set_clipOffset(OrvelEngine::Vector2{3.0f, 4.0f});
    style->set_fontStyle(OrvelEngine::FontStyle::Italic);
    // Writes straight into the style's record. No set_border call is needed for the copy to
    // receive the 4.
    style->get_border()->set_left(4);
    const Ref<GUIStyle> copy = New<GUIStyle>(style);
    // Different addresses with equal contents: the copy has a record of its own.
    EXPECT_NE(copy->m_Ptr, style->m_Ptr);
    EXPECT_EQ(*copy->m_Ptr, *style->m_Ptr) << "every field, the name and the clip offset too";
    EXPECT_EQ(copy->get_name()->ToUtf8(), "Böx");
    EXPECT_EQ(copy->ToString()->ToUtf8(), "GUIStyle \"Böx\"");
    const OrvelEngine::Vector2 offset = copy->get_contentOffset();
    EXPECT_EQ((std::array{offset.x, offset.y}), (std::array{1.5f, -2.0f}));
    copy->set_name(calvex::String::FromUtf8("other"));
    // Were the copy's border wrapper shared with the source, this 9 would show up there, where 4
    // is expected below.
    copy->get_border()->set_left(9);
    EXPECT_EQ(style->get_name()->ToUtf8(), "Böx");
    EXPECT_EQ(style->get_border()->get_left(), 4);

    EXPECT_EQ(Raised([] { (void)New<GUIStyle>(Ref<GUIStyle>()); }), "System.NullReferenceException: GetRef");
}

TEST_F(GUIStyleHandles, StateAndOffsetWrappersPointIntoTheRecordInItsOrder)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    ::GUIStyle& record = *style->m_Ptr;
    // Listed in the order of the record's array: the four plain states take 0 to 3 and their "on"
    // counterparts 4 to 7, so get_onNormal must point at element 4.
    const std::array<Ref<GUIStyleState>, 8> states = {
        style->get_normal(),   style->get_hover(),   style->get_active(),   style->get_focused(),
        style->get_onNormal(), style->get_onHover(), style->get_onActive(), style->get_onFocused()};
    // The array above holds 8 entries, so it has to grow along with kStateCount or this loop reads
    // past its end.
    for (int32_t index = 0; index < ::GUIStyle::kStateCount; ++index)
        EXPECT_EQ(states[index]->m_Ptr, &record.m_States[index]) << index;
    EXPECT_EQ(style->get_hover().Get(), states[1].Get()) << "the wrapper is cached";

    // Native offset order is border, margin, padding, overflow.
    EXPECT_EQ(style->get_border()->m_Ptr, &record.m_Border);
    EXPECT_EQ(style->get_margin()->m_Ptr, &record.m_Margin);
    EXPECT_EQ(style->get_padding()->m_Ptr, &record.m_Padding);
    EXPECT_EQ(style->get_overflow()->m_Ptr, &record.m_Overflow);

    // Setters copy into the record and leave the given wrapper owning its own.
    const Ref<GUIStyleState> red = New<GUIStyleState>();
    red->set_textColor(OrvelEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    style->set_onActive(red);
    EXPECT_EQ(record.m_States[::GUIStyle::kOnActive].m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(style->get_onActive().Get(), red.Get());
    const Ref<RectOffset> padding = New<RectOffset>();
    padding->set_top(2);
    padding->set_bottom(3);
    style->set_padding(padding);
    // The native order is left, right, top, bottom, so top 2 and bottom 3 land in the last two
    // places. The untouched margin shows that the setter wrote only its own offset.
    EXPECT_EQ(record.m_Padding, (::RectOffset{0, 0, 2, 3}));
    EXPECT_EQ(record.m_Margin, ::RectOffset{});

    // A null wrapper has no record to copy from. Only the exception's name at the start of the
    // text is compared.
    EXPECT_EQ(Raised([&] { style->set_normal(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([&] { style->set_margin(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(GUIStyleHandles, AStyleAndTheWrappersPointingIntoItAreCollectedTogether)
{
    // The wrappers hold the style and the style caches them: a cycle, whose collection clears the
    // wrappers' source before they are destroyed. None may free a part of the style's record.
    for (int round = 0; round < 3; ++round)
    {
        const Ref<GUIStyle> style = New<GUIStyle>();
        // Calling the getters is what creates the wrappers, and with them the cycle; a style
        // nobody has asked for its parts would test nothing here. The reference is dropped at the
        // end of each round.
        style->get_border()->set_left(round);
        style->get_overflow()->set_top(round);
        style->get_onFocused()->set_textColor(OrvelEngine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    }
    // Nothing is asserted: the test passes by getting through both collections without a bad or
    // repeated free.
    calvex::CollectGarbage();
    calvex::CollectGarbage();
}

TEST_F(GUIStyleHandles, IndicesOutsideTheRecordAndMissingRecordsRaise)
{
    // Calvex's own slots, so the engine API's list of calls stays as it is.
    calvex::ICall<void*(MObject*, int32_t)> statePtr{"OrvelEngine.GUIStyle::GetStyleStatePtr(System.Int32)"};
    // The slots are found by their full managed signature. Calling them directly allows indices
    // that the style's own properties don't pass.
    calvex::ICall<void*(MObject*, int32_t)> offsetPtr{"OrvelEngine.GUIStyle::GetRectOffsetPtr(System.Int32)"};
    calvex::ICall<void(MObject*, int32_t, void*)> assignState{
        "OrvelEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)"};
    calvex::ICall<float(void*)> lineHeight{"OrvelEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)"};
    const Ref<GUIStyle> style = New<GUIStyle>();
    struct Case
    {
        bool state;
        int32_t index;
        bool raises;
    };
    // Tries both ends of each range and one step beyond: states run from 0 to 7 and offsets from 0
    // to 3, so -1, state 8 and offset 4 raise.
    for (const Case& c :
         {Case{true, -1, true}, Case{true, 0, false}, Case{true, 7, false}, Case{true, 8, true},
          Case{false, -1, true}, Case{false, 3, false}, Case{false, 4, true}})
    {
        const std::string raised =
            Raised([&] { (void)(c.state ? statePtr : offsetPtr)(style.Get(), c.index); });
        // When nothing is raised the text is "<nothing raised>", which doesn't begin with the
        // exception's name, so one comparison serves both outcomes.
        EXPECT_EQ(raised.rfind("System.IndexOutOfRangeException", 0) == 0, c.raises)
            << (c.state ? "state " : "offset ") << c.index << ": " << raised;
    }
    EXPECT_EQ(Raised([&] { assignState(style.Get(), 0, nullptr); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { (void)lineHeight(nullptr); }), "System.NullReferenceException: GetRef");

    // Comes last because the index cases above need a live record.
    style->Finalize();
    EXPECT_EQ(style->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { (void)style->get_fontSize(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { style->Finalize(); }), "<nothing raised>");
}

TEST_F(GUIStyleHandles, HeightDependsOnWidthOnlyForWrappedUnfixedStylesWithText)
{
    struct Case
    {
        float fixedHeight;
        bool wordWrap;
        OrvelEngine::ImagePosition imagePosition;
        bool depends;
    };
    using OrvelEngine::ImagePosition;
    const Ref<GUIStyle> style = New<GUIStyle>();
    // The first two cases meet all the conditions. Each of the others breaks just one: no text
    // with ImageOnly, no wrapping, or a fixed height of 20.
    for (const Case& c :
         {Case{0.0f, true, ImagePosition::ImageLeft, true}, Case{0.0f, true, ImagePosition::TextOnly, true},
          Case{0.0f, true, ImagePosition::ImageOnly, false},
          Case{0.0f, false, ImagePosition::ImageLeft, false},
          Case{20.0f, true, ImagePosition::ImageLeft, false}})
    {
        // One style serves all cases, so all three properties are set each time; a value left from
        // the case before would change the answer.
        style->set_fixedHeight(c.fixedHeight);
        style->set_wordWrap(c.wordWrap);
        style->set_imagePosition(c.imagePosition);
        EXPECT_EQ(style->get_heightDependsOnWidth(), c.depends)
            << c.fixedHeight << " " << c.wordWrap << " " << int(c.imagePosition);
    }
    // Asked for twice, the empty style is the same object.
    EXPECT_EQ(GUIStyle::get_none().Get(), GUIStyle::get_none().Get());
}

TEST_F(GUIStyleHandles, ScreenSizeGrowsByThePaddingRoundedUpUnlessFixed)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    style->get_padding()->set_left(2);
    style->get_padding()->set_right(3);
    style->get_padding()->set_top(1);
    // Width: 10.2 + 2 + 3 = 15.2, rounded up to 16. Height: 5 + 1 + 0 = 6, already whole.
    OrvelEngine::Vector2 size = style->CalcScreenSize(OrvelEngine::Vector2{10.2f, 5.0f});
    EXPECT_EQ((std::array{size.x, size.y}), (std::array{16.0f, 6.0f}));
    // A fixed size replaces the computed one outright: 40.5 is neither rounded up nor widened by
    // the padding, which is still set.
    style->set_fixedWidth(40.5f);
    style->set_fixedHeight(20.0f);
    size = style->CalcScreenSize(OrvelEngine::Vector2{10.2f, 5.0f});
    EXPECT_EQ((std::array{size.x, size.y}), (std::array{40.5f, 20.0f}));
}
} // namespace
