/*
 * Forwards each script keyboard call to the shell's function table, which is fetched on each call
 * and checked for null; without it, reads answer empty text or false and writes do nothing.
 * Opening is split in two: the constructor creates the keyboard and sets s_ShowRequested, and
 * ProcessKeyboardShowRequest later shows it. The flag is shared by all records, so several made
 * before one repaint cause a single show.
 */
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"

#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"

namespace
{
bool s_ShowRequested = false;
} // namespace

NativeTouchScreenKeyboard::NativeTouchScreenKeyboard(const char* text, uint32_t keyboardType,
                                                     bool autocorrection, bool multiline, bool secure,
                                                     bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder), m_Autocorrection(autocorrection),
      m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        keyboard->create(keyboardType, autocorrection, multiline, secure, alert, text, placeholder);
    s_ShowRequested = true;
}

String NativeTouchScreenKeyboard::GetText() const
{
    const ShellKeyboardFunctions* keyboard = ShellKeyboard();
    return keyboard != nullptr ? String(keyboard->getText().c_str()) : String();
}

void NativeTouchScreenKeyboard::SetText(const char* text)
{
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        keyboard->setText(text);
}

void NativeTouchScreenKeyboard::SetActive(bool active)
{
    // Takes effect at once and leaves a pending show request as it is.
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        active ? keyboard->show() : keyboard->hide();
}

bool NativeTouchScreenKeyboard::IsActive() const
{
    const ShellKeyboardFunctions* keyboard = ShellKeyboard();
    return keyboard != nullptr && keyboard->isActive();
}

bool NativeTouchScreenKeyboard::IsDone() const
{
    const ShellKeyboardFunctions* keyboard = ShellKeyboard();
    // Without a shell keyboard this is false, so a missing keyboard does not read as done.
    return keyboard != nullptr && keyboard->isDone();
}

bool NativeTouchScreenKeyboard::WasCanceled() const
{
    const ShellKeyboardFunctions* keyboard = ShellKeyboard();
    return keyboard != nullptr && keyboard->wasCanceled();
}

void NativeTouchScreenKeyboard::SetInputHidden(bool hidden)
{
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        keyboard->setInputHidden(hidden);
}

void ProcessKeyboardShowRequest()
{
    if (!s_ShowRequested)
        return;
    // Cleared before the table is checked, so a request made with no shell keyboard is dropped,
    // not kept for a later one.
    s_ShowRequested = false;
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        keyboard->show();
}

void HideKeyboardForSceneLoad()
{
    if (const ShellKeyboardFunctions* keyboard = ShellKeyboard())
        keyboard->hide();
}
