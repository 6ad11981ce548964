#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The options a script keyboard is opened with, as the managed constructor
// passes them: the keyboard type, then four flags of 0 or 1.
struct TouchScreenKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(TouchScreenKeyboardArguments) == 20);

// The engine's record behind one script keyboard handle. Every handle drives
// the same shell keyboard; the record keeps the options it was opened with.
// Making one opens the keyboard and asks for it to be shown at the start of
// the next repaint; freeing it leaves the keyboard as it is.
class NativeTouchScreenKeyboard
{
public:
    NativeTouchScreenKeyboard(const char* text, uint32_t keyboardType, bool autocorrection, bool multiline,
                              bool secure, bool alert, const char* placeholder);

    String GetText() const;
    void SetText(const char* text);
    void SetActive(bool active);
    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    // Whether the keyboard's own text box hides (for the next keyboard too).
    static void SetInputHidden(bool hidden);

    uint32_t GetKeyboardType() const { return m_KeyboardType; }
    const String& GetPlaceholder() const { return m_Placeholder; }

private:
    uint32_t m_KeyboardType;
    String m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// Shows the keyboard when a new one asked for it, once; each repaint calls it.
void ProcessKeyboardShowRequest();
// Hides the keyboard; a single scene activation calls it before the scene's
// objects go, so a keyboard of the previous scene does not stay over the new one.
void HideKeyboardForSceneLoad();
