/*
 * Writes animation clips into the stored form, reads them back and compares the two, through the
 * fast, byte-swapped and tolerant readers and through whole serialized files. The round-trip tests
 * share one pair of helpers: FillClip builds a clip of known values and ExpectClip checks those
 * same literals, so the two have to change together. Version tests produce streams of versions 4
 * and 5 and check what the tolerant read turns them into. The damage tests alter a clip before it
 * is written, or its bytes afterwards, and then check both what still loads and what was logged.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/Runtime/ValueNames.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/SerializedFileWriter/AnimationClipSeeds.h"
#include "Tools/SerializedFileWriter/AnimationClipVersions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{

using namespace trovant;

// Gives the clip values that differ from one another, so that a field read from the wrong place
// shows up in ExpectClip. The literals are repeated there and in the damage tests, which pick
// curves and keys by index: rotation curve 2, for example, is 'Body/Bone2'. It appends to the
// clip's arrays, so it expects a clip that has no curves, events or bindings yet.
void FillClip(AnimationClip& clip, bool compressed)
{
    clip.SetName("Hop");
    clip.m_Compressed = compressed;
    clip.m_SampleRate = 30.0f;
    clip.m_WrapMode = 2;
    clip.m_Bounds.m_Extent = Vector3f(1.0f, 2.0f, 3.0f);
    ClipVector3Curve position;
    position.path = String("Body");
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 2.0f, 0.0f)));
    clip.m_PositionCurves.push_back(position);
    // The half angle is 0.3 x (k + c), so curve 0 runs through 0, 0.3 and 0.6 and curve 2 through
    // 0.6, 0.9 and 1.2. Neighbouring curves overlap but are not equal, so curves read in the wrong
    // order fail the comparison. Sine and cosine of one angle keep each quaternion at unit length.
    for (int c = 0; c < 3; ++c)
    {
        ClipRotationCurve rotation;
        rotation.path = String(("Body/Bone" + std::to_string(c)).c_str());
        for (int k = 0; k < 3; ++k)
        {
            float half = 0.3f * float(k + c);
            KeyframeTpl<Quaternionf> key(0.5f * float(k),
                                         Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
            // The components of the slope span from -0.1 to 0.25, a width of 0.35. ExpectClip
            // builds its slope tolerance from that width, so changing a slope here means changing
            // 0.35 there.
            key.inSlope = Quaternionf(0.0f, 0.25f, 0.0f, -0.1f);
            key.outSlope = key.inSlope;
            rotation.curve.GetKeys().push_back(key);
        }
        clip.m_RotationCurves.push_back(rotation);
    }
    ClipFloatCurve weight;
    weight.attribute = String("m_Weight");
    weight.path = String("Body");
    weight.classID = 114;
    weight.curve.GetKeys().push_back(Keyframe(0.25f, 3.0f));
    clip.m_FloatCurves.push_back(weight);
    // The parameter is derived from the time: 0.2 gives 2 and 0.8 gives 8, and ExpectClip looks
    // for the 8 on the second event. The later time, 0.8, is also the end of the range once a clip
    // has lost its curves, and a damage test relies on that.
    for (float time : {0.2f, 0.8f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = String("Step");
        event.intParameter = int32_t(time * 10.0f);
        clip.m_Events.push_back(event);
    }
    ClipGenericBinding binding;
    binding.path = 77;
    binding.attribute = 1;
    binding.classID = 4;
    clip.m_GenericBindings.push_back(binding);
    // The muscle clip is allocated from the clip's own allocator, so the tests don't delete it.
    // Its times give a length of 2.0 - 0.5 = 1.5, which differs from the last curve key at 1.0 and
    // so shows which of the two GetLength used.
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip.GetAllocator());
    muscle->m_StartTime = 0.5f;
    muscle->m_StopTime = 2.0f;
    clip.m_MuscleClip = muscle;
    // The recorded size has to be non-zero, because GetMuscleClip answers null for a clip whose
    // size is 0. ABadMuscleClipIsLeftOut also searches the written bytes for this exact value, so
    // the two places must agree.
    clip.m_MuscleClipSize = 4096;
}

// Checks a loaded clip against FillClip's literals, and the rotation curves against the clip that
// was written. A failed ASSERT leaves this helper but not the calling test, so callers set a
// SCOPED_TRACE to tell the passes apart. It changes the clip it checks: a caller that cares about
// m_Legacy has to look at it first.
void ExpectClip(AnimationClip& read, const AnimationClip& written, bool compressed)
{
    EXPECT_STREQ(read.GetName(), "Hop");
    EXPECT_EQ(read.m_Compressed, compressed);
    EXPECT_EQ(read.m_SampleRate, 30.0f);
    EXPECT_EQ(read.m_WrapMode, 2);
    EXPECT_EQ(read.m_Bounds.m_Extent.z, 3.0f);
    ASSERT_EQ(read.m_PositionCurves.size(), 1u);
    ASSERT_EQ(read.m_PositionCurves[0].curve.GetKeyCount(), 2u);
    EXPECT_EQ(read.m_PositionCurves[0].curve.GetKey(1).value.y, 2.0f);
    EXPECT_STREQ(read.m_PositionCurves[0].path.c_str(), "Body");
    ASSERT_EQ(read.m_FloatCurves.size(), 1u);
    EXPECT_STREQ(read.m_FloatCurves[0].attribute.c_str(), "m_Weight");
    EXPECT_EQ(read.m_FloatCurves[0].classID, 114);
    EXPECT_EQ(read.m_FloatCurves[0].curve.GetKey(0).value, 3.0f);
    ASSERT_EQ(read.m_Events.size(), 2u);
    EXPECT_EQ(read.m_Events[1].intParameter, 8);
    EXPECT_STREQ(read.m_Events[1].functionName.c_str(), "Step");
    ASSERT_EQ(read.m_GenericBindings.size(), 1u);
    EXPECT_EQ(read.m_GenericBindings[0].path, 77u);
    ASSERT_NE(read.GetMuscleClip(), nullptr);
    // A legacy clip takes its length from the range, which would give 1.0 here. Clearing the flag
    // makes GetLength use the muscle clip, so 1.5 shows that both of its times were loaded.
    read.m_Legacy = false;
    EXPECT_FLOAT_EQ(read.GetLength(), 1.5f);
    ASSERT_EQ(read.m_RotationCurves.size(), 3u);
    for (size_t c = 0; c < 3; ++c)
    {
        const QuaternionCurve& original = written.m_RotationCurves[c].curve;
        const QuaternionCurve& loaded = read.m_RotationCurves[c].curve;
        EXPECT_STREQ(read.m_RotationCurves[c].path.c_str(), written.m_RotationCurves[c].path.c_str());
        ASSERT_EQ(loaded.GetKeyCount(), 3u);
        // An uncompressed clip has a tolerance of 0, so its keys must come back exactly. A
        // compressed one may be off by 4/511, about 0.0078, in a value and by 0.35/63, about
        // 0.0056, in a slope.
        const float valueError = compressed ? 4.0f / 511.0f : 0.0f;
        const float slopeError = compressed ? 0.35f / 63.0f : 0.0f;
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(loaded.GetKey(k).time, original.GetKey(k).time, compressed ? 0.01f : 0.0f);
            EXPECT_NEAR(loaded.GetKey(k).value.y, original.GetKey(k).value.y, valueError);
            EXPECT_NEAR(loaded.GetKey(k).value.w, original.GetKey(k).value.w, valueError);
            EXPECT_NEAR(loaded.GetKey(k).outSlope.w, original.GetKey(k).outSlope.w, slopeError);
        }
    }
}

// Looks at the direct children of the root and doesn't descend, so a field of the same name inside
// a nested structure is not found.
bool TreeHas(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.Name(), name) == 0)
            return true;
    return false;
}

// Every read pass gives back what was written, compressed rotation curves unpacked within the packing's
// error.
TEST(AnimationClipStoredForm, EveryReadPassLoadsWhatWasWritten)
{
    for (bool compressed : {false, true})
    {
        AnimationClip written;
        FillClip(written, compressed);
        // One write feeds all three passes, so a difference between them comes from the reader and
        // not from the data. The tree is generated from the same clip with the same options, 0,
        // because both ReverseByTree and the tolerant pass use it to find their way through these
        // bytes.
        const dynamic_array<uint8_t> bytes = WriteToBytes(written);
        TypeTree tree;
        GenerateTypeTree(written, "AnimationClip", tree, 0);
        EXPECT_EQ(tree.Root().GetNode().m_Version, 6);
        // The bytes are copied first and reversed in place by walking the tree, which yields the
        // stream as the other byte order would store it. The fast and tolerant passes go on using
        // the untouched original.
        dynamic_array<uint8_t> swapped = bytes;
        ReverseByTree(tree.Root(), swapped, 0);
        for (const char* pass : {"fast", "swapped", "tolerant"})
        {
            SCOPED_TRACE(std::string(pass) + (compressed ? ", compressed" : ""));
            AnimationClip read;
            if (std::string(pass) == "fast")
                ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
            else if (std::string(pass) == "swapped")
                ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(read, swapped));
            else
                ASSERT_TRUE(ReadTolerantFromBytes(read, "AnimationClip", tree, bytes));
            ExpectClip(read, written, compressed);
            // The muscle clip sits in the one block its recorded size reserved.
            EXPECT_EQ(read.GetAllocator().GetBlockCount(), 1u);
        }
    }
}

TEST(AnimationClipStoredForm, TheOptionBitLeavesOutOnlyACompressedClipsCompressedCurves)
{
    // Of the three combinations, the field disappears just where the clip is compressed and the
    // option is set. An uncompressed clip keeps it even with the option, and a compressed clip
    // keeps it without.
    const struct
    {
        bool compressed;
        uint32_t options;
        bool present;
    } cases[] = {
        {true, AnimationClip::kLeaveOutCompressedCurves, false},
        {true, 0, true},
        {false, AnimationClip::kLeaveOutCompressedCurves, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.compressed) + " " + std::to_string(c.options));
        AnimationClip clip;
        FillClip(clip, c.compressed);
        TypeTree tree;
        GenerateTypeTree(clip, "AnimationClip", tree, c.options);
        EXPECT_EQ(TreeHas(tree, "m_CompressedRotationCurves"), c.present);
        EXPECT_TRUE(TreeHas(tree, "m_RotationCurves"));
        // Written and read under the same option, the stream matches the tree.
        AnimationClip read;
        const dynamic_array<uint8_t> bytes = WriteToBytes(clip, c.options);
        // The reader is built by hand here so that it can be given the options and asked where it
        // stopped. Ending at exactly bytes.size() shows that reading consumed each byte written;
        // if one side left out the field and the other did not, the position would be off.
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader(c.options);
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        read.Transfer(reader);
        EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    }
}

// Older versions, written through a stand-in of the fields they held.
struct OlderClip
{
    // Goes to SetVersion and so ends up on the root of the generated tree, which is where the
    // tolerant read learns how old the data is.
    int16_t version = 4;
    dynamic_array<ClipFloatCurve> floatCurves;
    bool withAnimationType = false;
    int32_t animationType = 0;

    static const char* GetTypeString() { return "AnimationClip"; }
    // One function describes both the type tree and the bytes, so the two agree on the fields and
    // on their order. The animation type is transferred on request, which lets a case imitate a
    // file that has no such field at all.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(floatCurves, "m_FloatCurves", 1);
        if (withAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

// Builds a float curve on class 95, the class under which attribute names are examined for root
// motion and humanoid curves. The single key is there so that the curve is not empty; its value
// plays no part in the checks.
ClipFloatCurve AnimatorCurve(const char* attribute)
{
    ClipFloatCurve record;
    record.attribute = String(attribute);
    record.classID = 95;
    record.curve.GetKeys().push_back(Keyframe(0.0f, 1.0f));
    return record;
}

TEST(AnimationClipStoredForm, OlderVersionsAreConverted)
{
    // Called ahead of the reads, as in the other tests whose outcome turns on the attribute names
    // of curves.
    InitializeAnimationClipClass();
    // In version 4, MotionT.x becomes RootT.x, but one humanoid curve such as LeftFootT.x in the
    // same clip keeps all names as they are. In version 5, animation type 1 or a missing type
    // gives a legacy clip and type 2 does not. In version 6 the type is ignored: the stream says 1
    // and holds no m_Legacy, so the flag stays false.
    const struct
    {
        const char* name;
        int16_t version;
        std::vector<const char*> curves;
        bool withAnimationType;
        int32_t animationType;
        std::vector<std::string> after;
        bool legacy;
    } cases[] = {
        {"version 4: motion reads as root",
         4,
         {"MotionT.x", "MotionQ.w"},
         false,
         0,
         {"RootT.x", "RootQ.w"},
         true},
        {"version 4, humanoid: names kept",
         4,
         {"MotionT.x", "LeftFootT.x"},
         false,
         0,
         {"MotionT.x", "LeftFootT.x"},
         true},
        {"version 5: names kept, no animation type is legacy",
         5,
         {"MotionT.x"},
         false,
         0,
         {"MotionT.x"},
         true},
        {"version 5, animation type 2", 5, {}, true, 2, {}, false},
        {"version 5, animation type 1", 5, {}, true, 1, {}, true},
        {"version 6: the flag as stored", 6, {}, true, 1, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OlderClip older;
        older.version = c.version;
        for (const char* attribute : c.curves)
            older.floatCurves.push_back(AnimatorCurve(attribute));
        older.withAnimationType = c.withAnimationType;
        older.animationType = c.animationType;
        TypeTree tree;
        GenerateTypeTree(older, "AnimationClip", tree, 0);
        const dynamic_array<uint8_t> bytes = WriteToBytes(older);
        AnimationClip read;
        // These streams hold one or two fields of the clip, so they can be read just by the pass
        // that matches fields through the tree. The fast pass expects the current layout without a
        // gap.
        ASSERT_TRUE(ReadTolerantFromBytes(read, "AnimationClip", tree, bytes));
        std::vector<std::string> after;
        for (const ClipFloatCurve& record : read.m_FloatCurves)
            after.push_back(record.attribute.c_str());
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(read.m_Legacy, c.legacy);
    }
}

// Lists the top-level fields in stored order. The lists are compared as whole vectors, so a field
// that moved counts as a difference just as a missing one does.
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

// Reading from a file compares the stored layout with the class's, which the class registry answers.
class AnimationClipFile : public testing::Test
{
protected:
    // The storage has to exist before a class can be registered in it. TearDown destroys it again,
    // so each test of the fixture starts with a fresh registry.
    void SetUp() override
    {
        CreateClassRegistryStorage();
        RegisterClass_AnimationClip();
    }
    void TearDown() override { DestroyClassRegistryStorage(); }
};

// A clip our writer stores in an older version, in a file with that version's tree, loads from the file as
// the current version loads: the root motion a version 4 file names after the motion and the animation type
// of versions 4 and 5 come back as the clip had them.
TEST_F(AnimationClipFile, OlderVersionsOurWriterMakesLoadAsTheCurrentOne)
{
    InitializeAnimationClipClass();
    // An empty clip is enough to learn the current layout, and the block lets it go once the tree
    // is generated. The older layouts are derived from it by putting m_AnimationType in the place
    // of m_Legacy, with the order of the other fields unchanged.
    TypeTree current;
    {
        AnimationClip clip;
        GenerateTypeTree(clip, "AnimationClip", current, 0);
    }
    std::vector<std::string> olderFields = FieldNames(current);
    std::replace(olderFields.begin(), olderFields.end(), std::string("m_Legacy"),
                 std::string("m_AnimationType"));
    for (bool compressed : {false, true})
        for (bool legacy : {false, true})
        {
            dynamic_array<uint8_t> currentRead(kMemTempAlloc);
            // Version 6 has to come first: its result is kept in currentRead, and versions 5 and 4
            // are compared with it. The reference is renewed for each combination of compressed
            // and legacy, since both change the bytes.
            for (int16_t version : {6, 5, 4})
            {
                SCOPED_TRACE("version " + std::to_string(version) + (compressed ? ", compressed" : "") +
                             (legacy ? ", legacy" : ""));
                AnimationClip written;
                FillClip(written, compressed);
                written.m_Legacy = legacy;
                // These two curves carry the names that version 4 stores differently. FillClip
                // adds no humanoid curve, so the renaming to MotionT.x on writing and back to
                // RootT.x on reading applies to this clip.
                written.m_FloatCurves.push_back(AnimatorCurve("RootT.x"));
                written.m_FloatCurves.push_back(AnimatorCurve("RootQ.w"));
                SerializedFileWriter writer(SerializedFileWriteSettings{});
                ASSERT_TRUE(AddAnimationClipVersion(writer, 1, written, version));
                dynamic_array<uint8_t> file(kMemTempAlloc);
                ASSERT_TRUE(writer.Write(file));
                // Attribute names are stored as plain characters, so a search through the raw file
                // shows which name was written. Without this check, a writer that skipped the
                // renaming could go unnoticed, because the loaded clip would look the same.
                const std::string text(file.begin(), file.end());
                EXPECT_EQ(text.find("MotionT.x") != std::string::npos, version == 4);
                EXPECT_EQ(text.find("RootT.x") != std::string::npos, version != 4);

                MemoryCacheReader source(file);
                SerializedAssetFile stored;
                ASSERT_EQ(stored.InitializeRead(source, 0, 0, int64_t(file.size())), kSerializedFileOpened);
                AnimationClip read;
                const TypeTree* tree = nullptr;
                bool tolerant = false;
                // Besides filling the clip, the call hands back the stored tree and whether the
                // tolerant pass was needed. That pass is expected for versions 5 and 4, whose
                // layout differs from the class's, and not for version 6.
                stored.ReadObject(1, 1, true, &tree, &tolerant, read);
                ASSERT_NE(tree, nullptr);
                EXPECT_EQ(tree->Root().GetNode().m_Version, version);
                EXPECT_EQ(FieldNames(*tree), version == 6 ? FieldNames(current) : olderFields);
                EXPECT_EQ(tolerant, version != 6);
                EXPECT_EQ(read.m_Legacy, legacy);
                ASSERT_EQ(read.m_FloatCurves.size(), 3u);
                EXPECT_STREQ(read.m_FloatCurves[1].attribute.c_str(), "RootT.x");
                EXPECT_STREQ(read.m_FloatCurves[2].attribute.c_str(), "RootQ.w");
                // The same clip as the current version gives, field for field.
                const dynamic_array<uint8_t> again = WriteToBytes(read);
                // Writing the loaded clip again and comparing the bytes covers fields that
                // ExpectClip doesn't look at. The sizes are compared first, because std::equal
                // with three iterators would run past the end of a shorter currentRead.
                if (version == 6)
                    currentRead = again;
                else
                    EXPECT_TRUE(again.size() == currentRead.size() &&
                                std::equal(again.begin(), again.end(), currentRead.begin()));
                // ExpectClip wants exactly one float curve, so the two root curves are cut off
                // again. This has to wait until the clip has been written again, or the byte
                // comparison would miss them.
                read.m_FloatCurves.resize(1);
                ExpectClip(read, written, compressed);
            }
        }
    // The writer knows versions 4 to 6, so the neighbours on both sides, 3 and 7, have to be
    // refused.
    AnimationClip clip;
    TypeTree tree;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_FALSE(WriteAnimationClipVersion(clip, 3, tree, bytes));
    EXPECT_FALSE(WriteAnimationClipVersion(clip, 7, tree, bytes));
}

// Bindings a file left out are derived from the muscle clip in the tolerant pass; stored ones are kept as
// they are.
TEST(AnimationClipStoredForm, TheTolerantPassDerivesMissingBindings)
{
    AnimationClip written;
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(written.GetAllocator());
    written.m_MuscleClip = muscle;
    written.m_MuscleClipSize = 2048;
    // Built in place in memory of the clip's allocator, like everything else that hangs from the
    // muscle clip, so there is nothing to delete here.
    Clip* inner = new (written.GetAllocator().Allocate(sizeof(Clip), 8)) Clip();
    muscle->m_Clip.Set(inner);
    // The eight values stand for three bindings: a position takes slots 0 to 2, a rotation slots 3
    // to 6 and a single float slot 7, which makes 3 + 4 + 1 = 8. Marking the first slot of each
    // group is enough, and the float is known by its ID, 4242, which comes back as the attribute
    // of its binding.
    ValueArrayConstant* table = CreateValueArrayConstant(kFloatType, 8, written.GetAllocator());
    table->m_ValueArray[0].m_TypeID = GetValueNameID(kPositionXValueName);
    table->m_ValueArray[3].m_TypeID = GetValueNameID(kQuaternionXValueName);
    table->m_ValueArray[7].m_ID = 4242;
    inner->m_Binding.Set(table);
    // A sound muscle clip binds no more values than it has curves: eight constants.
    float* constants = static_cast<float*>(written.GetAllocator().Allocate(8 * sizeof(float), 4));
    std::fill(constants, constants + 8, 0.5f);
    inner->m_ConstantClip.data.Set(constants);
    inner->m_ConstantClip.dataSize = 8;
    TypeTree tree;
    GenerateTypeTree(written, "AnimationClip", tree, 0);

    AnimationClip derived;
    ASSERT_TRUE(ReadTolerantFromBytes(derived, "AnimationClip", tree, WriteToBytes(written)));
    ASSERT_EQ(derived.m_GenericBindings.size(), 3u);
    EXPECT_EQ(derived.m_GenericBindings[0].attribute, 1u);
    EXPECT_EQ(derived.m_GenericBindings[1].attribute, 2u);
    EXPECT_EQ(derived.m_GenericBindings[1].classID, 4);
    EXPECT_EQ(derived.m_GenericBindings[2].attribute, 4242u);
    EXPECT_EQ(derived.m_GenericBindings[2].classID, 95);

    // The same bytes through the fast pass leave the bindings empty, which shows that deriving
    // them belongs to the tolerant pass and that the writer stored none.
    AnimationClip fast;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(fast, WriteToBytes(written)));
    EXPECT_TRUE(fast.m_GenericBindings.empty());

    // The derived clip now stores its three bindings next to the muscle clip they came from.
    // Reading it tolerantly must keep the count at 3; deriving them a second time on top would
    // give 6.
    AnimationClip again;
    ASSERT_TRUE(ReadTolerantFromBytes(again, "AnimationClip", tree, WriteToBytes(derived)));
    EXPECT_EQ(again.m_GenericBindings.size(), 3u);
}

// LogTest collects the logged messages in m_Capture, so these tests can count the errors as well
// as look at the clip.
class AnimationClipDamage : public LogTest
{
};

// A forged reservation is capped by the stream; a muscle clip whose arrays cannot fit is dropped with an
// error naming the clip, and the clip's other fields still load.
TEST_F(AnimationClipDamage, ABadMuscleClipIsLeftOut)
{
    AnimationClip written;
    FillClip(written, false);
    // A reference pose of one float with an unusual value serves as a marker: finding 123.25 in
    // the stream locates the array, and its element count lies in the four bytes before it.
    written.m_MuscleClip->m_ValueArrayReferencePose.Set(
        static_cast<float*>(written.GetAllocator().Allocate(sizeof(float), 4)));
    written.m_MuscleClip->m_ValueArrayReferencePose[0] = 123.25f;
    written.m_MuscleClip->m_ValueArrayReferencePoseCount = 1;
    const dynamic_array<uint8_t> bytes = WriteToBytes(written);
    size_t sizeAt = 0, countAt = 0;
    const uint32_t reserved = 4096;
    const float marker = 123.25f;
    // Starting at 4 keeps i - 4 from wrapping below zero and leaves offset 0 free to mean "not
    // found". The first match of the reserved size is kept, while for the marker the last match
    // counts.
    for (size_t i = 4; i + 4 <= bytes.size(); ++i)
    {
        if (sizeAt == 0 && std::memcmp(bytes.data() + i, &reserved, 4) == 0)
            sizeAt = i;
        if (std::memcmp(bytes.data() + i, &marker, 4) == 0)
            countAt = i - 4;
    }
    ASSERT_NE(sizeAt, 0u);
    ASSERT_NE(countAt, 0u);

    // The recorded size now claims almost 4 GiB. The muscle clip must still load, without a log
    // entry, and the block may be no larger than the stream plus one ClipMuscleConstant.
    dynamic_array<uint8_t> huge = bytes;
    const uint32_t fourGiB = 0xFFFFFFFFu;
    std::memcpy(huge.data() + sizeAt, &fourGiB, 4);
    AnimationClip capped;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(capped, huge));
    EXPECT_NE(capped.GetMuscleClip(), nullptr);
    EXPECT_LE(capped.GetAllocator().GetLastBlockCapacity(), bytes.size() + sizeof(ClipMuscleConstant));
    EXPECT_TRUE(m_Capture.entries.empty());

    dynamic_array<uint8_t> damaged = bytes;
    // The count is below the number of bytes left but too large once multiplied by the element
    // size. If 100 bytes followed the count, it would become 96, and 96 floats need 384 bytes.
    // Comparing the bare count with the bytes left would let it pass.
    const uint32_t tooMany = uint32_t(bytes.size() - countAt - 8);
    std::memcpy(damaged.data() + countAt, &tooMany, 4);
    AnimationClip dropped;
    // The result is not asserted; what counts is the state of the clip. Both the pointer and the
    // recorded size must be cleared, and a position curve shows that the other fields were kept.
    ReadFromBytes<BinaryStreamReader>(dropped, damaged);
    EXPECT_EQ(dropped.GetMuscleClip(), nullptr);
    EXPECT_EQ(dropped.m_MuscleClipSize, 0u);
    EXPECT_EQ(dropped.m_PositionCurves.size(), 1u);
    size_t named = 0;
    for (const LogCapture::Entry& entry : m_Capture.entries)
        if (entry.message.find("AnimationClip 'Hop' has a damaged muscle clip") != std::string::npos)
            ++named;
    EXPECT_EQ(named, 1u);
}

// A key the builder refuses (a time or value that is not finite, a NaN or -infinity slope) leaves the whole
// clip without curves and muscle clip, with one error naming the clip and the curve, under the fast and the
// tolerant read; a +infinity slope holds the value to the next key and loads.
TEST_F(AnimationClipDamage, AKeyThatIsNotFiniteLeavesTheClipWithoutCurves)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        // Runs on a clip that FillClip has just filled, before it is written, so the bad number
        // travels through the stream like any other value.
        std::function<void(AnimationClip&)> damage;
        const char* said; // null: the clip loads whole
    } cases[] = {
        {"a NaN position time",
         [](AnimationClip& c) { c.m_PositionCurves[0].curve.GetKeys()[1].time = kNaN; },
         "position curve 'Body'"},
        {"an infinite rotation value",
         [](AnimationClip& c) { c.m_RotationCurves[2].curve.GetKeys()[0].value.w = kInf; },
         "rotation curve 'Body/Bone2'"},
        {"a NaN float slope", [](AnimationClip& c) { c.m_FloatCurves[0].curve.GetKeys()[0].outSlope = kNaN; },
         "float curve 'Body'"},
        {"a -infinity scale slope",
         [](AnimationClip& c)
         {
             // FillClip adds no scale curve, so one is copied from the position curve. Its own
             // path, 'Body/Arm', makes sure that the message names this curve and not the one it
             // was copied from.
             ClipVector3Curve scale = c.m_PositionCurves[0];
             scale.path = String("Body/Arm");
             scale.curve.GetKeys()[0].inSlope.x = -kInf;
             c.m_ScaleCurves.push_back(scale);
         },
         "scale curve 'Body/Arm'"},
        {"an infinite object reference time",
         [](AnimationClip& c)
         {
             ClipPPtrCurve sprite;
             sprite.path = String("Body");
             sprite.curve.push_back(PPtrKeyframe{-kInf, PPtr<Object>()});
             c.m_PPtrCurves.push_back(sprite);
         },
         "object reference curve 'Body'"},
        {"a NaN key and a damaged muscle clip: one error",
         [](AnimationClip& c)
         {
             c.m_PositionCurves[0].curve.GetKeys()[0].value.z = kNaN;
             // With two kinds of damage in one clip, the log must still hold a single entry, the
             // one about the key. The muscle clip goes along with the curves and gets no error of
             // its own.
             c.m_MuscleClip->m_IndexArray[0] = 5;
         },
         "position curve 'Body'"},
        {"a step: +infinity slopes",
         [](AnimationClip& c)
         {
             c.m_FloatCurves[0].curve.GetKeys()[0].outSlope = kInf;
             c.m_PositionCurves[0].curve.GetKeys()[0].outSlope.y = kInf;
         },
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip written;
        FillClip(written, false);
        c.damage(written);
        TypeTree tree;
        GenerateTypeTree(written, "AnimationClip", tree, 0);
        const dynamic_array<uint8_t> bytes = WriteToBytes(written);
        for (bool tolerant : {false, true})
        {
            SCOPED_TRACE(tolerant ? "tolerant" : "fast");
            // The capture lives as long as the test, so it is emptied before each read; otherwise
            // the errors of earlier cases and passes would be counted here too.
            m_Capture.entries.clear();
            AnimationClip read;
            ASSERT_TRUE(tolerant ? ReadTolerantFromBytes(read, "AnimationClip", tree, bytes)
                                 : ReadFromBytes<BinaryStreamReader>(read, bytes));
            EXPECT_EQ(read.m_Events.size(), 2u) << "the events still load";
            if (c.said == nullptr)
            {
                EXPECT_TRUE(m_Capture.entries.empty());
                EXPECT_EQ(read.m_PositionCurves.size(), 1u);
                EXPECT_NE(read.GetMuscleClip(), nullptr);
                continue;
            }
            ASSERT_EQ(m_Capture.entries.size(), 1u);
            EXPECT_EQ(m_Capture.entries[0].message, "AnimationClip 'Hop' has a key that is not finite (" +
                                                        std::string(c.said) +
                                                        "); it is loaded without curves");
            EXPECT_TRUE(read.m_RotationCurves.empty() && read.m_PositionCurves.empty() &&
                        read.m_ScaleCurves.empty() && read.m_FloatCurves.empty() &&
                        read.m_PPtrCurves.empty());
            EXPECT_EQ(read.GetMuscleClip(), nullptr);
            // With the curves gone, the later event at 0.8 ends the range. A position or rotation
            // curve left behind would push it to 1.0.
            EXPECT_FLOAT_EQ(read.GetRange().second, 0.8f) << "the range is the events'";
        }
    }
}

// The fuzz seeds' damage: arrays counted past the stream, packed vectors that do not fit their bytes and
// numbers that are not finite load an empty or partial clip without muscle clip, or leave the damaged
// rotation curve empty, and never read outside the bytes.
TEST_F(AnimationClipDamage, DamagedSeedsLoadWithoutWhatDoesNotFit)
{
    // The two packed kinds need a compressed clip, since they damage packed rotation data, and
    // they leave the muscle clip in place. The other three kinds cost the clip its muscle clip.
    const struct
    {
        const char* kind;
        bool compressed;
        bool keepsMuscleClip;
    } cases[] = {
        {"hugearray", false, false}, {"hugesamples", false, false}, {"packeditems", true, true},
        {"packedbits", true, true},  {"nonfinite", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        AnimationClip written;
        written.SetName("Hop");
        FillAnimationClipSeed(written, c.compressed);
        // Here the damage is done to the finished bytes and not to the clip, so the stream can
        // hold counts that the writer would not produce. The ASSERT on the next step keeps a case
        // from going on if its damage could not be applied.
        dynamic_array<uint8_t> bytes = WriteToBytes(written);
        ASSERT_TRUE(DamageAnimationClipSeedBytes(bytes.data(), bytes.size(), c.kind));
        m_Capture.entries.clear();
        AnimationClip read;
        ReadFromBytes<BinaryStreamReader>(read, bytes);
        EXPECT_EQ(read.GetMuscleClip() != nullptr, c.keepsMuscleClip);
        if (c.compressed)
        {
            // The record of the damaged curve stays in the array with no keys, so the number of
            // curves still matches what was stored.
            ASSERT_EQ(read.m_RotationCurves.size(), 1u);
            EXPECT_EQ(read.m_RotationCurves[0].curve.GetKeyCount(), 0u) << "the packed curve is left empty";
            EXPECT_EQ(read.m_PositionCurves.size(), 1u) << "the rest of the clip loads";
        }
        EXPECT_FALSE(m_Capture.entries.empty()) << "the damage is reported";
    }
}

} // namespace
