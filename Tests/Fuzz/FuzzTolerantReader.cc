// Reads an object through the tolerant pass against an arbitrary stored type
// tree and arbitrary data, and the same data through the fast passes. The
// input is: one flag byte, a u16 tree length, the blob tree, then the data.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeConversions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

namespace
{
// The float and the int16 take six bytes together, so Align is what brings the stream back to its
// boundary before the next element of an array.
struct Point
{
    float x = 0;
    int16_t tag = 0;
    static const char* GetTypeString() { return "Point"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(tag, "tag");
        transfer.Align();
    }
};

// One member for each shape a reader must handle: integers of several widths, a bool, strings,
// arrays of plain values, of structs and of strings, a map, a nested struct and a counted raw
// block. The one Transfer body serves all three readers, so they ask for the same fields in the
// same order.
struct Target
{
    int8_t a = 0;
    uint16_t b = 0;
    int32_t c = 0;
    uint64_t d = 0;
    double e = 0;
    bool f = false;
    String name;
    dynamic_array<int32_t> values;
    dynamic_array<Point> points;
    dynamic_array<String> names;
    std::map<int32_t, String> labels;
    Point origin;
    dynamic_array<uint8_t> raw;

    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
        transfer.Transfer(e, "e");
        transfer.Transfer(f, "f");
        transfer.Align();
        transfer.Transfer(name, "name");
        transfer.Transfer(values, "values");
        transfer.Transfer(points, "points");
        transfer.Transfer(names, "names");
        transfer.Transfer(labels, "labels");
        transfer.Transfer(origin, "origin");
        uint32_t count = static_cast<uint32_t>(raw.size());
        // The count goes in as the current size and comes back as the stored one, so the resize
        // has to sit between the two calls: the data call writes through raw.data().
        transfer.TransferTypeless(&count, "raw");
        raw.resize_uninitialized(count);
        transfer.TransferTypelessData(count, raw.data());
    }
};

template <typename Reader> void FastRead(const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    Reader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    Target target;
    target.Transfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = (InitializeMemory(), RegisterDefaultTypeConversions(), true);
    (void)initialized;
    if (size < 3)
        return 0;
    uint8_t flags = data[0];
    // The length is little-endian and cut to what follows the three header bytes: 0x10 0x01 asks
    // for 272, but an input of 100 bytes gives 97 and leaves no data. The size check above keeps
    // size - 3 from wrapping.
    size_t treeLength = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const uint8_t* cursor = data + 3;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 3 + treeLength, data + size);

    // The fast passes need no tree, so they run first and also cover inputs whose tree is rejected
    // below.
    FastRead<BinaryStreamReader>(bytes);
    FastRead<SwappedBinaryStreamReader>(bytes);

    TypeTree tree;
    if (!TypeTree::Read(tree, cursor, data + 3 + treeLength, (flags & 1) ? 5 : 15, (flags & 2) != 0))
        return 0;
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    // The data's byte order has its own flag bit, so a swapped tree can come with unswapped data
    // and the reverse.
    uint32_t options = (flags & 4) ? kSwapEndianess : 0;
    reader.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), options, kMemTempAlloc)
        .Start(&source, 0, bytes.size());
    Target target;
    ReadTolerant(target, "Target", reader);
    reader.GetCachedReader().End();
    return 0;
}
