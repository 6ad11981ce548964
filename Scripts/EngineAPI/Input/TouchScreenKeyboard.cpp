/*
 * Gives scripts an object for the on-screen keyboard, with the work done by engine functions. The
 * static open methods funnel into OpenWithAllOptions, which creates the object; the constructor
 * packs the options and has the engine set up the keyboard. Afterwards text, active, done and
 * cancelled state are asked of the engine on each call, with the object itself as the first
 * argument. The native record pointer is the link kept in the object, and a finalizer is
 * registered for it.
 */
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"

#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Platform/Application.h"

using calvex::MObject;
using calvex::Ref;
// The engine's own String comes with the keyboard record's header.
using ManagedString = calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The first parameter is the keyboard object, which the managed signature does not list because it
// is implied for instance methods. The options follow by address, then text and placeholder.
InternalCall<void(MObject*, TouchScreenKeyboardArguments*, ManagedString*, ManagedString*)> s_Construct{
    "OrvelEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(OrvelEngine."
    "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)"};
InternalCall<void(MObject*)> s_Destroy{"OrvelEngine.TouchScreenKeyboard::Destroy()"};
InternalCall<ManagedString*(MObject*)> s_GetText{"OrvelEngine.TouchScreenKeyboard::get_text()"};
InternalCall<void(MObject*, ManagedString*)> s_SetText{
    "OrvelEngine.TouchScreenKeyboard::set_text(System.String)"};
// No object parameter here: hiding the input field is a static setting, not one of a single
// keyboard.
InternalCall<void(bool)> s_SetHideInput{"OrvelEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)"};
InternalCall<bool(MObject*)> s_GetActive{"OrvelEngine.TouchScreenKeyboard::get_active()"};
InternalCall<void(MObject*, bool)> s_SetActive{"OrvelEngine.TouchScreenKeyboard::set_active(System.Boolean)"};
InternalCall<bool(MObject*)> s_GetDone{"OrvelEngine.TouchScreenKeyboard::get_done()"};
InternalCall<bool(MObject*)> s_GetWasCanceled{"OrvelEngine.TouchScreenKeyboard::get_wasCanceled()"};
} // namespace

void TouchScreenKeyboard::Reflect(calvex::ClassBuilder<TouchScreenKeyboard>& r)
{
    // Registers the record pointer as a native field, apart from the methods scripts can call by
    // name.
    r.Native(&TouchScreenKeyboard::m_KeyboardRecord);
    r.Method(".ctor", &TouchScreenKeyboard::Ctor);
    r.Method("Open", &TouchScreenKeyboard::Open, Public | Static);
    r.Method("OpenBasic", &TouchScreenKeyboard::OpenBasic, Public | Static);
    r.Method("OpenWithAllOptions", &TouchScreenKeyboard::OpenWithAllOptions, Public | Static);
    r.Method("IsSupported", &TouchScreenKeyboard::IsSupported, Public | Static);
    r.Method("get_isSupported", &TouchScreenKeyboard::get_isSupported, Public | Static);
    r.Method("Destroy", &TouchScreenKeyboard::Destroy);
    r.Method("get_text", &TouchScreenKeyboard::get_text);
    r.Method("set_text", &TouchScreenKeyboard::set_text);
    r.Method("set_hideInput", &TouchScreenKeyboard::set_hideInput, Public | Static);
    r.Method("get_active", &TouchScreenKeyboard::get_active);
    r.Method("set_active", &TouchScreenKeyboard::set_active);
    r.Method("get_done", &TouchScreenKeyboard::get_done);
    r.Method("get_wasCanceled", &TouchScreenKeyboard::get_wasCanceled);
    r.Finalizer(&TouchScreenKeyboard::Finalize);
}

void TouchScreenKeyboard::Ctor(Ref<ManagedString> text, TouchScreenKeyboardType keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               Ref<ManagedString> placeholder)
{
    // Cleared before the engine call, so the field never holds a stray value while the keyboard is
    // being set up.
    m_KeyboardRecord = nullptr;
    // Each bool widens to a 32-bit 0 or 1, and position alone gives it meaning: type,
    // autocorrection, multiline, secure, alert. Autocorrection and alert on, the rest off, gives
    // {type, 1, 0, 0, 1}. Reordering the struct's fields would compile and silently swap options.
    TouchScreenKeyboardArguments arguments{uint32_t(keyboardType), autocorrection ? 1u : 0u,
                                           multiline ? 1u : 0u, secure ? 1u : 0u, alert ? 1u : 0u};
    // The options live on this stack frame, so the engine may read them only during the call.
    s_Construct(this, &arguments, text.Get(), placeholder.Get());
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<ManagedString> text,
                                                   TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                   bool multiline, bool secure)
{
    // Fixes alert to false and supplies a string object as placeholder, so the constructor
    // receives no null reference for it.
    return OpenWithAllOptions(text, keyboardType, autocorrection, multiline, secure, false,
                              calvex::NewString(std::string_view()));
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::OpenBasic(Ref<ManagedString> text,
                                                        TouchScreenKeyboardType keyboardType,
                                                        bool autocorrection, bool multiline)
{
    // Same as Open with secure off. Each shorter form adds one step of defaults, so a changed
    // default in Open reaches this form too.
    return Open(text, keyboardType, autocorrection, multiline, false);
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::OpenWithAllOptions(Ref<ManagedString> text,
                                                                 TouchScreenKeyboardType keyboardType,
                                                                 bool autocorrection, bool multiline,
                                                                 bool secure, bool alert,
                                                                 Ref<ManagedString> placeholder)
{
    // The arguments must stay in the constructor's order; the four bools in a row would swap
    // without a compile error.
    return calvex::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            placeholder);
}

bool TouchScreenKeyboard::IsSupported()
{
    // Decided from the platform number alone, with no engine call. The listed values share one
    // return; any other, such as 9 or 24, gives false. The open methods do not consult this
    // answer.
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 21:
    case 22:
    case 23:
    case 26:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

void TouchScreenKeyboard::Destroy()
{
    // Passes the object on and leaves m_KeyboardRecord untouched on this side; any change to it is
    // up to the engine call.
    s_Destroy(this);
}

Ref<ManagedString> TouchScreenKeyboard::get_text()
{
    // Asks the engine on each call, so the result is the text at that moment; a string fetched
    // earlier is not updated.
    return Ref<ManagedString>(s_GetText(this));
}

void TouchScreenKeyboard::set_text(Ref<ManagedString> text)
{
    s_SetText(this, text.Get());
}

void TouchScreenKeyboard::set_hideInput(bool hidden)
{
    // Needs no open keyboard object, so scripts can call it before Open.
    s_SetHideInput(hidden);
}

bool TouchScreenKeyboard::get_active()
{
    return s_GetActive(this);
}

void TouchScreenKeyboard::set_active(bool active)
{
    s_SetActive(this, active);
}

bool TouchScreenKeyboard::get_done()
{
    // Done and cancelled are two separate queries; neither method derives its answer from the
    // other.
    return s_GetDone(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return s_GetWasCanceled(this);
}
} // namespace OrvelEngine
