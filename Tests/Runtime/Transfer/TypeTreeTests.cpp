/*
 * Checks how type trees are generated from Transfer methods, read from stored bytes, compared and
 * walked. Stored trees are put together by ByteBuilder in either byte order and passed to
 * TypeTree::Read through ReadTree, then compared with a tree generated from the same small type.
 * Two stored layouts appear: a blob with a header, fixed-size nodes and a string buffer, and a
 * legacy form that writes each node with its strings in line and its children after it. Malformed
 * input of both forms must be refused.
 */
#include "Tests/Runtime/Transfer/EveryFieldKind.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace
{
// One row for each node, in the order the tree stores them: a parent, then its whole subtree, then
// its next sibling. The level alone tells where a subtree ends.
struct ExpectedNode
{
    int level;
    const char* name;
    const char* type;
    int32_t byteSize;
    int isArray;
    uint32_t metaFlags;
};

// A byte size of -1 marks a node of variable size and spreads to its parents: the pair in m_Labels
// is -1 because its string is. Fixed sizes are sums, such as 4 + 4 + 2 = 10 for TestPoint. Flag
// 0x4000 on a node puts 0x8000 on each node above it, as tag does for m_Origin and the root. The
// row number is also the node index, so a new field must be inserted at its place.
const ExpectedNode kEveryFieldKindLayout[] = {
    {0, "Base", "EveryFieldKind", -1, 0, 0x8000},
    {1, "m_S8", "SInt8", 1, 0, 0},
    {1, "m_U8", "UInt8", 1, 0, 0},
    {1, "m_S16", "SInt16", 2, 0, 0},
    {1, "m_U16", "UInt16", 2, 0, 0},
    {1, "m_S32", "int", 4, 0, 0},
    {1, "m_U32", "unsigned int", 4, 0, 0},
    {1, "m_S64", "SInt64", 8, 0, 0},
    {1, "m_U64", "UInt64", 8, 0, 0},
    {1, "m_Float", "float", 4, 0, 0},
    {1, "m_Double", "double", 8, 0, 0},
    {1, "m_Flag", "bool", 1, 0, 0x4000},
    {1, "m_Name", "string", -1, 0, 0x8000},
    {2, "Array", "Array", -1, 1, 0x4001},
    {3, "size", "int", 4, 0, 0x1},
    {3, "data", "char", 1, 0, 0x1},
    {1, "m_Values", "vector", -1, 0, 0},
    {2, "Array", "Array", -1, 1, 0},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "int", 4, 0, 0},
    {1, "m_Points", "vector", -1, 0, 0x8000},
    {2, "Array", "Array", -1, 1, 0x8000},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "TestPoint", 10, 0, 0x8000},
    {4, "x", "float", 4, 0, 0},
    {4, "y", "float", 4, 0, 0},
    {4, "tag", "SInt16", 2, 0, 0x4000},
    {1, "m_Labels", "map", -1, 0, 0x8000},
    {2, "Array", "Array", -1, 1, 0x8000},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "pair", -1, 0, 0x8000},
    {4, "first", "int", 4, 0, 0},
    {4, "second", "string", -1, 0, 0x8000},
    {5, "Array", "Array", -1, 1, 0x4001},
    {6, "size", "int", 4, 0, 0x1},
    {6, "data", "char", 1, 0, 0x1},
    {1, "m_Origin", "TestPoint", 10, 0, 0x8000},
    {2, "x", "float", 4, 0, 0},
    {2, "y", "float", 4, 0, 0},
    {2, "tag", "SInt16", 2, 0, 0x4000},
    {1, "m_Ref", "PPtr<Object>", 12, 0, 0},
    {2, "m_FileID", "int", 4, 0, 0},
    {2, "m_PathID", "SInt64", 8, 0, 0},
    {1, "m_Raw", "TypelessData", -1, 1, 0x4000},
    {2, "size", "int", 4, 0, 0},
    {2, "data", "UInt8", 1, 0, 0},
};

// Assembles stored bytes by hand, in either byte order, so fixtures do not
// depend on any writer of the engine.
struct ByteBuilder
{
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    // Read at each Put, so it must be set before the first value goes in.
    bool bigEndian = false;

