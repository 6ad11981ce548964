#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstddef>
#include <cstdint>

// The platform's persistent key-value store for player preferences. Each
// value keeps its kind. Every change is appended at once to the store's
// journal as one checksummed record; the journal is folded into the store
// file (a new file renamed over the old one, then the journal emptied) when
// it outgrows that file and at each synchronisation. A process killed at any
// moment leaves every change before the one it was making, never a mix. A
// store file that is truncated or damaged is refused with a message, moved
// aside with its journal (nothing is deleted) and the store starts empty; a
// journal's damaged or cut end is ignored. A store path that is a symbolic
// link is written beside the link's target (the link stays); anything there
// but a regular file is refused and the defaults are used. One process at a
// time writes a store: another one opening it reads it, says so once in a
// warning naming the store and the holder's process, and its changes answer
// false without a message each. Calls are serialised internally and may come
// from any thread.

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

// The largest store file the store writes and reads; a change that would
// take it past this answers false and changes nothing.
constexpr size_t kUserDefaultsMaxStoreSize = 64u << 20;

enum class UserDefaultsOpenResult
{
    kLoaded,  // the store file or its journal was read
    kMissing, // no store yet: empty
    kRefused, // the file was damaged (moved aside) or not a regular file: empty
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
// False when the value would take the store past its largest size (nothing
// is changed; logged) or the store could not be written (the value is then
// still held for this run, and written with the next change that is; logged,
// but for a store another process holds, warned of once).
bool UserDefaultsSet(const char* key, const UserDefaultValue& value);
// Removing a missing key does nothing and succeeds.
bool UserDefaultsRemove(const char* key);
// Folds the journal into the store file and makes both durable (flushed to
// the disk with their folder).
bool UserDefaultsSynchronize();
// The store file is text: a header line, one line per entry (kind letter,
// tab, key, tab, value; tab, newline and backslash escaped), and an end line
// with the entry count and the CRC-32 of everything before it. A file without
// a whole end line was cut short; one whose CRC differs was damaged. The
// journal ("<store>.journal") names the CRC of the store file its records
// follow; one that follows another store file is ignored.
