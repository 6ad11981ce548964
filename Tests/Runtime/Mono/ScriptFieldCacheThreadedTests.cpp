/*
 * Two threads ask for the serialization commands of the same class at the same moment, one for
 * reading and one for writing, and both must end up with lists from the single cache that was
 * published.
 */
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class ScriptFieldCacheThreaded : public ScriptFieldFixture
{
};
} // namespace

TEST_F(ScriptFieldCacheThreaded, ThreadsBuildingAtOnceShareThePublishedCache)
{
    for (int round = 0; round < 20; ++round)
    {
        MonoScriptCache* cache = CacheFor(calvex::ClassOf<ScriptFieldsTests::TwentyFields>());
        std::atomic<int> ready{0};
        const SerializationCommandList* lists[2] = {};
        auto build = [&](int i)
        {
            // Each thread reports in and spins until the other has too, so that the two builds
            // overlap as closely as possible.
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            // Each thread writes its own slot, and the slots are read after the join, so they need
            // no lock.
            lists[i] = GetOrBuildSerializationCommandCache(cache, i == 0 ? kPassStreamRead : kPassWrite);
        };
        std::thread other(build, 1);
        build(0);
        other.join();
        ASSERT_NE(lists[0], nullptr);
        ASSERT_NE(lists[1], nullptr);
        EXPECT_EQ(lists[0], FindSerializationCommandList(cache->serializationCache, kPassStreamRead));
        EXPECT_EQ(lists[1], FindSerializationCommandList(cache->serializationCache, kPassWrite))
            << "both threads use the one published cache";
        for (const SerializationCommandList* list : lists)
        {
            ASSERT_EQ(list->commands.size(), 21u) << "twenty fields and the block of i0 ... b0";
            // The block comes first and counts 17 of the twenty fields; with its own command the
            // list reaches 21.
            EXPECT_EQ(list->commands[0].nestedCount, 17u);
        }
    }
}