    // Appends the low width bytes of value. For 0x0102 in two bytes, little-endian uses shifts 0
    // and 8 and gives 02 01; big-endian uses 8 and 0 and gives 01 02.
    void Put(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
        {
            int shift = bigEndian ? (width - 1 - i) * 8 : i * 8;
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    void U8(uint8_t v) { Put(v, 1); }
    void I16(int16_t v) { Put(static_cast<uint16_t>(v), 2); }
    void U32(uint32_t v) { Put(v, 4); }
    // The cast to unsigned keeps the bit pattern of negative values: -7 is stored as F9 FF FF FF
    // in little-endian order.
    void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    // Copies the terminating NUL too, hence the + 1. Text is the same in both byte orders.
    void Text(const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text) + 1); }
    // One blob node takes 2 + 1 + 1 + 5 * 4 = 24 bytes. The type offset comes before the name
    // offset, the reverse of the order in ExpectedNode.
    void Node(int16_t version, uint8_t level, uint8_t isArray, uint32_t type, uint32_t name, int32_t size,
              int32_t index, uint32_t meta)
    {
        I16(version);
        U8(level);
        U8(isArray);
        U32(type);
        U32(name);
        I32(size);
        I32(index);
        U32(meta);
    }
};

// With the top bit set, the remaining bits are an offset into the table of common strings. Without
// it, the offset counts from the start of the tree's own string buffer.
constexpr uint32_t kCommonBase = 0x80000000u | 55;
constexpr uint32_t kCommonInt = 0x80000000u | 222;

struct Simple
{
    int32_t m_A = 0;
    static const char* GetTypeString() { return "Simple"; }
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_A, "m_A"); }
};

// The blob of Simple: root "Base" of local type "Simple", one "int" "m_A".
dynamic_array<uint8_t> SimpleBlob(bool bigEndian)
{
    ByteBuilder b;
    b.bigEndian = bigEndian;
    b.U32(2);
    // Length of the string buffer: "Simple" with its NUL takes 7 bytes and "m_A" takes 4. That is
    // also why the second node below names its field with offset 7.
    b.U32(11);
    b.Node(1, 0, 0, 0, kCommonBase, 4, 0, 0);
    b.Node(1, 1, 0, kCommonInt, 7, 4, 1, 0);
    b.Text("Simple");
    b.Text("m_A");
    // A member of a local object is not moved on return by itself, so without std::move the bytes
    // would be copied.
    return std::move(b.bytes);
}

// Read moves the cursor forward, and its distance from the start is reported as consumed, whether
// or not the read succeeded.
bool ReadTree(TypeTree& tree, const dynamic_array<uint8_t>& bytes, int32_t version, bool swap,
              size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    bool ok = TypeTree::Read(tree, cursor, bytes.data() + bytes.size(), version, swap);
    if (consumed != nullptr)
        *consumed = static_cast<size_t>(cursor - bytes.data());
    return ok;
}

struct NameOnly
{
    String m_Name;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Name, "m_Name"); }
};

struct TwoInts
{
    int32_t a = 0, b = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// The flagged field sits between two ordinary ones, so the index of c shows whether b was counted.
struct Exempt
{
    int32_t a = 0, b = 0, c = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b", kIndexExemptFlag);
        transfer.Transfer(c, "c");
    }
};

// Each call builds a new tree, so a test may alter its result without touching another one.
TypeTree GeneratedSimple()
{
    Simple simple;
    TypeTree tree;
    GenerateTypeTree(simple, "Simple", tree, 0);
    return tree;
}
} // namespace

