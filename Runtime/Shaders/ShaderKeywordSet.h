#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A set of shader keyword indices (0 to 127) as two 64-bit words: index i is
// bit i % 64 of word i / 64. Copied and compared as 16 bytes. Every operation
// taking an index ignores one outside 0 to 127, so the -1 of a keyword that
// found no room never switches anything on.
struct ShaderKeywordSet
{
    uint64_t words[2] = {0, 0};

    void Enable(int32_t index);
    void Disable(int32_t index);
    bool IsEnabled(int32_t index) const;
    void Reset() { words[0] = words[1] = 0; }
    int32_t Count() const;

    // Clears the set, then adds every keyword named in text (names separated
    // by spaces; empty pieces name nothing), registering new names.
    void FromString(const char* text);
    // The names of the set's keywords, sorted by bytes.
    std::vector<std::string> GetNames() const;
    // Those names joined by single spaces; "" for the empty set.
    std::string ToString() const;

    friend bool operator==(const ShaderKeywordSet&, const ShaderKeywordSet&) = default;
};
static_assert(sizeof(ShaderKeywordSet) == 16);
