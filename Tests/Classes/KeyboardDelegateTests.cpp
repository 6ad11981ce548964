/*
 * Drives the on-screen keyboard of a launched shell against simulated AppKit views. Most tests
 * open a keyboard through the free Keyboard functions, act on it through the window as a user
 * would, then read the result back from those functions and from the delegate's views. One
 * delegate serves each test: it holds a single-line field inside a toolbar and a separate text
 * view for multiline input, and opening a keyboard picks one of them. A keyboard is first created
 * and then shown, and several tests depend on those being separate steps.
 */
#include "Tests/Classes/RecordingHost.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr float kWidth = 320.0f;
constexpr float kHeight = 480.0f;
// The simulated keyboard's top edge in the game view, which fills the screen.
constexpr float kKeyboardTop = kHeight - appkit::kKeyboardHeight;

// A launched shell on a 320 x 480 screen, with its keyboard delegate.
class KeyboardDelegateTest : public LogTest
{
protected:
    // The screen gets its size before the launch, so the window and the game view are built at 320
    // x 480. The final assertion stops a test early if the launch did not make the keyboard
    // delegate.
    void SetUp() override
    {
        LogTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        appkit::Screen::Main().Configure({kWidth, kHeight}, 1.0f);
        m_Host.renderingAPIs.clear();
        // The test's name is part of the folder's name, so two tests of this fixture do not share
        // a bundle folder.
        m_Folder = testing::TempDir() + "orvel-keyboard-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_Folder);
        m_Controller.SetBundlePath(m_Folder);
        m_Controller.DidFinishLaunching({});
        m_Controller.GetWindow()->MakeKeyAndVisible();
        // The game view, not the splash screen, is the root view.
        m_Controller.ShowGameUI();
        ASSERT_NE(KeyboardDelegate::InstanceIfExists(), nullptr);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        LogTest::TearDown();
    }

    KeyboardDelegate& Keyboard() { return KeyboardDelegate::Instance(); }
    appkit::View& GameView() { return *m_Controller.GetOrvelView(); }
    // Opens and shows, as a script's keyboard and the next repaint do.
    void Open(uint32_t type, const char* text, bool multiline = false)
    {
        // Autocorrection is on, secure entry and the alert look are off; a null text is passed
        // through as it is.
        KeyboardCreate(type, true, multiline, false, false, text, "name");
        KeyboardShow();
    }
    // A tap on the toolbar's button of that kind, through the window.
    void Tap(appkit::BarButtonItem::Kind kind)
    {
        appkit::Toolbar& toolbar = Keyboard().GetFieldToolbar();
        const appkit::Point origin = toolbar.OriginInWindow();
        // The two buttons fill the right end of the toolbar, Done before Cancel. An x of 10 past
        // their left edge lands on Done and 90 lands on Cancel.
        const float buttonsLeft = toolbar.GetFrame().size.width - 2 * appkit::Toolbar::kButtonWidth;
        const float x = buttonsLeft + (kind == appkit::BarButtonItem::Kind::kDone ? 10.0f : 90.0f);
        const appkit::Point at{origin.x + x, origin.y + 10.0f};
        appkit::Window& window = *m_Controller.GetWindow();
        window.SendTouch(0, appkit::TouchPhase::kBegan, at, 0.0);
        window.SendTouch(0, appkit::TouchPhase::kEnded, at, 0.0);
    }

    // Members are destroyed in reverse order, so the controller goes before the host it was
    // launched with.
    std::string m_Folder;
    RecordingHost m_Host;
    OrvelAppController m_Controller;
};