TEST(TypeTrees, BuilderGeneratesTheLayoutOfEveryFieldKind)
{
    EveryFieldKind value = EveryFieldKind::Sample();
    TypeTree tree;
    GenerateTypeTree(value, "EveryFieldKind", tree, 0);
    const auto& nodes = tree.GetNodes();
    // Stops the test on a wrong count, since the loop uses the node index to look into the table.
    ASSERT_EQ(nodes.size(), std::size(kEveryFieldKindLayout));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const ExpectedNode& e = kEveryFieldKindLayout[i];
        TypeTreeIterator it(&tree, static_cast<uint32_t>(i));
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_EQ(nodes[i].m_Level, e.level);
        EXPECT_STREQ(it.Name(), e.name);
        EXPECT_STREQ(it.TypeName(), e.type);
        EXPECT_EQ(nodes[i].m_ByteSize, e.byteSize);
        EXPECT_EQ(nodes[i].m_IsArray, e.isArray);
        EXPECT_EQ(nodes[i].m_MetaFlag, e.metaFlags);
        EXPECT_EQ(nodes[i].m_Index, static_cast<int32_t>(i));
        // Only the root is expected to carry version 3; the nodes below it have 1.
        EXPECT_EQ(nodes[i].m_Version, i == 0 ? 3 : 1);
    }
    // Names that are common strings cost no buffer space.
    EXPECT_EQ(nodes[0].m_NameStrOffset, kCommonBase);
    EXPECT_EQ(nodes[5].m_TypeStrOffset, kCommonInt);

    TypeTreeIterator origin = TypeTree::FindChildByPath(tree.Root(), "m_Origin.y");
    ASSERT_FALSE(origin.IsNull());
    // Measures a field's distance from the start of the very object the tree was generated from,
    // so the expected offsets follow the compiler's layout instead of fixed numbers.
    auto offsetOf = [&value](const void* field)
    {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(field) -
                                     reinterpret_cast<const uint8_t*>(&value));
    };
    EXPECT_EQ(origin.GetByteOffset(), offsetOf(&value.m_Origin.y));
    EXPECT_EQ(TypeTree::FindChildByPath(tree.Root(), "m_Name").GetByteOffset(), offsetOf(&value.m_Name));
    // Array elements do not lie inside the object itself, so there is no offset from its start to
    // give.
    EXPECT_EQ(TypeTree::FindChildByPath(tree.Root(), "m_Points.Array.data.x").GetByteOffset(), kNoByteOffset);
}

TEST(TypeTrees, SmallClassesHaveTheDocumentedShapes)
{
    NameOnly nameOnly;
    TypeTree names;
    GenerateTypeTree(nameOnly, "NameOnly", names, 0);
    ASSERT_EQ(names.GetNodes().size(), 5u);
    // Root, m_Name, its Array, and then size and data side by side at level 3.
    const int levels[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(names.GetNodes()[i].m_Level, levels[i]);
    EXPECT_EQ(names.GetNodes()[0].m_ByteSize, -1);

    TwoInts twoInts;
    TypeTree ints;
    GenerateTypeTree(twoInts, "TwoInts", ints, 0);
    // The root's size is the sum of its two ints, 4 + 4.
    EXPECT_EQ(ints.GetNodes()[0].m_ByteSize, 8);
    EXPECT_EQ(ints.GetNodes()[1].m_ByteSize, 4);
    EXPECT_EQ(ints.GetNodes()[0].m_Version, 1);
}

TEST(TypeTrees, IndexExemptFieldsSkipTheCounterOnlyWhenAsked)
{
    Exempt value;
    for (uint32_t options : {0u, uint32_t(kIgnoreIndexExemptFields)})
    {
        TypeTree tree;
        GenerateTypeTree(value, "Exempt", tree, options);
        const auto& nodes = tree.GetNodes();
        bool exempt = options != 0;
        // Without the option the nodes are numbered 0, 1, 2, 3. With it, b gets -1 and does not
        // use up a number, so c moves from 3 to 2.
        EXPECT_EQ(nodes[2].m_Index, exempt ? -1 : 2);
        EXPECT_EQ(nodes[3].m_Index, exempt ? 2 : 3);
    }
}

TEST(TypeTrees, BlobFixtureReadsInBothByteOrdersAndEqualsTheGeneratedTree)
{
    TypeTree generated = GeneratedSimple();
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        dynamic_array<uint8_t> blob = SimpleBlob(bigEndian);
        TypeTree stored;
        size_t consumed = 0;
        ASSERT_TRUE(ReadTree(stored, blob, 15, bigEndian, &consumed));
        // The whole blob must be used: 8 bytes of header, 2 nodes of 24 bytes and 11 bytes of
        // strings, 67 in all.
        EXPECT_EQ(consumed, blob.size());
        EXPECT_STREQ(stored.Root().TypeName(), "Simple");
        EXPECT_STREQ(stored.Root().FirstChild().Name(), "m_A");
        EXPECT_EQ(stored.GetNodes()[1].m_Index, 1);
        EXPECT_TRUE(TypeTree::Equals(stored.Root(), generated.Root()));
    }
}

