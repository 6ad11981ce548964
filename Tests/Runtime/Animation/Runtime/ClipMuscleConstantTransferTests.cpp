/*
 * Round-trips a ClipMuscleConstant through the serializer and checks both its values and its exact
 * byte layout. Several tests build a constant in an allocator, turn it into bytes with Write, read
 * those into a second constant that starts from the defaults, and compare. Tree supplies the
 * layout description that the tolerant read and the byte swapping follow. The Stored records write
 * smaller or older layouts, and other tests patch counts inside good bytes at known places. A pass
 * can also report trouble through the failed flag of the Context handed over with the record, so
 * that flag is checked beside the reader's own result.
 */
#include "Runtime/Animation/Runtime/ClipMuscleConstantTransfer.h"

#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace trovant;
using muscle_transfer::Context;

// Copies a literal list into memory owned by allocator, so the result lives as long as the
// allocator and is not freed on its own. The elements are assigned into raw storage, which suits
// plain types such as the numbers and ValueDelta used here.
template <typename T> T* Array(memory::Allocator& allocator, std::initializer_list<T> values)
{
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), 8));
    std::copy(values.begin(), values.end(), elements);
    return elements;
}

// A constant with every array and sub-record filled, built in allocator.
ClipMuscleConstant* FullConstant(memory::Allocator& allocator)
{
    ClipMuscleConstant* c = CreateClipMuscleConstant(allocator);
    // The chosen slots lie late in their arrays: goal index 2 of 4, finger index 19 of 20,
    // translation index 6 of 7. A pass that stops early or miscounts an array loses a value that
    // ExpectFull looks for.
    c->m_DeltaPose.m_GoalArray[2].m_WeightR = 0.5f;
    c->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = 0.25f;
    c->m_DeltaPose.m_TDoFArray[6].y = 3.0f;
    c->m_StartX.t.x = 1.5f;
    c->m_AverageSpeed = {1.0f, 2.0f, 3.0f, 0.0f};
    c->m_StartTime = 0.5f;
    c->m_StopTime = 2.0f;
    c->m_AverageAngularSpeed = 0.75f;
    c->m_IndexArray[0] = 4;
    // Slot 154 is the last of 155. The slots between it and slot 0 keep their default of -1, which
    // ExpectFull samples at slot 1.
    c->m_IndexArray[154] = 9;
    c->m_LoopTime = true;
    c->m_HeightFromFeet = true;
    Clip* clip = new (allocator.Allocate(sizeof(Clip), 8)) Clip();
    c->m_Clip.Set(clip);
    // An array is a pointer plus a separately stored count, and nothing ties the two together, so
    // each count set here must match the length of its list.
    clip->m_StreamedClip.data.Set(Array<uint32_t>(allocator, {7u, 8u, 9u}));
    clip->m_StreamedClip.dataSize = 3;
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_SampleArray.Set(Array<float>(allocator, {0.1f, 0.2f}));
    clip->m_DenseClip.m_SampleArraySize = 2;
    clip->m_ConstantClip.data.Set(Array<float>(allocator, {4.0f}));
    clip->m_ConstantClip.dataSize = 1;
    ValueArrayConstant* binding = CreateValueArrayConstant(kPositionType, 2, allocator);
    binding->m_ValueArray[1].m_ID = 1234;
    clip->m_Binding.Set(binding);
    // Two deltas of two floats give 16 bytes in a row: 0.0, 1.0, -2.0, 77.5.
    // ImpossibleCountsFailTheRead searches the written bytes for this very pattern, so a change
    // here needs the same change in its marker.
    c->m_ValueArrayDelta.Set(
        Array<ValueDelta>(allocator, {ValueDelta{0.0f, 1.0f}, ValueDelta{-2.0f, 77.5f}}));
    c->m_ValueArrayDeltaCount = 2;
    c->m_ValueArrayReferencePose.Set(Array<float>(allocator, {6.0f}));
    c->m_ValueArrayReferencePoseCount = 1;
    return c;
}

