/*
 * Thin pass-through to the platform's user defaults, where a failed lookup of a key yields the
 * caller's default text.
 */
#include "Runtime/Platform/iOS/PlayerPrefsIPhone.h"

#include "Platform/UserDefaults.h"

String PlayerPrefsIPhone::GetString(const char* key, const char* defaultText)
{
    String value;
    return UserDefaultsGetString(key, value) ? value : String(defaultText);
}

bool PlayerPrefsIPhone::SetString(const char* key, const char* text)
{
    return UserDefaultsSetString(key, text);
}
