/*
 * Exercises the tolerant reader, which matches the fields a class asks for against a type tree of
 * what was stored. Most tests write one struct, generate its tree and read the bytes into a struct
 * of a different shape, then check the converted values and a later field that shows whether the
 * position stayed right. Others damage counts, reverse the byte order, vary the alignment or bound
 * the reading time. The fixture fills the conversion and rename registries before each test and
 * clears them afterwards, since they are shared state.
 */
#include "Tests/Runtime/Transfer/EveryFieldKind.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/TypeConversions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
// One field "m_V" of type T followed by "m_Next", to see that reading goes on at the right place.
template <typename T> struct One
{
    T m_V{};
    int32_t m_Next = 0;
    static const char* GetTypeString() { return "One"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_V, "m_V");
        transfer.Transfer(m_Next, "m_Next");
    }
};

// Writes `stored` with its own layout, then reads it as `current` through the tolerant pass.
template <typename Stored, typename Current>
bool ReadStoredAs(Stored& stored, Current& current, const char* typeName = "Thing", uint32_t options = 0)
{
    // The bytes and the tree both come from the stored type, so the reader learns nothing about
    // that layout from Current. The one typeName names the tree's root and the value being read,
    // and it also decides which field renames apply.
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, typeName, tree, 0);
    return ReadTolerantFromBytes(current, typeName, tree, bytes, options);
}

// Returns what a stored S becomes when read as C. If there is no conversion, the result is the
// reset value: an SInt64 99 read as int with reset 31 gives 31. The check on m_Next shows that the
// stored width of S was consumed either way.
template <typename S, typename C> C Converted(S storedValue, C reset)
{
    One<S> stored;
    stored.m_V = storedValue;
    stored.m_Next = 4242;
    One<C> current;
    current.m_V = reset;
    EXPECT_TRUE(ReadStoredAs(stored, current));
    EXPECT_EQ(current.m_Next, 4242);
    return current.m_V;
}

struct OldMesh
{
    int32_t m_LodMesh = 0;
    float m_Scale = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_LodMesh, "m_LodMesh");
        transfer.Transfer(m_Scale, "m_Scale");
    }
};
struct NewMesh
{
    int32_t m_Mesh = 0;
    float m_Scale = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Scale, "m_Scale");
    }
};

struct Abc
{
    int32_t a = 0;
    String extra;
    dynamic_array<TestPoint> extraPoints;
    int16_t b = 0;
    int64_t c = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(extra, "extra");
        transfer.Transfer(extraPoints, "extraPoints");
        transfer.Transfer(b, "b");
        transfer.Align();
        transfer.Transfer(c, "c");
    }
};
// Asks for c, b and a in another order, plus a field that was never stored.
struct CbaAndNew
{
    int64_t c = 0;
    int32_t added = 77;
    int16_t b = 0;
    int32_t a = 0;
    // Both flags start as the opposite of what the test expects, so a branch that did not run
    // would be noticed.
    bool addedWasStored = true;
    bool aWasStored = false;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(c, "c");
        transfer.Transfer(added, "added");
        // DidReadLastField speaks of the Transfer call just before it, so it has to be asked
        // before the next field. The other passes are not asked, hence the compile-time check.
        if constexpr (std::is_same_v<F, TolerantBinaryReader>)
            addedWasStored = transfer.DidReadLastField();
        transfer.Transfer(b, "b");
        transfer.Align();
        transfer.Transfer(a, "a");
        if constexpr (std::is_same_v<F, TolerantBinaryReader>)
            aWasStored = transfer.DidReadLastField();
    }
};

// The string after the array is the probe: it reads correctly only if the reader consumed the
// array at its stored element size.
template <typename T> struct Values
{
    dynamic_array<T> m_Values;
    String m_After;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_After, "m_After");
    }
};

struct PointV1
{
    float x = 0;
    int32_t legacyTag = 0;
    // Shares its type name with the current TestPoint, so the elements differ in their members and
    // not in their type. Stored elements are 8 bytes, while current ones are 12.
    static const char* GetTypeString() { return "TestPoint"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(legacyTag, "legacyTag");
    }
};
struct Shapes
{
    dynamic_array<PointV1> m_Points;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Points, "m_Points"); }
};
struct ShapesNow
{
    dynamic_array<TestPoint> m_Points;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Points, "m_Points"); }
};

