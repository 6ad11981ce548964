#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The on-screen keyboard as scripts open and read it. Every handle drives the
// one keyboard of the platform; a handle whose record is gone (Destroy, or
// finalised) reads the empty text and false and changes nothing.
namespace OrvelEngine
{
// The system keyboard to show; other numbers show the default one.
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

class TouchScreenKeyboard : public calvex::MObject
{
    CALVEX_CLASS(TouchScreenKeyboard, calvex::MObject);
    // Opens the keyboard; it shows at the start of the next repaint.
    void Ctor(calvex::Ref<calvex::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection,
              bool multiline, bool secure, bool alert, calvex::Ref<calvex::String> placeholder);
    static calvex::Ref<TouchScreenKeyboard> Open(calvex::Ref<calvex::String> text,
                                                 TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                 bool multiline, bool secure);
    static calvex::Ref<TouchScreenKeyboard> OpenBasic(calvex::Ref<calvex::String> text,
                                                      TouchScreenKeyboardType keyboardType,
                                                      bool autocorrection, bool multiline);
    static calvex::Ref<TouchScreenKeyboard> OpenWithAllOptions(calvex::Ref<calvex::String> text,
                                                               TouchScreenKeyboardType keyboardType,
                                                               bool autocorrection, bool multiline,
                                                               bool secure, bool alert,
                                                               calvex::Ref<calvex::String> placeholder);
    // Whether the running platform (Application.platform) has an on-screen
    // keyboard; true here.
    static bool IsSupported();
    static bool get_isSupported() { return IsSupported(); }

    // Frees the record; the keyboard stays as it is.
    void Destroy();
    void Finalize() { Destroy(); }
    calvex::Ref<calvex::String> get_text();
    void set_text(calvex::Ref<calvex::String> text);
    // Hides the keyboard's own text box (for keyboard types with a return key).
    static void set_hideInput(bool hidden);
    bool get_active();
    void set_active(bool active);
    bool get_done();
    bool get_wasCanceled();

    void* m_KeyboardRecord;
};
} // namespace OrvelEngine
