#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The player-preferences store as the engine and scripts use it: integers,
// floats and texts by key, kept by the platform store across runs. Every
// operation goes straight to the store; nothing is cached here. Each "@" of
// a key is stored as "_", so the two spellings name one value. A read answers
// the default when the key is missing or holds another kind: integers (and
// booleans, as 0 or 1) read only as ints, floats and doubles only as floats,
// texts only as strings.
class PlayerPrefsIPhone
{
public:
    // False (already logged) when the store did not take the change: it
    // would pass the store's largest size (nothing changes), another
    // process holds the store (warned of once), or writing failed.
    static bool SetInt(const char* key, int32_t value);
    static bool SetFloat(const char* key, float value);
    static bool SetString(const char* key, const char* value);

    static int32_t GetInt(const char* key, int32_t defaultValue);
    static float GetFloat(const char* key, float defaultValue);
    static String GetString(const char* key, const char* defaultValue);
    // True for a value of any kind.
    static bool HasKey(const char* key);
    static void DeleteKey(const char* key);
    // Folds the store's journal into its file and makes both durable; run on
    // pause and at shutdown (not inside a signal handler: it locks and
    // allocates).
    static void Sync();

    // The key as the store holds it.
    static String KeyToStoreKey(const char* key);
};
