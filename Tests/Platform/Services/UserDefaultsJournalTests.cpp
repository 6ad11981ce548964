/*
 * Checks the byte format of the journal that holds changes to the store. Set and removal records
 * are appended back to back and decoded one at a time, where the decoder answers the bytes it
 * used, or 0 for a refusal. Hand-built records with a correct size and checksum then show which
 * bodies are refused for their content alone. The last test covers the header that ties a journal
 * to one store file.
 */
#include "Platform/Services/Linux/UserDefaultsJournal.h"

#include "Runtime/Core/Services/CRC32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
UserDefaultValue Value(UserDefaultKind kind, int64_t integer, double real, const char* text)
{
    UserDefaultValue value;
    value.kind = kind;
    value.integer = integer;
    value.real = real;
    value.text = text;
    return value;
}

TEST(UserDefaultsJournal, EveryKindAndRemovalDecodeAsWritten)
{
    // The values sit at the edges of each kind: the smallest 64-bit integer, an infinity, an empty
    // text, and 1e-300, which would turn into 0 if a double passed through a float.
    const UserDefaultValue values[] = {
        Value(UserDefaultKind::kInteger, std::numeric_limits<int64_t>::min(), 0, ""),
        Value(UserDefaultKind::kBoolean, 1, 0, ""),
        Value(UserDefaultKind::kFloat, 0, -0.1f, ""),
        Value(UserDefaultKind::kFloat, 0, INFINITY, ""),
        Value(UserDefaultKind::kDouble, 0, 1e-300, ""),
        Value(UserDefaultKind::kString, 0, 0, ""),
        Value(UserDefaultKind::kString, 0, 0, "tab\tnew line\n"),
    };
    // The key holds a tab and the text holds line ends, so the format cannot depend on separators.
    String journal;
    for (const UserDefaultValue& value : values)
        AppendSetRecord(journal, "key\t1", value);
    AppendRemoveRecord(journal, "");
    std::string_view rest = journal.view();
    for (const UserDefaultValue& value : values)
    {
        JournalChange change;
        size_t length = DecodeJournalRecord(rest, change);
        // A refusal answers 0, which would leave the rest where it is and make every later check
        // look at the same record.
        ASSERT_GT(length, 0u);
        EXPECT_FALSE(change.remove);
        EXPECT_EQ(change.key, "key\t1");
        EXPECT_EQ(change.value.kind, value.kind);
        EXPECT_EQ(change.value.integer, value.integer);
        EXPECT_EQ(change.value.real, value.real);
        EXPECT_EQ(change.value.text.view(), value.text.view());
        rest.remove_prefix(length);
    }
    JournalChange removal;
    // The removal is the last record, so its length must be all that is left. An empty key is a
    // valid one.
    EXPECT_EQ(DecodeJournalRecord(rest, removal), rest.size());
    EXPECT_TRUE(removal.remove);
    EXPECT_EQ(removal.key, "");
}

