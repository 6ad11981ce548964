// Feeds arbitrary bytes to the stored type-tree reader, in every encoding and
// both byte orders, then walks whatever was accepted.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
const int32_t kVersions[] = {2, 3, 5, 9, 10, 15};

void Walk(TypeTreeIterator it, size_t& visited)
{
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        ++visited;
        // Measuring both strings reads them up to their terminators, so a bad name offset is
        // really touched; volatile keeps the compiler from dropping the work.
        volatile size_t length = std::strlen(child.Name()) + std::strlen(child.TypeName());
        (void)length;
        child.Parent();
        Walk(child, visited);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = (InitializeMemory(), true);
    (void)initialized;
    if (size < 1)
        return 0;
    // The first byte picks both settings: 0x83 is 131, 131 % 6 is 5, so version 15, and its top
    // bit asks for swapping.
    int32_t version = kVersions[data[0] % std::size(kVersions)];
    bool swap = (data[0] & 0x80) != 0;
    const uint8_t* cursor = data + 1;
    TypeTree tree;
    if (!TypeTree::Read(tree, cursor, data + size, version, swap))
        return 0;
    // Even an accepted tree must leave the cursor inside the input, since callers go on reading
    // from there.
    if (cursor < data + 1 || cursor > data + size)
        __builtin_trap();
    TypeTreeIterator root = tree.Root();
    if (root.IsNull())
        return 0;
    size_t visited = 1;
    Walk(root, visited);
    // An accepted tree has to compare equal to itself.
    if (!TypeTree::Equals(root, root))
        __builtin_trap();
    TypeTree::FindChildByPath(root, "Array.data.first");
    return 0;
}