TEST(TypeTrees, LegacyFixturesOfEachVersionRead)
{
    // Root "Simple" "Base" with one child "SInt32" "m_A"; per version the fields present differ.
    for (int32_t version : {2, 3, 5, 9, 11})
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::to_string(version) + (bigEndian ? " big-endian" : ""));
            ByteBuilder b;
            b.bigEndian = bigEndian;
            // Writes one node in the layout of the current version. After the strings, version 2
            // has seven numbers, version 3 has four, and the others have six. Children follow
            // their parent directly, so the calls must run in depth-first order.
            auto node = [&](const char* type, const char* name, int32_t size, int32_t index, int32_t children)
            {
                b.Text(type);
                b.Text(name);
                b.I32(size);
                if (version == 2)
                    b.I32(12345);
                if (version != 3)
                    b.I32(index);
                b.I32(0); // array flag
                b.I32(1); // version
                if (version != 3)
                    b.U32(0x1); // meta flags: not compared
                b.I32(children);
            };
            node("Simple", "Base", 4, 0, 1);
            node("SInt32", "m_A", 4, 1, 0);
            TypeTree stored;
            size_t consumed = 0;
            ASSERT_TRUE(ReadTree(stored, b.bytes, version, bigEndian, &consumed));
            EXPECT_EQ(consumed, b.bytes.size());
            ASSERT_EQ(stored.GetNodes().size(), 2u);
            // The old spelling "SInt32" comes out as "int", which the comparison with the
            // generated tree relies on.
            EXPECT_STREQ(stored.Root().FirstChild().TypeName(), "int");
            // Version 3 stores neither index nor flags, so the node keeps -1 and 0.
            EXPECT_EQ(stored.GetNodes()[1].m_Index, version == 3 ? -1 : 1);
            EXPECT_EQ(stored.GetNodes()[1].m_MetaFlag, version == 3 ? 0u : 1u);
            // Equal despite the differing flags and, for version 3, the differing index, as
            // neither takes part in the comparison. The temporary tree lives until the whole
            // expression is done; an iterator kept beyond that would point into a destroyed tree.
            EXPECT_TRUE(TypeTree::Equals(stored.Root(), GeneratedSimple().Root()));
        }
    }
}

TEST(TypeTrees, LegacyTypeSpellingsDoNotRenameFields)
{
    // Version 5 nodes: a field that happens to be named "SInt32", of type "UInt32".
    ByteBuilder b;
    auto node = [&](const char* type, const char* name, int32_t size, int32_t index, int32_t children)
    {
        b.Text(type);
        b.Text(name);
        // Size, index, array flag and version, in stored order.
        for (int32_t value : {size, index, 0, 1})
            b.I32(value);
        b.U32(0);
        b.I32(children);
    };
    node("Simple", "Base", 4, 0, 1);
    node("UInt32", "SInt32", 4, 1, 0);
    TypeTree stored;
    size_t consumed = 0;
    ASSERT_TRUE(ReadTree(stored, b.bytes, 5, false, &consumed));
    EXPECT_STREQ(stored.Root().FirstChild().TypeName(), "unsigned int");
    // The field name equals an old type spelling and must still come through unchanged, while the
    // type next to it is translated.
    EXPECT_STREQ(stored.Root().FirstChild().Name(), "SInt32");
}

// A tree without nodes describes nothing: refused, so every tree that reads has a root.
TEST(TypeTrees, BlobWithoutNodesIsRefused)
{
    for (bool swap : {false, true})
    {
        // Both counts are zero, which reads the same in either byte order. The byte after them
        // shows that the refusal does not come from running out of data.
        dynamic_array<uint8_t> blob = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xEE});
        TypeTree tree;
        // Versions 10 and 15 both take the blob form, although 11 in the legacy test is read node
        // by node.
        EXPECT_FALSE(ReadTree(tree, blob, swap ? 10 : 15, swap, nullptr));
        ASSERT_EQ(tree.GetNodes().size(), 1u) << "reset to the fresh root";
        EXPECT_FALSE(tree.Root().IsNull());
    }
}

