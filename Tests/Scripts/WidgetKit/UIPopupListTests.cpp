/*
 * Drives a popup list through opening, layout, key walking, picking, item removal and closing, and
 * checks what it stores and which callbacks it runs. The fixture builds an atlas and a font once
 * per test, and Popup joins them to a trigger with RecordPick on its change list. Callbacks write
 * the current value to a file-level list, which the tests drain with TakePicks after each action.
 * Tests that need a given starting state write the popup's fields directly, since set_value would
 * run the callbacks and add picks of its own.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"
#include "Tests/Scripts/WidgetKit/StaticEngineFont.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Controls/PopupRegistration.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::EventDelegate;
using WidgetKit::UIPopupList;

constexpr int32_t kUp = 273;
constexpr int32_t kDown = 274;

// Kept at file level because the handlers are plain functions bound at compile time and carry no
// state of their own. SetUp empties it, so picks don't leak from one test into the next.
std::vector<std::string> s_Picks;
// The list RecordAndRelist writes to. It must be set before that handler can run, and TearDown
// drops it so that the reference doesn't outlive the scene.
Ref<UIPopupList> s_Relisted;

template <class T> std::vector<Ref<T>> Elements(const OrvelEngine::ArrayOf<T>& array)
{
    std::vector<Ref<T>> all;
    for (uint32_t i = 0; i < array->Length(); ++i)
        all.push_back((*array)[i]);
    return all;
}
// Null turns into the word "null", so a failed comparison prints a readable value instead of
// dereferencing nothing.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("null") : text->ToUtf8();
}
Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}
// Records the current list's value.
void RecordPick()
{
    // A callback run without a current list leaves "no current" among the picks, which fails the
    // comparison rather than crashing the test.
    s_Picks.push_back(UIPopupList::current.IsNull() ? std::string("no current")
                                                    : Utf8(UIPopupList::current->get_value()));
}
// Records, then sets the same list's value from inside its own callbacks.
void RecordAndRelist()
{
    // Recording comes first, because the next line replaces the value: setting B records B and
    // leaves C stored.
    RecordPick();
    s_Relisted->set_value(Text("C"));
}

// A 200 x 20 trigger on the 1136 x 640 screen with a popup list of an engine
// font of size 16, a background sprite with 8-pixel borders and a highlight
// without, not animated so that the layout is read at once.
class PopupLists : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        EnableScriptComponents();
        s_Picks.clear();
        m_Font = std::make_unique<StaticEngineFont>("Popup Sans");
        m_Atlas = AddKit<WidgetKit::UIAtlas>(Object("Atlas"), "UIAtlas");
        Ref<WidgetKit::UISpriteData> back = Record("Back", 32, 32);
        // The 8 on each side enters the layout numbers below: 16 of the list's height and 16 of
        // its width go to borders.
        back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 8;
        Record("High", 8, 8);
    }
    void TearDown() override
    {
        // The popup reference and the font go before the base fixture takes its scene down, the
        // reverse of the order in SetUp.
        s_Relisted = Ref<UIPopupList>();
        m_Font.reset();
        EventCameraFixture::TearDown();
    }

    // Adds to m_Atlas, so the atlas must exist before the first call.
    Ref<WidgetKit::UISpriteData> Record(const char* name, int32_t width, int32_t height)
    {
        Ref<WidgetKit::UISpriteData> record = calvex::New<WidgetKit::UISpriteData>();
        record->name = Text(name);
        record->width = width;
        record->height = height;
        m_Atlas->sprites->Add(record);
        return record;
    }

    // The default y puts the trigger in the lower half of the screen. Everything Show needs is
    // filled in here, so a test can take away one part and see its effect alone.
    Ref<UIPopupList> Popup(const std::vector<const char*>& items, float y = -100.0f)
    {
        const Ref<GameObject> trigger = Widget("Colour", 0.0f, y, 200, 20, 1)->get_gameObject();
        const Ref<UIPopupList> popup = AddKit<UIPopupList>(trigger, "UIPopupList");
        popup->atlas = m_Atlas;
        popup->trueTypeFont = m_Font->Get();
        popup->backgroundSprite = Text("Back");
        popup->highlightSprite = Text("High");
        popup->isAnimated = false;
        for (const char* item : items)
            popup->AddItem(Text(item));
        EventDelegate::Add(popup->onChange, EventDelegate::Handler::Bind<&RecordPick>());
        return popup;
    }
    // Compares labels by identity, not by text. Gives -1 when the highlight is null or isn't one
    // of the list's labels. The label list must exist, so call it after Show.
    static int32_t HighlightedIndex(const Ref<UIPopupList>& popup)
    {
        for (int32_t i = 0; i < popup->mLabelList->Count(); ++i)
            if (popup->mLabelList->At(i).Get() == popup->mHighlightedLabel.Get())
                return i;
        return -1;
    }
    std::vector<std::string> TakePicks()
    {
        // Swapping with an empty vector hands over the picks and clears the store in one step, so
        // the next call returns only what came later.
        std::vector<std::string> picks;
        picks.swap(s_Picks);
        return picks;
    }

    std::unique_ptr<StaticEngineFont> m_Font;
    Ref<WidgetKit::UIAtlas> m_Atlas;
};

TEST_F(PopupLists, ArrowKeysWalkTheLabelsAndStopAtEitherEnd)
{
    // The highlighted index is checked only when highlightOffList is false; otherwise the
    // highlight is removed before the keys are sent.
    struct Case
    {
        const char* selected;
        bool highlightOffList;
        int32_t highlighted;
        std::vector<int32_t> keys;
        std::vector<std::string> picks;
    };
    // First row: from B, Down picks C, the second Down stays at the end and picks nothing, then Up
    // picks B and A, and the last Up stays. In the last two rows the highlight is gone and the
    // keys act as if from index 0: Down picks B, Up picks nothing.
    const Case cases[] = {
        {"B", false, 1, {kDown, kDown, kUp, kUp, kUp}, {"C", "B", "A"}},
        {nullptr, false, 0, {kDown, kUp, kUp}, {"B", "A"}},
        {"B", true, -1, {kDown}, {"B"}},
        {"A", true, -1, {kUp}, {}},
    };
    for (const Case& c : cases)
    {
        const Ref<UIPopupList> popup = Popup({"A", "B", "C"});
        popup->mSelectedItem = c.selected == nullptr ? Ref<calvex::String>() : Text(c.selected);
        popup->Show();
        ASSERT_TRUE(popup->get_isOpen());
        if (c.highlightOffList)
            popup->mHighlightedLabel = Ref<WidgetKit::UILabel>();
        else
            EXPECT_EQ(HighlightedIndex(popup), c.highlighted) << "selected " << Utf8(popup->get_value());
        for (const int32_t key : c.keys)
            popup->OnKey(key);
        EXPECT_EQ(TakePicks(), c.picks) << "selected " << (c.selected ? c.selected : "none");
        popup->Close();
        // Each case builds its own trigger at the same place, so the old one is removed before the
        // next is made.
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(popup->get_gameObject().Get()));
    }
}

TEST_F(PopupLists, OpensAboveALowTriggerWithLabelsOfPaddedRows)
{
    const Ref<UIPopupList> popup = Popup({"Red", "Green", "Blue"});
    popup->Show();
    ASSERT_TRUE(popup->get_isOpen());
    const Ref<WidgetKit::UISprite> background = popup->mBackground;
    EXPECT_EQ(background->GetWidth(), 200) << "as wide as the trigger";
    // 3 rows x 16 + 4 gaps x 4 + 2 borders x 8 = 80. The gaps lie above, between and below the
    // rows.
    EXPECT_EQ(background->GetHeight(), 80) << "three 16-pixel rows, padding 4 and the borders of 8";
    ASSERT_EQ(popup->mLabelList->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        const OrvelEngine::Vector3 at = popup->mLabelList->At(i)->get_transform()->get_localPosition();
        // Border 8 plus padding 4. Going down, each row takes 16 + 4 = 20, so the labels sit at
        // -4, -24 and -44.
        EXPECT_FLOAT_EQ(at.x, 12.0f) << "label " << i;
        EXPECT_FLOAT_EQ(at.y, -4.0f - 20.0f * static_cast<float>(i)) << "label " << i;
        EXPECT_EQ(Utf8(popup->mLabelList->At(i)->get_gameObject()->get_name()), std::to_string(i));
        // 200 less 12 on either side.
        EXPECT_EQ(popup->mLabelList->At(i)->GetWidth(), 176) << "the rows inside the borders and padding";
        EXPECT_EQ(popup->mLabelList->At(i)->GetOverflowMethod(), WidgetKit::UILabel::Overflow::ShrinkContent);
    }
    EXPECT_EQ(HighlightedIndex(popup), 0) << "nothing selected highlights the first label";
    const OrvelEngine::Vector3 root = popup->mChild->get_transform()->get_localPosition();
    // The trigger's centre is at -100 and its half height is 10, so its top is at -90. The 64 is 3
    // x 16 + 4 x 4, the rows with their padding, which puts the root at -26.
    EXPECT_FLOAT_EQ(root.y, -90.0f + 64.0f) << "the trigger's top plus the list less the bottom border";
    EXPECT_FLOAT_EQ(root.x, -100.0f);
}

TEST_F(PopupLists, AutoOpensBelowATriggerInTheUpperHalf)
{
    const Ref<UIPopupList> popup = Popup({"Red", "Green"}, 100.0f);
    popup->Show();
    ASSERT_TRUE(popup->get_isOpen());
    // Centre 100 less half the height of 20.
    EXPECT_FLOAT_EQ(popup->mChild->get_transform()->get_localPosition().y, 90.0f)
        << "at the trigger's bottom";
}

TEST_F(PopupLists, AStoredSelectionMissingFromTheItemsIsClearedOnOpening)
{
    const Ref<UIPopupList> popup = Popup({"A", "B"});
    // No item has this text, so opening has to drop it.
    popup->mSelectedItem = Text("Z");
    popup->Show();
    EXPECT_TRUE(popup->get_value().IsNull());
    EXPECT_TRUE(TakePicks().empty()) << "cleared without callbacks";
}

TEST_F(PopupLists, RightClickOpensOnTheRightButtonOnly)
{
    const Ref<UIPopupList> popup = Popup({"A", "B"});
    popup->openOn = UIPopupList::OpenOn::RightClick;
    // OnClick takes the button from this static field, so it must be set before each click.
    WidgetKit::UICamera::currentTouchID = -1;
    popup->OnClick();
    EXPECT_FALSE(popup->get_isOpen()) << "a left click";
    WidgetKit::UICamera::currentTouchID = -2;
    popup->OnClick();
    EXPECT_TRUE(popup->get_isOpen()) << "a right click";
    popup->Show();
    EXPECT_FALSE(popup->get_isOpen()) << "showing an open list closes it";
}

TEST_F(PopupLists, ValueRunsCallbacksOnceEvenWhenACallbackSetsItAgain)
{
    const Ref<UIPopupList> popup = Popup({"A", "B", "C"});
    s_Relisted = popup;
    // Removes the RecordPick that Popup added; with both handlers each change would be recorded
    // twice.
    popup->onChange->Clear();
    EventDelegate::Add(popup->onChange, EventDelegate::Handler::Bind<&RecordAndRelist>());
    // The handler records B and sets C from inside. That inner call stores C but starts no second
    // round of callbacks, which would otherwise call the handler without end.
    popup->set_value(Text("B"));
    EXPECT_EQ(TakePicks(), std::vector<std::string>{"B"});
    EXPECT_EQ(Utf8(popup->get_value()), "C") << "stored from inside the callback";
    EXPECT_TRUE(UIPopupList::current.IsNull());
    popup->set_value(Text("C"));
    EXPECT_EQ(TakePicks(), std::vector<std::string>{"C"}) << "the same text runs them again";
    popup->set_value(Ref<calvex::String>());
    EXPECT_TRUE(TakePicks().empty()) << "null runs nothing";
}

TEST_F(PopupLists, ItemsAndDataStayPairedWhenRemoved)
{
    const Ref<UIPopupList> popup = Popup({});
    // One object serves as data for both A and C, so that removal by data has two matches to
    // choose from.
    const Ref<calvex::MObject> shared(Text("shared").Get());
    popup->AddItem(Text("A"), shared);
    // An item added without data still takes a slot in itemData. That is why C's data is found at
    // index 1 once A is gone.
    popup->AddItem(Text("B"));
    popup->AddItem(Text("C"), shared);
    popup->RemoveItemByData(shared);
    ASSERT_EQ(popup->items->Count(), 2);
    EXPECT_EQ(Utf8(popup->items->At(0)), "B");
    EXPECT_EQ(popup->itemData->At(1).Get(), shared.Get()) << "only the first pair goes";
    popup->set_value(Text("C"));
    // The data is looked up through the selected text, so it must still match C after the indexes
    // have shifted.
    EXPECT_EQ(popup->get_data().Get(), shared.Get());
    popup->RemoveItem(Text("B"));
    EXPECT_EQ(Utf8(popup->items->At(0)), "C");
    EXPECT_EQ(popup->itemData->Count(), 1);
}

TEST_F(PopupLists, OpeningWithoutAnAtlasAFontOrItemsBuildsNothing)
{
    const Ref<UIPopupList> noItems = Popup({});
    noItems->Show();
    EXPECT_FALSE(noItems->get_isOpen()) << "no items";
    const Ref<UIPopupList> noAtlas = Popup({"A"});
    noAtlas->atlas = Ref<WidgetKit::UIAtlas>();
    noAtlas->Show();
    EXPECT_FALSE(noAtlas->get_isOpen()) << "no atlas";
    const Ref<UIPopupList> noFont = Popup({"A"});
    noFont->trueTypeFont = Ref<OrvelEngine::Font>();
    noFont->Show();
    EXPECT_FALSE(noFont->get_isOpen()) << "no font";
}

TEST_F(PopupLists, PressingAnItemPicksItAndALabelShowsTheSelection)
{
    const Ref<UIPopupList> popup = Popup({"Red", "Green", "Blue"});
    const Ref<WidgetKit::UILabel> shown =
        AddKit<WidgetKit::UILabel>(Object("Shown", m_RootObject), "UILabel");
    EventDelegate::Add(popup->onChange,
                       EventDelegate::Handler::Bind<&WidgetKit::UILabel::ShowCurrentSelection>(shown.Get()));
    WidgetKit::ControlHooks& hooks = WidgetKit::GetControlHooks();
    // The hooks are reached by reference and shared beyond this test, so a copy is taken before
    // installing and put back after the click.
    const WidgetKit::ControlHooks saved = hooks;
    WidgetKit::InstallPopupHooks();
    popup->Show();
    const Ref<GameObject> blue = popup->mLabelList->At(2)->get_gameObject();
    // Press and click together must yield a single pick, and the click also closes the list.
    popup->OnItemPress(blue, true);
    popup->OnItemClick(blue);
    EXPECT_EQ(TakePicks(), std::vector<std::string>{"Blue"});
    hooks = saved;
    EXPECT_EQ(Utf8(shown->GetText()), "Blue");
    EXPECT_FALSE(popup->get_isOpen());
}
TEST_F(PopupLists, AnAnimatedListFadesWithItsCollidersOffAndGoesAfterItsFade)
{
    const Ref<UIPopupList> popup = Popup({"Red", "Green", "Blue"});
    // Popup turns animation off, so it has to be turned on again before Show.
    popup->isAnimated = true;
    popup->Show();
    // Held from before Close, so the list object can still be followed once the popup counts as
    // closed.
    const Ref<GameObject> list = popup->mChild;
    ASSERT_FALSE(list.IsNull());
    popup->Close();
    EXPECT_FALSE(popup->get_isOpen()) << "closed at once";
    ASSERT_TRUE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(list.Get()))) << "fading";
    for (const Ref<OrvelEngine::Collider>& collider :
         Elements(list->GetComponentsInChildren<OrvelEngine::Collider>()))
        EXPECT_FALSE(collider->get_enabled());
    // 0.1 s is short of the 0.15 s fade; the two frames after it bring the total to 0.3 s, well
    // past it.
    Frame({}, 0.1);
    EXPECT_TRUE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(list.Get()))) << "before 0.15 s";
    Frame({}, 0.1);
    Frame({}, 0.1);
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(list.Get()))) << "after 0.15 s";
}
} // namespace
