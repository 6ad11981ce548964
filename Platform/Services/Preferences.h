#pragma once

#include "Runtime/Core/Strings/String.h"

// Engine preferences kept in the player-preferences store. Yes/no
// preferences are stored as the texts "yes" and "no".
String GetPreferenceString(const char* key);
bool GetPreferenceBool(const char* key, bool defaultValue);
bool SetPreferenceString(const char* key, const char* text);
bool SetPreferenceBool(const char* key, bool value);
