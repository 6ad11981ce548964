/*
 * Builds and searches the hash index from text to common-string entry. Start-up fills the table
 * privately, then publishes it through one atomic pointer; lookups only read it and so take no
 * lock. Clean-up withdraws the pointer and deletes the table, so no lookup may still be using it
 * by then.
 */
#include "Runtime/Core/Strings/InternedTextTable.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Strings/CommonStrings.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<InternedTextTable*> gInternedTextTable{nullptr};

// The index is built first of all start-up steps: names are interned from then on.
InitializeAndCleanupRegistration gInternedTextTableRegistration([](void*) { InitializeInternedTextTable(); },
                                                                [](void*) { CleanupInternedTextTable(); }, 0);
} // namespace

uint32_t HashInternedText(const char* text)
{
    uint32_t h = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p != 0; ++p)
    {
        // Bytes from 0x80 up count as negative: 0xC3 adds -61, modulo 2^32.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(*p));
        // The top four bits are folded into bits 4-7 and then cleared, so h stays below 2^28 and
        // the next shift loses nothing. "int" gives 105, 1790, then 28756, which is bucket 9 of
        // 19.
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

InternedTextTable* GetInternedTextTable()
{
    return gInternedTextTable.load(std::memory_order_acquire);
}

bool InitializeInternedTextTable()
{
    if (GetInternedTextTable() != nullptr)
        return true;
    InternedTextTable* table = OrvelNew<InternedTextTable>(kMemString);
    if (table == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while building the interned-text index");
        return false;
    }
    for (dynamic_array<InternedTextEntry>& bucket : table->buckets)
        bucket.set_memory_label(kMemString);

    // Count first so that every bucket is allocated at its exact size.
    size_t counts[kInternedTextBucketCount] = {};
    // The last entry visited is the empty string, which hashes to 0 and lands in bucket 0.
    for (const char* text = kCommonStringsBegin; text < kCommonStringsEnd; text += strlen(text) + 1)
        ++counts[HashInternedText(text) % kInternedTextBucketCount];
    for (uint32_t i = 0; i < kInternedTextBucketCount; ++i)
        table->buckets[i].reserve(counts[i]);
    for (const char* text = kCommonStringsBegin; text < kCommonStringsEnd; text += strlen(text) + 1)
    {
        uint32_t hash = HashInternedText(text);
        table->buckets[hash % kInternedTextBucketCount].push_back(InternedTextEntry{hash, text});
    }
    // Pairs with the acquire load in GetInternedTextTable: a thread that sees the pointer also
    // sees the filled buckets.
    gInternedTextTable.store(table, std::memory_order_release);
    return true;
}

void CleanupInternedTextTable()
{
    OrvelDelete(gInternedTextTable.exchange(nullptr, std::memory_order_acq_rel), kMemString);
}

const char* LookupInternedText(const InternedTextTable* index, const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Tested before the index, so common strings resolve even while there is none. A pointer into
    // the middle of an entry also comes back unchanged.
    if (IsCommonString(text))
        return text;
    if (index == nullptr)
        return nullptr;
    uint32_t hash = HashInternedText(text);
    for (const InternedTextEntry& entry : index->buckets[hash % kInternedTextBucketCount])
    {
        // A bucket mixes different hashes, so comparing the full hash first avoids most needless
        // strcmp calls.
        if (entry.hash == hash && strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}
