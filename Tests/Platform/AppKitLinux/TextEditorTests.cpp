/*
 * Checks how text editors, the notification center, a toolbar and nested views behave, without a
 * user at the machine. The fixture builds a window with two editors and turns posted notifications
 * into strings, so a test can compare a whole sequence at once. Focus is moved by direct calls on
 * the editors, while text and keys come from a parsed script that a headless backend delivers to
 * the window. The toolbar and view tests need no window and probe points on and beside the edges.
 */
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/TextEditor.h"
#include "Platform/AppKitLinux/Toolbar.h"
#include "Platform/AppKitLinux/Window.h"

#include <gtest/gtest.h>

namespace
{
using namespace appkit;

class RootController : public ViewController
{
public:
    explicit RootController(std::unique_ptr<View> view) { SetView(std::move(view)); }
};

// A 320 x 480 window whose root view holds a text field and a text view.
class TextEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The size must be set before the window and the root view are made from the screen; the
        // keyboard coordinates expected below follow from 320 x 480.
        Screen::Main().Configure({320.0f, 480.0f}, 1.0f);
        m_Window = std::make_unique<Window>(Screen::Main());
        auto root = std::make_unique<View>(Screen::Main().GetBounds());
        m_Field = static_cast<TextEditor*>(root->AddSubview(std::make_unique<TextEditor>(Rect{}, false)));
        m_TextView = static_cast<TextEditor*>(root->AddSubview(std::make_unique<TextEditor>(Rect{}, true)));
        m_Window->SetRootViewController(std::make_unique<RootController>(std::move(root)));
        // Notifications of other names are not observed, so m_Posts says nothing about them.
        for (const char* name :
             {kKeyboardDidShowNotification, kKeyboardWillHideNotification,
              kKeyboardDidChangeFrameNotification, kTextFieldTextDidEndEditingNotification})
            m_Tokens.push_back(NotificationCenter::Default().AddObserver(
                name,
                [this](const Notification& n)
                {
                    // The pointer form of any_cast yields null for another payload type instead of
                    // throwing, so a notification without a keyboard frame is recorded by its name
                    // alone.
                    const auto* frame = std::any_cast<KeyboardFrame>(&n.userInfo);
                    m_Posts.push_back(
                        n.name + (frame != nullptr ? " " + std::to_string(int(frame->frameEnd.origin.y)) +
                                                         " " + std::to_string(int(frame->frameEnd.size.width))
                                                   : ""));
                }));
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, and the center outlives it: an observer left behind
        // would write into a destroyed m_Posts at the next post.
        for (NotificationCenter::Token token : m_Tokens)
            NotificationCenter::Default().RemoveObserver(token);
    }

    std::unique_ptr<Window> m_Window;
    // Both editors belong to the root view, which the window's controller owns, so these pointers
    // are valid no longer than m_Window's view tree.
    TextEditor* m_Field = nullptr;
    TextEditor* m_TextView = nullptr;
    std::vector<NotificationCenter::Token> m_Tokens;
    std::vector<std::string> m_Posts;
};

TEST_F(TextEditorTest, TheFocusMovesBetweenEditorsAndTheKeyboardFollowsIt)
{
    ASSERT_TRUE(m_Field->BecomeFirstResponder());
    ASSERT_TRUE(m_TextView->BecomeFirstResponder());
    EXPECT_EQ(GetFirstResponder(), m_TextView);
    m_TextView->ResignFirstResponder();
    EXPECT_EQ(GetFirstResponder(), nullptr);
    // The numbers are the frame's top edge and width: 264 lies 480 - 264 = 216 above the screen's
    // bottom, and 480 is just past it. Comparing the whole list also catches extra or reordered
    // posts.
    const std::vector<std::string> expected = {
        "KeyboardDidChangeFrameNotification 264 320", "KeyboardDidShowNotification 264 320",
        // The field gives the focus up: its keyboard hides below the screen and its editing ends.
        "KeyboardWillHideNotification 480 320", "KeyboardDidChangeFrameNotification 480 320",
        "TextFieldTextDidEndEditingNotification", "KeyboardDidChangeFrameNotification 264 320",
        "KeyboardDidShowNotification 264 320",
        // A text view's end of editing is no text field's.
        "KeyboardWillHideNotification 480 320", "KeyboardDidChangeFrameNotification 480 320"};
    EXPECT_EQ(m_Posts, expected);

    m_Field->shouldBeginEditing = [] { return false; };
    EXPECT_FALSE(m_Field->BecomeFirstResponder());
    EXPECT_EQ(GetFirstResponder(), nullptr);
}

