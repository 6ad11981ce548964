/*
 * Runs automatic layout the way a GUI callback does, as repeated passes over one display with a
 * changing event type. During a layout event (type 8) GetRect only collects entries and returns a
 * dummy; EndGUI then places them, and a later pass with the same ID receives the rectangles in the
 * order of its calls. The link between passes is the cache that BeginGUI selects by ID, so a pass
 * must make the same number of requests as the layout pass before it. The fixture supplies a
 * screen of fixed size and an open OnGUI call, and the tests switch events by writing to the
 * current event's type.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/GUI/GUIWordWrapEntry.h"

#include <algorithm>
#include <vector>

namespace
{
using calvex::New;
using calvex::Ref;
using calvex::String;
using OrvelEngine::GUIContent;
using OrvelEngine::GUILayoutOption;
using OrvelEngine::GUILayoutOptions;
using OrvelEngine::GUILayoutUtility;
using OrvelEngine::GUIStyle;
using OrvelEngine::GUIUtility;
using Rects = std::vector<std::vector<float>>;

// A 640 x 480 screen.
class LayoutScreen : public ScreenManager
{
public:
    // Reports success without changing anything, so the size stays fixed whatever is requested.
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 640; }
    int32_t GetHeight() const override { return 480; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// Display 0 inside an OnGUI call on the 640 x 480 screen; caches, skins and the screen are given back.
class GUILayoutDriver : public ScriptFixture
{
protected:
    void SetUp() override
    {
        // The hooks in force are remembered before being replaced, and the replacement is
        // registered before CreateScreenManager, so that the screen comes from the lambda above
        // it.
        m_PreviousHooks = GetPlayerPlatformHooks();
        m_Hooks.makeScreenManager = []() -> ScreenManager* { return new LayoutScreen(); };
        SetPlayerPlatformHooks(&m_Hooks);
        ScriptFixture::SetUp();
        CreateScreenManager();
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
        state = GetDisplayGUIState(0);
        // Without an open OnGUI call GetRect raises an ArgumentException, as the end of the first
        // test shows.
        BeginOnGUI(*state, m_Record);
        // Gives display 0 a current event that script code sees too, so a type written by
        // SetEventType is the one that layout reads.
        OrvelEngine::Event::Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        GUILayoutUtility::ReleaseCaches();
        OrvelEngine::GUI::ReleaseSkins();
        EndOnGUI(*state);
        state->SetCurrentEvent(nullptr);
        if (m_Created)
            DestroyIMGUIManager();
        ScriptFixture::TearDown();
        DestroyScreenManager();
        // The registered hooks are a member of this fixture, so the old pointer must be back
        // before the fixture is destroyed. It comes after DestroyScreenManager, so the screen goes
        // while its own hooks are still in place.
        SetPlayerPlatformHooks(m_PreviousHooks);
    }
    // Writes to the current event in place and needs one to be set, which SetUp ensures.
    void SetEventType(int64_t type) { state->currentEvent->type = type; }

    // A style measuring every content at exactly this size.
    static Ref<GUIStyle> Fixed(float width, float height)
    {
        const Ref<GUIStyle> style = New<GUIStyle>();
        style->set_fixedWidth(width);
        style->set_fixedHeight(height);
        return style;
    }
    // Each call makes a new content object, so requests in different passes can be matched only by
    // their order.
    static Ref<GUIContent> Text(const char* text) { return New<GUIContent>(String::FromUtf8(text)); }
    static std::vector<float> Of(const OrvelEngine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

    DisplayGUIState* state = nullptr;

private:
    PlayerPlatformHooks m_Hooks;
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    BehaviourGUIRecord m_Record;
    bool m_Created = false;
};

TEST_F(GUILayoutDriver, TheLayoutEventCollectsAndLaterEventsGetThePlacedRectanglesInOrder)
{
    const Ref<GUIStyle> box = Fixed(40, 10);
    const Ref<GUIStyle> wide = Fixed(60, 20);
    // One complete pass. The fixed ID 11 leads each call back to the same cache, which is how a
    // type 7 pass finds what the type 8 pass collected.
    const auto pass = [&](int64_t type)
    {
        SetEventType(type);
        GUIUtility::BeginGUI(0, 11, 1);
        // Elements of a braced list are evaluated from left to right, so "a" is requested before
        // "b". Ordinary function arguments would not guarantee that order, and the order decides
        // which rectangle each one gets.
        Rects rects{Of(GUILayoutUtility::GetRect(Text("a"), box, nullptr)),
                    Of(GUILayoutUtility::GetRect(Text("b"), wide, nullptr))};
        GUIUtility::EndGUI(1);
        return rects;
    };
    EXPECT_EQ(pass(8), (Rects{{0, 0, 1, 1}, {0, 0, 1, 1}})) << "the layout event gets the dummy";
    // The top level stacks its entries downwards, so the second starts at y = 10, the height of
    // the first.
    EXPECT_EQ(pass(7), (Rects{{0, 0, 40, 10}, {0, 10, 60, 20}}));
    EXPECT_EQ(pass(12), (Rects{{0, 0, 1, 1}, {0, 0, 1, 1}})) << "a used event gets the dummy";
    (void)pass(8);

    SetEventType(7);
    GUIUtility::BeginGUI(0, 11, 1);
    (void)GUILayoutUtility::GetRect(Text("a"), box, nullptr);
    (void)GUILayoutUtility::GetRect(Text("b"), box, nullptr);
    // The preceding layout pass collected two entries and both have been handed out, so a third
    // request has nothing to match. The index in the message counts from 0, which makes the third
    // one control 2.
    const std::string raised = Raised([&] { (void)GUILayoutUtility::GetRect(Text("c"), box, nullptr); });
    EXPECT_EQ(raised.rfind("System.ArgumentException: Getting control 2's position in a group with only 2 "
                           "controls when doing event 7",
                           0),
              0u)
        << raised;

    // Closing the OnGUI call makes the next request fail on that check, before any question of how
    // many entries are left.
    EndOnGUI(*state);
    EXPECT_EQ(Raised([&] { (void)GUILayoutUtility::GetRect(Text("a"), box, nullptr); }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
}

TEST_F(GUILayoutDriver, MaximumOptionsConstrainTheMeasureAndLimitTheRanges)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    // The padding alone comes to 140 by 30, more than the limits of 100 by 20, so there is
    // something to cut. The std::min in the expectation holds whether or not the measure already
    // keeps to the limits.
    style->get_padding()->set_left(70);
    style->get_padding()->set_right(70);
    style->get_padding()->set_top(15);
    style->get_padding()->set_bottom(15);
    const Ref<GUIContent> content = Text("");
    const OrvelEngine::Vector2 measured = style->CalcSizeWithConstraints(content, {100, 20});
    const Ref<GUILayoutOptions> options = GUILayoutOptions::New(2);
    options->Elements()[0] = GUILayoutOption::New(GUILayoutOption::kMaxWidth, calvex::Boxed<float>::New(100));
    options->Elements()[1] = GUILayoutOption::New(GUILayoutOption::kMaxHeight, calvex::Boxed<float>::New(20));

    SetEventType(8);
    GUIUtility::BeginGUI(0, 12, 1);
    (void)GUILayoutUtility::GetRect(content, style, options);
    // The entry is read before EndGUI, while it still holds the sizes from collection and has not
    // been placed.
    const OrvelEngine::GUILayoutEntry& entry = *GUILayoutUtility::Current().topLevel->At(0);
    EXPECT_EQ((std::vector<float>{entry.minWidth, entry.maxWidth, entry.minHeight, entry.maxHeight}),
              (std::vector<float>{std::min(measured.x, 100.0f), 100, std::min(measured.y, 20.0f), 20}));
    // A maximum option clears the stretch on its axis, so neither direction can grow past the
    // limit.
    EXPECT_EQ((std::vector<int32_t>{entry.stretchWidth, entry.stretchHeight}), (std::vector<int32_t>{0, 0}));
    GUIUtility::EndGUI(0);
}

TEST_F(GUILayoutDriver, WindowsAndBehavioursHaveCachesOfTheirOwn)
{
    const Ref<OrvelEngine::GUILayoutCache> window = GUILayoutUtility::SelectCache(5, true);
    const Ref<OrvelEngine::GUILayoutCache> behaviour = GUILayoutUtility::SelectCache(5, false);
    EXPECT_NE(window.Get(), behaviour.Get());
    // Besides checking reuse, this call selects the window's cache again. The next line depends on
    // that, since the last selection before it was the behaviour's.
    EXPECT_EQ(GUILayoutUtility::SelectCache(5, true).Get(), window.Get()) << "kept once made";
    EXPECT_EQ(GUILayoutUtility::Current().topLevel.Get(), window->topLevel.Get());
    EXPECT_NE(&GUILayoutUtility::Current(), window.Get()) << "current only points at the selected tree";
}

TEST_F(GUILayoutDriver, ABehavioursTopLevelIsLimitedByTheScreen)
{
    // The content is 500 high and either narrower or wider than the screen. The top level takes
    // the smaller of content and screen: 300 or 640 across, and 480 down both times.
    for (const float width : {300.0f, 900.0f})
    {
        SetEventType(8);
        GUIUtility::BeginGUI(0, 13, 1);
        (void)GUILayoutUtility::GetRect(Text("x"), Fixed(width, 500), nullptr);
        GUIUtility::EndGUI(1);
        EXPECT_EQ(Of(GUILayoutUtility::Current().topLevel->rect),
                  (std::vector<float>{0, 0, std::min(width, 640.0f), 480}))
            << width;
    }

    // A plain entry is put where free windows are kept. Laying them out casts each to a group, so
    // this one must raise instead of being treated as a group.
    GUILayoutUtility::Current().windows->Add(
        New<OrvelEngine::GUILayoutEntry>(Ref<GUIStyle>(), 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Raised([] { GUILayoutUtility::LayoutWindowGroups(GUILayoutUtility::Current().windows); })
                  .rfind("System.InvalidCastException", 0),
              0u)
        << "free window entries must be groups";
}
// A free group with width and height limits whose rectangle lies outside them is held to them: a window
// (its rectangle the runtime's, (0, 0, 0, 0) for every ID) below its minimums, a plain group whose content
// measures past its maximums.
TEST_F(GUILayoutDriver, AFreeGroupsRectangleIsHeldToItsLimits)
{
    // Heights get half of the width limits, so limited(100, 200) allows 100-200 across and 50-100
    // down, and a mix-up of the axes would show.
    const auto limited = [](float minimum, float maximum)
    {
        const Ref<GUILayoutOptions> options = GUILayoutOptions::New(4);
        const auto option = [](int32_t kind, float value)
        { return GUILayoutOption::New(kind, calvex::Boxed<float>::New(value)); };
        options->Elements()[0] = option(GUILayoutOption::kMinWidth, minimum);
        options->Elements()[1] = option(GUILayoutOption::kMaxWidth, maximum);
        options->Elements()[2] = option(GUILayoutOption::kMinHeight, minimum / 2);
        options->Elements()[3] = option(GUILayoutOption::kMaxHeight, maximum / 2);
        return options;
    };
    const struct
    {
        const char* what;
        bool window;
        float content; // the width and twice the height of the group's one entry
        std::vector<float> rect;
    } cases[] = {
        {"a window's empty rectangle grows to the minimums", true, 50, {0, 0, 100, 50}},
        {"a group's wide content is cut to the maximums", false, 300, {0, 0, 200, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new group is needed for each case because options and measured sizes stay in its
        // fields.
        const Ref<OrvelEngine::GUILayoutGroup> group = OrvelEngine::GUILayoutGroup::New();
        group->ApplyOptions(limited(100, 200));
        group->isWindow = c.window;
        group->windowID = 3;
        group->Add(New<OrvelEngine::GUILayoutEntry>(Ref<GUIStyle>(), c.content, c.content, c.content / 2,
                                                    c.content / 2));
        // The window starts from the runtime's 0 by 0 and is raised to 100 by 50, whatever its
        // content. The plain group measures 300 by 150 and is cut to 200 by 100.
        GUILayoutUtility::LayoutSingleGroup(group);
        EXPECT_EQ(Of(group->rect), c.rect);
    }
}
} // namespace

namespace
{
TEST_F(GUILayoutDriver, AWrappedLabelTakesItsHeightFromThePlacedWidthUnlessForced)
{
    // Without a font in this process the measure is the padding's; what is checked is which width it is
    // asked at and which sizes the options keep.
    const Ref<GUIStyle> wrapped = New<GUIStyle>();
    wrapped->set_wordWrap(true);
    wrapped->get_padding()->set_top(3);
    wrapped->get_padding()->set_bottom(5);
    // The test rests on this property, because a style whose height depends on its width gets the
    // wrapping entry type checked below. Going on without it would only produce misleading
    // failures.
    ASSERT_TRUE(wrapped->get_heightDependsOnWidth());
    const Ref<GUIContent> text = Text("few words that wrap");
    const auto options = [](int32_t kind, float value)
    {
        const Ref<GUILayoutOptions> array = GUILayoutOptions::New(1);
        array->Elements()[0] = GUILayoutOption::New(kind, calvex::Boxed<float>::New(value));
        return array;
    };

    SetEventType(8);
    GUIUtility::BeginGUI(0, 14, 1);
    (void)GUILayoutUtility::GetRect(text, wrapped, options(GUILayoutOption::kMaxWidth, 60));
    (void)GUILayoutUtility::GetRect(text, wrapped, options(GUILayoutOption::kFixedHeight, 40));
    // The tree belongs to the selected cache, so this reference can still be read after EndGUI has
    // placed the entries.
    OrvelEngine::GUILayoutGroup& topLevel = *GUILayoutUtility::Current().topLevel;
    ASSERT_EQ(topLevel.At(0)->GetClass(), calvex::ClassOf<OrvelEngine::GUIWordWrapEntry>());
    GUIUtility::EndGUI(1);

    const OrvelEngine::Rect narrow = topLevel.At(0)->rect;
    EXPECT_EQ(narrow.width, 60.0f);
    // The height can be settled only after the width is, so the entry is measured again at 60 once
    // it has been placed.
    EXPECT_EQ(narrow.height, wrapped->CalcHeight(text, 60)) << "measured at the width it was placed at";
    EXPECT_EQ(topLevel.At(1)->rect.height, 40.0f) << "a fixed height stays";
    float minWidth = 0.0f, maxWidth = 0.0f;
    // The second entry was given only a height, so its maximum width has to match what the style
    // reports for the text.
    wrapped->CalcMinMaxWidth(text, minWidth, maxWidth);
    EXPECT_EQ(topLevel.At(1)->maxWidth, maxWidth) << "unset widths come from the style's measure";
}
} // namespace
