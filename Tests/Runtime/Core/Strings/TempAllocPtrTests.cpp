#include "Runtime/Core/Strings/TempAllocPtr.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TempAllocPtr, HoldsAWritableAlignedBlockForItsScope)
{
    TempAllocPtr<char> text(64);
    ASSERT_NE(text.get(), nullptr);
    memset(text, 'x', 64);
    EXPECT_EQ(text.get()[63], 'x');
    EXPECT_EQ(reinterpret_cast<uintptr_t>(text.get()) % 16, 0u);

    TempAllocPtr<uint64_t> refused(SIZE_MAX / 4);
    EXPECT_EQ(refused.get(), nullptr);
}
