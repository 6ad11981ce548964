/*
 * Exercises toggles by logging their change callbacks and comparing the log with the expected
 * sequence. Toggle builds a toggle whose onChange runs Record, which appends the name and value of
 * UIToggle::current to a shared log, and TakeCalls empties that log so that an expectation covers
 * just the changes since the last take. Toggles start on the first RunFrame, and starting itself
 * runs the callbacks, so tests either check those entries or discard them before acting. The log
 * and the switched toggle are file-level state that SetUp and TearDown must reset.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Controls/UIToggledComponents.h"
#include "Scripts/WidgetKit/Controls/UIToggledObjects.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::EventDelegate;
using WidgetKit::UISprite;
using WidgetKit::UIToggle;
using WidgetKit::UIToggledComponents;
using WidgetKit::UIToggledObjects;

// The handlers are bound as free functions and cannot reach the fixture, so what they write and
// read lives at file level.
std::vector<std::string> s_Calls;
Ref<UIToggle> s_Switched;

// Records "<current toggle> <its value>".
void Record()
{
    const Ref<UIToggle>& toggle = UIToggle::current;
    // Logging a missing current toggle as text makes the comparison fail with a readable entry
    // instead of dereferencing null.
    s_Calls.push_back(toggle.IsNull()
                          ? std::string("no current")
                          : toggle->get_name()->ToUtf8() + (toggle->get_value() ? " on" : " off"));
}
// Stands in for a callback that changes a second toggle while the first is still notifying. It
// records before switching, so an entry from the inner toggle would come second in the log.
void SwitchAnother()
{
    Record();
    s_Switched->set_value(!s_Switched->get_value());
}
// Vetoes switching on and allows switching off: RefuseOn(true) is false.
bool RefuseOn(bool state)
{
    return !state;
}

class Toggles : public TweenFixture
{
protected:
    void SetUp() override
    {
        TweenFixture::SetUp();
        // The log outlives a fixture, so entries left by an earlier test in the same process would
        // otherwise show up here.
        s_Calls.clear();
    }
    void TearDown() override
    {
        // Dropped before the base fixture tears down, so that the file-level reference does not
        // carry a toggle over into the next test.
        s_Switched = Ref<UIToggle>();
        TweenFixture::TearDown();
    }
    // A toggle with a check mark, recording its changes; not started until the next frame.
    Ref<UIToggle> Toggle(const char* name, int32_t group, bool startsActive)
    {
        const Ref<GameObject> object = Object(name);
        const Ref<UIToggle> toggle = AddKit<UIToggle>(object, "UIToggle");
        toggle->group = group;
        toggle->startsActive = startsActive;
        toggle->activeSprite = Ref<WidgetKit::UIWidget>(
            AddKit<UISprite>(Object((std::string(name) + "Check").c_str(), object), "UISprite").Get());
        EventDelegate::Add(toggle->onChange, EventDelegate::Handler::Bind<&Record>());
        return toggle;
    }
    // The check mark's alpha is the visible state, which can lag behind get_value while a fade
    // runs.
    static float Check(const Ref<UIToggle>& toggle) { return toggle->activeSprite->GetAlpha(); }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(s_Calls);
        return calls;
    }
};

// Clicking a member that is off reports the former member's "off" before its own "on", so
// listeners do not hear of two members being on.
TEST_F(Toggles, ARadioGroupSwitchesTheFormerMemberOffFirstAndKeepsOneOn)
{
    const Ref<UIToggle> a = Toggle("A", 3, true);
    const Ref<UIToggle> b = Toggle("B", 3, false);
    const Ref<UIToggle> loose = Toggle("Loose", 0, true);
    RunFrame();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A on", "B off", "Loose on"})) << "Start runs each once";
    EXPECT_EQ(Check(a), 1.0f);
    EXPECT_EQ(Check(b), 0.0f) << "the start state shows at once";
    EXPECT_EQ(UIToggle::GetActiveToggle(0).Get(), loose.Get());

    b->OnClick();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A off", "B on"}));
    // current is set just for the duration of the callbacks and is empty again once the click
    // returns.
    EXPECT_TRUE(UIToggle::current.IsNull());
    EXPECT_EQ(UIToggle::GetActiveToggle(3).Get(), b.Get());
    b->OnClick();
    EXPECT_TRUE(TakeCalls().empty()) << "the member that is on cannot be clicked off";
    EXPECT_TRUE(b->get_value());

    // With this set the click that was ignored above turns B off and leaves group 3 without an
    // active member.
    b->optionCanBeNone = true;
    b->OnClick();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"B off"});
    EXPECT_TRUE(UIToggle::GetActiveToggle(3).IsNull());

    // The group is empty at this point, so A turns on without an "off" entry. Once disabled, A
    // ignores its own click and is passed over when B turns on, which leaves both values true
    // while the group lookup finds B.
    a->set_value(true);
    a->set_enabled(false);
    a->OnClick();
    b->OnClick();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A on", "B on"}))
        << "a disabled toggle neither clicks nor is switched off by its group";
    EXPECT_TRUE(a->get_value());
    EXPECT_EQ(UIToggle::GetActiveToggle(3).Get(), b.Get()) << "nor is it found";
}

TEST_F(Toggles, BeforeStartOnlyTheStartingStateIsRecorded)
{
    // Both start on: the first to start switches the other off before it started.
    const Ref<UIToggle> first = Toggle("First", 1, true);
    const Ref<UIToggle> second = Toggle("Second", 1, true);
    const Ref<UIToggle> loose = Toggle("Loose", 0, false);
    // Before start the setter just stores the value in startsActive, and get_value reads it back
    // from there; no callback runs until the frame below.
    loose->set_value(true);
    EXPECT_TRUE(loose->get_value());
    EXPECT_TRUE(loose->startsActive);
    EXPECT_TRUE(TakeCalls().empty());
    RunFrame();
    // First starts, turns on and clears Second's startsActive before Second has started. Second
    // then starts as off, so its log holds one "off" and no "on".
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"First on", "Second off", "Loose on"}));
    EXPECT_FALSE(second->startsActive);
    EXPECT_EQ(Check(second), 0.0f);
    EXPECT_EQ(Check(loose), 1.0f);
    EXPECT_EQ(UIToggle::GetActiveToggle(1).Get(), first.Get());
}

TEST_F(Toggles, AValidatorVetoLeavesTheToggleAndItsGroupUntouched)
{
    const Ref<UIToggle> a = Toggle("A", 2, true);
    const Ref<UIToggle> b = Toggle("B", 2, false);
    RunFrame();
    // Discards the entries made by starting, so that the check below sees the click alone.
    TakeCalls();
    // The veto has to be asked before the group is touched: if A were switched off first, a
    // refused B would leave the group with nothing on.
    b->validator = UIToggle::Validate::Bind<&RefuseOn>().List();
    b->OnClick();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(a->get_value());
    EXPECT_FALSE(b->get_value());
    EXPECT_EQ(Check(b), 0.0f);
}

TEST_F(Toggles, AToggleSwitchedFromAnothersCallbacksChangesButRunsNoneOfItsOwn)
{
    const Ref<UIToggle> outer = Toggle("Outer", 0, false);
    s_Switched = Toggle("Inner", 0, false);
    RunFrame();
    TakeCalls();
    // Removes Record, since SwitchAnother records too and "Outer on" would otherwise be logged
    // twice.
    outer->onChange->Clear();
    EventDelegate::Add(outer->onChange, EventDelegate::Handler::Bind<&SwitchAnother>());
    outer->OnClick();
    // Inner still has Record on its onChange, so the missing "Inner on" shows that its callbacks
    // were skipped although its value changed.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Outer on"});
    EXPECT_TRUE(s_Switched->get_value());
    EXPECT_TRUE(UIToggle::current.IsNull());
}

TEST_F(Toggles, TheCheckMarkFadesInAnActiveToggleAndSnapsInAnInactiveOne)
{
    const Ref<UIToggle> shown = Toggle("Shown", 0, false);
    const Ref<UIToggle> hidden = Toggle("Hidden", 0, false);
    RunFrame();
    shown->OnClick();
    // One frame of 0.05 s ends inside the 0.15 s fade; the four after it bring the total to 0.25
    // s, well past its end.
    Frame(0.05);
    EXPECT_GT(Check(shown), 0.0f);
    EXPECT_LT(Check(shown), 1.0f) << "on its way in";
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(Check(shown), 1.0f) << "in within 0.15 s";

    // An inactive object gets no updates, so a fade begun there would leave the mark at its old
    // alpha; the new alpha is therefore set directly.
    hidden->get_gameObject()->SetActive(false);
    hidden->Set(true);
    EXPECT_EQ(Check(hidden), 1.0f) << "nothing would run a fade";
    // Makes even an active toggle snap, which is why the alpha is checked without running a frame.
    shown->instantTween = true;
    shown->Set(false);
    EXPECT_EQ(Check(shown), 0.0f);
}

TEST_F(Toggles, ToggledObjectsAndComponentsFollowTheirToggle)
{
    const Ref<UIToggle> hard = Toggle("Hard", 0, false);
    const Ref<GameObject> options = Object("HardOptions");
    const Ref<GameObject> hint = Object("EasyHint");
    const Ref<UIToggledObjects> objects =
        AddKit<UIToggledObjects>(hard->get_gameObject(), "UIToggledObjects");
    objects->activate->Add(options);
    // An empty entry in the list must not keep the real targets from being switched.
    objects->activate->Add(Ref<GameObject>());
    objects->deactivate->Add(hint);
    const Ref<UISprite> badge = AddKit<UISprite>(Object("Badge"), "UISprite");
    const Ref<UIToggledComponents> components =
        AddKit<UIToggledComponents>(hard->get_gameObject(), "UIToggledComponents");
    components->activate->Add(Ref<OrvelEngine::MonoBehaviour>(badge.Get()));
    RunFrame();
    EXPECT_FALSE(options->get_activeSelf()) << "the start state applies";
    EXPECT_TRUE(hint->get_activeSelf());
    EXPECT_FALSE(badge->get_enabled());

    hard->OnClick();
    EXPECT_TRUE(options->get_activeSelf());
    EXPECT_FALSE(hint->get_activeSelf());
    EXPECT_TRUE(badge->get_enabled());

    // The toggle goes off with this click, which would turn the options and the badge off if the
    // companions still listened.
    objects->set_enabled(false);
    components->set_enabled(false);
    hard->OnClick();
    EXPECT_TRUE(options->get_activeSelf()) << "disabled companions leave their lists alone";
    EXPECT_TRUE(badge->get_enabled());
}

// A lone target moves to the activate list, or to the deactivate list when inverse is set, and the
// reference stays. When a list already has an entry, the target is not added and its reference is
// cleared, so the count of 1 in the third case is the listed object.
TEST_F(Toggles, TheOlderSingleTargetMovesIntoAListOnlyWhenBothAreEmpty)
{
    struct Case
    {
        bool inverse;
        bool listed;
        int32_t activated, deactivated;
        bool targetKept;
    } cases[] = {{false, false, 1, 0, true}, {true, false, 0, 1, true}, {false, true, 1, 0, false}};
    for (const Case& c : cases)
    {
        // Prints the two flags as digits, so "10" names the inverse case without a listed object.
        SCOPED_TRACE(std::to_string(c.inverse) + std::to_string(c.listed));
        const Ref<GameObject> object = Object("Toggle");
        // Kept inactive while the components are added and filled, so that they wake with target,
        // inverse and the lists already set; activating the object below runs the move.
        object->SetActive(false);
        AddKit<UIToggle>(object, "UIToggle");
        const Ref<UIToggledObjects> objects = AddKit<UIToggledObjects>(object, "UIToggledObjects");
        objects->target = Object("Target");
        objects->inverse = c.inverse;
        if (c.listed)
            objects->activate->Add(Object("Listed"));
        object->SetActive(true);
        EXPECT_EQ(objects->activate->Count(), c.activated);
        EXPECT_EQ(objects->deactivate->Count(), c.deactivated);
        EXPECT_EQ(static_cast<bool>(objects->target), c.targetKept);
    }
}
} // namespace
