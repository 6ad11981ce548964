/*
 * Tests the selected object and the input that goes to it from keys and a controller stick. The
 * fixture binds its own handlers to the static UICamera delegates, and they write the object, the
 * scheme and the key they see during delivery into s_Seen. A test presses keys with Tap or tilts
 * the stick with SetAxes, runs frames and compares what Seen returns. The selection made in SetUp
 * is logged as well, so most tests call Seen once at the start to drop those lines.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Core/UIInput.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UICamera;

std::vector<std::string> s_Seen;

std::string NameOf(const Ref<GameObject>& object)
{
    // Exists is asked before the name is read, because a selection handler is also called for the
    // empty selection, which is logged as "null".
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())) ? object->get_name()->ToUtf8()
                                                                               : "null";
}

// What a receiver reads while a press or selection is delivered: scheme and key.
void SeePress(Ref<GameObject> object, bool state)
{
    s_Seen.push_back("press " + NameOf(object) + (state ? " true" : " false") + " scheme " +
                     std::to_string(static_cast<int>(UICamera::currentScheme)) + " key " +
                     std::to_string(UICamera::currentKey));
}
void SeeSelect(Ref<GameObject> object, bool state)
{
    // The suffix is added when the touch being handled is the very record of the controller,
    // compared by identity. That tells a selection made outside pointer handling from one made by
    // a finger or the mouse.
    s_Seen.push_back(
        "select " + NameOf(object) + (state ? " true" : " false") + " scheme " +
        std::to_string(static_cast<int>(UICamera::currentScheme)) +
        (UICamera::currentTouch.Get() == UICamera::controllerPointer.Get() ? " controller" : ""));
}
void SeeClick(Ref<GameObject> object)
{
    s_Seen.push_back("click " + NameOf(object));
}
void SeeKey(Ref<GameObject> object, int32_t key)
{
    // The key passed in and currentKey can differ: a navigation key arrives as 273 while
    // currentKey is 0.
    s_Seen.push_back("key " + NameOf(object) + " " + std::to_string(key) + " current " +
                     std::to_string(UICamera::currentKey));
}

// "Play" selected from outside pointer processing, keys and controller on.
class SelectionAndKeys : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        m_Play = Widget("Play", 0, 100, 200, 80, 1)->get_gameObject();
        s_Seen.clear();
        // These assignments replace the handlers on the delegates, so their events go to s_Seen.
        // They come before the selection below, so its two events are logged too.
        UICamera::onPress = UICamera::StateHandler::Bind<&SeePress>();
        UICamera::onSelect = UICamera::StateHandler::Bind<&SeeSelect>();
        UICamera::onClick = UICamera::ObjectHandler::Bind<&SeeClick>();
        UICamera::onKey = UICamera::KeyHandler::Bind<&SeeKey>();
        m_EventCamera->useKeyboard = true;
        UICamera::SetSelectedObject(m_Play);
        Frame();
    }
    std::vector<std::string> Seen()
    {
        std::vector<std::string> seen;
        // The swap hands over the lines and empties the log in one step, so the next call returns
        // just what came after this one.
        seen.swap(s_Seen);
        return seen;
    }
    // The key is down for one frame and up for the next, so the camera sees both the press and the
    // release.
    void Tap(int32_t key)
    {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }

    Ref<GameObject> m_Play;
};

TEST_F(SelectionAndKeys, SelectingFromOutsidePointersIsTheControllersAndLeavesNoPointer)
{
    EXPECT_EQ(Seen(), (std::vector<std::string>{"select null false scheme 2 controller",
                                                "select Play true scheme 2 controller"}));
    EXPECT_TRUE(UICamera::currentTouch.IsNull());
    EXPECT_EQ(UICamera::GetSelectedObject().Get(), m_Play.Get());
    UICamera::SetSelectedObject(m_Play);
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "selecting the selection again does nothing";
    m_Play->SetActive(false);
    Frame();
    // The inactive object is let go silently, so code that follows the selection through onSelect
    // alone won't learn of it.
    EXPECT_TRUE(UICamera::GetSelectedObject().IsNull()) << "an inactive selection is dropped";
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "without a notification";
}

TEST_F(SelectionAndKeys, ReturnPressesAndClicksTheSelectionAndEscapeReachesItUnlessTheMouseIsOn)
{
    Seen();
    Tap(13);
    // The click line comes after the release, as it does for a pointer. Both press lines carry key
    // 13, so a handler can tell the key from a tap.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"press Play true scheme 2 key 13",
                                                "press Play false scheme 2 key 13", "click Play"}));
    Tap(27);
    EXPECT_EQ(Seen(), std::vector<std::string>{"key Play 27 current 27"});
    // The same key now clears the selection instead of being passed on, and no "key Play 27" line
    // appears.
    m_EventCamera->useMouse = true;
    Tap(27);
    EXPECT_EQ(Seen(), std::vector<std::string>{"select Play false scheme 2 controller"})
        << "the mouse's cancel deselects";
    EXPECT_TRUE(UICamera::GetSelectedObject().IsNull());
}

TEST_F(SelectionAndKeys, NavigationKeysAndTabAndTheLettersOffWhileATextInputIsSelected)
{
    Seen();
    // The letters W, S, D and A arrive as the arrow keys 273 to 276: up, down, right and left. An
    // arrow key keeps its own code, and Tab, 9, is the one here that also shows up in currentKey.
    const struct
    {
        int32_t key;
        const char* seen; // null: nothing
    } letters[] = {{119, "key Play 273 current 0"}, {115, "key Play 274 current 0"},
                   {100, "key Play 275 current 0"}, {97, "key Play 276 current 0"},
                   {274, "key Play 274 current 0"}, {9, "key Play 9 current 9"}};
    for (const auto& c : letters)
    {
        Tap(c.key);
        EXPECT_EQ(Seen(), std::vector<std::string>{c.seen}) << c.key;
    }
    // The receiver class stands in as the text input class, so the component that Receive puts on
    // the field makes it count as a text input when it is selected.
    UICamera::InstallTextInputClass(ReceiverClass());
    Ref<GameObject> field = Widget("Field", 0, -100, 200, 80, 1)->get_gameObject();
    Receive(field);
    UICamera::SetSelectedObject(field);
    EXPECT_TRUE(UICamera::inputHasFocus);
    Seen();
    TakeEvents();
    Tap(119);
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "W types into the field";
    // The arrow key still reaches the field, so only the letter is held back while text is being
    // typed.
    Tap(273);
    EXPECT_EQ(Seen(), std::vector<std::string>{"key Field 273 current 0"});
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"OnKey Field 273"});
    UICamera::InstallTextInputClass(calvex::ClassOf<WidgetKit::UIInput>()); // the kit's own again
}

TEST_F(SelectionAndKeys, AHeldStickRepeatsEveryQuarterSecondPastThreeQuarters)
{
    m_EventCamera->useController = true;
    Seen();
    // A value of exactly 0.75 sends nothing, so the stick has to pass it. With both axes at full
    // tilt the vertical one decides, which gives 274 and no horizontal key.
    const struct
    {
        float vertical, horizontal;
        int keys;
        const char* key;
    } cases[] = {{0.8f, 0.0f, 4, "key Play 273 current 0"},
                 {0.0f, -0.9f, 4, "key Play 276 current 0"},
                 {0.75f, 0.0f, 0, nullptr},
                 {-1.0f, 1.0f, 4, "key Play 274 current 0"}};
    for (const auto& c : cases)
    {
        SetAxes(c.vertical, c.horizontal);
        // Ten frames of 0.1 s make one second. A repeat is due 0.25 s after the last key and is
        // sent in the next frame, so keys come in frames 1, 4, 7 and 10, four in all.
        for (int i = 0; i < 10; ++i)
            Frame({}, 0.1);
        const std::vector<std::string> seen = Seen();
        EXPECT_EQ(static_cast<int>(seen.size()), c.keys) << c.vertical << " " << c.horizontal;
        for (const std::string& line : seen)
            EXPECT_EQ(line, c.key);
        // Half a second with the stick at rest is longer than the repeat delay, so the next row
        // gets its first key at once.
        SetAxes(0.0f, 0.0f);
        Frame({}, 0.5);
    }
}
} // namespace