// Pointers and counts are asserted before anything behind them is read. A fatal failure leaves
// only this helper, so the calling test carries on. Defaults that FullConstant does not touch are
// checked too, such as m_KeepOriginalPositionY staying true.
void ExpectFull(const ClipMuscleConstant& c)
{
    EXPECT_EQ(c.m_DeltaPose.m_GoalArray[2].m_WeightR, 0.5f);
    EXPECT_EQ(c.m_DeltaPose.m_RightHandPose.m_DoFArray[19], 0.25f);
    EXPECT_EQ(c.m_DeltaPose.m_TDoFArray[6].y, 3.0f);
    EXPECT_EQ(c.m_StartX.t.x, 1.5f);
    EXPECT_EQ(c.m_AverageSpeed.z, 3.0f);
    EXPECT_EQ(c.m_StopTime, 2.0f);
    EXPECT_EQ(c.m_AverageAngularSpeed, 0.75f);
    EXPECT_EQ(c.m_IndexArray[0], 4);
    EXPECT_EQ(c.m_IndexArray[1], -1);
    EXPECT_EQ(c.m_IndexArray[154], 9);
    EXPECT_TRUE(c.m_LoopTime);
    EXPECT_TRUE(c.m_HeightFromFeet);
    EXPECT_TRUE(c.m_KeepOriginalPositionY);
    const Clip* clip = c.m_Clip.Get();
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->m_StreamedClip.dataSize, 3u);
    EXPECT_EQ(clip->m_StreamedClip.data[2], 9u);
    EXPECT_EQ(clip->m_StreamedClip.curveCount, 2u);
    ASSERT_EQ(clip->m_DenseClip.m_SampleArraySize, 2u);
    EXPECT_EQ(clip->m_DenseClip.m_SampleArray[1], 0.2f);
    ASSERT_EQ(clip->m_ConstantClip.dataSize, 1u);
    EXPECT_EQ(clip->m_ConstantClip.data[0], 4.0f);
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(binding->m_Count, 2u);
    EXPECT_EQ(binding->m_ValueArray[1].m_ID, 1234u);
    EXPECT_EQ(binding->m_ValueArray[1].m_Type, uint32_t(kPositionType));
    ASSERT_EQ(c.m_ValueArrayDeltaCount, 2u);
    EXPECT_EQ(c.m_ValueArrayDelta[1].m_Stop, 77.5f);
    ASSERT_EQ(c.m_ValueArrayReferencePoseCount, 1u);
    EXPECT_EQ(c.m_ValueArrayReferencePose[0], 6.0f);
}

// The constant is taken by mutable reference because the write pass may add a clip to it. That
// clip comes from allocator, which must therefore outlive any later use of the constant.
dynamic_array<uint8_t> Write(ClipMuscleConstant& constant, memory::Allocator* allocator)
{
    Context context{allocator};
    ClipMuscleConstantRecord record{constant, context};
    return WriteToBytes(record);
}

// A default constant is enough here, since the tree holds names, types, versions and flags rather
// than the values of one constant.
void Tree(TypeTree& tree)
{
    memory::ChainedAllocator allocator;
    ClipMuscleConstant constant;
    Context context{&allocator};
    ClipMuscleConstantRecord record{constant, context};
    GenerateTypeTree(record, "ClipMuscleConstant", tree, 0);
}

