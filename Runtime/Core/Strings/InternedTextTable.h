#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// The index from a C string to its common-string entry. Only the common
// strings are entered, bucketed by the ELF (PJW) hash of their bytes taken as
// signed characters. Built once at start-up (InitializeInternedTextTable),
// read-only afterwards and safe to search from any thread.
struct InternedTextEntry
{
    uint32_t hash;
    const char* text;
};

constexpr uint32_t kInternedTextBucketCount = 19;

struct InternedTextTable
{
    dynamic_array<InternedTextEntry> buckets[kInternedTextBucketCount];
};

uint32_t HashInternedText(const char* text);

// Null until InitializeInternedTextTable has run (and after the clean-up).
InternedTextTable* GetInternedTextTable();
// Start-up and shutdown steps of the index, registered at order 0 of the
// initialise-and-clean-up table. Initialising twice keeps the first index.
bool InitializeInternedTextTable();
void CleanupInternedTextTable();

// The common string equal to text, or null. A pointer into the common buffer
// answers itself; null text or a null index answers null.
const char* LookupInternedText(const InternedTextTable* index, const char* text);