struct Versioned
{
    int16_t version = 1;
    int32_t m_Value = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(version);
        if constexpr (std::is_same_v<F, TolerantBinaryReader>)
        {
            // Version 1 stored the value in tenths.
            if (transfer.IsStoredVersion(1))
            {
                // Reads into a local under the same field name, then scales: a stored 420 becomes
                // 42. The division drops any remainder.
                int32_t tenths = 0;
                transfer.Transfer(tenths, "m_Value");
                m_Value = tenths / 10;
                // Without this return the Transfer below would ask for m_Value again and could put
                // the unscaled number back.
                return;
            }
        }
        transfer.Transfer(m_Value, "m_Value");
    }
};

struct TolerantReading : testing::Test
{
    void SetUp() override
    {
        // Clearing first gives each test the default conversions alone, whatever ran before it.
        ClearTypeConversions();
        RegisterDefaultTypeConversions();
        // A stored m_LodMesh answers a request for m_Mesh, but only inside a type named
        // MeshFilter.
        RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    }
    void TearDown() override
    {
        ClearTypeConversions();
        ClearFieldRenames();
    }
};
} // namespace

TEST_F(TolerantReading, ChangedLayoutsReadWhatWasStored)
{
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to this pointer. An ASSERT that fails inside one
        // returns from that lambda alone, so the remaining cases still run.
        void (*check)();
    };
    const Case cases[] = {
        {"renamed field",
         []
         {
             OldMesh stored{12, 2.5f};
             NewMesh current;
             EXPECT_TRUE(ReadStoredAs(stored, current, "MeshFilter"));
             EXPECT_EQ(current.m_Mesh, 12);
             EXPECT_EQ(current.m_Scale, 2.5f);
         }},
        {"rename only under its own type",
         []
         {
             OldMesh stored{12, 2.5f};
             NewMesh current;
             // A value other than the default shows that a field with no stored match is left
             // alone, not reset. m_Scale still matches by name.
             current.m_Mesh = -3;
             EXPECT_TRUE(ReadStoredAs(stored, current, "Renderer"));
             EXPECT_EQ(current.m_Mesh, -3);
             EXPECT_EQ(current.m_Scale, 2.5f);
         }},
        {"int read as float", [] { EXPECT_EQ((Converted<int32_t, float>)(-7, 0.f), -7.f); }},
        {"int read as UInt8 keeps the low bits",
         [] { EXPECT_EQ((Converted<int32_t, uint8_t>)(0x1234, 0), 0x34); }},
        {"SInt8 -1 read as int", [] { EXPECT_EQ((Converted<int8_t, int32_t>)(-1, 0), -1); }},
        {"UInt8 255 read as int", [] { EXPECT_EQ((Converted<uint8_t, int32_t>)(255, 0), 255); }},
        {"bool read as int", [] { EXPECT_EQ((Converted<bool, int32_t>)(true, 5), 1); }},
        {"UInt16 read as bool", [] { EXPECT_EQ((Converted<uint16_t, bool>)(512, false), true); }},
        {"float read as double", [] { EXPECT_EQ((Converted<float, double>)(0.5f, 0.0), 0.5); }},
        {"double read as float", [] { EXPECT_EQ((Converted<double, float>)(-0.25, 0.f), -0.25f); }},
        {"UInt64 read as SInt16",
         [] { EXPECT_EQ((Converted<uint64_t, int16_t>)(0xFFFFFFFFFFFF8001ull, 0), -32767); }},
        {"SInt64 has no conversion", [] { EXPECT_EQ((Converted<int64_t, int32_t>)(99, 31), 31); }},
        {"float to int has no conversion", [] { EXPECT_EQ((Converted<float, int32_t>)(2.f, 31), 31); }},
        {"missing, extra and reordered fields",
         []
         {
             Abc stored;
             stored.a = 1;
             // Both extra fields vary in size and sit between a and b, so the reader has to walk
             // their stored counts to find b and c.
             stored.extra = String("not read any more");
             stored.extraPoints.push_back({1, 2, 3});
             stored.b = -2;
             // Needs more than 32 bits, so a value cut to an int would show up as 0.
             stored.c = 1ll << 40;
             CbaAndNew current;
             EXPECT_TRUE(ReadStoredAs(stored, current));
             EXPECT_EQ(current.a, 1);
             EXPECT_EQ(current.b, -2);
             EXPECT_EQ(current.c, 1ll << 40);
             EXPECT_EQ(current.added, 77);
             EXPECT_FALSE(current.addedWasStored);
             EXPECT_TRUE(current.aWasStored);
         }},
        {"array of int read as array of float",
         []
         {
             Values<int32_t> stored;
             stored.m_Values = {1, -2, 3};
             stored.m_After = String("after");
             Values<float> current;
             EXPECT_TRUE(ReadStoredAs(stored, current));
             ASSERT_EQ(current.m_Values.size(), 3u);
             EXPECT_EQ(current.m_Values[1], -2.f);
             EXPECT_EQ(current.m_After, "after");
         }},
        {"array of SInt16 read as array of int",
         []
         {
             // Stored elements are 2 bytes and current ones are 4, so they must be converted one
             // by one. Copying the block as it is would give wrong values and lose the place of
             // m_After.
             Values<int16_t> stored;
             stored.m_Values = {-1, 300, 5};
             stored.m_After = String("x");
             Values<int32_t> current;
             EXPECT_TRUE(ReadStoredAs(stored, current));
             ASSERT_EQ(current.m_Values.size(), 3u);
             EXPECT_EQ(current.m_Values[0], -1);
             EXPECT_EQ(current.m_Values[2], 5);
             EXPECT_EQ(current.m_After, "x");
         }},
        {"array count stored as UInt16",
         []
         {
             Values<int32_t> shape;
             TypeTree tree;
             GenerateTypeTree(shape, "Thing", tree, 0);
             TypeTreeNode& size = tree.GetNode(TypeTree::FindChildByPath(tree.Root(), "m_Values.Array.size"));
             // Edits the generated tree so that it describes a 2-byte count. The type name is an
             // offset into the shared string table, marked by kCommonStringBit, and the name and
             // the byte size have to change together.
             size.m_TypeStrOffset = kCommonStringBit | GetCommonStringOffset(CommonString::kUInt16);
             size.m_ByteSize = 2;
             // u16 count 2, the two ints, then "z" with its padding.
             dynamic_array<uint8_t> bytes = Bytes({2, 0, 7, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 'z', 0});
             // The ints start at offset 2, straight after the short count, and end at 10. The
             // string's length fills 10 to 13, 'z' is at 14 and one padding byte completes 16.
             Values<int32_t> current;
             EXPECT_TRUE(ReadTolerantFromBytes(current, "Thing", tree, bytes));
             ASSERT_EQ(current.m_Values.size(), 2u);
             EXPECT_EQ(current.m_Values[1], 9);
             EXPECT_EQ(current.m_After, "z");
         }},
        {"array of structs whose members changed",
         []
         {
             Shapes stored;
             stored.m_Points.push_back({1.5f, 10});
             stored.m_Points.push_back({2.5f, 20});
             ShapesNow current;
             EXPECT_TRUE(ReadStoredAs(stored, current));
             ASSERT_EQ(current.m_Points.size(), 2u);
             EXPECT_EQ(current.m_Points[1].x, 2.5f);
             // The old points stored no y, so it keeps the default of a new element, while x is
             // found by name.
             EXPECT_EQ(current.m_Points[1].y, 0.f);
         }},
        {"older version converted by the class",
         []
         {
             Versioned stored;
             stored.m_Value = 420;
             Versioned current;
             // The stored tree carries version 1 and the reading object says 2, so the stored
             // version must be what picks the conversion branch.
             current.version = 2;
             EXPECT_TRUE(ReadStoredAs(stored, current));
             EXPECT_EQ(current.m_Value, 42);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(TolerantReading, SameLayoutReadsEveryFieldKindInBothByteOrders)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    dynamic_array<uint8_t> bytes = WriteToBytes(original);
    TypeTree tree;
    GenerateTypeTree(original, "EveryFieldKind", tree, 0);
    dynamic_array<uint8_t> reversed = bytes;
    // Works on a copy, since the native bytes are read as well. The tree is needed to tell where
    // each number starts and how wide it is.
    ReverseByTree(tree.Root(), reversed, 0);

    EveryFieldKind native;
    EXPECT_TRUE(ReadTolerantFromBytes(native, "EveryFieldKind", tree, bytes));
    EXPECT_TRUE(native == original);
    EveryFieldKind swapped;
    EXPECT_TRUE(ReadTolerantFromBytes(swapped, "EveryFieldKind", tree, reversed, kSwapEndianess));
    EXPECT_TRUE(swapped == original);
}

TEST_F(TolerantReading, ImpossibleStoredCountsFailCleanly)
{
    Values<int32_t> stored;
    stored.m_Values = {1, 2};
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, "Thing", tree, 0);
    // The stream is 16 bytes: the count, two ints and the length of m_After. That leaves 12 bytes
    // after the count, while 1000 ints need 4000, and 0x7FFFFFFF * 4 does not fit in 32 bits.
    for (int32_t count : {-1, 1000, 0x7FFFFFFF})
    {
        SCOPED_TRACE(count);
        dynamic_array<uint8_t> damaged = bytes;
        std::memcpy(damaged.data(), &count, 4);
        Values<int32_t> current;
        // Keeps whatever the reader prints out of the test log. The capture must be ended before
        // the next round, because only one can be active at a time.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadTolerantFromBytes(current, "Thing", tree, damaged));
        testing::internal::GetCapturedStdout();
        // A refused count must not have grown the array beyond the two elements really stored.
        EXPECT_LE(current.m_Values.size(), 2u);
    }
}

TEST_F(TolerantReading, NothingStoredLeavesTheValueAlone)
{
    const dynamic_array<uint8_t> blob = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    MemoryCacheReader source(blob);
    TolerantBinaryReader reader;
    // A default iterator stands for a tree without nodes, so there is no stored field to match
    // even though bytes are present.
    reader.Init(TypeTreeIterator(), 0, static_cast<int64_t>(blob.size()), 0, kMemTempAlloc)
        .Start(&source, 0, blob.size());
    One<int32_t> value;
    value.m_V = 8;
    EXPECT_FALSE(ReadTolerant(value, "One", reader));
    reader.GetCachedReader().End();
    EXPECT_EQ(value.m_V, 8);
}

namespace
{
// A byte and an aligned byte: a struct whose stored size depends on where it starts.
struct AlignedByte
{
    int8_t v = 0;
    static const char* GetTypeString() { return "AlignedByte"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(v, "v");
        // The padding depends on the start: from offset 0 the struct takes 4 bytes, from offset 3
        // just 1. A reader therefore cannot skip it by a fixed size.
        transfer.Align();
    }
};

// `lead` single bytes, then aligned structs and a short, then the field that is read.
struct Misaligned
{
    // Decides how many pad fields Transfer sends but is not stored itself. The names run out at
    // p2, so it should stay between 0 and 3.
    int32_t lead = 0;
    AlignedByte first;
    int16_t middle = 0;
    AlignedByte second;
    int32_t m_Last = 0;
    template <typename F> void Transfer(F& transfer)
    {
        for (int32_t i = 0; i < lead; ++i)
        {
            int8_t pad = 1;
            transfer.Transfer(pad, i == 0 ? "p0" : i == 1 ? "p1" : "p2");
        }
        transfer.Transfer(first, "first");
        transfer.Transfer(middle, "middle");
        transfer.Transfer(second, "second");
        transfer.Transfer(m_Last, "m_Last");
    }
};

// Two flags whose last one asks for alignment, the way stored settings end their booleans.
struct FlagsEndingAligned
{
    bool a = false;
    bool b = false;
    static const char* GetTypeString() { return "FlagsEndingAligned"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        // The alignment is asked for through the field's flag and not by a separate Align call, so
        // the padding belongs to b and follows it.
        transfer.Transfer(b, "b", kAlignBytesFlag);
    }
};

// `lead` single bytes, a flagged byte, the aligned flags, three flagged-array bytes, then the field
// that is read.
struct FlaggedAlignment
{
    // Not stored, so an object used for a fast read must be given the same value as the writer's
    // before reading, or its fields fall out of step with the bytes.
    int32_t lead = 0;
    int8_t flagged = 0;
    FlagsEndingAligned flags;
    dynamic_array<uint8_t> few = dynamic_array<uint8_t>({1, 2, 3});
    int32_t m_Last = 0;
    template <typename F> void Transfer(F& transfer)
    {
        for (int32_t i = 0; i < lead; ++i)
        {
            int8_t pad = 1;
            transfer.Transfer(pad, i == 0 ? "p0" : i == 1 ? "p1" : "p2");
        }
        transfer.Transfer(flagged, "flagged", kAlignBytesFlag);
        transfer.Transfer(flags, "flags");
        transfer.Transfer(few, "few", kAlignBytesFlag);
        transfer.Transfer(m_Last, "m_Last");
    }
};

// Its stored size varies with the name, but it cannot be below 8 bytes: 4 for the id and 4 for the
// name's length.
struct Named
{
    int32_t id = 0;
    String name;
    static const char* GetTypeString() { return "Named"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(name, "name");
    }
};

// Asks for the last field alone, which makes the reader skip everything stored ahead of it by
// following the tree.
struct LastOnly
{
    int32_t m_Last = 0;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Last, "m_Last"); }
};