TEST_F(TextEditorTest, ScriptedTextAndKeysGoToTheFocusedEditorOnly)
{
    int returns = 0;
    m_Field->shouldReturn = [&]
    {
        ++returns;
        return true;
    };
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("1 text lost\n2 text h\xC3\xA9llo\n2 key down backspace\n2 text o w\n"
                                 "3 key down return\n",
                                 script, error))
        << error;
    HeadlessBackend::Config config;
    config.input = script;
    HeadlessBackend backend(config);
    // Nothing has the focus yet, so "lost" must be dropped and not kept back: it would otherwise
    // turn up in the field's text below.
    backend.DeliverInput(1, *m_Window);
    EXPECT_EQ(m_Field->GetText(), "") << "no editor had the focus";
    m_Field->BecomeFirstResponder();
    // Step 2 was not delivered separately, so its entries arrive here ahead of step 3. The
    // backspace takes the last letter off "h\xC3\xA9llo" and "o w" is appended, giving
    // "h\xC3\xA9llo w".
    backend.DeliverInput(3, *m_Window);
    EXPECT_EQ(m_Field->GetText(), "h\xC3\xA9llo w");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(m_TextView->GetText(), "");
}

TEST(ToolbarTest, ButtonsSitAtTheRightEndInTheirOrder)
{
    View custom;
    Toolbar toolbar(Rect{{0, 0}, {320, 64}});
    toolbar.SetItems({{BarButtonItem::Kind::kCustomView, &custom, {}},
                      {BarButtonItem::Kind::kDone, nullptr, {}},
                      {BarButtonItem::Kind::kCancel, nullptr, {}}});
    struct Case
    {
        float x;
        const BarButtonItem* item;
    };
    // Each button is 77 wide, counted from the right end: 320 - 77 = 243 and 243 - 77 = 166. A
    // left edge belongs to its button and a right edge does not; the custom view is no button, so
    // it yields null.
    const Case cases[] = {
        {0.0f, nullptr},
        {165.9f, nullptr},
        {166.0f, &toolbar.GetItems()[1]},
        {242.9f, &toolbar.GetItems()[1]},
        {243.0f, &toolbar.GetItems()[2]},
        {319.9f, &toolbar.GetItems()[2]},
        {320.0f, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbar.ButtonAt({c.x, 10.0f}), c.item) << c.x;
    EXPECT_EQ(toolbar.ButtonAt({200.0f, 64.0f}), nullptr) << "below the bar";
}

TEST(ViewTest, HiddenViewsAndTheirSubviewsTakeNoTouches)
{
    View root(Rect{{0, 0}, {100, 100}});
    View* child = root.AddSubview(std::make_unique<View>(Rect{{10, 10}, {50, 50}}));
    View* grandchild = child->AddSubview(std::make_unique<View>(Rect{{0, 0}, {20, 20}}));
    // The point is (5, 5) in the child's coordinates, inside the grandchild. Hiding the child
    // alone is enough to make the same point fall through to the root.
    EXPECT_EQ(root.HitTest({15, 15}), grandchild);
    child->hidden = true;
    EXPECT_EQ(root.HitTest({15, 15}), &root);
}
} // namespace
