#include "CalvexTestAssembly.h"

#include "Platform/Calvex/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace calvextest;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

TEST(CalvexBlockPoolThreaded, SizesMapToTheSmallestClassThatHoldsThem)
{
    const struct
    {
        size_t bytes;
        uint32_t sizeClass;
    } cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {48, 3}, {511, 32}, {512, 32}, {513, 0}, {size_t(-1), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BlockPool::SizeClassOf(c.bytes), kPooling ? c.sizeClass : 0u) << c.bytes;
}

// Blocks of each class are aligned, hold the class's whole size without
// overlapping, and a freed block serves its thread's next request.
TEST(CalvexBlockPoolThreaded, BlocksOfEveryClassAreDistinctAndReusedByTheirThread)
{
    if (!kPooling)
        GTEST_SKIP() << "the address sanitizer's build pools nothing";
    for (uint32_t sizeClass = 1; sizeClass <= BlockPool::kSizeClassCount; ++sizeClass)
    {
        const size_t bytes = size_t(sizeClass) * 16;
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 300; ++i)
        {
            auto* block = static_cast<unsigned char*>(BlockPool::Allocate(sizeClass));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
            std::memset(block, i & 0xFF, bytes);
            blocks.push_back(block);
        }
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            ASSERT_EQ(blocks[i][0], i & 0xFF) << "class " << sizeClass << ": a later block overlapped";
            ASSERT_EQ(blocks[i][bytes - 1], i & 0xFF) << "class " << sizeClass;
        }
        EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
        unsigned char* last = blocks.back();
        for (unsigned char* block : blocks)
            BlockPool::Free(block, sizeClass);
        unsigned char* again = static_cast<unsigned char*>(BlockPool::Allocate(sizeClass));
        EXPECT_EQ(again, last) << "class " << sizeClass;
        BlockPool::Free(again, sizeClass);
    }
}

// What a loading thread makes and the main thread frees comes back to a
// making thread through the shared lists; a thread's own list goes there
// when the thread ends.
TEST(CalvexBlockPoolThreaded, BlocksFreedOnAnotherThreadServeTheMakingThreadAgain)
{
    if (!kPooling)
        GTEST_SKIP() << "the address sanitizer's build pools nothing";
    constexpr uint32_t kClass = 5;
    constexpr int kBlocks = 1000;
    std::vector<void*> made;
    std::thread(
        [&]
        {
            for (int i = 0; i < kBlocks; ++i)
                made.push_back(BlockPool::Allocate(kClass));
        })
        .join();
    const size_t sharedBefore = BlockPool::SharedFreeBlocks(kClass);
    for (void* block : made)
        BlockPool::Free(block, kClass);
    const size_t sharedAfterFree = BlockPool::SharedFreeBlocks(kClass);
    EXPECT_GE(sharedAfterFree + 127, sharedBefore + kBlocks) << "all but the freeing thread's own list";

    const std::set<void*> freed(made.begin(), made.end());
    size_t reused = 0;
    std::thread(
        [&]
        {
            for (int i = 0; i < kBlocks; ++i)
            {
                void* block = BlockPool::Allocate(kClass);
                reused += freed.count(block);
                BlockPool::Free(block, kClass);
            }
        })
        .join();
    EXPECT_GT(reused, 0u);
    EXPECT_EQ(BlockPool::SharedFreeBlocks(kClass), sharedAfterFree)
        << "a thread that frees what it takes returns its batch when it ends";
}

// Managed objects made inside a loading thread's scope and released on the
// main thread are freed at the safe point and their memory serves new objects.
TEST(CalvexBlockPoolThreaded, ManagedObjectsMadeOnALoadingThreadAreFreedOnTheMainThread)
{
    EnsureTestRuntime();
    // Garbage earlier tests left goes first, so that only this test's objects
    // move the count (the safe point below may collect).
    ScriptingFrameSafePoint();
    CollectGarbage();
    ScriptingFrameSafePoint();
    const size_t live = Heap::LiveObjectCount();
    std::vector<Ref<Node>> nodes;
    std::thread loading(
        [&]
        {
            ThreadRecord* record = AttachCurrentThread();
            {
                ManagedWorkScope scope;
                for (int i = 0; i < 500; ++i)
                    nodes.push_back(New<Node>());
                nodes.back()->next = New<Node>();
            }
            DetachThread(record);
        });
    loading.join();
    EXPECT_EQ(Heap::LiveObjectCount(), live + 501);
    nodes.clear();
    ScriptingFrameSafePoint();
    EXPECT_EQ(Heap::LiveObjectCount(), live);
}
} // namespace