// Takes no bytes when stored, so the number of elements in an array of these says nothing about
// how far the stream advances.
struct Empty
{
    static const char* GetTypeString() { return "Empty"; }
    template <typename F> void Transfer(F&) {}
};

struct NestedEmpty
{
    dynamic_array<dynamic_array<Empty>> m_Rows;
    int32_t m_Last = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Rows, "m_Rows");
        transfer.Transfer(m_Last, "m_Last");
    }
};

// Asks for many fields that were never stored before the one that was.
struct ManyMissingThenLast
{
    int32_t m_Last = 0;
    int32_t readMissing = 0;
    template <typename F> void Transfer(F& transfer)
    {
        // Room enough for the longest name, m_Missing3999, which is 13 characters and a
        // terminator.
        char name[24];
        for (int i = 0; i < 4000; ++i)
        {
            std::snprintf(name, sizeof(name), "m_Missing%d", i);
            int32_t value = 0;
            transfer.Transfer(value, name);
            // Counts the fields reported as read. None of these names was stored, so the test
            // expects 0.
            if constexpr (std::is_same_v<F, TolerantBinaryReader>)
                readMissing += transfer.DidReadLastField() ? 1 : 0;
        }
        transfer.Transfer(m_Last, "m_Last");
    }
};

struct TolerantCost : TolerantReading
{
    // Rows of empty elements whose counts are as large as the bytes after them allow.
    static dynamic_array<uint8_t> WideRows(int32_t rows, int32_t last)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // The layout is the row count, one 4-byte element count per row, then the final int. For
        // 65536 rows that makes 262152 bytes.
        bytes.resize_uninitialized(size_t(rows) * 4 + 8);
        std::memcpy(bytes.data(), &rows, 4);
        for (int32_t i = 0; i < rows; ++i)
        {
            // After row i's count come rows - i - 1 further counts and the final int, which is
            // (rows - i) * 4 bytes. The count equals that number, so a limit of one element per
            // remaining byte does not refuse it.
            const int32_t count = (rows - i) * 4;
            std::memcpy(bytes.data() + 4 + size_t(i) * 4, &count, 4);
        }
        std::memcpy(bytes.data() + 4 + size_t(rows) * 4, &last, 4);
        return bytes;
    }
};
} // namespace

