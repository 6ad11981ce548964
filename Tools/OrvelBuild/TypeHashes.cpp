/*
 * Hashes type trees, script names and bundle names, each turned into one run of bytes that goes
 * through HashOf, so a change to that helper or to how the bytes are put together changes the
 * resulting hashes.
 */
#include "Tools/OrvelBuild/TypeHashes.h"

#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>

namespace
{
Hash128 HashOf(const void* data, size_t length)
{
    // Passed in as the seeds and overwritten with the result.
    uint64_t halves[2] = {0, 0};
    SpookyHash::Hash128(data, length, &halves[0], &halves[1]);
    Hash128 hash;
    std::memcpy(hash.bytes, halves, sizeof(hash.bytes));
    return hash;
}
} // namespace

Hash128 TypeTreeHash(const TypeTree& tree)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EncodeTypeTree(tree, 15, false, bytes);
    return HashOf(bytes.data(), bytes.size());
}

Hash128 ScriptTypeKey(std::string_view assembly, std::string_view nameSpace, std::string_view className)
{
    std::string text(assembly);
    text += ':';
    text += nameSpace;
    text += '.';
    text += className;
    return HashOf(text.data(), text.size());
}

std::string AssetBundleNameHash(std::string_view bundleName)
{
    const Hash128 hash = HashOf(bundleName.data(), bundleName.size());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : hash.bytes)
    {
        // High half first, so byte 0x3F becomes "3f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}
