#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/PlayerPrefsIPhone.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// A null key or value reaches the store as the empty string.
String Utf8(ScriptingStringPtr text)
{
    return ScriptingStringArg(text).ToUtf8();
}

// A key as UTF-8. Keys are read far more often than written and are mostly
// short ASCII names, so those are copied into the call's frame; any other key
// takes the general conversion.
class KeyArg
{
public:
    explicit KeyArg(ScriptingStringPtr key)
    {
        if (key == nullptr)
            return;
        if (key->Length() < static_cast<int32_t>(sizeof(m_Short)) && CopyAscii(key->Chars(), key->Length()))
            return;
        m_Long = Utf8(key);
        m_Text = m_Long.c_str();
    }
    const char* c_str() const { return m_Text; }

private:
    template <class Char> bool CopyAscii(const Char* chars, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (chars[i] >= 0x80)
                return false;
            m_Short[i] = static_cast<char>(chars[i]);
        }
        m_Short[count] = '\0';
        return true;
    }

    char m_Short[128] = {};
    String m_Long;
    const char* m_Text = m_Short;
};

bool TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefsIPhone::SetInt(KeyArg(key).c_str(), value);
}

bool TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefsIPhone::SetFloat(KeyArg(key).c_str(), value);
}

bool TrySetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefsIPhone::SetString(KeyArg(key).c_str(), Utf8(value).c_str());
}

int32_t GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefsIPhone::GetInt(KeyArg(key).c_str(), defaultValue);
}

float GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefsIPhone::GetFloat(KeyArg(key).c_str(), defaultValue);
}

ScriptingStringPtr GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    return NewScriptingString(
        PlayerPrefsIPhone::GetString(KeyArg(key).c_str(), Utf8(defaultValue).c_str()).c_str());
}

bool HasKey(ScriptingStringPtr key)
{
    return PlayerPrefsIPhone::HasKey(KeyArg(key).c_str());
}

void DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefsIPhone::DeleteKey(KeyArg(key).c_str());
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
