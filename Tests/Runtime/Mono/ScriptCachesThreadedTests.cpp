/*
 * Stresses two pieces of shared script data from two threads. Reference-counted script caches are
 * taken and dropped on both threads at once, and the engine class record is read on one thread
 * while the other keeps refilling it. Results are judged after the helper thread has been joined.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoScriptCache.h"

#include <atomic>
#include <thread>

namespace
{
using ScriptCachesThreaded = ScriptFixture;
constexpr int kRounds = 2000;
} // namespace

// The loading thread takes and drops caches while the main thread does: each
// find-or-create-then-count and each drop-then-remove is one step.
TEST_F(ScriptCachesThreaded, TakingAndDroppingFromTwoThreadsKeepsTheCountsExact)
{
    ScriptingClassPtr klass = TestClass("", "LifeCycle");
    // Kept through the whole churn so the count never falls to the point where the record is
    // removed. With this single holder the count reads 2, and it must return to 2.
    MonoScriptCache* held = AcquireMonoScriptCache(klass, nullptr);
    ASSERT_EQ(held->GetRefCount(), 2);
    std::atomic<bool> sameRecord{true};
    auto churn = [&]
    {
        // The spawned thread enters managed work explicitly; the loop on the main thread opens no
        // such scope.
        calvex::ManagedWorkScope scope;
        for (int i = 0; i < kRounds; ++i)
        {
            MonoScriptCache* cache = AcquireMonoScriptCache(klass, nullptr);
            // Failures are noted in an atomic flag, as both threads may write it, and checked once
            // after the join.
            if (cache != held)
                sameRecord = false;
            ReleaseMonoScriptCache(cache);
        }
    };
    std::thread loading(churn);
    for (int i = 0; i < kRounds; ++i)
    {
        MonoScriptCache* cache = AcquireMonoScriptCache(klass, nullptr);
        if (cache != held)
            sameRecord = false;
        ReleaseMonoScriptCache(cache);
    }
    // The count is meaningful only when neither thread is still between taking and releasing.
    loading.join();
    EXPECT_TRUE(sameRecord) << "a held record is shared, never rebuilt";
    EXPECT_EQ(held->GetRefCount(), 2);
    const String key = MakeScriptClassKey(klass);
    ReleaseMonoScriptCache(held);
    EXPECT_EQ(m_Manager->FindScriptCache(key), nullptr) << "the entry goes with the last holder";
}

// Each refill publishes a new record only once it is complete.
TEST_F(ScriptCachesThreaded, EngineClassesRecordIsCompleteWhenSeen)
{
    std::atomic<bool> stop{false};
    std::atomic<int> incomplete{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                // One reference is used for all four checks, so they examine a single record even
                // if a refill publishes another meanwhile.
                const EngineScriptingClasses& record = GetEngineScriptingClasses();
                if (record.animationCurve == nullptr || record.setupCoroutine_InvokeMember.IsNull() ||
                    record.stackTraceUtility_ExtractStackTrace.IsNull() || record.orvelException == nullptr)
                    ++incomplete;
            }
        });
    for (int i = 0; i < 50; ++i)
    {
        CommonScriptingClasses classes;
        FillCommonSystemClasses(classes);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(incomplete, 0);
}
