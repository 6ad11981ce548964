#pragma once

#include "Runtime/Core/Strings/String.h"

// The engine's view of the player-preferences store: string preferences by
// key, kept by the platform across runs.
class PlayerPrefsIPhone
{
public:
    // The stored text of the key, or the default when the key has none.
    static String GetString(const char* key, const char* defaultText);
    // False when the store could not keep the text (already logged).
    static bool SetString(const char* key, const char* text);
};