TEST(TypeTrees, ComparisonIgnoresIndexAndOtherFlagsButNotAlignment)
{
    // apply is a plain function pointer, which works because none of the lambdas captures
    // anything.
    struct Change
    {
        const char* what;
        void (*apply)(TypeTreeNode&);
        bool equal;
    };
    const Change changes[] = {
        {"index", [](TypeTreeNode& n) { n.m_Index = 42; }, true},
        {"meta flag 0x1", [](TypeTreeNode& n) { n.m_MetaFlag |= 0x1; }, true},
        {"array flag", [](TypeTreeNode& n) { n.m_IsArray = 1; }, true},
        {"align flag", [](TypeTreeNode& n) { n.m_MetaFlag |= kAlignBytesFlag; }, false},
        {"byte size", [](TypeTreeNode& n) { n.m_ByteSize = 2; }, false},
        {"version", [](TypeTreeNode& n) { n.m_Version = 2; }, false},
        {"field name", [](TypeTreeNode& n) { n.m_NameStrOffset = kCommonBase; }, false},
        {"type name", [](TypeTreeNode& n) { n.m_TypeStrOffset = 0x80000000u | 161; }, false},
    };
    TypeTree generated = GeneratedSimple();
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        TypeTree changed = GeneratedSimple();
        // Node 1 is m_A. The edit is made in place, so each case starts from a tree of its own.
        change.apply(changed.GetNode(TypeTreeIterator(&changed, 1)));
        EXPECT_EQ(TypeTree::Equals(generated.Root(), changed.Root()), change.equal);
    }
    TypeTree extraChild = GeneratedSimple();
    // Every node the trees share still matches here; only the number of children differs.
    extraChild.SetFieldName(extraChild.AddChild(extraChild.Root()), "m_B");
    EXPECT_FALSE(TypeTree::Equals(generated.Root(), extraChild.Root()));
}