TEST_F(KeyboardDelegateTest, OpeningMapsTheOptionsAndTypesAboveSevenCountAsDefault)
{
    struct Case
    {
        uint32_t type;
        bool autocorrection;
        bool alert;
        int64_t keyboardType;
        int64_t autocorrectionType;
        int64_t appearance;
        int64_t autocapitalization;
    };
    // Columns follow the struct: three inputs, then four expected traits. Autocorrection true
    // gives 0 and false gives 1; the alert flag gives appearance 1. Capitalization is 0 for types
    // 3 and 7 and 2 for the other types listed. Type 1000 becomes keyboard type 0 and takes that
    // type's capitalization, 2.
    const Case cases[] = {
        {0, true, false, 0, 0, 0, 2}, {1, false, true, 1, 1, 1, 2},   {3, true, false, 3, 0, 0, 0},
        {4, true, false, 4, 0, 0, 2}, {6, true, false, 6, 0, 0, 2},   {7, false, false, 7, 1, 0, 0},
        {8, true, false, 0, 0, 0, 2}, {1000, true, true, 0, 0, 1, 2},
    };
    for (const Case& c : cases)
    {
        // Both editors must receive the same traits, so each case runs once for the field and once
        // for the text view.
        for (const bool multiline : {false, true})
        {
            KeyboardCreate(c.type, c.autocorrection, multiline, true, c.alert, "abc", "hint");
            const appkit::TextEditor& editor = *Keyboard().GetInputView();
            EXPECT_EQ(&editor, multiline ? &Keyboard().GetTextView() : &Keyboard().GetTextField()) << c.type;
            EXPECT_EQ(editor.traits.keyboardType, c.keyboardType) << c.type;
            EXPECT_EQ(editor.traits.autocorrectionType, c.autocorrectionType) << c.type;
            EXPECT_EQ(editor.traits.keyboardAppearance, c.appearance) << c.type;
            EXPECT_EQ(editor.traits.autocapitalizationType, c.autocapitalization) << c.type;
            EXPECT_TRUE(editor.traits.secureTextEntry);
            EXPECT_EQ(editor.GetText(), "abc");
            // No KeyboardShow has been called: a keyboard counts as active from its creation.
            EXPECT_TRUE(KeyboardIsActive());
        }
    }
    EXPECT_EQ(Keyboard().GetTextField().placeholder, "hint");
}

TEST_F(KeyboardDelegateTest, TypedTextReadsBackAndDoneOrCancelFinishIt)
{
    struct Case
    {
        const char* initial;
        const char* finish; // "done", "cancel", "return", "escape"
        const char* text;
        bool canceled;
        bool multiline = false;
    };
    // Cancel and escape bring back the initial text: "start" becomes "start typed" while typing
    // and reads "start" again afterwards. Done and return keep what was typed. A null initial text
    // counts as empty, so cancel leaves "" and return leaves " typed". Return has no multiline
    // case because there it inserts a new line.
    const Case cases[] = {
        {"start", "done", "start typed", false},
        {"start", "cancel", "start", true},
        {nullptr, "cancel", "", true},
        {nullptr, "return", " typed", false},
        {"start", "escape", "start", true},
        {"start", "escape", "start", true, true}, // the multiline editor
    };
    for (const Case& c : cases)
    {
        Open(0, c.initial, c.multiline);
        appkit::Window& window = *m_Controller.GetWindow();
        // Typing must reach the editor before the finish, or the cancel cases would pass without
        // having anything to undo.
        ASSERT_TRUE(window.SendText(" typed")) << c.finish;
        EXPECT_FALSE(KeyboardIsDone());
        const std::string finish = c.finish;
        if (finish == "return" || finish == "escape")
            window.SendPress(finish, true);
        else
            Tap(finish == "done" ? appkit::BarButtonItem::Kind::kDone : appkit::BarButtonItem::Kind::kCancel);
        EXPECT_TRUE(KeyboardIsDone()) << finish;
        EXPECT_EQ(KeyboardWasCanceled(), c.canceled) << finish;
        EXPECT_EQ(KeyboardGetText(), c.text) << finish;
        EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr) << "the editor left the game view";
        EXPECT_FALSE(window.SendText("x")) << "nothing has the focus any more";
    }
    EXPECT_EQ(m_Host.Count("touchesBegan"), 0u) << "the toolbar's touches are not the game's";
    // Counted over all six cases: the number stays at 2 instead of growing with each keyboard
    // opened.
    EXPECT_EQ(m_Host.Count("addTouchPassView 0"), 2u);
}