TEST_F(TolerantReading, SkippingAlignedStructsLandsOnTheNextFieldFromEveryRemainder)
{
    for (int32_t lead = 0; lead < 4; ++lead)
    {
        SCOPED_TRACE(lead);
        Misaligned stored;
        stored.lead = lead;
        stored.first.v = 3;
        stored.middle = 0x1234;
        stored.second.v = 5;
        // Varies with lead, so each round looks for a different value. m_Last lies at offset 8 in
        // all four rounds, but the first struct takes 4, 3, 2 and then 1 byte to get there. The
        // second starts at 6 and takes 2.
        stored.m_Last = 0x5A5A1234 + lead;
        LastOnly current;
        EXPECT_TRUE(ReadStoredAs(stored, current));
        EXPECT_EQ(current.m_Last, stored.m_Last);
    }
}

// The write and fast read passes pad after a flagged field as its type tree
// says, so a reader going by the tree finds every later field.
TEST_F(TolerantReading, FlaggedFieldsArePaddedAsTheirTypeTreeSays)
{
    for (int32_t lead = 0; lead < 4; ++lead)
    {
        SCOPED_TRACE(lead);
        FlaggedAlignment stored;
        stored.lead = lead;
        stored.flagged = 7;
        stored.flags.b = true;
        stored.m_Last = 0x5A5A1234 + lead;
        // lead bytes and the flagged byte round to 4, the two flags to 4, the array's count and its
        // three bytes (padded once, not per element) to 8, then the int.
        EXPECT_EQ(WriteToBytes(stored).size(), 20u);
        LastOnly current;
        EXPECT_TRUE(ReadStoredAs(stored, current));
        EXPECT_EQ(current.m_Last, stored.m_Last);

        FlaggedAlignment fast;
        fast.lead = lead;
        // The default already holds three bytes, so it is emptied to prove that the size checked
        // below came from the stream.
        fast.few.clear();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(fast, WriteToBytes(stored)));
        EXPECT_EQ(fast.flagged, 7);
        EXPECT_TRUE(fast.flags.b);
        EXPECT_EQ(fast.few.size(), 3u);
        // Last in the layout, so it matches only if the fast reader applied the same padding after
        // each flagged field as the writer did.
        EXPECT_EQ(fast.m_Last, stored.m_Last);
    }
}

