/*
 * Looks up humanoid attributes by the hash of their names, first for a table of samples and then
 * for names put together from the shared name lists. The lookup needs InitializeHumanoidAttributes
 * to have run, so both tests call it first and can run alone or in either order.
 */
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"

#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Core/Services/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using namespace trovant;

int32_t Find(const char* name)
{
    // The hash covers the letters without the closing zero, so strlen gives the right length.
    return FindHumanoidAttribute(CRC32(name, std::strlen(name)));
}

TEST(AnimationRuntimeHumanoidAttributes, NamesFindTheirIndex)
{
    InitializeHumanoidAttributes();
    InitializeHumanoidAttributes(); // a second call changes nothing
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"MotionT.x", 0},
        {"MotionQ.w", 6},
        {"RootT.x", 7},
        {"RootQ.w", 13},
        {"LeftFootT.x", 14},
        {"LeftFootQ.x", 17},
        {"RightHandQ.w", 41},
        {"Spine Front-Back", 42},
        {"Jaw Close", 58},
        {"Right Hand In-Out", 93},
        {"LeftHand.Thumb.1 Stretched", 94},
        {"LeftHand.Thumb.Spread", 95},
        {"LeftHand.Little.3 Stretched", 113},
        {"RightHand.Thumb.1 Stretched", 114},
        {"RightHand.Little.3 Stretched", 133},
        {"SpineTDOF.x", 134},
        {"RightShoulderTDOF.z", 154},
        // Exact comparison: other cases and other curves are not attributes.
        {"motiont.x", -1},
        {"m_LocalPosition.x", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.name), c.index) << c.name;
}

// Every index 0 to 154 is reachable and the humanoid test (an index above
// 13) holds for goals, muscles, fingers and translations only.
TEST(AnimationRuntimeHumanoidAttributes, EveryIndexHasOneName)
{
    InitializeHumanoidAttributes();
    EXPECT_LE(Find("RootQ.w"), kLastRootAttribute);
    EXPECT_GT(Find("Jaw Close"), kLastRootAttribute);
    const char* muscles[] = {"Left Eye In-Out", "Left Upper Leg Twist In-Out", "Right Forearm Twist In-Out"};
    for (const char* m : muscles)
        EXPECT_GT(Find(m), 41) << m;
    // Counts how many names lead to an index. The groups below give 6 * 7 = 42 names, then 52
    // muscles, 2 * 5 * 4 = 40 finger muscles and 7 * 3 = 21 translations, 155 in total for the
    // indices 0 to 154.
    int seen[kHumanoidAttributeCount] = {};
    const char* groups[] = {"Motion", "Root", "LeftFoot", "RightFoot", "LeftHand", "RightHand"};
    for (const char* g : groups)
        for (const char* axis : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
        {
            const int32_t index = Find((std::string(g) + axis).c_str());
            ASSERT_GE(index, 0) << g << axis;
            ++seen[index];
        }
    auto see = [&](const std::string& name)
    {
        const int32_t index = Find(name.c_str());
        // An index of -1 would write in front of the array, so the check precedes the count. A
        // failed ASSERT leaves just this lambda, and the test goes on with the next name.
        ASSERT_GE(index, 0) << name;
        ++seen[index];
    };
    for (const char* muscle : human::kMuscleNames)
        see(muscle);
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : human::kFingerNames)
            for (const char* dof : human::kFingerMuscleNames)
                see(std::string(hand) + finger + "." + dof);
    for (const char* bone : human::kTDoFBoneNames)
        for (const char* axis : {"TDOF.x", "TDOF.y", "TDOF.z"})
            see(std::string(bone) + axis);
    // A 0 here means an index no name reaches, a 2 means two names that share one.
    for (uint32_t i = 0; i < kHumanoidAttributeCount; ++i)
        EXPECT_EQ(seen[i], 1) << i;
}

} // namespace
