/*
 * Checks the scripts' TouchScreenKeyboard against a fake shell keyboard that logs each request as
 * a line of text. The fake is plugged in through the shell callbacks, so calls run from a script
 * handle through the engine's native keyboard to the fake, and state is read back the same way.
 * Opening only creates the keyboard; showing it waits for the next keyboard request pass. There is
 * one keyboard behind all handles, and both the fake's state and a pending show request outlive a
 * test, so SetUp clears them.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"

namespace
{
using calvex::Ref;
using OrvelEngine::TouchScreenKeyboard;
using OrvelEngine::TouchScreenKeyboardType;

// The shell's keyboard as a record of what the engine asked of it.
struct FakeKeyboard
{
    // The functions below capture nothing and so have no object to work on; the state is therefore
    // static and shared by all tests.
    static inline std::vector<std::string> calls;
    static inline std::string text;
    static inline bool active = false;
    static inline bool done = false;
    static inline bool canceled = false;

    static const ShellKeyboardFunctions& Functions()
    {
        // The entries are matched to the table's fields by position, so their order has to follow
        // the declaration of ShellKeyboardFunctions.
        static constexpr ShellKeyboardFunctions kFunctions{
            [](uint32_t type, bool autocorrection, bool multiline, bool secure, bool alert,
               const char* initial, const char* placeholder)
            {
                // The four flags are written as digits without spaces, in the order
                // autocorrection, multiline, secure, alert: 0111 means all but autocorrection.
                calls.push_back("create " + std::to_string(type) + " " + std::to_string(autocorrection) +
                                std::to_string(multiline) + std::to_string(secure) + std::to_string(alert) +
                                " " + (initial != nullptr ? initial : "(null)") + " " + placeholder);
                text = initial != nullptr ? initial : "";
                active = true;
            },
            [] { calls.push_back("show"); },
            [] { calls.push_back("hide"); },
            [](const char* value)
            {
                // The log keeps null apart from empty text, while the stored text becomes empty
                // for both.
                calls.push_back(value != nullptr ? std::string("setText ") + value : "setText (null)");
                text = value != nullptr ? value : "";
            },
            [] { return text; },
            [] { return active; },
            [] { return done; },
            [] { return canceled; },
            [](bool hidden) { calls.push_back("setInputHidden " + std::to_string(hidden)); },
        };
        return kFunctions;
    }
};

class TouchScreenKeyboardBindings : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        FakeKeyboard::calls.clear();
        FakeKeyboard::text.clear();
        FakeKeyboard::active = FakeKeyboard::done = FakeKeyboard::canceled = false;
        ShellCallbacks callbacks;
        callbacks.keyboard = &FakeKeyboard::Functions();
        // The fake goes in before the leftover request is processed, so a late show lands in its
        // log, which is then cleared once more.
        SetShellCallbacks(callbacks);
        // A request left by an earlier test is not this one's.
        ProcessKeyboardShowRequest();
        FakeKeyboard::calls.clear();
    }
    void TearDown() override
    {
        // Empty callbacks detach the fake, so nothing after this test reaches it.
        SetShellCallbacks(ShellCallbacks{});
        ScriptFixture::TearDown();
    }
    static Ref<calvex::String> Text(const char* utf8) { return calvex::NewString(std::string_view(utf8)); }
    // Null becomes a visible word, so an expected empty string cannot be met by a null one.
    static std::string Utf8(const Ref<calvex::String>& text)
    {
        return text.IsNull() ? std::string("(null)") : text->ToUtf8();
    }
};

TEST_F(TouchScreenKeyboardBindings, OpeningCreatesTheKeyboardAndTheNextRepaintShowsItOnce)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::OpenWithAllOptions(
        Text("hello"), TouchScreenKeyboardType(9), false, true, true, true, Text("hint"));
    ASSERT_EQ(FakeKeyboard::calls, (std::vector<std::string>{"create 9 0111 hello hint"}))
        << "the type goes to the shell as it is";
    // The second call finds the request already used up and must not show the keyboard again.
    IPhoneProcessKeyboardRequest();
    IPhoneProcessKeyboardRequest();
    EXPECT_EQ(FakeKeyboard::calls.back(), "show");
    EXPECT_EQ(FakeKeyboard::calls.size(), 2u) << "one request, one show";

    TouchScreenKeyboard::Open(Ref<calvex::String>(), TouchScreenKeyboardType::URL, true, false, false);
    // The null text reaches the shell as null, while the missing placeholder arrives as an empty
    // string, hence the space at the end. The fourth digit, alert, is 0 because this overload does
    // not take it.
    EXPECT_EQ(FakeKeyboard::calls.back(), "create 3 1000 (null) ");
    FakeKeyboard::calls.clear();
    HideKeyboardForSceneLoad();
    EXPECT_EQ(FakeKeyboard::calls, (std::vector<std::string>{"hide"}));
}

TEST_F(TouchScreenKeyboardBindings, AHandleReadsAndDrivesTheOneKeyboardUntilItIsDestroyed)
{
    Ref<TouchScreenKeyboard> first =
        TouchScreenKeyboard::OpenBasic(Text("one"), TouchScreenKeyboardType::Default, true, false);
    Ref<TouchScreenKeyboard> second =
        TouchScreenKeyboard::OpenBasic(Text("two"), TouchScreenKeyboardType::Default, true, false);
    // Opening the second keyboard replaced the text, and the older handle sees that too.
    EXPECT_EQ(Utf8(first->get_text()), "two") << "both handles drive the same keyboard";
    first->set_text(Ref<calvex::String>());
    EXPECT_EQ(FakeKeyboard::calls.back(), "setText (null)");
    first->set_text(Text("typed"));
    EXPECT_EQ(Utf8(second->get_text()), "typed");
    FakeKeyboard::done = FakeKeyboard::canceled = true;
    EXPECT_TRUE(first->get_active());
    EXPECT_TRUE(first->get_done());
    EXPECT_TRUE(first->get_wasCanceled());
    // The fake only logs hide and show; its active flag stays true throughout. The false answers
    // after Destroy therefore come from the handle and not from the shell.
    first->set_active(false);
    first->set_active(true);
    EXPECT_EQ(FakeKeyboard::calls.back(), "show");
    EXPECT_EQ(FakeKeyboard::calls[FakeKeyboard::calls.size() - 2], "hide");
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_EQ(FakeKeyboard::calls.back(), "setInputHidden 1");

    first->Destroy();
    // Destroying a handle twice has to be harmless.
    first->Destroy();
    // Counted after both Destroy calls, so anything they send to the shell does not matter to the
    // check below.
    const size_t before = FakeKeyboard::calls.size();
    EXPECT_EQ(Utf8(first->get_text()), "") << "even while another handle's keyboard shows text";
    EXPECT_EQ(Utf8(second->get_text()), "typed");
    EXPECT_FALSE(first->get_active());
    EXPECT_FALSE(first->get_done());
    EXPECT_FALSE(first->get_wasCanceled());
    first->set_text(Text("ignored"));
    first->set_active(false);
    EXPECT_EQ(FakeKeyboard::calls.size(), before) << "a destroyed handle changes nothing";
    EXPECT_EQ(Utf8(second->get_text()), "typed");
}

TEST_F(TouchScreenKeyboardBindings, WithoutAShellKeyboardEverythingAnswersNothing)
{
    // Replaces the fake from SetUp with callbacks that have no keyboard; its log must stay empty
    // to the end.
    SetShellCallbacks(ShellCallbacks{});
    Ref<TouchScreenKeyboard> keyboard =
        TouchScreenKeyboard::Open(Text("x"), TouchScreenKeyboardType::Default, true, false, false);
    IPhoneProcessKeyboardRequest();
    HideKeyboardForSceneLoad();
    keyboard->set_active(true);
    EXPECT_EQ(Utf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_TRUE(FakeKeyboard::calls.empty());
    // Support is a matter of the platform and does not depend on the shell having supplied a
    // keyboard.
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
}
} // namespace
