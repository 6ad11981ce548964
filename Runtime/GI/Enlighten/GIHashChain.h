#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Utilities/SpookyHash.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The GI fingerprints' chaining: pieces hashed in order with SpookyHash's
// 128-bit hash, each seeded with the two words of the step before; a chain
// starts from (0, 0) or from the two words of a hash it continues.
class GIHashChain
{
public:
    GIHashChain() = default;
    explicit GIHashChain(const Hash128& start)
    {
        std::memcpy(&m_Hash1, start.bytes, 8);
        std::memcpy(&m_Hash2, start.bytes + 8, 8);
    }
    template <typename T> void Add(const T& value) { AddBytes(&value, sizeof(value)); }
    void AddBytes(const void* data, size_t length) { SpookyHash::Hash128(data, length, &m_Hash1, &m_Hash2); }
    Hash128 Result() const
    {
        Hash128 hash;
        std::memcpy(hash.bytes, &m_Hash1, 8);
        std::memcpy(hash.bytes + 8, &m_Hash2, 8);
        return hash;
    }

private:
    uint64_t m_Hash1 = 0;
    uint64_t m_Hash2 = 0;
};
