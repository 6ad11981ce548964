/*
 * Carries script calls on stored preferences to PlayerPrefsIPhone. The functions turn the managed
 * key, and any string value, into UTF-8, make a single store call and pass its result straight
 * back, so no state is held here. RegisterPlayerPrefsBindings attaches them to the names scripts
 * call and has to run before a script uses them.
 */
#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ShortUtf8Arg.h"

namespace
{
// A null key or value reaches the store as the empty string.
String Utf8(ScriptingStringPtr text)
{
    return ScriptingStringArg(text).ToUtf8();
}

bool TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefsIPhone::SetInt(ShortUtf8Arg(key).c_str(), value);
}

bool TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefsIPhone::SetFloat(ShortUtf8Arg(key).c_str(), value);
}

bool TrySetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    // Both converted strings are temporaries that live until the end of this statement, so their
    // c_str() pointers hold for the duration of the call. Keeping either pointer in a variable
    // would leave it dangling.
    return PlayerPrefsIPhone::SetString(ShortUtf8Arg(key).c_str(), Utf8(value).c_str());
}

int32_t GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefsIPhone::GetInt(ShortUtf8Arg(key).c_str(), defaultValue);
}

float GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefsIPhone::GetFloat(ShortUtf8Arg(key).c_str(), defaultValue);
}

ScriptingStringPtr GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The default goes down as UTF-8 and comes back through the same conversion as a stored value,
    // so the script gets a new managed string either way, not the defaultValue object it passed.
    return NewScriptingString(
        PlayerPrefsIPhone::GetString(ShortUtf8Arg(key).c_str(), Utf8(defaultValue).c_str()).c_str());
}

bool HasKey(ScriptingStringPtr key)
{
    return PlayerPrefsIPhone::HasKey(ShortUtf8Arg(key).c_str());
}

void DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefsIPhone::DeleteKey(ShortUtf8Arg(key).c_str());
}
} // namespace

void RegisterPlayerPrefsBindings()
{
    RegisterBinding("OrvelEngine.PlayerPrefs::TrySetInt", &TrySetInt);
    RegisterBinding("OrvelEngine.PlayerPrefs::TrySetFloat", &TrySetFloat);
    RegisterBinding("OrvelEngine.PlayerPrefs::TrySetSetString", &TrySetString);
    RegisterBinding("OrvelEngine.PlayerPrefs::GetInt", &GetInt);
    RegisterBinding("OrvelEngine.PlayerPrefs::GetFloat", &GetFloat);
    RegisterBinding("OrvelEngine.PlayerPrefs::GetString", &GetString);
    RegisterBinding("OrvelEngine.PlayerPrefs::HasKey", &HasKey);
    RegisterBinding("OrvelEngine.PlayerPrefs::DeleteKey", &DeleteKey);
}
