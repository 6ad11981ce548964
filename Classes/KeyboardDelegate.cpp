/*
 * Runs one on-screen text input at a time. The free functions at the end forward to a single
 * KeyboardDelegate, which holds a multi-line editor and a single-line field inside a toolbar.
 * SetKeyboardParams picks one of them and has to run before there is anything to show; ShowUI then
 * attaches it to the game view, still hidden, and gives it the focus. The keyboard's notifications
 * position and reveal it, and HideUI takes it out again. Ownership of the views moves between the
 * delegate and the game view, while the raw pointers stay valid.
 */
#include "Classes/KeyboardDelegate.h"

#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/Services/DeviceInfo.h"

#include <algorithm>

namespace
{
// Created by Initialize or on the first Instance call, and gone after Destroy.
std::unique_ptr<KeyboardDelegate> s_Instance;
// A hide-input request made while no keyboard was open waits for the next one.
bool s_HideInputRequest = false;
// Tells UpdateInputHidden that the request has changed since it last applied one.
bool s_HideInputPending = false;

constexpr float kToolbarHeight = 64.0f;
// Room the Done and Cancel items leave the text field.
constexpr float kToolbarButtonsWidth = 154.0f;

// Null while there is no app controller; callers then leave the UI as it is.
appkit::View* GetMainOrvelView()
{
    OrvelAppController* controller = OrvelAppController::Current();
    return controller != nullptr ? controller->GetOrvelView() : nullptr;
}

// Smallest rectangle around both. A keyboard at y 300, 200 high, and a bar at y 236, 64 high, both
// 320 wide, give y 236 and height 264.
appkit::Rect Union(appkit::Rect a, appkit::Rect b)
{
    const float left = std::min(a.origin.x, b.origin.x);
    const float top = std::min(a.origin.y, b.origin.y);
    const float right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {{left, top}, {right - left, bottom - top}};
}
} // namespace

// Unlike Instance, this treats an existing delegate as a caller's mistake: it reports it and keeps
// the old one.
void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        ShellAssertionFailure("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = std::make_unique<KeyboardDelegate>();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfExists()
{
    return s_Instance.get();
}

// The hide request lives outside the object, so it is cleared here too; otherwise the next
// delegate would start with it.
void KeyboardDelegate::Destroy()
{
    s_Instance.reset();
    s_HideInputRequest = false;
    s_HideInputPending = false;
}

// Uses HideUI and not Hide, so the input is not marked done by a rotation. The rotating flag lets
// FinishReorientation bring back only what was hidden here.
void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfExists();
    if (keyboard == nullptr || !keyboard->m_Active)
        return;
    keyboard->HideUI();
    keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfExists();
    if (keyboard == nullptr || !keyboard->m_Rotating)
        return;
    keyboard->ShowUI();
    keyboard->m_Rotating = false;
}

