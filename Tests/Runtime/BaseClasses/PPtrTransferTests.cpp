/*
 * Serializes PPtr fields, alone and in arrays, and StreamedResource ranges, then reads them back
 * through the plain, byte-swapped and tolerant readers. With kReadWriteFromSerializedFile set, a
 * pointer is stored as a file index and path ID that the persistent manager translates in both
 * directions; without it the instance ID itself is stored. The tests write a value, check sizes
 * and fields at fixed offsets, and then compare the IDs that come back. Type trees made from the
 * same Transfer methods drive the tolerant reads and the byte swapping. PPtrRemapper runs over the
 * same Transfer method to replace IDs in memory.
 */
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Tests/Runtime/BaseClasses/FakePersistentManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Transfer/PPtrRemapper.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
struct References
{
    PPtr<Object> single;
    dynamic_array<PPtr<Object>> many{kMemTempAlloc};

    static const char* GetTypeString() { return "References"; }
    // The order of these calls sets the byte layout that the tests index by hand: the single
    // pointer at offset 0, the element count at 12 and the elements from 16. Only the array gets
    // the strong flag, so a test can tell the two fields apart by their flags.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(single, "m_Single");
        transfer.Transfer(many, "m_Many", kStrongPPtrMask);
    }
};

// The same class before it had "m_Single".
struct OnlyMany
{
    dynamic_array<PPtr<Object>> many{kMemTempAlloc};

    // Gives the same type name as References, so a tree made from this struct passes for an older
    // form of that class.
    static const char* GetTypeString() { return "References"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(many, "m_Many");
    }
};

References MakeReferences(int32_t single, std::initializer_list<int32_t> many)
{
    References value;
    value.single.SetInstanceID(single);
    for (int32_t id : many)
        value.many.push_back(PPtr<Object>(id));
    return value;
}

// Flattens the value with the single pointer first and the array after it, so one vector
// comparison covers both fields and the array length.
std::vector<int32_t> IDs(const References& value)
{
    std::vector<int32_t> ids{value.single.GetInstanceID()};
    for (const PPtr<Object>& element : value.many)
        ids.push_back(element.GetInstanceID());
    return ids;
}

// Reads with the given reader type and expects it to stop exactly at the end of the data, so a
// field read with the wrong size is noticed even if the IDs happen to match. That check doesn't
// stop the test, and the value is returned either way.
template <typename Reader> References Read(const dynamic_array<uint8_t>& bytes, uint32_t options)
{
    References value;
    MemoryCacheReader source(bytes);
    Reader reader(options, kMemTempAlloc);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    value.Transfer(reader);
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    return value;
}

// Copies the bytes out because a field may lie at an offset its type isn't aligned for, such as
// the 64-bit path ID at offset 4. The whole value must lie inside the array, so the callers assert
// the size first.
template <typename T> T ValueAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TypeTree TreeOf(References& value)
{
    TypeTree tree;
    GenerateTypeTree(value, "References", tree, 0);
    return tree;
}

// A file of two objects: 10002 is local object 5, 10004 is object 9 of the first external file.
struct FileReferences : testing::Test
{
    FileReferences()
    {
        manager.AddStoredObject(10002, FileReference{0, 5});
        // The path ID needs more than 32 bits, so a transfer that cut it short would fail the
        // comparisons.
        manager.AddStoredObject(10004, FileReference{1, 0x123456789LL});
    }
    // As a member the manager exists before the constructor body fills it and stays for the whole
    // test, for writing as well as reading.
    FakePersistentManager manager;
};
} // namespace

TEST(PPtrTransfer, WithoutFileReferencesTheFileIDCarriesTheInstanceID)
{
    References value = MakeReferences(-12, {-14, 0});
    dynamic_array<uint8_t> bytes = WriteToBytes(value);
    // One pointer is a 4-byte file ID directly followed by an 8-byte path ID. The total is 12 for
    // the single pointer, 4 for the count and 24 for two elements, which makes 40.
    ASSERT_EQ(bytes.size(), 12u + 4u + 2u * 12u) << "12 bytes per pointer, no padding";
    EXPECT_EQ(ValueAt<int32_t>(bytes, 0), -12);
    EXPECT_EQ(ValueAt<int64_t>(bytes, 4), 0);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 12), 2);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 16), -14);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 28), 0);

    EXPECT_EQ(IDs(Read<BinaryStreamReader>(bytes, 0)), (std::vector<int32_t>{-12, -14, 0}));
}

