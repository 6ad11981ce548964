#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The platform's persistent key-value store for player preferences. Each
// value keeps its kind. Every change is written through to the store file at
// once (a new file renamed over the old one), so a process killed at any
// moment leaves the old or the new store, never a mix. A store file that is
// truncated or damaged is refused with a message, moved aside (nothing is
// deleted) and the store starts empty. Calls are serialised internally and
// may come from any thread.

enum class UserDefaultKind : uint8_t
{
    kInteger,
    kBoolean,
    kFloat,
    kDouble,
    kString,
};

struct UserDefaultValue
{
    UserDefaultKind kind = UserDefaultKind::kString;
    int64_t integer = 0; // kInteger, kBoolean (0 or 1)
    double real = 0.0;   // kFloat (holds a float's exact value), kDouble
    String text;         // kString
};

enum class UserDefaultsOpenResult
{
    kLoaded,  // the store file was read
    kMissing, // no store file yet: empty
    kRefused, // the file was damaged: moved aside, empty
};

// Opens the store file at the path (null or empty: "PlayerPrefs" in the
// documents folder), dropping what was loaded before. The first use of the
// store opens the default one when nothing was opened.
UserDefaultsOpenResult UserDefaultsOpenStore(const char* path);
// Drops what was loaded; the next use opens the default store again.
void UserDefaultsCloseStore();
// Where a refused store file was moved by the last open; empty when none was.
String UserDefaultsRefusedFilePath();

// False when the key has no value.
bool UserDefaultsGet(const char* key, UserDefaultValue& out);
// False (and logged) when the store could not be written; the value is then
// still held for this run.
bool UserDefaultsSet(const char* key, const UserDefaultValue& value);
// Removing a missing key does nothing and succeeds.
bool UserDefaultsRemove(const char* key);
// Makes the written store durable (flushed to the disk with its folder).
bool UserDefaultsSynchronize();
