#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

// The test program starts the engine's memory layer on the main thread like
// the player does, so every test runs with the labelled allocators in place.
int main(int argc, char** argv)
{
    InitializeMemory();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CleanupMemory();
    return result;
}