// Written and read back by the fast, byte-swapped and tolerant passes, into one block of a fresh allocator; a
// copy of that block still reads the same through its relative pointers.
TEST(ClipMuscleConstantTransfer, EveryFieldSurvivesTheReadPassesAndTheBlockMoves)
{
    memory::ChainedAllocator source;
    ClipMuscleConstant* full = FullConstant(source);
    const dynamic_array<uint8_t> bytes = Write(*full, &source);
    TypeTree tree;
    Tree(tree);

    dynamic_array<uint8_t> swapped = bytes;
    // The reversal follows the tree because each value has to be turned at its own width: a
    // four-byte float is reversed whole, while a one-byte flag stays as it is.
    ReverseByTree(tree.Root(), swapped, 0);
    for (const char* pass : {"fast", "swapped", "tolerant"})
    {
        SCOPED_TRACE(pass);
        const bool tolerant = std::string(pass) == "tolerant";
        memory::ChainedAllocator allocator;
        // Reserving has to come before the first allocation. The copy further down takes 16384
        // bytes starting at the constant, so everything the read allocates must lie in this one
        // block, which the block count of 1 confirms.
        ASSERT_TRUE(allocator.ReserveBlock(16384));
        ClipMuscleConstant* read = CreateClipMuscleConstant(allocator);
        Context context{&allocator};
        ClipMuscleConstantRecord record{*read, context};
        if (tolerant)
            ASSERT_TRUE(ReadTolerantFromBytes(record, "ClipMuscleConstant", tree, bytes));
        else
        {
            // The two stream readers report where they stopped. Ending exactly at the size shows
            // that no field was left over or read twice, even where the values happen to match.
            uint64_t end = 0;
            if (std::string(pass) == "fast")
                ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(record, bytes, &end));
            else
                ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(record, swapped, &end));
            EXPECT_EQ(end, bytes.size());
        }
        EXPECT_FALSE(context.failed);
        ExpectFull(*read);
        EXPECT_EQ(allocator.GetBlockCount(), 1u);

        std::vector<uint8_t> moved(16384 + 16);
        // Rounds the address up to a multiple of 16. An address ending in 8 moves by 8; one
        // already aligned gives 16 - 0 = 16, which the outer remainder turns into 0. The 16 spare
        // bytes of the vector cover the largest shift, 15.
        void* at = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
        std::memcpy(at, read, 16384);
        ExpectFull(*static_cast<ClipMuscleConstant*>(at));
    }
}

TEST(ClipMuscleConstantTransfer, TheTreeIsVersionTwoWithStaticVectorsAndAnAlignedLastFlag)
{
    TypeTree tree;
    Tree(tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.TypeName(), "ClipMuscleConstant");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    std::vector<std::string> names;
    TypeTreeIterator last;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(std::string(child.Name()) + ":" + child.TypeName());
        // The loop ends on a null iterator, so the last real child is kept here for the alignment
        // check below.
        last = child;
        EXPECT_EQ(child.GetNode().m_Version, 1) << child.Name();
    }
    ASSERT_EQ(names.size(), 25u);
    // The positions pin the order of the fields in the stream. Moving a field would fail here even
    // though writer and reader would still agree with each other.
    EXPECT_EQ(names[5], "m_Clip:OffsetPtr");
    EXPECT_EQ(names[12], "m_IndexArray:staticvector");
    EXPECT_EQ(names[13], "m_ValueArrayDelta:vector");
    EXPECT_EQ(names[24], "m_HeightFromFeet:bool");
    EXPECT_NE(last.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    // Five steps from child 0 reach child 5, the m_Clip entry checked above. Its only inspected
    // child must describe the clip itself, although the pointer in the default constant may be
    // null.
    TypeTreeIterator clip = root.FirstChild();
    for (int i = 0; i < 5; ++i)
        clip = clip.NextSibling();
    EXPECT_STREQ(clip.FirstChild().Name(), "data");
    EXPECT_STREQ(clip.FirstChild().TypeName(), "Clip");
}

// The write pass gives a constant without a clip a fresh one with an empty binding, and keeps it.
TEST(ClipMuscleConstantTransfer, WritingADefaultConstantGivesItAClipAndBinding)
{
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    const dynamic_array<uint8_t> bytes = Write(*constant, &allocator);
    ASSERT_NE(constant->m_Clip.Get(), nullptr);
    EXPECT_NE(constant->m_Clip->m_Binding.Get(), nullptr);
    // The second write finds the clip made by the first one. Equal sizes show that a constant
    // takes the same space before and after it has been given its clip.
    EXPECT_EQ(Write(*constant, &allocator).size(), bytes.size());
}

