#pragma once

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Core/Strings/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The byte layout of the preferences journal: a 16-byte header (the magic
// "OrvelPJ1", the CRC-32 of the store file whose changes follow, the CRC-32
// of those 12 bytes), then one record per change: the body's size (4 bytes),
// its CRC-32 (4 bytes) and the body. A body is the operation (1 set, 2
// remove), for a set the kind (UserDefaultKind's value), the key (4-byte
// length and bytes) and the value (8-byte integer, 4-byte float, 8-byte
// double, or a 4-byte length and bytes); for a removal only the key. Numbers
// are little-endian. Decoding checks every size against the bytes at hand.

constexpr size_t kJournalHeaderSize = 16;

enum class JournalHeaderState
{
    kEmpty,   // no bytes at all
    kFollows, // its records follow the store file with the CRC given
    kStale,   // it follows another store file
    kDamaged, // cut short or damaged
};

void AppendJournalHeader(String& out, uint32_t storeFileCrc);
JournalHeaderState CheckJournalHeader(std::string_view journal, uint32_t storeFileCrc);

void AppendSetRecord(String& out, std::string_view key, const UserDefaultValue& value);
void AppendRemoveRecord(String& out, std::string_view key);

struct JournalChange
{
    bool remove = false;
    std::string_view key; // into the decoded bytes
    UserDefaultValue value;
};

// Decodes the record at the start of the bytes: its whole length, or 0 when
// it is cut short, fails its CRC, or holds a body the writer never produces
// (an unknown operation or kind, a boolean other than 0 or 1, bytes left
// over).
size_t DecodeJournalRecord(std::string_view bytes, JournalChange& out);
