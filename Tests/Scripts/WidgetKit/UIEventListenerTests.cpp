/*
 * Checks that a listener passes the messages sent to its object on to the callbacks held in its
 * fields, with that object as their first argument. The callbacks write what they received into
 * one shared list, which the test compares after sending messages or calling the listener
 * directly.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/WidgetKit/Core/UIEventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UIEventListener;

// The callbacks are plain functions bound at compile time and carry no state of their own, so they
// report here; SetUp empties the list for each test.
std::vector<std::string> s_Calls;

void First(Ref<GameObject> object, bool state)
{
    s_Calls.push_back("first " + object->get_name()->ToUtf8() + (state ? " true" : " false"));
}
void Second(Ref<GameObject> object, bool state)
{
    s_Calls.push_back("second " + object->get_name()->ToUtf8() + (state ? " true" : " false"));
}
void Dragged(Ref<GameObject> object)
{
    s_Calls.push_back("over " + object->get_name()->ToUtf8());
}
void Dropped(Ref<GameObject> object, Ref<GameObject> dropped)
{
    s_Calls.push_back("drop " + dropped->get_name()->ToUtf8() + " on " + object->get_name()->ToUtf8());
}

class EventListeners : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_Calls.clear();
    }
};

TEST_F(EventListeners, MessagesCallTheirFieldWithTheListenersObjectFirst)
{
    const Ref<GameObject> button = Object("Button");
    const Ref<UIEventListener> listener = UIEventListener::Get(button);
    EXPECT_EQ(UIEventListener::Get(button).Get(), listener.Get()) << "one listener per object";

    button->SendMessage(calvex::String::FromUtf8("OnPress"),
                        Ref<calvex::MObject>(calvex::Boxed<bool>::New(true).Get()),
                        OrvelEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(s_Calls.empty()) << "an empty field does nothing";

    using State = UIEventListener::StateEvent;
    // Combine keeps the order of its operands, so First has to be recorded before Second.
    listener->onPress = State::Combine(State::Bind<&First>(), State::Bind<&Second>()).List();
    button->SendMessage(calvex::String::FromUtf8("OnPress"),
                        Ref<calvex::MObject>(calvex::Boxed<bool>::New(true).Get()),
                        OrvelEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"first Button true", "second Button true"}));

    s_Calls.clear();
    listener->onDragOver = UIEventListener::ObjectEvent::Bind<&Dragged>().List();
    listener->onDrop = UIEventListener::ObjectPairEvent::Bind<&Dropped>().List();
    const Ref<GameObject> card = Object("Card");
    // Card must not appear in the drag over entry, since that callback takes only the listener's
    // object, while the drop callback gets the listener's object first and Card second.
    listener->OnDragOver(card);
    listener->OnDrop(card);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"over Button", "drop Card on Button"}))
        << "drag over drops its argument";
}
} // namespace
