/*
 * Turns preference changes into journal bytes in memory and back; nothing here opens or writes a
 * file. On the writing side each record is built in place at the end of a string: StartRecord
 * reserves the head, the body is appended, and FinishRecord measures and checksums what was added.
 * On the reading side CheckJournalHeader tells whether the journal belongs to the store file at
 * hand, and DecodeJournalRecord returns the length by which to advance to the next record. Decoded
 * keys point into the caller's bytes, which must outlive them.
 */
#include "Platform/Services/Linux/UserDefaultsJournal.h"

#include "Runtime/Core/Services/CRC32.h"

#include <cstring>

namespace
{
constexpr std::string_view kJournalMagic = "OrvelPJ1";
constexpr size_t kRecordHeadSize = 8;
constexpr uint8_t kRecordSet = 1;
constexpr uint8_t kRecordRemove = 2;

// Shifts out one byte at a time, so the layout does not depend on the machine's byte order:
// 0x01020304 is written as 04 03 02 01.
void EncodeU32(char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(value >> (8 * i));
}

uint32_t DecodeU32(const char* bytes)
{
    uint32_t value = 0;
    // The step through uint8_t matters: a signed char of 0x80 or more would sign-extend and set
    // the higher bytes too.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return value;
}

void PutU32(String& out, uint32_t value)
{
    char bytes[4];
    EncodeU32(bytes, value);
    out.append(bytes, 4);
}

void PutU64(String& out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

void PutBytes(String& out, std::string_view bytes)
{
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out.append(bytes);
}

// Reads a body's fields in order; a read past its end fails, and the reader
// stays failed.
struct BodyReader
{
    std::string_view rest;
    bool failed = false;

    // Leaves the fields unread on failure and returns an empty view, so the readers below must
    // look at failed before they index it.
    std::string_view Take(size_t count)
    {
        if (failed || count > rest.size())
        {
            failed = true;
            return {};
        }
        std::string_view taken = rest.substr(0, count);
        rest.remove_prefix(count);
        return taken;
    }
    uint8_t U8()
    {
        std::string_view b = Take(1);
        return failed ? 0 : static_cast<uint8_t>(b[0]);
    }
    uint32_t U32()
    {
        std::string_view b = Take(4);
        return failed ? 0 : DecodeU32(b.data());
    }
    uint64_t U64()
    {
        // Read in its own statement because the operands of | have no fixed order of evaluation;
        // two U32 calls in one expression could swap the halves.
        uint64_t low = U32();
        return low | static_cast<uint64_t>(U32()) << 32;
    }
    std::string_view Bytes() { return Take(U32()); }
};

// Room for the record's size and CRC, which FinishRecord fills in.
size_t StartRecord(String& out)
{
    // An offset rather than a pointer, since the appends that follow may move the string's
    // storage.
    size_t start = out.size();
    PutU64(out, 0);
    return start;
}

void FinishRecord(String& out, size_t start)
{
    // Everything after the head counts as the body, so nothing else may be appended between
    // StartRecord and FinishRecord.
    size_t body = start + kRecordHeadSize;
    EncodeU32(out.data() + start, static_cast<uint32_t>(out.size() - body));
    EncodeU32(out.data() + start + 4, CRC32(out.data() + body, out.size() - body));
}

bool DecodeValue(BodyReader& reader, UserDefaultValue& value)
{
    switch (value.kind)
    {
    case UserDefaultKind::kInteger:
    case UserDefaultKind::kBoolean:
        value.integer = static_cast<int64_t>(reader.U64());
        return value.kind == UserDefaultKind::kInteger || value.integer == 0 || value.integer == 1;
    case UserDefaultKind::kFloat:
    {
        uint32_t bits = reader.U32();
        float real;
        memcpy(&real, &bits, sizeof(real));
        value.real = real;
        return true;
    }
    case UserDefaultKind::kDouble:
    {
        uint64_t bits = reader.U64();
        memcpy(&value.real, &bits, sizeof(bits));
        return true;
    }
    case UserDefaultKind::kString:
        value.text = String(reader.Bytes());
        return true;
    }
    // Reached when the kind byte matches no enumerator; DecodeBody casts it without a check.
    return false;
}

// A false result can leave out partly filled, so its fields count only on success.
bool DecodeBody(std::string_view body, JournalChange& out)
{
    BodyReader reader{body};
    uint8_t operation = reader.U8();
    out.remove = operation == kRecordRemove;
    if (operation != kRecordSet && !out.remove)
        return false;
    if (!out.remove)
        out.value.kind = static_cast<UserDefaultKind>(reader.U8());
    out.key = reader.Bytes();
    // Reads past the end yield zeros or empty views, so one look at failed here covers every
    // field.
    return (out.remove || DecodeValue(reader, out.value)) && !reader.failed && reader.rest.empty();
}
} // namespace

void AppendJournalHeader(String& out, uint32_t storeFileCrc)
{
    size_t start = out.size();
    out.append(kJournalMagic);
    PutU32(out, storeFileCrc);
    // Measured from start, not from the front of the string, so the header may follow bytes
    // already in out.
    PutU32(out, CRC32(out.data() + start, out.size() - start));
}

JournalHeaderState CheckJournalHeader(std::string_view journal, uint32_t storeFileCrc)
{
    if (journal.empty())
        return JournalHeaderState::kEmpty;
    // The size test must come first: it keeps the reads at offsets 8 and 12 inside the journal.
    if (journal.size() < kJournalHeaderSize || journal.substr(0, kJournalMagic.size()) != kJournalMagic ||
        DecodeU32(journal.data() + 12) != CRC32(journal.data(), 12))
        return JournalHeaderState::kDamaged;
    return DecodeU32(journal.data() + 8) == storeFileCrc ? JournalHeaderState::kFollows
                                                         : JournalHeaderState::kStale;
}

void AppendSetRecord(String& out, std::string_view key, const UserDefaultValue& value)
{
    size_t start = StartRecord(out);
    out.push_back(static_cast<char>(kRecordSet));
    out.push_back(static_cast<char>(value.kind));
    PutBytes(out, key);
    switch (value.kind)
    {
    case UserDefaultKind::kInteger:
    case UserDefaultKind::kBoolean:
        PutU64(out, static_cast<uint64_t>(value.integer));
        break;
    case UserDefaultKind::kFloat:
    {
        // Narrowing undoes the widening done in DecodeValue, so a float survives the round trip
        // unchanged.
        float real = static_cast<float>(value.real);
        uint32_t bits;
        memcpy(&bits, &real, sizeof(bits));
        PutU32(out, bits);
        break;
    }
    case UserDefaultKind::kDouble:
    {
        uint64_t bits;
        memcpy(&bits, &value.real, sizeof(bits));
        PutU64(out, bits);
        break;
    }
    case UserDefaultKind::kString:
        PutBytes(out, value.text.view());
        break;
    }
    FinishRecord(out, start);
}

// For the key "ab" the body is 1 + 4 + 2 = 7 bytes and the whole record 15.
void AppendRemoveRecord(String& out, std::string_view key)
{
    size_t start = StartRecord(out);
    out.push_back(static_cast<char>(kRecordRemove));
    PutBytes(out, key);
    FinishRecord(out, start);
}

size_t DecodeJournalRecord(std::string_view bytes, JournalChange& out)
{
    if (bytes.size() < kRecordHeadSize)
        return 0;
    uint32_t bodySize = DecodeU32(bytes.data());
    // Compared by subtraction, which the test above keeps from wrapping; adding the head size to a
    // huge bodySize could overflow a 32-bit size_t.
    if (bodySize > bytes.size() - kRecordHeadSize)
        return 0;
    std::string_view body = bytes.substr(kRecordHeadSize, bodySize);
    // The CRC is compared first, so a body is parsed only when its bytes match what was
    // checksummed.
    if (DecodeU32(bytes.data() + 4) != CRC32(body.data(), body.size()) || !DecodeBody(body, out))
        return 0;
    return kRecordHeadSize + bodySize;
}