// Older or other layouts, written through a stand-in record of the fields they hold.
struct StoredStatic
{
    std::vector<int32_t> values;
    static const char* GetTypeString() { return "staticvector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            // A tree describes one element whatever the length, so a dummy int stands for all of
            // them and the values are not consulted.
            transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
            int32_t element = 0;
            transfer.Transfer(element, "data");
            transfer.EndArrayTransfer();
        }
        else
        {
            // In the stream the count comes first and the elements follow: 100 values take 4 + 400
            // = 404 bytes. Unlike the real index table, the length is free, which lets a case
            // store more or fewer than 155.
            int32_t count = static_cast<int32_t>(values.size());
            transfer.Transfer(count, "size");
            for (int32_t& value : values)
                transfer.Transfer(value, "data");
        }
    }
};

// A record without fields: it adds a node named by its type to the tree but no bytes to the
// stream, so a reader finds a clip with nothing in it.
struct EmptyRecord
{
    const char* type;
    static const char* GetTypeString() { return "Clip"; }
    template <typename TransferFunction> void Transfer(TransferFunction&) {}
};

// With withData off the tree has an m_Clip node without a child; with it on, the node has an empty
// "data" child. Neither form adds bytes, so the two differ in the tree alone.
struct StoredClipPointer
{
    bool withData = false;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if (withData)
        {
            EmptyRecord data{"Clip"};
            transfer.Transfer(data, "data");
        }
    }
};

struct StoredConstant
{
    int16_t version = 2;
    bool withClip = false;
    StoredClipPointer clip;
    StoredStatic indices;
    dynamic_array<float> referencePose;
    bool loopTime = false;
    bool loopBlend = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the tree, and the same number decides below whether m_LoopTime is
        // stored, so a version 1 record has the layout as well as the label of that version.
        transfer.SetVersion(version);
        if (withClip)
            transfer.Transfer(clip, "m_Clip");
        transfer.Transfer(indices, "m_IndexArray");
        transfer.Transfer(referencePose, "m_ValueArrayReferencePose");
        if (version >= 2)
            transfer.Transfer(loopTime, "m_LoopTime");
        transfer.Transfer(loopBlend, "m_LoopBlend");
        transfer.Align();
    }
};

struct ToleranceCase
{
    const char* name;
    StoredConstant stored;
    std::function<void(const ClipMuscleConstant&)> expect;
};

