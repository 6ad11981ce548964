/*
 * Checks the human muscle and bone name lists: their lengths, the names where one part of a list
 * ends and the next begins, and what building and freeing do to them. The getters read state that
 * BuildHumanNameLists fills, so the build has to come before any lookup.
 */
#include "Runtime/Animation/HumanNameLists.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The lists' lengths and the names at the seams between the body's and the fingers' parts.
TEST(HumanNameLists, ListTheBodysNamesThenEachHandsFingers)
{
    BuildHumanNameLists();
    const std::vector<String>& muscles = GetHumanMuscleNames();
    const std::vector<String>& bones = GetHumanBoneNames();
    // 52 body muscles and 20 for each hand make 92; 24 body bones and 15 for each hand make 54. A
    // wrong length stops the test here, before the table indexes the lists.
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    const struct
    {
        const std::vector<String>* list;
        size_t index;
        const char* name;
    } cases[] = {
        {&muscles, 0, "Spine Front-Back"},
        {&muscles, 51, "Right Hand In-Out"},
        {&muscles, 52, "Left Thumb 1 Stretched"},
        {&muscles, 53, "Left Thumb Spread"},
        {&muscles, 71, "Left Little 3 Stretched"},
        {&muscles, 72, "Right Thumb 1 Stretched"},
        {&muscles, 91, "Right Little 3 Stretched"},
        {&bones, 0, "Hips"},
        {&bones, 23, "Jaw"},
        {&bones, 24, "Left Thumb Proximal"},
        {&bones, 26, "Left Thumb Distal"},
        {&bones, 39, "Right Thumb Proximal"},
        {&bones, 53, "Right Little Distal"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ((*c.list)[c.index].c_str(), c.name) << c.index;

    BuildHumanNameLists();
    EXPECT_EQ(GetHumanMuscleNames().size(), 92u) << "a second start-up builds them anew";
    FreeHumanNameLists();
    EXPECT_TRUE(GetHumanMuscleNames().empty());
    EXPECT_TRUE(GetHumanBoneNames().empty());
}
} // namespace
