/*
 * Connects a script's keyboard handle to a native keyboard record that the handle owns through a
 * raw pointer field. Construct fills the field, Destroy deletes the record and clears it, and the
 * calls in between look the record up each time. Without a record, getters give an empty or false
 * answer and setters do nothing, so scripts may keep using a destroyed keyboard.
 */
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The handle's one field after the header holds the record; zero when none.
NativeTouchScreenKeyboard*& RecordField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<NativeTouchScreenKeyboard**>(reinterpret_cast<uint8_t*>(self) +
                                                          calvex::kObjectHeaderSize);
}

// Null without a record (or without a handle).
NativeTouchScreenKeyboard* Record(ScriptingObjectPtr self)
{
    return GetHandleAddress<NativeTouchScreenKeyboard>(self);
}

void Construct(ScriptingObjectPtr self, TouchScreenKeyboardArguments* arguments, ScriptingStringPtr text,
               ScriptingStringPtr placeholder)
{
    // RecordField computes an address from self without a check, so a null handle has to be
    // stopped here.
    ScriptingNullCheck(self);
    ScriptingNullCheckPtr(arguments);
    // Both conversions stay in named locals because the constructor call below takes bare pointers
    // into them.
    const String utf8Text = ScriptingStringToUtf8(text);
    const String utf8Placeholder = ScriptingStringToUtf8(placeholder);
    // Constructing twice on one handle replaces the record; on the first call the field is null
    // and the delete does nothing.
    delete RecordField(self);
    // A null text is passed on as null, distinct from an empty one. The flags arrive as integers,
    // and every value other than 0 counts as true.
    RecordField(self) = new NativeTouchScreenKeyboard(
        text != nullptr ? utf8Text.c_str() : nullptr, arguments->keyboardType, arguments->autocorrection != 0,
        arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0, utf8Placeholder.c_str());
}

void Destroy(ScriptingObjectPtr self)
{
    // Record copes with a null handle where RecordField does not, so this test must come first.
    if (Record(self) == nullptr)
        return;
    delete RecordField(self);
    // Clearing the field makes a second Destroy return early and keeps later calls off the deleted
    // record.
    RecordField(self) = nullptr;
}

ScriptingStringPtr GetText(ScriptingObjectPtr self)
{
    const NativeTouchScreenKeyboard* keyboard = Record(self);
    return NewScriptingString(keyboard != nullptr ? keyboard->GetText().c_str() : "");
}

void SetText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    // The converted text is a temporary that lives only until this call ends; null is passed
    // through as null.
    if (NativeTouchScreenKeyboard* keyboard = Record(self))
        keyboard->SetText(text != nullptr ? ScriptingStringToUtf8(text).c_str() : nullptr);
}

// Takes no handle: the setting is static and shared by all keyboards.
void SetHideInput(bool hidden)
{
    NativeTouchScreenKeyboard::SetInputHidden(hidden);
}

bool GetActive(ScriptingObjectPtr self)
{
    const NativeTouchScreenKeyboard* keyboard = Record(self);
    return keyboard != nullptr && keyboard->IsActive();
}

void SetActive(ScriptingObjectPtr self, bool active)
{
    if (NativeTouchScreenKeyboard* keyboard = Record(self))
        keyboard->SetActive(active);
}

bool GetDone(ScriptingObjectPtr self)
{
    // A script that waits for done on a destroyed keyboard never sees true; it has to stop on its
    // own account.
    const NativeTouchScreenKeyboard* keyboard = Record(self);
    return keyboard != nullptr && keyboard->IsDone();
}

bool GetWasCanceled(ScriptingObjectPtr self)
{
    const NativeTouchScreenKeyboard* keyboard = Record(self);
    return keyboard != nullptr && keyboard->WasCanceled();
}
} // namespace

void RegisterTouchScreenKeyboardBindings()
{
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                    &Construct);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::Destroy", &Destroy);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::get_text", &GetText);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::set_text", &SetText);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::set_hideInput", &SetHideInput);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::get_active", &GetActive);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::set_active", &SetActive);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::get_done", &GetDone);
    RegisterBinding("OrvelEngine.TouchScreenKeyboard::get_wasCanceled", &GetWasCanceled);
}