TEST(ClipMuscleConstantTransfer, TolerantReadsOfOtherLayouts)
{
    // The values show where they came from: slot i of the long table holds i, and slot i of the
    // short one holds 1000 + i, so slot 99 reads 1099 and cannot be mistaken for a default.
    std::vector<int32_t> many(160), few(100);
    for (int32_t i = 0; i < 160; ++i)
        many[i] = i;
    for (int32_t i = 0; i < 100; ++i)
        few[i] = 1000 + i;
    StoredConstant noClip, clipNoData, clipWithData, longIndices, shortIndices, version1, version2;
    clipNoData.withClip = true;
    clipWithData.withClip = true;
    clipWithData.clip.withData = true;
    longIndices.indices.values = many;
    shortIndices.indices.values = few;
    version1.version = 1;
    version1.loopBlend = true;
    version2.loopBlend = true;
    const ToleranceCase cases[] = {
        {"no m_Clip: the pointer stays null", noClip,
         [](const ClipMuscleConstant& c)
         {
             EXPECT_TRUE(c.m_Clip.IsNull());
             EXPECT_EQ(c.m_ValueArrayReferencePoseCount, 0u);
             EXPECT_TRUE(c.m_ValueArrayReferencePose.IsNull());
         }},
        {"m_Clip without data: a clip, no binding", clipNoData,
         [](const ClipMuscleConstant& c)
         {
             ASSERT_FALSE(c.m_Clip.IsNull());
             EXPECT_TRUE(c.m_Clip->m_Binding.IsNull());
         }},
        {"m_Clip with an empty data: still no binding", clipWithData,
         [](const ClipMuscleConstant& c)
         {
             ASSERT_FALSE(c.m_Clip.IsNull());
             EXPECT_TRUE(c.m_Clip->m_Binding.IsNull());
             EXPECT_EQ(c.m_Clip->m_StreamedClip.dataSize, 0u);
         }},
        {"160 indices: the first 155", longIndices,
         [](const ClipMuscleConstant& c)
         {
             EXPECT_EQ(c.m_IndexArray[0], 0);
             EXPECT_EQ(c.m_IndexArray[154], 154);
         }},
        {"100 indices: the rest stay -1", shortIndices,
         [](const ClipMuscleConstant& c)
         {
             EXPECT_EQ(c.m_IndexArray[99], 1099);
             EXPECT_EQ(c.m_IndexArray[100], -1);
             EXPECT_EQ(c.m_IndexArray[154], -1);
         }},
        {"version 1: looping came with loop blending", version1,
         [](const ClipMuscleConstant& c) { EXPECT_TRUE(c.m_LoopTime); }},
        {"version 2: the loop flag is its own", version2,
         [](const ClipMuscleConstant& c)
         {
             EXPECT_FALSE(c.m_LoopTime);
             EXPECT_TRUE(c.m_LoopBlend);
         }},
    };
    for (const ToleranceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Transfer needs a mutable object and the cases are const, hence the copy. Tree and bytes
        // are both made from it, because a tolerant read is only meaningful when the tree
        // describes exactly those bytes.
        StoredConstant stored = c.stored;
        TypeTree tree;
        GenerateTypeTree(stored, "ClipMuscleConstant", tree, 0);
        const dynamic_array<uint8_t> bytes = WriteToBytes(stored);
        memory::ChainedAllocator allocator;
        // Starting from the defaults matters: a field absent from the stored layout keeps what is
        // set here, such as -1 in index slots 100 to 154 of the short table.
        ClipMuscleConstant* read = CreateClipMuscleConstant(allocator);
        Context context{&allocator};
        ClipMuscleConstantRecord record{*read, context};
        ASSERT_TRUE(ReadTolerantFromBytes(record, "ClipMuscleConstant", tree, bytes));
        EXPECT_FALSE(context.failed);
        c.expect(*read);
    }
}

// Counts from a damaged stream: one whose elements cannot fit the bytes left fails the read before any
// allocation, a negative one marks the stream bad; neither overruns.
using ClipMuscleConstantDamage = LogTest;

TEST_F(ClipMuscleConstantDamage, ImpossibleCountsFailTheRead)
{
    memory::ChainedAllocator source;
    ClipMuscleConstant* full = FullConstant(source);
    const dynamic_array<uint8_t> bytes = Write(*full, &source);
    // The delta count sits just before its first element (0.0, 1.0) and the second's start -2.0.
    const float marker[4] = {0.0f, 1.0f, -2.0f, 77.5f};
    size_t at = 0;
    // Starting at 4 leaves room for the count ahead of the first element. A result of 0 is kept to
    // mean that the pattern was not found.
    for (size_t i = 4; i + sizeof(marker) <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, marker, sizeof(marker)) == 0)
            at = i - 4;
    ASSERT_NE(at, 0u);

    // After the count, size - at - 4 bytes remain. The first case asks for 4 fewer elements than
    // that: with 36 bytes left it claims 32, which would fit at one byte each but needs 32 x 8 =
    // 256. 0xFFFFFFFF reads as -1, and 0x7FFFFFFF is the largest positive count.
    const struct
    {
        const char* name;
        uint32_t count;
        bool inBounds;
    } cases[] = {
        {"fits one byte each, not eight", uint32_t(bytes.size() - at - 8), true},
        {"negative", 0xFFFFFFFFu, false},
        {"beyond the stream", 0x7FFFFFFFu, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + at, &c.count, 4);
        memory::ChainedAllocator allocator;
        ClipMuscleConstant* read = CreateClipMuscleConstant(allocator);
        Context context{&allocator};
        ClipMuscleConstantRecord record{*read, context};
        bool inBounds = ReadFromBytes<BinaryStreamReader>(record, damaged);
        // A bad count may show up as a failed context or as a read out of bounds, and either is
        // accepted here. The first case is stricter: it must set the failed flag.
        EXPECT_TRUE(context.failed || !inBounds);
        // Count and pointer must both stay empty, since a count without its array would lead later
        // code to read through a null pointer.
        EXPECT_EQ(read->m_ValueArrayDeltaCount, 0u);
        EXPECT_TRUE(read->m_ValueArrayDelta.IsNull());
        if (c.inBounds)
        {
            EXPECT_TRUE(context.failed);
        }
    }
}

