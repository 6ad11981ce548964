/*
 * Reads and writes engine preferences as texts through PlayerPrefsIPhone.
 */
#include "Platform/Services/Preferences.h"

#include "Platform/Services/PlayerPrefsIPhone.h"

String GetPreferenceString(const char* key)
{
    return PlayerPrefsIPhone::GetString(key, "");
}

// The match is exact and case-sensitive: "Yes", "1" and a missing key (read as "") all give the
// default.
bool GetPreferenceBool(const char* key, bool defaultValue)
{
    String text = PlayerPrefsIPhone::GetString(key, "");
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

bool SetPreferenceString(const char* key, const char* text)
{
    return PlayerPrefsIPhone::SetString(key, text);
}

bool SetPreferenceBool(const char* key, bool value)
{
    return PlayerPrefsIPhone::SetString(key, value ? "yes" : "no");
}
