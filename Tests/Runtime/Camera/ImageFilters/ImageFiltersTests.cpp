#include "Runtime/Camera/ImageFilters/ImageFilters.h"

#include <gtest/gtest.h>

namespace
{
void DrawA(Orvel::Component*, RenderTexture*, RenderTexture*)
{
}
void DrawB(Orvel::Component*, RenderTexture*, RenderTexture*)
{
}

// Components on no game object count as position -1: equal positions keep registration
// order, and removal takes only the entries of the same component and function, from both lists.
TEST(ImageFilters, EqualPositionsKeepTheirOrderAndRemovalMatchesComponentAndFunction)
{
    ImageFilters filters;
    filters.AddImageFilter({nullptr, &DrawA, false, false});
    filters.AddImageFilter({nullptr, &DrawB, true, false});
    filters.AddImageFilter({nullptr, &DrawA, false, true});
    filters.AddImageFilter({nullptr, &DrawA, false, false});
    ASSERT_EQ(filters.GetFinalFilters().size(), 3u);
    EXPECT_EQ(filters.GetFinalFilters()[0].render, &DrawA);
    EXPECT_EQ(filters.GetFinalFilters()[1].render, &DrawB);
    EXPECT_TRUE(filters.GetFinalFilters()[1].transformsToLDR);
    EXPECT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);

    filters.RemoveImageFilter({nullptr, &DrawA});
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].render, &DrawB);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());
    filters.RemoveImageFilter({nullptr, &DrawB});
    EXPECT_TRUE(filters.IsEmpty());
}
} // namespace