TEST(TypeTrees, MalformedBlobsAreRejected)
{
    struct Case
    {
        const char* what;
        void (*build)(ByteBuilder&);
    };
    const Case cases[] = {
        {"node count overflowing 32 bits",
         [](ByteBuilder& b)
         {
             // 2863311531 nodes of 24 bytes make 68719476744 bytes, which is 8 when cut to 32
             // bits. A size check done in 32 bits would accept a node array that is not there.
             b.U32(0xAAAAAAAB);
             b.U32(8);
         }},
        {"string buffer past the end",
         [](ByteBuilder& b)
         {
             b.U32(0);
             b.U32(100);
         }},
        {"first node below the root",
         [](ByteBuilder& b)
         {
             b.U32(1);
             b.U32(0);
             b.Node(1, 1, 0, kCommonInt, kCommonBase, 4, 0, 0);
         }},
        {"level jumps by two",
         [](ByteBuilder& b)
         {
             b.U32(2);
             b.U32(0);
             b.Node(1, 0, 0, kCommonInt, kCommonBase, 4, 0, 0);
             b.Node(1, 2, 0, kCommonInt, kCommonBase, 4, 0, 0);
         }},
        {"second root",
         [](ByteBuilder& b)
         {
             b.U32(2);
             b.U32(0);
             b.Node(1, 0, 0, kCommonInt, kCommonBase, 4, 0, 0);
             b.Node(1, 0, 0, kCommonInt, kCommonBase, 4, 0, 0);
         }},
        {"local offset outside the buffer",
         [](ByteBuilder& b)
         {
             b.U32(1);
             b.U32(2);
             // The buffer holds "a" and its NUL, so offsets 0 and 1 are inside and 2 is the first
             // one outside.
             b.Node(1, 0, 0, 2, kCommonBase, 4, 0, 0);
             b.Text("a");
         }},
        {"buffer without a final NUL",
         [](ByteBuilder& b)
         {
             // Offset 0 is in range, but reading the name from it would run past the buffer's two
             // bytes.
             b.U32(1);
             b.U32(2);
             b.Node(1, 0, 0, 0, kCommonBase, 4, 0, 0);
             b.U8('a');
             b.U8('b');
         }},
        {"common offset inside an entry",
         [](ByteBuilder& b)
         {
             b.U32(1);
             b.U32(0);
             // "Base" starts at 55, so 56 points at its second letter. An offset must hit the
             // start of an entry, not merely lie within the table.
             b.Node(1, 0, 0, 0x80000000u | 56, kCommonBase, 4, 0, 0);
         }},
        {"common offset past the table",
         [](ByteBuilder& b)
         {
             b.U32(1);
             b.U32(0);
             b.Node(1, 0, 0, 0xFFFFFFFFu, kCommonBase, 4, 0, 0);
         }},
        {"byte size below -1",
         [](ByteBuilder& b)
         {
             b.U32(1);
             b.U32(0);
             // -1 is the one negative size with a meaning, variable size; -7 has none.
             b.Node(1, 0, 0, kCommonInt, kCommonBase, -7, 0, 0);
         }},
        {"truncated header", [](ByteBuilder& b) { b.U32(1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ByteBuilder b;
        c.build(b);
        TypeTree tree;
        EXPECT_FALSE(ReadTree(tree, b.bytes, 15, false));
        EXPECT_EQ(tree.GetNodes().size(), 1u); // back to a lone root
    }
}

TEST(TypeTrees, MalformedLegacyTreesAreRejected)
{
    auto node = [](ByteBuilder& b, int32_t children)
    {
        b.Text("int");
        b.Text("x");
        for (int32_t v : {4, 0, 0, 1})
            b.I32(v);
        b.U32(0);
        b.I32(children);
    };
    // The cases below hold pointers to these builders, so the builders must outlive the table.
    ByteBuilder tooMany;
    node(tooMany, 5001);
    ByteBuilder tooDeep;
    // Writes 51 nodes, each announcing one child. The data runs out after the last one as well,
    // but a missing child logs nothing, so the expected message shows that the depth was refused
    // first.
    for (int depth = 0; depth <= 50; ++depth)
        node(tooDeep, 1);
    ByteBuilder truncated;
    node(truncated, 1);
    ByteBuilder noNul;
    noNul.Text("int");
    noNul.U8('x');

    struct Case
    {
        const char* what;
        ByteBuilder* bytes;
        // Broken limits are logged; data that simply ends is refused without the message.
        bool logs;
    } cases[] = {{"too many children", &tooMany, true},
                 {"too deep", &tooDeep, true},
                 {"missing child", &truncated, false},
                 {"name without NUL", &noNul, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TypeTree tree;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadTree(tree, c.bytes->bytes, 8, false));
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("Header is invalid!") != std::string::npos, c.logs);
    }
}

TEST(TypeTrees, IteratorsWalkThePreOrderNodes)
{
    EveryFieldKind value;
    TypeTree tree;
    GenerateTypeTree(value, "EveryFieldKind", tree, 0);
    TypeTreeIterator labels = TypeTree::FindChildByPath(tree.Root(), "m_Labels");
    TypeTreeIterator second = TypeTree::FindChildByPath(labels, "Array.data.second");
    ASSERT_FALSE(second.IsNull());
    EXPECT_STREQ(second.TypeName(), "string");
    // Up from second through the pair and the Array to m_Labels, three steps.
    EXPECT_EQ(second.Parent().Parent().Parent().GetIndex(), labels.GetIndex());
    // The node stored right after m_Labels is its own Array, so finding the sibling means passing
    // over the whole subtree.
    EXPECT_STREQ(labels.NextSibling().Name(), "m_Origin");
    EXPECT_STREQ(tree.Root().LastChild().Name(), "m_Raw");
    EXPECT_STREQ(second.FirstChild().LastChild().Name(), "data");
    EXPECT_TRUE(second.NextSibling().IsNull());
    EXPECT_TRUE(tree.Root().Parent().IsNull());
    // A path part must match the full name; being the start of "m_Origin" is not enough.
    EXPECT_TRUE(TypeTree::FindChildByPath(tree.Root(), "m_Orig").IsNull());
    EXPECT_TRUE(TypeTree::FindChildByPath(tree.Root(), "m_Origin.z").IsNull());
}