// Builds both editors up front and keeps them for the delegate's whole life. The callbacks and
// observers capture this, so the destructor has to undo them.
KeyboardDelegate::KeyboardDelegate()
{
    if (s_Instance != nullptr)
        ShellAssertionFailure("You can have only one instance of KeyboardDelegate");
    auto textView = std::make_unique<appkit::TextEditor>(appkit::Rect{{0, 480}, {480, 30}}, true);
    textView->hidden = true;
    // Escape in either editor does what the toolbar's Cancel does.
    textView->cancelEditing = [this] { TextInputCancel(); };
    // The raw pointer outlives the moves of ownership: moving a unique_ptr does not move the view
    // it points to.
    m_TextView = textView.get();
    m_OwnedTextView = std::move(textView);

    auto textField = std::make_unique<appkit::TextEditor>(appkit::Rect{{0, 0}, {120, 30}}, false);
    // Return in the single-line field finishes the input, just as Done does, and keeps the text.
    textField->shouldReturn = [this]
    {
        Hide();
        return true;
    };
    textField->cancelEditing = [this] { TextInputCancel(); };
    m_TextField = textField.get();
    m_ViewToolbar = CreateToolbarWithView(nullptr);
    // The toolbar item refers to the field by plain pointer; the next line makes the toolbar its
    // owner.
    auto fieldToolbar = CreateToolbarWithView(m_TextField);
    fieldToolbar->AddSubview(std::move(textField));
    m_FieldToolbar = fieldToolbar.get();
    m_OwnedFieldToolbar = std::move(fieldToolbar);

    appkit::NotificationCenter& center = appkit::NotificationCenter::Default();
    m_Observers[0] = center.AddObserver(appkit::kKeyboardDidShowNotification,
                                        [this](const appkit::Notification& n) { KeyboardDidShow(n); });
    m_Observers[1] = center.AddObserver(appkit::kKeyboardWillHideNotification,
                                        [this](const appkit::Notification&) { SystemHideKeyboard(); });
    m_Observers[2] = center.AddObserver(appkit::kTextFieldTextDidEndEditingNotification,
                                        [this](const appkit::Notification& n)
                                        {
                                            // The end of editing that hiding the UI causes is
                                            // not the user's: a rotation must not finish it.
                                            if (n.object == m_TextField && !m_HidingUI)
                                                TextInputDone();
                                        });
    m_Observers[3] = center.AddObserver(appkit::kKeyboardDidChangeFrameNotification,
                                        [this](const appkit::Notification& n) { KeyboardDidChangeFrame(n); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers go first, so that giving up the focus below cannot call back into an object being
    // destroyed.
    for (appkit::NotificationCenter::Token token : m_Observers)
        appkit::NotificationCenter::Default().RemoveObserver(token);
    m_InputView = nullptr;
    m_TextView->ResignFirstResponder();
    m_TextField->ResignFirstResponder();
    // An attached view belongs to the game view and would outlive the delegate its callbacks point
    // to. Taking it back lets it be destroyed with the delegate.
    Reclaim(m_TextView);
    Reclaim(m_FieldToolbar);
    const ShellEngine& engine = GetShellEngine();
    if (engine.removeTouchPassView != nullptr)
    {
        engine.removeTouchPassView(m_ViewToolbar.get());
        engine.removeTouchPassView(m_FieldToolbar);
    }
}

// Without a view the bar holds just Done and Cancel; with one, that view comes first.
std::unique_ptr<appkit::Toolbar> KeyboardDelegate::CreateToolbarWithView(appkit::View* view)
{
    auto toolbar = std::make_unique<appkit::Toolbar>(appkit::Rect{{0, 160}, {320, kToolbarHeight}});
    // The toolbar's touches are the keyboard's, never the game's.
    if (GetShellEngine().addTouchPassView != nullptr)
        GetShellEngine().addTouchPassView(toolbar.get(), 0);
    std::vector<appkit::BarButtonItem> items;
    if (view != nullptr)
        items.push_back({appkit::BarButtonItem::Kind::kCustomView, view, {}});
    items.push_back({appkit::BarButtonItem::Kind::kDone, nullptr, [this] { TextInputDone(); }});
    items.push_back({appkit::BarButtonItem::Kind::kCancel, nullptr, [this] { TextInputCancel(); }});
    toolbar->SetItems(std::move(items));
    return toolbar;
}

void KeyboardDelegate::SetTextInputTraits(appkit::TextEditor& editor, const KeyboardParams& params,
                                          int64_t autocapitalization)
{
    editor.traits.keyboardType = params.keyboardType;
    editor.traits.autocorrectionType = params.autocorrectionType;
    editor.traits.secureTextEntry = params.secure;
    editor.traits.keyboardAppearance = params.keyboardAppearance;
    editor.traits.autocapitalizationType = autocapitalization;
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardParams& params)
{
    // The old input must be closed while the members still point to its views. Hide also sets the
    // done flag, which is cleared further down.
    if (m_Active)
        Hide();
    // Kept as a copy, because GetText returns it after a cancel. Null counts as empty.
    m_InitialText = params.text != nullptr ? params.text : "";
    m_KeyboardType = params.keyboardType;
    m_Multiline = params.multiline;
    // URL and e-mail addresses are not capitalised; everything else by sentences.
    const int64_t autocapitalization = m_KeyboardType == 3 || m_KeyboardType == 7 ? 0 : 2;
    appkit::TextEditor& editor = m_Multiline ? *m_TextView : *m_TextField;
    editor.SetText(m_InitialText);
    SetTextInputTraits(editor, params, autocapitalization);
    if (!m_Multiline)
        m_TextField->placeholder = params.placeholder != nullptr ? params.placeholder : "";
    m_InputView = &editor;
    // What is shown and what is typed into differ for a single line: the toolbar is placed and
    // hidden, the field inside it takes the focus. For multi-line text both are the same view.
    m_EditView = m_Multiline ? static_cast<appkit::View*>(m_TextView) : m_FieldToolbar;
    // Needs the keyboard type set above, since some types refuse to hide their editor.
    ShouldHideInput(s_HideInputRequest);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    ShowUI();
}

// Marks the input as done as well as removing it; HideUI alone does just the removal.
void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::ShowUI()
{
    appkit::View* gameView = GetMainOrvelView();
    if (m_EditView == nullptr || gameView == nullptr)
        return;
    // Stays hidden until the keyboard reports its frame, because the final position is not known
    // before that.
    m_EditView->hidden = true;
    if (m_EditView->GetSuperview() != gameView)
    {
        // If the view still sits in another parent, this brings its ownership back, so the pointer
        // moved below is not empty.
        Reclaim(m_EditView);
        std::unique_ptr<appkit::View>& owned =
            m_EditView == m_TextView ? m_OwnedTextView : m_OwnedFieldToolbar;
        gameView->AddSubview(std::move(owned));
    }
    m_InputView->BecomeFirstResponder();
}

void KeyboardDelegate::HideUI()
{
    if (m_InputView == nullptr)
        return;
    // Giving up the focus can post the end-of-editing notification at once; the flag keeps its
    // observer from taking that for the user's Done.
    m_HidingUI = true;
    m_InputView->ResignFirstResponder();
    m_HidingUI = false;
    Reclaim(m_EditView);
    m_EditView->hidden = true;
}

// Expects one of the two edit views: anything but the text view is stored as the toolbar. A null
// or unattached view is left alone, so calling it twice does no harm.
void KeyboardDelegate::Reclaim(appkit::View* view)
{
    if (view == nullptr || view->GetSuperview() == nullptr)
        return;
    std::unique_ptr<appkit::View>& owned = view == m_TextView ? m_OwnedTextView : m_OwnedFieldToolbar;
    owned = view->RemoveFromSuperview();
}

void KeyboardDelegate::TextInputCancel()
{
    // From here GetText returns the initial text, until SetKeyboardParams clears the flag.
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    m_Active = m_EditView != nullptr && m_EditView == appkit::GetFirstResponder();
    if (m_EditView != nullptr)
        m_EditView->hidden = true;
    // With the edit view hidden as well, QueryArea now reports an empty rectangle.
    m_Area = {};
}

// Turns the keyboard's end frame from window into game view coordinates: y 400 with the view at y
// 20 gives 380. The pointer form of any_cast yields null for another payload instead of throwing,
// and the result is then false with rect untouched.
bool KeyboardDelegate::KeyboardRect(const appkit::Notification& notification, appkit::Rect& rect) const
{
    const auto* frame = std::any_cast<appkit::KeyboardFrame>(&notification.userInfo);
    const appkit::View* gameView = GetMainOrvelView();
    if (frame == nullptr || gameView == nullptr)
        return false;
    const appkit::Point origin = gameView->OriginInWindow();
    rect = {{frame->frameEnd.origin.x - origin.x, frame->frameEnd.origin.y - origin.y}, frame->frameEnd.size};
    return true;
}

void KeyboardDelegate::KeyboardDidShow(const appkit::Notification& notification)
{
    appkit::Rect rect;
    if (m_InputView == nullptr || !KeyboardRect(notification, rect))
        return;
    PositionInput(rect, rect.origin.x, rect.origin.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const appkit::Notification& notification)
{
    // Set before the checks, because SystemHideKeyboard below decides the flag anew.
    m_Active = true;
    appkit::Rect rect;
    if (!KeyboardRect(notification, rect))
        return;
    // At or below the bottom of the game view the keyboard is off screen.
    if (rect.origin.y >= GetMainOrvelView()->GetBounds().size.height)
        SystemHideKeyboard();
    else
        PositionInput(rect, rect.origin.x, rect.origin.y);
}

void KeyboardDelegate::PositionInput(appkit::Rect keyboard, float x, float y)
{
    if (m_EditView == nullptr)
        return;
    if (m_Multiline)
    {
        const float height = OrvelDeviceDPI() > 300.0f ? 75.0f : 100.0f;
        m_EditView->SetFrame({{0.0f, y - kToolbarHeight}, {keyboard.size.width, height}});
    }
    else
    {
        // The status bar height is cut to whole units. With the keyboard at y 380 and a bar of 20,
        // the toolbar starts at 380 - 64 - 20 = 296.
        const float statusBar = float(int(appkit::Application::Shared().GetStatusBarHeight()));
        m_EditView->SetFrame({{0.0f, y - kToolbarHeight - statusBar}, {keyboard.size.width, kToolbarHeight}});
        const appkit::Rect field = m_TextField->GetFrame();
        // On a keyboard 320 wide the field gets 320 - 154 = 166; its origin and height stay.
        m_TextField->SetFrame(
            {field.origin, {keyboard.size.width - kToolbarButtonsWidth, field.size.height}});
    }
    m_Area = {{x, y}, keyboard.size};
    UpdateInputHidden();
}

// Applies a waiting request first, then copies the result to the views. PositionInput ends here,
// which is what reveals the view that ShowUI left hidden.
void KeyboardDelegate::UpdateInputHidden()
{
    if (s_HideInputPending)
    {
        ShouldHideInput(s_HideInputRequest);
        s_HideInputPending = false;
    }
    m_TextField->traits.returnKeyType = m_InputHidden ? 9 : 0;
    if (m_EditView != nullptr)
        m_EditView->hidden = m_InputHidden;
    if (m_InputView != nullptr)
        m_InputView->hidden = m_InputHidden;
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    // Number pad, phone pad and name phone pad have no return key of their
    // own: their editor always shows.
    const bool hasReturnKey = m_KeyboardType <= 3 || m_KeyboardType == 7;
    // A hide request with type 4 is refused and the editor shows; with type 7 it is honoured.
    m_InputHidden = hide && hasReturnKey;
}

// The space covered on screen: the keyboard alone while the editor is hidden, otherwise keyboard
// and editor together.
appkit::Rect KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden)
        return m_Area;
    return Union(m_Area, m_EditView->GetFrame());
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_InputView != nullptr ? m_InputView->GetText() : std::string();
}

void KeyboardDelegate::SetText(const std::string& text)
{
    // Before any SetKeyboardParams there is no current editor, and the text goes to the
    // single-line field.
    appkit::TextEditor& editor = m_InputView != nullptr ? *m_InputView : *m_TextField;
    const appkit::SystemVersionFlags& version = appkit::GetSystemVersionFlags();
    // Version 7 editors keep stale text unless it is replaced as a selection first.
    if (version.atLeast7_0 && !version.atLeast8_0)
    {
        editor.SelectAll();
        editor.InsertText(text);
    }
    editor.SetText(text);
}

// Prepares the input without showing it; KeyboardShow does that. A type above 7 falls back to 0.
void KeyboardCreate(uint32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                    const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType <= 7 ? keyboardType : 0;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance().SetKeyboardParams(params);
}

void KeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
        keyboard->Show();
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
        keyboard->Hide();
}

void KeyboardSetText(const char* text)
{
    // Creates the delegate when there is none, unlike show and hide, which then do nothing.
    KeyboardDelegate::Instance().SetText(text != nullptr ? text : "");
}

std::string KeyboardGetText()
{
    return KeyboardDelegate::Instance().GetText();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->IsActive();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->IsDone();
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->WasCanceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    // Stored outside the delegate, so it may be called before one exists. An active input changes
    // at once; otherwise the request waits.
    s_HideInputRequest = hidden;
    s_HideInputPending = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    if (keyboard != nullptr && keyboard->IsActive())
        keyboard->UpdateInputHidden();
}
