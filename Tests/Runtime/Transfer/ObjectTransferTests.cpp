/*
 * Checks that a named object keeps its name and its own field through writing, fast reading, type
 * tree generation and tolerant reading. The bytes from the write pass feed both readers, and the
 * tree generated from the object tells the tolerant reader how those bytes are laid out. The
 * fixture sets up the class registry around the test because the tree's root takes its type name
 * from there.
 */
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

#include <gtest/gtest.h>

namespace
{
// A concrete named asset with one field of its own.
class TestNamedAsset : public NamedObject
{
public:
    TestNamedAsset() : NamedObject(kMemDefault, kCreationModeNormal) {}
    int32_t m_Count = 0;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The base goes first, so the name is stored ahead of the count. The byte and tree checks
        // below rely on that order.
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TestNamedAsset)

// The root of an object's type tree is named after its registered class.
struct ObjectTransfer : testing::Test
{
    void SetUp() override
    {
        // The storage has to exist before a class can be registered in it.
        CreateClassRegistryStorage();
        RegisterClass_NamedObject();
    }
    void TearDown() override { DestroyClassRegistryStorage(); }
};
} // namespace

TEST_F(ObjectTransfer, NamedObjectNameTravelsThroughEveryPass)
{
    TestNamedAsset original;
    original.SetName("Crate");
    original.m_Count = 3;
    // The passes are called through the base type, as code that knows just an Object would call
    // them.
    Object& object = original;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    // The writer is ended before the size is checked, so that cached output has reached the array.
    writer.GetCachedWriter().End();
    EXPECT_EQ(bytes.size(), 4u + 8u + 4u); // "Crate" padded to 8, then the count

    TestNamedAsset copy;
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    static_cast<Object&>(copy).VirtualTransferRead(reader);
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    EXPECT_STREQ(copy.GetName(), "Crate");
    EXPECT_EQ(copy.m_Count, 3);

    TypeTree tree;
    GenerateObjectTypeTree(object, tree, 0);
    // The root, m_Count and four nodes for m_Name, whose string is described by nested nodes of
    // its own.
    ASSERT_EQ(tree.GetNodes().size(), 6u);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().TypeName(), "NamedObject"); // the test class itself is not registered
    EXPECT_STREQ(tree.Root().FirstChild().Name(), "m_Name");
    EXPECT_STREQ(tree.Root().LastChild().Name(), "m_Count");

    TestNamedAsset tolerant;
    MemoryCacheReader again(bytes);
    TolerantBinaryReader safe;
    safe.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), 0, kMemDefault)
        .Start(&again, 0, bytes.size());
    static_cast<Object&>(tolerant).VirtualTransferSafeRead(safe);
    safe.GetCachedReader().End();
    EXPECT_STREQ(tolerant.GetName(), "Crate");
    EXPECT_EQ(tolerant.m_Count, 3);
}