// Nested arrays of elements that store nothing, and thousands of fields that
// were never stored: reading costs time in proportion to the bytes and the tree.
TEST_F(TolerantCost, NestedEmptyElementsAndMissingFieldsReadInLinearTime)
{
    NestedEmpty shape;
    shape.m_Rows.resize(1);
    shape.m_Rows[0].resize(1);
    TypeTree tree;
    GenerateTypeTree(shape, "Thing", tree, 0);
    // The row counts add up to about 8.6e9 elements in roughly 256 KB, so stepping over each empty
    // element would dominate the time.
    const dynamic_array<uint8_t> bytes = WideRows(65536, 0x600DF00D);

    const auto start = std::chrono::steady_clock::now();
    LastOnly last;
    EXPECT_TRUE(ReadTolerantFromBytes(last, "Thing", tree, bytes));
    // Reached by skipping all the rows, so a wrong skip would yield some other number or run out
    // of bounds.
    EXPECT_EQ(last.m_Last, 0x600DF00D);
    ManyMissingThenLast missing;
    EXPECT_TRUE(ReadTolerantFromBytes(missing, "Thing", tree, bytes));
    EXPECT_EQ(missing.m_Last, 0x600DF00D);
    EXPECT_EQ(missing.readMissing, 0);
    // The time covers both reads, the skipped rows and the 4000 failed lookups, but not the
    // building of the bytes and the tree.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0) << "about 8.6e9 element steps when empty elements are walked one by one";
}

TEST_F(TolerantCost, StructElementCountsAreBoundedByTheirLeastStoredSize)
{
    // A stored element takes at least 8 bytes (its id and its name's count), though
    // its size varies: a count that fits the bytes at 1 byte per element but not
    // at 8 is refused before anything is allocated for it.
    Values<Named> stored;
    // Two default elements give 4 bytes of count, 2 * 8 of elements and 4 for the length of
    // m_After, 24 in all.
    stored.m_Values.resize(2);
    const dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    ASSERT_EQ(bytes.size(), 24u);
    TypeTree tree;
    GenerateTypeTree(stored, "Thing", tree, 0);
    // 20 bytes follow the count. Two elements need at least 16 and fit, four need 32 and do not.
    // Twenty would fit at 1 byte each but need 160.
    for (int32_t count : {2, 4, 20})
    {
        SCOPED_TRACE(count);
        dynamic_array<uint8_t> forged = bytes;
        std::memcpy(forged.data(), &count, 4);
        Values<Named> current;
        testing::internal::CaptureStdout();
        const bool inBounds = ReadTolerantFromBytes(current, "Thing", tree, forged);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(inBounds, count == 2);
        EXPECT_LE(current.m_Values.size(), 2u);
    }
}