TEST_F(FileReferences, EveryReadPassTurnsStoredReferencesIntoInstanceIDs)
{
    // Covers an object in the file itself, one in an external file, the null pointer, and the same
    // object referenced twice.
    References value = MakeReferences(10004, {10002, 0, 10004});
    dynamic_array<uint8_t> bytes = WriteToBytes(value, kReadWriteFromSerializedFile);
    ASSERT_EQ(bytes.size(), 12u + 4u + 3u * 12u);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 0), 1);
    EXPECT_EQ(ValueAt<int64_t>(bytes, 4), 0x123456789LL);
    // The first element, 10002, begins at 16 and is stored as file 0, path 5. The null pointer
    // follows 12 bytes later at 28, with its path ID at 32.
    EXPECT_EQ(ValueAt<int32_t>(bytes, 16), 0);
    EXPECT_EQ(ValueAt<int64_t>(bytes, 20), 5);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 28), 0) << "the null pointer is file 0, path 0";
    EXPECT_EQ(ValueAt<int64_t>(bytes, 32), 0);

    const std::vector<int32_t> expected{10004, 10002, 0, 10004};
    EXPECT_EQ(IDs(Read<BinaryStreamReader>(bytes, kReadWriteFromSerializedFile)), expected);

    TypeTree tree = TreeOf(value);
    References tolerant;
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "References", tree, bytes, kReadWriteFromSerializedFile));
    EXPECT_EQ(IDs(tolerant), expected);

    dynamic_array<uint8_t> swapped = bytes;
    // Reverses the bytes of each value as the tree lays them out, which gives data as a machine of
    // the other byte order would write it.
    ReverseByTree(tree.Root(), swapped, 0);
    EXPECT_EQ(IDs(Read<SwappedBinaryStreamReader>(swapped, kReadWriteFromSerializedFile)), expected);

    References swappedTolerant;
    // The tolerant reader takes the byte order from an option, whereas the direct read above picks
    // it by reader type. Both flags are needed: one for the swap, one for turning references into
    // IDs.
    ASSERT_TRUE(ReadTolerantFromBytes(swappedTolerant, "References", tree, swapped,
                                      kReadWriteFromSerializedFile | kSwapEndianess));
    EXPECT_EQ(IDs(swappedTolerant), expected);
}