TEST_F(KeyboardDelegateTest, ShowingPlacesTheEditorAboveTheKeyboardAndAnswersTheArea)
{
    Open(0, "x");
    appkit::Toolbar& toolbar = Keyboard().GetFieldToolbar();
    ASSERT_EQ(toolbar.GetSuperview(), &GameView());
    const float statusBar = appkit::Application::Shared().GetStatusBarHeight();
    // The toolbar sits 64 points plus the status bar's height above the keyboard's top edge. The
    // text view further down sits 64 points above it, with no status bar in the sum.
    EXPECT_EQ(toolbar.GetFrame().origin.y, kKeyboardTop - 64.0f - statusBar);
    EXPECT_EQ(toolbar.GetFrame().size.width, kWidth);
    // On the 320-point screen this leaves the field 166 points.
    EXPECT_EQ(Keyboard().GetTextField().GetFrame().size.width, kWidth - 154.0f);
    EXPECT_FALSE(toolbar.hidden);
    const appkit::Rect area = Keyboard().QueryArea();
    EXPECT_EQ(area.origin.y, toolbar.GetFrame().origin.y) << "the area takes in the editor";
    // The area runs from the toolbar's top to the bottom of the screen, so its height is the
    // keyboard's height plus 64 plus the status bar's height.
    EXPECT_EQ(area.size.height, kHeight - toolbar.GetFrame().origin.y);

    // Opened with no KeyboardHide in between, to show that switching editors takes the earlier one
    // out of the game view.
    Open(0, "y", true);
    EXPECT_EQ(toolbar.GetSuperview(), nullptr) << "the open keyboard was hidden first";
    const appkit::TextEditor& textView = Keyboard().GetTextView();
    EXPECT_EQ(textView.GetSuperview(), &GameView());
    EXPECT_EQ(textView.GetFrame().origin.y, kKeyboardTop - 64.0f);
    EXPECT_TRUE(textView.IsFirstResponder());
    // A text view's return is a new line, not the end.
    m_Controller.GetWindow()->SendPress("return", true);
    EXPECT_EQ(KeyboardGetText(), "y\n");
    EXPECT_FALSE(KeyboardIsDone());
}

TEST_F(KeyboardDelegateTest, AKeyboardMovedBelowTheGameViewReportsAZeroArea)
{
    Open(0, "x");
    ASSERT_GT(Keyboard().QueryArea().size.height, 0.0f);
    // The frame's top edge is at y = 480, exactly the bottom of the game view, so no part of the
    // keyboard overlaps it any more.
    appkit::NotificationCenter::Default().Post(appkit::kKeyboardDidChangeFrameNotification, nullptr,
                                               appkit::KeyboardFrame{{{0, kHeight}, {kWidth, 216}}});
    const appkit::Rect area = Keyboard().QueryArea();
    EXPECT_EQ(area.size.width, 0.0f);
    EXPECT_EQ(area.size.height, 0.0f);
    EXPECT_TRUE(Keyboard().GetEditView()->hidden);
    // The field's toolbar is still in use here, but once the editor is hidden the keyboard no
    // longer counts as active.
    EXPECT_FALSE(KeyboardIsActive()) << "the toolbar never has the focus";
}

TEST_F(KeyboardDelegateTest, HideInputAppliesToKeyboardsWithAReturnKeyOnly)
{
    // Asked before any keyboard is open: the next one takes it.
    KeyboardSetInputHidden(true);
    struct Case
    {
        uint32_t type;
        bool hidden;
    };
    // One request made before the loop covers all six keyboards, so opening a keyboard does not
    // use it up. Types 4, 5 and 6 ignore it and keep their editor visible with return key type 0;
    // types 0, 3 and 7 hide the editor and get 9.
    for (const Case& c :
         {Case{4, false}, Case{5, false}, Case{6, false}, Case{0, true}, Case{3, true}, Case{7, true}})
    {
        Open(c.type, "x");
        EXPECT_EQ(Keyboard().GetEditView()->hidden, c.hidden) << c.type;
        EXPECT_EQ(Keyboard().GetTextField().traits.returnKeyType, c.hidden ? 9 : 0) << c.type;
    }
    // An open keyboard takes a new request at once.
    KeyboardSetInputHidden(false);
    // The keyboard still open is the loop's last, type 7, whose editor was hidden, so this sees a
    // real change.
    EXPECT_FALSE(Keyboard().GetEditView()->hidden);
    EXPECT_EQ(Keyboard().GetTextField().traits.returnKeyType, 0);
}

