/*
 * Checks two components that react to input messages: a trigger that runs a callback list for each
 * kind of event, and a forwarder that resends chosen messages to another object. RecordingTrigger
 * fills every list of a trigger with a callback that logs a short code, so the shared log shows
 * which lists ran and in what order. While a list runs, the static UIEventTrigger::current must be
 * set, and it must be empty again afterwards, even when a callback raises. Notifications arriving
 * during such a run are dropped.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Scripts/WidgetKit/Controls/UIEventTrigger.h"
#include "Scripts/WidgetKit/Controls/UIForwardEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::EventDelegate;
using WidgetKit::UIEventTrigger;
using WidgetKit::UIForwardEvents;

std::vector<std::string> s_Calls;
// The object HoverTheOther sends to; a static because a bound function has no other way to receive
// it. TearDown clears it so that no reference outlives the test.
Ref<GameObject> s_Other;

// The code is a pack of characters because a string literal cannot be a template argument, and
// each code yields a separate function to bind. Mark<'H', '+'> logs "H+", or "H+ without current"
// when no trigger is set, which makes the exact comparisons in the tests fail.
template <char... Name> void Mark()
{
    const char name[] = {Name..., '\0'};
    s_Calls.push_back(std::string(name) + (UIEventTrigger::current.IsNull() ? " without current" : ""));
}
// Sends a hover to another trigger from inside a running list, the nested case that has to be
// dropped.
void HoverTheOther()
{
    s_Calls.push_back("click");
    s_Other->SendMessage(calvex::String::FromUtf8("OnHover"),
                         Ref<calvex::MObject>(calvex::Boxed<bool>::New(true).Get()),
                         OrvelEngine::SendMessageOptions::DontRequireReceiver);
}
// Logs before it raises, so the log proves that the callback was reached.
void Fail()
{
    s_Calls.push_back("fail");
    calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                           "the callback failed");
}

class EventTriggers : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_Calls.clear();
    }
    void TearDown() override
    {
        s_Other = Ref<GameObject>();
        KitSceneFixture::TearDown();
    }
    // A trigger whose every list records its own name.
    Ref<UIEventTrigger> RecordingTrigger(const char* name)
    {
        const Ref<UIEventTrigger> trigger = AddKit<UIEventTrigger>(Object(name), "UIEventTrigger");
        struct Entry
        {
            // A pointer to member lets the table name a field without a trigger; the loop below
            // applies it to the one just made.
            Ref<EventDelegate::List> UIEventTrigger::*list;
            EventDelegate::Handler handler;
        } entries[] = {
            {&UIEventTrigger::onHoverOver, EventDelegate::Handler::Bind<&Mark<'H', '+'>>()},
            {&UIEventTrigger::onHoverOut, EventDelegate::Handler::Bind<&Mark<'H', '-'>>()},
            {&UIEventTrigger::onPress, EventDelegate::Handler::Bind<&Mark<'P', '+'>>()},
            {&UIEventTrigger::onRelease, EventDelegate::Handler::Bind<&Mark<'P', '-'>>()},
            {&UIEventTrigger::onSelect, EventDelegate::Handler::Bind<&Mark<'S', '+'>>()},
            {&UIEventTrigger::onDeselect, EventDelegate::Handler::Bind<&Mark<'S', '-'>>()},
            {&UIEventTrigger::onClick, EventDelegate::Handler::Bind<&Mark<'C'>>()},
            {&UIEventTrigger::onDoubleClick, EventDelegate::Handler::Bind<&Mark<'C', 'C'>>()},
            {&UIEventTrigger::onDragStart, EventDelegate::Handler::Bind<&Mark<'D', '['>>()},
            {&UIEventTrigger::onDragEnd, EventDelegate::Handler::Bind<&Mark<'D', ']'>>()},
            {&UIEventTrigger::onDragOver, EventDelegate::Handler::Bind<&Mark<'D', '+'>>()},
            {&UIEventTrigger::onDragOut, EventDelegate::Handler::Bind<&Mark<'D', '-'>>()},
            {&UIEventTrigger::onDrag, EventDelegate::Handler::Bind<&Mark<'D'>>()},
        };
        for (const Entry& e : entries)
            EventDelegate::Add(trigger.Get()->*e.list, e.handler);
        return trigger;
    }
    static void Send(const Ref<GameObject>& object, const char* message, const Ref<calvex::MObject>& argument)
    {
        object->SendMessage(calvex::String::FromUtf8(message), argument,
                            OrvelEngine::SendMessageOptions::DontRequireReceiver);
    }
    static Ref<calvex::MObject> Flag(bool state)
    {
        return Ref<calvex::MObject>(calvex::Boxed<bool>::New(state).Get());
    }
};

TEST_F(EventTriggers, EachNotificationAndStateRunsItsOwnListWithCurrentSet)
{
    const Ref<UIEventTrigger> trigger = RecordingTrigger("Trigger");
    const Ref<GameObject> object = trigger->get_gameObject();
    const Ref<calvex::MObject> none;
    // Drag over and drag out carry an object and a drag carries a movement, so each message is
    // sent with an argument of the type its handler takes.
    const Ref<calvex::MObject> other(Object("Dragged").Get());
    const Ref<calvex::MObject> delta(
        calvex::Boxed<OrvelEngine::Vector2>::New(OrvelEngine::Vector2{1, 2}).Get());
    struct Case
    {
        const char* message;
        Ref<calvex::MObject> argument;
        const char* list;
    } cases[] = {
        {"OnHover", Flag(true), "H+"},  {"OnHover", Flag(false), "H-"}, {"OnPress", Flag(true), "P+"},
        {"OnPress", Flag(false), "P-"}, {"OnSelect", Flag(true), "S+"}, {"OnSelect", Flag(false), "S-"},
        {"OnClick", none, "C"},         {"OnDoubleClick", none, "CC"},  {"OnDragStart", none, "D["},
        {"OnDragEnd", none, "D]"},      {"OnDragOver", other, "D+"},    {"OnDragOut", other, "D-"},
        {"OnDrag", delta, "D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.message) + " -> " + c.list);
        s_Calls.clear();
        Send(object, c.message, c.argument);
        // Comparing the whole log also rules out extra lists: a release that ran the press list as
        // well would log two entries.
        EXPECT_EQ(s_Calls, std::vector<std::string>{c.list});
        EXPECT_TRUE(UIEventTrigger::current.IsNull());
    }
}

TEST_F(EventTriggers, NotificationsCausedByARunningListAreDroppedAndAFailureStillEndsTheRun)
{
    const Ref<UIEventTrigger> clicked = RecordingTrigger("Clicked");
    const Ref<UIEventTrigger> hovered = RecordingTrigger("Hovered");
    s_Other = hovered->get_gameObject();
    // Removes the recording callback, so that "click" can only come from HoverTheOther and any
    // "H+" only from the other trigger.
    clicked->onClick->Clear();
    EventDelegate::Add(clicked->onClick, EventDelegate::Handler::Bind<&HoverTheOther>());
    clicked->OnClick();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"click"}) << "the other trigger's hover list does not run";
    EXPECT_TRUE(UIEventTrigger::current.IsNull());

    s_Calls.clear();
    clicked->onPress->Clear();
    EventDelegate::Add(clicked->onPress, EventDelegate::Handler::Bind<&Fail>());
    // Added after Fail to show that the list goes on past the exception. An expected "P+" without
    // the suffix also means that current was still set at that point.
    EventDelegate::Add(clicked->onPress, EventDelegate::Handler::Bind<&Mark<'P', '+'>>());
    clicked->OnPress(true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"fail", "P+"})) << "the failure is logged and the rest run";
    EXPECT_TRUE(UIEventTrigger::current.IsNull());
    // The same trigger ignored a hover earlier, so this shows that it was dropped because a list
    // was running and not for good.
    hovered->OnHover(true);
    EXPECT_EQ(s_Calls.back(), "H+") << "a later notification runs again";
}

TEST_F(EventTriggers, AForwarderResendsOnlyWhatItsFlagsSelectToItsTarget)
{
    const Ref<UIEventTrigger> target = RecordingTrigger("Target");
    const Ref<GameObject> source = Object("Source");
    const Ref<UIForwardEvents> forwarder = AddKit<UIForwardEvents>(source, "UIForwardEvents");
    Send(source, "OnPress", Flag(true));
    EXPECT_TRUE(s_Calls.empty()) << "no target";

    forwarder->target = target->get_gameObject();
    Send(source, "OnPress", Flag(true));
    Send(source, "OnClick", Ref<calvex::MObject>());
    EXPECT_TRUE(s_Calls.empty()) << "flags clear";

    // These are switches on the forwarder, unlike the trigger's lists of the same names. The one
    // for press lets both the press and the release through, while the click, whose switch stays
    // off, must be missing from the log.
    forwarder->onPress = true;
    forwarder->onDrag = true;
    Send(source, "OnPress", Flag(true));
    Send(source, "OnPress", Flag(false));
    Send(source, "OnClick", Ref<calvex::MObject>());
    Send(source, "OnDrag", Ref<calvex::MObject>(calvex::Boxed<OrvelEngine::Vector2>::New({3, 4}).Get()));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"P+", "P-", "D"}));
}
} // namespace