TEST_F(FileReferences, AnUnknownReferenceGetsTheManagersNewID)
{
    // Little-endian by hand: file index 2 in four bytes, path ID 42 in eight, then a count of 0
    // for the empty array.
    dynamic_array<uint8_t> bytes = Bytes({2, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    References read = Read<BinaryStreamReader>(bytes, kReadWriteFromSerializedFile);
    EXPECT_EQ(read.single.GetInstanceID(), 20002);
    FileReference reference;
    // Asking in the other direction shows that the manager remembers the pair it gave the new ID
    // to.
    InstanceIDToFileReference(20002, reference);
    EXPECT_EQ(reference.fileIndex, 2);
    EXPECT_EQ(reference.pathID, 42);
}

TEST(PPtrTransfer, TolerantReadKeepsAPointerThatWasNotStored)
{
    OnlyMany old;
    old.many.push_back(PPtr<Object>(-20));
    TypeTree oldTree;
    GenerateTypeTree(old, "References", oldTree, 0);
    dynamic_array<uint8_t> bytes = WriteToBytes(old);

    // The pointer starts as -12 and not null, so finding -12 afterwards proves the missing field
    // was left alone. The array is stored and is replaced by -20.
    References value = MakeReferences(-12, {});
    ASSERT_TRUE(ReadTolerantFromBytes(value, "References", oldTree, bytes));
    EXPECT_EQ(IDs(value), (std::vector<int32_t>{-12, -20}));
}

TEST(PPtrTransfer, TypeTreeDescribesTwelveBytePointers)
{
    References value;
    TypeTree tree = TreeOf(value);
    TypeTreeIterator single = tree.Root().FirstChild();
    EXPECT_STREQ(single.Name(), "m_Single");
    EXPECT_STREQ(single.TypeName(), "PPtr<Object>");
    TypeTreeIterator fileID = single.FirstChild();
    TypeTreeIterator pathID = fileID.NextSibling();
    EXPECT_STREQ(fileID.Name(), "m_FileID");
    EXPECT_STREQ(fileID.TypeName(), "int");
    EXPECT_EQ(fileID.GetNode().m_ByteSize, 4);
    EXPECT_EQ(fileID.GetNode().m_MetaFlag & 0x1u, 0x1u);
    EXPECT_STREQ(pathID.Name(), "m_PathID");
    EXPECT_STREQ(pathID.TypeName(), "SInt64");
    EXPECT_EQ(pathID.GetNode().m_ByteSize, 8);
    EXPECT_EQ(pathID.GetNode().m_MetaFlag & 0x1u, 0x1u);
    // A pointer has exactly two children, and their sizes of 4 and 8 bytes add up to the 12 of the
    // stored form.
    EXPECT_TRUE(pathID.NextSibling().IsNull());

    // An array is described as a vector node holding an Array node, whose children are the size
    // and one data node standing for the element type.
    TypeTreeIterator many = single.NextSibling();
    EXPECT_STREQ(many.TypeName(), "vector");
    TypeTreeIterator array = many.FirstChild();
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_STREQ(array.FirstChild().Name(), "size");
    EXPECT_STREQ(array.FirstChild().NextSibling().Name(), "data");
    EXPECT_STREQ(array.FirstChild().NextSibling().TypeName(), "PPtr<Object>");
    EXPECT_EQ(array.FirstChild().NextSibling().GetNode().m_MetaFlag & kStrongPPtrMask, kStrongPPtrMask)
        << "the array's meta flags reach its elements";
}

namespace
{
// Answers ID + 1000 and records what it was asked.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // Adding 1000 makes a replaced ID easy to tell from an untouched one, and also turns the null
    // ID into something other than 0.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        calls.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
    std::vector<std::pair<int32_t, uint32_t>> calls;
};
} // namespace

TEST(PPtrTransfer, RemapHandsEveryPointerToTheFunctorWithItsMetaFlags)
{
    struct Case
    {
        bool writeBack;
        std::vector<int32_t> expected;
    };
    // With write-back the results are -12 + 1000 = 988, -14 + 1000 = 986 and 0 + 1000 = 1000.
    // Without it the functor is still called for each pointer, but its answers are dropped.
    for (const Case& c : {Case{true, {988, 986, 1000}}, Case{false, {-12, -14, 0}}})
    {
        // Built anew for each case, because remapping changes the IDs in place.
        References value = MakeReferences(-12, {-14, 0});
        RecordingFunctor functor;
        PPtrRemapper remapper(&functor, c.writeBack);
        value.Transfer(remapper);
        using Call = std::pair<int32_t, uint32_t>;
        // The null pointer is passed on as well. The single field arrives with flags 0 and the
        // elements with the flag given to their array.
        EXPECT_EQ(functor.calls,
                  (std::vector<Call>{{-12, 0u}, {-14, kStrongPPtrMask}, {0, kStrongPPtrMask}}));
        EXPECT_EQ(IDs(value), c.expected) << c.writeBack;
        EXPECT_EQ(remapper.GetMetaFlags(), 0u) << "the array's flags are popped after it";
    }
}

TEST(StreamedResource, EqualWhenPathOffsetAndSizeAre)
{
    StreamedResource a{String("clip"), 10, 20};
    StreamedResource b{String("clip"), 10, 20};
    EXPECT_TRUE(a == b);
    b.m_Size = 21;
    EXPECT_FALSE(a == b);
    // The size is put back first, so the path is the one difference left, and it differs in letter
    // case alone.
    b.m_Size = 20;
    b.m_Source = "Clip";
    EXPECT_FALSE(a == b);
}

TEST(StreamedResourceTransfer, RangeTravelsThroughEveryPass)
{
    StreamedResource resource;
    resource.m_Source = "archive:/CAB-1/CAB-1.resS";
    // Just above 4 GB, so the offset survives only if all 64 bits are transferred.
    resource.m_Offset = 0x100000000ULL + 16;
    resource.m_Size = 4096;
    dynamic_array<uint8_t> bytes = WriteToBytes(resource);
    // The path takes a 4-byte length and 25 characters padded to a multiple of four. The offset
    // therefore starts at 4 + 28 = 32 and the whole comes to 48 bytes.
    ASSERT_EQ(bytes.size(), 4u + 28u + 8u + 8u) << "25 path bytes padded to 28";
    EXPECT_EQ(ValueAt<uint64_t>(bytes, 32), resource.m_Offset);

    StreamedResource read;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    EXPECT_EQ(read.m_Source, "archive:/CAB-1/CAB-1.resS");
    EXPECT_EQ(read.m_Offset, resource.m_Offset);
    EXPECT_EQ(read.m_Size, 4096u);

    TypeTree tree;
    GenerateTypeTree(resource, "StreamedResource", tree, 0);
    TypeTreeIterator source = tree.Root().FirstChild();
    EXPECT_STREQ(source.TypeName(), "string");
    EXPECT_EQ(source.GetNode().m_MetaFlag & 0x1u, 0x1u);
    EXPECT_STREQ(source.NextSibling().TypeName(), "UInt64");
    EXPECT_STREQ(tree.Root().LastChild().Name(), "m_Size");

    dynamic_array<uint8_t> swapped = bytes;
    // The tree also tells strings from numbers, and the path has to come back readable in the
    // swapped reads below.
    ReverseByTree(tree.Root(), swapped, 0);
    StreamedResource swappedRead;
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swappedRead, swapped));
    EXPECT_EQ(swappedRead.m_Offset, resource.m_Offset);
    StreamedResource tolerant;
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "StreamedResource", tree, swapped, kSwapEndianess));
    EXPECT_EQ(tolerant.m_Source, "archive:/CAB-1/CAB-1.resS");
    EXPECT_EQ(tolerant.m_Size, 4096u);
}