TEST_F(KeyboardDelegateTest, ARotationHidesAndShowsTheKeyboardWithoutFinishingIt)
{
    Open(0, "x");
    // The rotation takes the editor out of the game view and later puts it back with the focus.
    // The keyboard must not become done in between, or a script would take the rotation for the
    // end of input.
    KeyboardDelegate::StartReorientation();
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr);
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), &GameView());
    EXPECT_TRUE(Keyboard().GetInputView()->IsFirstResponder());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardIsActive());
    // Without an open keyboard a rotation touches nothing.
    KeyboardHide();
    // The hidden keyboard must stay hidden: finishing a rotation may only bring back what its
    // start took away.
    KeyboardDelegate::StartReorientation();
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr);
}

TEST_F(KeyboardDelegateTest, SetTextReplacesTheTextAndNullSetsItEmpty)
{
    Open(0, "first");
    KeyboardSetText("second");
    EXPECT_EQ(KeyboardGetText(), "second");
    KeyboardSetText(nullptr);
    EXPECT_EQ(KeyboardGetText(), "");
    // Typing replaces a selection, else appends; backspace drops whole characters.
    appkit::TextEditor& field = Keyboard().GetTextField();
    // The last character is two bytes in UTF-8, so one backspace takes the text from five bytes to
    // three. Removing a single byte would leave a broken sequence.
    field.SetText("caf\xC3\xA9");
    field.DeleteBackward();
    EXPECT_EQ(field.GetText(), "caf");
    field.SelectAll();
    field.InsertText("new");
    EXPECT_EQ(field.GetText(), "new");
}

TEST_F(KeyboardDelegateTest, AnEngineKeyboardShowsOnTheNextRepaintEvenPausedAndASceneLoadHidesIt)
{
    // The engine table is read, changed in one entry and written back, which keeps its other
    // entries as they were.
    ShellEngine engine = GetShellEngine();
    engine.processKeyboardRequest = &IPhoneProcessKeyboardRequest;
    SetShellEngine(engine);
    m_Host.paused = true;
    // Taken as a baseline, because the launch may already have run frames; the check below
    // compares against it.
    const size_t frames = m_Host.Count("runFrame");

    // Type 9 is above seven, so the field must end up with keyboard type 0. The record is active
    // at once, although its editor appears only when the repaint processes the request.
    NativeTouchScreenKeyboard record("hi", 9, true, false, false, false, "");
    EXPECT_TRUE(record.IsActive());
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr) << "not before the repaint";
    m_Controller.Repaint();
    EXPECT_EQ(m_Host.Count("runFrame"), frames) << "paused: no frame";
    ASSERT_EQ(Keyboard().GetEditView()->GetSuperview(), &GameView());
    EXPECT_EQ(Keyboard().GetTextField().traits.keyboardType, 0);
    ASSERT_TRUE(m_Controller.GetWindow()->SendText(" there"));
    EXPECT_EQ(std::string(record.GetText().c_str()), "hi there");

    HideKeyboardForSceneLoad();
    // A scene load ends the keyboard as done and not canceled, so a script can tell it from the
    // user's cancel.
    EXPECT_TRUE(record.IsDone());
    EXPECT_FALSE(record.WasCanceled());
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr);
    // A request left pending would put the editor back on this repaint.
    m_Controller.Repaint();
    EXPECT_EQ(Keyboard().GetEditView()->GetSuperview(), nullptr) << "one request, one show";
}

TEST_F(KeyboardDelegateTest, TheSingletonIsMadeOnceAndQueriesWithoutItAnswerFalse)
{
    // The launch in SetUp has already made the delegate, so this is a second call: it logs one
    // message.
    KeyboardDelegate::Initialize();
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "[KeyboardDelegate Initialize] called after creating keyboard");
    // From here on the free functions have no delegate: show and hide must do nothing, and the
    // queries must answer false without making a new one.
    KeyboardDelegate::Destroy();
    KeyboardShow();
    KeyboardHide();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardDelegate::InstanceIfExists(), nullptr);
}
} // namespace