// Offsets in a default constant's bytes: the human pose's static-vector counts, the 1172 bytes before the
// clip, the clip's empty arrays, the index table, the flags and their padding.
constexpr size_t kGoalCountAt = 80, kLeftFingersAt = 436, kRightFingersAt = 584, kMusclesAt = 684,
                 kTranslationsAt = 896, kBeforeClip = 1172, kDefaultClipBytes = 36,
                 kStopTimeAt = kBeforeClip + kDefaultClipBytes + 4,
                 kIndicesAt = kBeforeClip + kDefaultClipBytes + 24,
                 kDefaultBytes = kIndicesAt + 4 + 620 + 8 + 12;

// Copies the bytes out instead of casting the pointer, so the offset need not be aligned for T.
// The caller must keep offset + sizeof(T) within the array.
template <typename T> T At(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(ClipMuscleConstantTransfer, ADefaultWriteHasFullStaticVectorsAndTwoPaddingBytes)
{
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    const dynamic_array<uint8_t> bytes = Write(*constant, &allocator);
    // The index table starts at 1172 + 36 + 24 = 1232. Its count, 155 x 4 = 620 bytes of slots,
    // two empty array counts and 12 bytes of flags and padding bring the total to 1876.
    ASSERT_EQ(bytes.size(), kDefaultBytes);
    const struct
    {
        size_t at;
        int32_t count;
    } counts[] = {{kGoalCountAt, 4},     {kLeftFingersAt, 20},  {kRightFingersAt, 20}, {kMusclesAt, 52},
                  {kTranslationsAt, 7},  {kIndicesAt, 155},     {kBeforeClip, 0},      {kBeforeClip + 28, 0},
                  {kBeforeClip + 32, 0}, {kIndicesAt + 624, 0}, {kIndicesAt + 628, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(At<int32_t>(bytes, c.at), c.count) << "at " << c.at;
    // The offset steps back over the 16 bytes that end at the clip and one 48-byte transform, then
    // goes 28 in, past 16 bytes of t and the x, y and z of q: 1172 - 16 - 48 + 28 = 1136.
    EXPECT_EQ(At<float>(bytes, kBeforeClip - 16 - 48 + 28), 1.0f) << "the right foot start rotation w";
    EXPECT_EQ(At<float>(bytes, kStopTimeAt), 1.0f);
    for (size_t i = 0; i < 155; ++i)
        EXPECT_EQ(At<int32_t>(bytes, kIndicesAt + 4 + 4 * i), -1) << i;
    // Ten flags and two padding bytes. The single 1 is m_KeepOriginalPositionY, the one flag that
    // is on by default.
    const uint8_t flags[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 12, flags, 12), 0);
}

// A file whose muscle array holds 60 values: the first 52 are kept, the rest skipped without disturbing what
// follows, and writing it again gives 52.
TEST(ClipMuscleConstantTransfer, SurplusStaticVectorEntriesAreSkippedAndNotWritten)
{
    memory::ChainedAllocator source;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(source);
    for (int i = 0; i < 52; ++i)
        constant->m_DeltaPose.m_DoFArray[i] = float(i);
    constant->m_DeltaPose.m_TDoFArray[0].x = 42.0f;
    const dynamic_array<uint8_t> bytes = Write(*constant, &source);
    dynamic_array<uint8_t> longer;
    // The muscle values end where the translations' count begins: 684 + 4 + 52 x 4 = 896. Eight
    // more floats inserted there lengthen the stream by 32 bytes.
    longer.assign(bytes.begin(), bytes.begin() + kTranslationsAt);
    for (int i = 52; i < 60; ++i)
    {
        const float surplus = 1000.0f + float(i);
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&surplus);
        longer.insert(longer.end(), at, at + 4);
    }
    longer.insert(longer.end(), bytes.begin() + kTranslationsAt, bytes.end());
    const int32_t sixty = 60;
    std::memcpy(longer.data() + kMusclesAt, &sixty, 4);
    TypeTree tree;
    Tree(tree);
    // The swapped copy is made after the count is patched to 60, so both forms hold the longer
    // array and its true length.
    dynamic_array<uint8_t> swapped = longer;
    ReverseByTree(tree.Root(), swapped, 0);
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "swapped" : "native");
        memory::ChainedAllocator allocator;
        ClipMuscleConstant* read = CreateClipMuscleConstant(allocator);
        Context context{&allocator};
        ClipMuscleConstantRecord record{*read, context};
        uint64_t end = 0;
        ASSERT_TRUE(swap ? ReadFromBytes<SwappedBinaryStreamReader>(record, swapped, &end)
                         : ReadFromBytes<BinaryStreamReader>(record, longer, &end));
        EXPECT_EQ(end, longer.size());
        EXPECT_FALSE(context.failed);
        EXPECT_EQ(read->m_DeltaPose.m_DoFArray[51], 51.0f);
        // This value follows the muscles closely, so it is the first to go wrong if the 32 surplus
        // bytes are not skipped. The stop time and the flag repeat the check further along.
        EXPECT_EQ(read->m_DeltaPose.m_TDoFArray[0].x, 42.0f);
        EXPECT_EQ(read->m_StopTime, 1.0f);
        EXPECT_TRUE(read->m_KeepOriginalPositionY);
        const dynamic_array<uint8_t> rewritten = Write(*read, &allocator);
        ASSERT_EQ(rewritten.size(), bytes.size());
        EXPECT_EQ(At<int32_t>(rewritten, kMusclesAt), 52);
    }
}

