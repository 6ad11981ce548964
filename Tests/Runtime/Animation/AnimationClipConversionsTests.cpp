/*
 * Checks three helpers that convert animation clip data: deriving curve bindings from a muscle
 * clip's value table, renaming old motion curves to root curves, and limiting how much memory a
 * muscle clip may reserve. The binding test builds its table by hand in the clip's allocator and
 * attaches one level at a time, so each missing level is tried before the full table.
 */
#include "Runtime/Animation/AnimationClipConversions.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ValueNames.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{

using namespace trovant;

TEST(AnimationClipConversions, BindingsComeFromTheMuscleClipsValueTable)
{
    AnimationClip clip;
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip.GetAllocator());
    dynamic_array<ClipGenericBinding> bindings;
    AppendGenericBindingsFromMuscleClip(*muscle, bindings); // no clip: nothing
    EXPECT_TRUE(bindings.empty());

    Clip* inner = new (clip.GetAllocator().Allocate(sizeof(Clip), 8)) Clip();
    muscle->m_Clip.Set(inner);
    AppendGenericBindingsFromMuscleClip(*muscle, bindings); // no table: nothing
    EXPECT_TRUE(bindings.empty());

    // A position (3 values), a rotation (4), a scale (3) and one animator value.
    ValueArrayConstant* table = CreateValueArrayConstant(kFloatType, 11, clip.GetAllocator());
    // Just the first value of each group carries a name ID, and the zeros fill its other
    // components. The groups start at 0, 3, 7 and 10, so 3 + 4 + 3 + 1 gives the 11 entries.
    const uint32_t kinds[] = {GetValueNameID(kPositionXValueName),
                              0,
                              0,
                              GetValueNameID(kQuaternionXValueName),
                              0,
                              0,
                              0,
                              GetValueNameID(kScaleXValueName),
                              0,
                              0,
                              12345};
    for (uint32_t i = 0; i < 11; ++i)
    {
        table->m_ValueArray[i].m_TypeID = kinds[i];
        table->m_ValueArray[i].m_ID = 100 + i;
    }
    inner->m_Binding.Set(table);
    // An entry already in the array must stay in front, which shows that the function appends.
    ClipGenericBinding existing;
    existing.attribute = 7;
    bindings.push_back(existing);
    AppendGenericBindingsFromMuscleClip(*muscle, bindings);

    // The IDs are 100 plus the index, so the groups yield paths 100, 103 and 107 from their first
    // values. The last entry differs: its ID, 110, becomes the attribute and its path is 0.
    const struct
    {
        uint32_t path, attribute;
        uint16_t classID;
    } expected[] = {{0, 7, 0}, {100, 1, 4}, {103, 2, 4}, {107, 3, 4}, {0, 110, 95}};
    ASSERT_EQ(bindings.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(bindings[i].path, expected[i].path);
        EXPECT_EQ(bindings[i].attribute, expected[i].attribute);
        EXPECT_EQ(bindings[i].classID, expected[i].classID);
        EXPECT_EQ(bindings[i].script, 0);
        EXPECT_EQ(bindings[i].isPPtrCurve, 0);
    }

    // A table cut short inside a rotation stops at its end.
    table->m_Count = 5;
    // Five entries hold the position and two of the rotation's four values. The cut rotation still
    // gives a binding, hence two.
    bindings.clear();
    AppendGenericBindingsFromMuscleClip(*muscle, bindings);
    EXPECT_EQ(bindings.size(), 2u);
}

TEST(AnimationClipConversions, OldMotionCurvesReadAsRootCurvesUnlessHumanoid)
{
    InitializeAnimationClipClass();
    // In the generic case a MotionT or MotionQ curve is renamed under class 95 but kept under
    // class 4, and MotionX is kept too. In the humanoid case the LeftFootT.x curve is enough to
    // leave MotionT.x alone.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, int32_t>> curves;
        std::vector<std::string> after;
    } cases[] = {
        {"generic",
         {{"MotionT.x", 95}, {"MotionQ.w", 95}, {"MotionT.x", 4}, {"MotionX.x", 95}, {"Speed", 95}},
         {"RootT.x", "RootQ.w", "MotionT.x", "MotionX.x", "Speed"}},
        {"humanoid", {{"MotionT.x", 95}, {"LeftFootT.x", 95}}, {"MotionT.x", "LeftFootT.x"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip clip;
        for (const auto& [attribute, classID] : c.curves)
        {
            ClipFloatCurve record;
            record.attribute = String(attribute);
            record.classID = classID;
            clip.m_FloatCurves.push_back(record);
        }
        RenameMotionCurvesToRoot(clip);
        std::vector<std::string> after;
        for (const ClipFloatCurve& record : clip.m_FloatCurves)
            after.push_back(record.attribute.c_str());
        EXPECT_EQ(after, c.after);
    }
}

TEST(AnimationClipConversions, TheReservationIsBoundedByTheStream)
{
    const uint64_t constant = sizeof(ClipMuscleConstant);
    EXPECT_EQ(MuscleClipReservation(0, 100), 0u);
    EXPECT_EQ(MuscleClipReservation(5000, 100000), 5000u);
    // A claimed size of 0xFFFFFFFF with 200 bytes at hand reserves 200 plus one constant, so a
    // damaged size cannot demand 4 GB.
    EXPECT_EQ(MuscleClipReservation(0xFFFFFFFFu, 200), 200 + constant);
}

} // namespace