// A record around a body of the test's own, with a correct size and CRC.
std::string RecordOf(const std::string& body)
{
    // The eight leading bytes are the body size and then the CRC of the body, both with the lowest
    // byte first. An integer under a key of one letter has a body of 2 + 4 + 1 + 8 = 15 bytes, so
    // its record starts with 0f 00 00 00 in hex.
    std::string record(8, '\0');
    uint32_t size = static_cast<uint32_t>(body.size());
    uint32_t crc = CRC32(body.data(), body.size());
    for (int i = 0; i < 4; ++i)
    {
        record[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
        record[static_cast<size_t>(4 + i)] = static_cast<char>(crc >> (8 * i));
    }
    return record + body;
}

// Lowest byte first, as in the record's own size field: 100 becomes 64 00 00 00 in hex.
std::string U32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

TEST(UserDefaultsJournal, RecordsTheWriterNeverMakesAreRefused)
{
    // A key is stored as its length and then its bytes.
    const std::string key = U32(1) + "k";
    const std::string eight(8, '\0');
    // A body starts with the operation, 1 to set or 2 to remove. A set goes on with the kind, the
    // key and the value: eight bytes, or a length and bytes for a text. A removal ends after the
    // key. Literals that hold a zero byte are given their length, since the string would otherwise
    // end there.
    struct Case
    {
        const char* name;
        std::string body;
        bool accepted;
    } cases[] = {
        {"an integer", std::string("\x01\x00", 2) + key + eight, true},
        {"a boolean 1", std::string("\x01\x01", 2) + key + "\x01" + std::string(7, '\0'), true},
        {"a boolean 2", std::string("\x01\x01", 2) + key + "\x02" + std::string(7, '\0'), false},
        {"a boolean -1", std::string("\x01\x01", 2) + key + std::string(8, '\xff'), false},
        {"an unknown kind", std::string("\x01\x05", 2) + key + eight, false},
        {"an unknown operation", std::string("\x03\x00", 2) + key + eight, false},
        {"no body", "", false},
        {"a value cut short", std::string("\x01\x00", 2) + key + std::string(7, '\0'), false},
        {"bytes left over", std::string("\x01\x00", 2) + key + eight + "x", false},
        {"a key longer than the body", std::string("\x01\x00", 2) + U32(100) + "k" + eight, false},
        {"a key length of 4 GiB", std::string("\x02", 1) + U32(0xffffffffu) + "k", false},
        {"a text longer than the body", std::string("\x01\x04", 2) + key + U32(2) + "x", false},
        {"a removal with a value", std::string("\x02", 1) + key + eight, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string record = RecordOf(c.body);
        JournalChange change;
        // The size and CRC are right in each case, so a refusal can come only from the body.
        EXPECT_EQ(DecodeJournalRecord(record, change), c.accepted ? record.size() : 0u);
        if (!c.accepted)
            continue;
        // Any cut or flipped bit of an accepted record is refused.
        for (size_t length = 0; length < record.size(); ++length)
            EXPECT_EQ(DecodeJournalRecord(std::string_view(record).substr(0, length), change), 0u) << length;
        for (size_t i = 0; i < record.size(); ++i)
        {
            std::string damaged = record;
            // A changed size no longer fits the record: 15 becomes 31, more bytes than there are.
            // A change elsewhere breaks the match between body and CRC.
            damaged[i] ^= 0x10;
            EXPECT_EQ(DecodeJournalRecord(damaged, change), 0u) << i;
        }
    }
}

TEST(UserDefaultsJournal, TheHeaderNamesTheStoreFileItFollows)
{
    String header;
    AppendJournalHeader(header, 0x12345678u);
    ASSERT_EQ(header.size(), kJournalHeaderSize);
    EXPECT_EQ(CheckJournalHeader(header.view(), 0x12345678u), JournalHeaderState::kFollows);
    // An intact header with another number is stale, which is a different answer from damaged.
    EXPECT_EQ(CheckJournalHeader(header.view(), 0x12345679u), JournalHeaderState::kStale);
    EXPECT_EQ(CheckJournalHeader("", 0x12345678u), JournalHeaderState::kEmpty);
    // Starts at 1, because no bytes at all count as empty and not as damaged.
    for (size_t length = 1; length < kJournalHeaderSize; ++length)
        EXPECT_EQ(CheckJournalHeader(header.view().substr(0, length), 0x12345678u),
                  JournalHeaderState::kDamaged);
    // This includes the bytes of the store's number: a flipped bit there must read as damage, not
    // as the number of some other store file.
    for (size_t i = 0; i < kJournalHeaderSize; ++i)
    {
        std::string damaged(header.view());
        damaged[i] ^= 0x01;
        EXPECT_EQ(CheckJournalHeader(damaged, 0x12345678u), JournalHeaderState::kDamaged) << i;
    }
}
} // namespace
