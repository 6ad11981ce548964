#pragma once

#include "Runtime/Core/Strings/String.h"

// The platform's persistent key-value store for player preferences. Values
// are texts; every change is written through to the store file at once (a new
// file renamed over the old one, so a crash never leaves it half written).
// Calls are serialised internally and may come from any thread.

// The stored text of a key; false when the key has none.
bool UserDefaultsGetString(const char* key, String& out);
// Stores a text under a key; false (and logged) when the store can't be written.
bool UserDefaultsSetString(const char* key, const char* text);
// The store file; by default "PlayerPrefs" in the documents folder. Changing it
// drops what was loaded, so tests can point the store at a folder of their own.
void UserDefaultsSetStorePath(const char* path);