// The blob passes lay a constant out in one block as it is in memory, every record at its own size, so a
// constant built that way reads like the original wherever the block is copied.
TEST(ClipMuscleConstantTransfer, TheBlobPassesBuildOneBlockConstants)
{
    memory::ChainedAllocator source;
    ClipMuscleConstant* full = FullConstant(source);
    // Each record's blob size must equal its size in memory, because the finished blob is later
    // cast straight to a ClipMuscleConstant.
    EXPECT_EQ(BlobSize::Of(*full, true), sizeof(ClipMuscleConstant));
    EXPECT_EQ(BlobSize::Of(*full->m_Clip, true), sizeof(Clip));
    EXPECT_EQ(BlobSize::Of(full->m_DeltaPose, true), sizeof(HumanPose));
    dynamic_array<uint8_t> blob;
    BlobWriter(blob).Transfer(*full, "Base");
    // Strictly larger, since the clip, its arrays and the binding are laid out behind the constant
    // in the same block.
    ASSERT_GT(blob.size(), sizeof(ClipMuscleConstant));
    std::vector<uint8_t> memory(blob.size() + 16);
    void* at = memory.data() + (16 - reinterpret_cast<uintptr_t>(memory.data()) % 16) % 16;
    std::memcpy(at, blob.data(), blob.size());
    ExpectFull(*static_cast<ClipMuscleConstant*>(at));
}

} // namespace
