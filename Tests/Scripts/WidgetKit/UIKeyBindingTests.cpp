/*
 * Presses and releases keys through the camera fixture and compares the events that reach "Play",
 * a widget carrying a key binding, with the lines expected. Each test changes the binding's
 * fields, sets key state with Key, lets Frame process it, and then reads what the receiver logged.
 * Reading the log also empties it, so leftovers of one step must be taken before the next one is
 * measured. The selection, the current key and the focus flag are static members of the camera,
 * shared by the tests, so the tests set them explicitly.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Controls/UIKeyBinding.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/UIInput.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UICamera;
using WidgetKit::UIKeyBinding;

constexpr int32_t kKeyP = 112;
constexpr int32_t kLeftShift = 304, kRightControl = 305, kLeftControl = 306, kLeftAlt = 308;

// "Play" with a receiver of its notifications and a binding of P.
class KeyBindings : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be up before a widget can be made. The closing Frame and
        // TakeEvents let the new objects settle and throw away what that logged, so a test starts
        // with an empty log.
        EventCameraFixture::SetUp();
        m_Play = Widget("Play", 0, 100, 200, 80, 1)->get_gameObject();
        Receive(m_Play);
        m_Binding = AddKit<UIKeyBinding>(m_Play, "UIKeyBinding");
        m_Binding->keyCode = kKeyP;
        Frame();
        TakeEvents();
    }
    // What the receiver on "Play" got (the camera's own delegates' lines left out).
    std::vector<std::string> Received()
    {
        // Keeps the lines that begin with "On". TakeEvents drains the log, so the lines dropped
        // here are gone as well and a second call returns just what came since.
        std::vector<std::string> received;
        for (const std::string& line : TakeEvents())
            if (line.rfind("On", 0) == 0)
                received.push_back(line);
        return received;
    }
    // Returns the events of the press, a "|" mark, then the events of the release. The mark is
    // there even when nothing was sent, so a silent key gives exactly {"|"}.
    std::vector<std::string> PressAndRelease(int32_t key)
    {
        Key(key, true);
        Frame();
        std::vector<std::string> down = Received();
        down.push_back("|");
        Key(key, false);
        Frame();
        for (const std::string& line : Received())
            down.push_back(line);
        return down;
    }

    Ref<GameObject> m_Play;
    Ref<UIKeyBinding> m_Binding;
};

TEST_F(KeyBindings, TheActionDecidesBetweenPressAndClickAndSelecting)
{
    const struct Case
    {
        UIKeyBinding::Action action;
        std::vector<std::string> received;
    } cases[] = {
        {UIKeyBinding::Action::PressAndClick,
         {"OnPress Play true", "|", "OnPress Play false", "OnClick Play"}},
        {UIKeyBinding::Action::Select, {"|", "OnSelect Play true"}},
        {UIKeyBinding::Action::All,
         {"OnPress Play true", "|", "OnPress Play false", "OnClick Play", "OnSelect Play true"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.action));
        // The Select case leaves "Play" selected, and the All case after it expects OnSelect
        // again, so the selection is cleared first. TakeEvents then drops whatever the clearing
        // logged.
        UICamera::SetSelectedObject(nullptr);
        TakeEvents();
        m_Binding->action = c.action;
        EXPECT_EQ(PressAndRelease(kKeyP), c.received);
    }
    EXPECT_EQ(UICamera::currentScheme, UICamera::ControlScheme::Controller);
}

TEST_F(KeyBindings, AReleaseWithoutItsPressSendsNothing)
{
    // With key code 0 the binding does not see P go down. It is bound to P while the key is
    // already held, so it meets the release without having seen the press, and even Action::All
    // must then send nothing.
    m_Binding->keyCode = 0;
    Key(kKeyP, true);
    Frame();
    m_Binding->keyCode = kKeyP;
    m_Binding->action = UIKeyBinding::Action::All;
    Frame();
    Key(kKeyP, false);
    Frame();
    EXPECT_EQ(Received(), std::vector<std::string>{});
}

TEST_F(KeyBindings, TheModifierMustBeHeldAsAsked)
{
    const struct Case
    {
        // A held value of 0 stands for no modifier key. The last row casts 7 to the enum to show
        // that a value matching none of the other rows' modifiers does not fire.
        UIKeyBinding::Modifier modifier;
        int32_t held;
        bool fires;
    } cases[] = {
        {UIKeyBinding::Modifier::Any, kLeftControl, true},
        {UIKeyBinding::Modifier::Shift, kLeftShift, true},
        {UIKeyBinding::Modifier::Shift, 0, false},
        {UIKeyBinding::Modifier::Control, kRightControl, true},
        {UIKeyBinding::Modifier::Alt, kLeftAlt, true},
        {UIKeyBinding::Modifier::Alt, kLeftShift, false},
        {UIKeyBinding::Modifier::NoModifier, 0, true},
        {UIKeyBinding::Modifier::NoModifier, kLeftControl, false},
        {static_cast<UIKeyBinding::Modifier>(7), 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.modifier)) + " holding " + std::to_string(c.held));
        m_Binding->modifier = c.modifier;
        if (c.held != 0)
            Key(c.held, true);
        // The modifier gets a frame of its own, so it is already held when P goes down.
        Frame();
        const std::vector<std::string> received = PressAndRelease(kKeyP);
        // The "|" mark alone makes a size of 1, so more than 1 means that at least one event was
        // sent.
        EXPECT_EQ(received.size() > 1, c.fires);
        if (c.held != 0)
            Key(c.held, false);
        // Lets the modifier's release be processed and its events be dropped before the next case.
        Frame();
        TakeEvents();
    }
}

TEST_F(KeyBindings, NothingHappensWhileATextInputHasFocus)
{
    // As the event camera leaves it while a text field is the selection.
    UICamera::SetSelectedObject(m_Play);
    TakeEvents();
    // The flag is static, so it is set back to false below; left true it would carry over into
    // later tests.
    UICamera::inputHasFocus = true;
    EXPECT_EQ(PressAndRelease(kKeyP), std::vector<std::string>{"|"});
    UICamera::inputHasFocus = false;
}

TEST_F(KeyBindings, TheKeyThatSubmittedTheObjectsTextInputDoesNotSelectItAgain)
{
    Ref<GameObject> fieldObject = Widget("Field", 0, -100, 200, 80, 1)->get_gameObject();
    Receive(fieldObject);
    Ref<WidgetKit::UIInput> field = AddKit<WidgetKit::UIInput>(fieldObject, "UIInput");
    Ref<UIKeyBinding> binding = AddKit<UIKeyBinding>(fieldObject, "UIKeyBinding");
    binding->keyCode = kKeyP;
    binding->action = UIKeyBinding::Action::Select;
    // Unbinds the fixture's own binding, so that P acts on the one on "Field" alone.
    m_Binding->keyCode = 0;
    Frame();
    TakeEvents();
    // Imitates a submit made with P: currentKey holds the key while the onSubmit delegates run.
    // The binding on the same object then ignores one release of that key, and the release after
    // it selects as usual.
    UICamera::currentKey = kKeyP;
    WidgetKit::EventDelegate::Execute(field->onSubmit);
    UICamera::currentKey = 0;
    EXPECT_EQ(PressAndRelease(kKeyP), std::vector<std::string>{"|"});
    EXPECT_EQ(PressAndRelease(kKeyP), (std::vector<std::string>{"|", "OnSelect Field true"}))
        << "the next release selects";
}
} // namespace
