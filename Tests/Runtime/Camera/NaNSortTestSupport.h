#pragma once

#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts the values as the render loops do and checks what a strict weak
// order gives even with NaN keys among them: the values without a NaN key in
// the comparator's order, and those with one side by side.
template <typename T, typename Less, typename HasNaN>
void ExpectSortedAroundNaNs(std::vector<T> values, const Less& less, const HasNaN& hasNaN)
{
    JobFence sorted = StartParallelSort(values.data(), values.size(), less);
    SyncFence(sorted);
    std::vector<T> finite;
    size_t firstNaN = values.size(), lastNaN = 0, nanCount = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (!hasNaN(values[i]))
        {
            finite.push_back(values[i]);
            continue;
        }
        firstNaN = std::min(firstNaN, i);
        lastNaN = i;
        ++nanCount;
    }
    size_t unsorted = 0;
    for (size_t i = 1; i < finite.size(); ++i)
        unsorted += less(finite[i], finite[i - 1]) ? 1 : 0;
    EXPECT_EQ(unsorted, 0u) << "of " << finite.size() << " finite keys";
    ASSERT_GT(nanCount, 0u);
    EXPECT_EQ(lastNaN - firstNaN + 1, nanCount) << "the NaN keys together";
}
