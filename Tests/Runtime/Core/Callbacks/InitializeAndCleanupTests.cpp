/*
 * Exercises the ordered table of initialise and cleanup pairs, the RuntimeStatic holder that hooks
 * an object into such a table, and the module lifecycle lists. The table tests write each call to
 * one string, so a single comparison checks both which callbacks ran and in what order. The holder
 * tests pass in a local table and compare how many objects were constructed and destroyed, which
 * keeps them apart from process-wide state. The lifecycle test does use the process-wide lists, so
 * it saves and restores them.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Callbacks/RuntimeStatic.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Callbacks record "i<tag>" or "c<tag>" with the tag passed as user data.
std::string g_Log;
// Gives InitializeAndAppend a way to the table of the running test, since its only argument is
// already taken by the tag.
InitializeAndCleanupTable* g_Table = nullptr;

void Initialize(void* tag)
{
    g_Log += std::string("i") + static_cast<const char*>(tag);
}
void Cleanup(void* tag)
{
    g_Log += std::string("c") + static_cast<const char*>(tag);
}
void InitializeAndAppend(void* tag)
{
    Initialize(tag);
    // Order -100 lies below the running entry's 0, so the new entry belongs before a position the
    // pass has already reached, and it must run all the same.
    g_Table->Register(&Initialize, &Cleanup, -100, const_cast<char*>("L"));
}

class InitializeAndCleanupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        g_Table = &m_Table;
    }
    void Add(InitializeFunction initialize, CleanupFunction cleanup, int32_t order, const char* tag)
    {
        // User data is a plain void*, hence the cast. The callbacks only read the text, and the
        // literals passed in live as long as the program.
        m_Table.Register(initialize, cleanup, order, const_cast<char*>(tag));
    }
    InitializeAndCleanupTable m_Table;
};

TEST_F(InitializeAndCleanupTest, InitialisesAscendingAndCleansUpInReverse)
{
    Add(&Initialize, &Cleanup, 5, "A");
    Add(&Initialize, &Cleanup, -1, "B");
    Add(&Initialize, &Cleanup, 2, "C");
    m_Table.ExecuteInitializations();
    // The orders -1, 2 and 5 give B, C, A, whatever the order of registration.
    EXPECT_EQ(g_Log, "iBiCiA");
    g_Log.clear();
    m_Table.ExecuteCleanup();
    EXPECT_EQ(g_Log, "cAcCcB");
}

TEST_F(InitializeAndCleanupTest, RunsEachInitialiseOnceAcrossRepeatedRuns)
{
    Add(&Initialize, &Cleanup, 1, "A");
    m_Table.ExecuteInitializations();
    Add(&Initialize, &Cleanup, 0, "N");
    m_Table.ExecuteInitializations();
    m_Table.ExecuteInitializations();
    // The second run finds only N still to do, and the third finds nothing.
    EXPECT_EQ(g_Log, "iAiN");
    g_Log.clear();
    // The second run re-sorted the table: the newer, lower entry now comes first.
    m_Table.ExecuteCleanup();
    // Going backwards through N (0) and A (1) starts with A, even though A was also the first to
    // be initialised.
    EXPECT_EQ(g_Log, "cAcN");
    g_Log.clear();
    // A restart after the shutdown initialises everything again.
    m_Table.ExecuteInitializations();
    EXPECT_EQ(g_Log, "iNiA");
}

TEST_F(InitializeAndCleanupTest, EntriesAppendedByAnInitialiseRunInTheSamePass)
{
    Add(&InitializeAndAppend, nullptr, 0, "A");
    m_Table.ExecuteInitializations();
    EXPECT_EQ(g_Log, "iAiL");
    EXPECT_EQ(m_Table.GetCount(), 2);
}

TEST_F(InitializeAndCleanupTest, CleanupOnlyEntryRunsWithoutInitialisation)
{
    Add(nullptr, &Cleanup, 0, "A");
    Add(&Initialize, nullptr, 1, "B");
    m_Table.ExecuteCleanup();
    // B has no cleanup function, so it is passed over and leaves no trace in the log.
    EXPECT_EQ(g_Log, "cA");
}

TEST(InitializeAndCleanupDeathTest, OverflowStopsTheProcess)
{
    InitializeAndCleanupTable table;
    // The loop registers one entry more than the limit. The statement runs in a child process, so
    // the failure ends that process and not the test program.
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i <= kMaxInitializeAndCleanupEntries; ++i)
                table.Register(nullptr, nullptr, 0, nullptr);
        },
        "Too many initialize and cleanup registrations");
}

// Counts constructions and destructions of the held object.
int g_Constructed = 0;
int g_Destroyed = 0;
struct Counted
{
    Counted() { ++g_Constructed; }
    ~Counted() { ++g_Destroyed; }
    int value = 7;
};

// One row for each creation mode. The flags name the step at which the object first appears, so
// just one of them is true in each row.
struct RuntimeStaticCase
{
    RuntimeStaticCreationMode mode;
    bool createdAtConstruction;
    bool createdByInitialize;
    bool createdByGet;
};

class RuntimeStaticModes : public testing::TestWithParam<RuntimeStaticCase>
{
};

TEST_P(RuntimeStaticModes, CreatesAccordingToModeAndAlwaysCleansUp)
{
    const RuntimeStaticCase& c = GetParam();
    g_Constructed = g_Destroyed = 0;
    InitializeAndCleanupTable table;
    RuntimeStatic<Counted> holder(kMemUtility, 16, "Area", "Object", c.mode, 0, table);
    EXPECT_EQ(holder.IsCreated(), c.createdAtConstruction);
    table.ExecuteInitializations();
    // An object stays once it is created, so each check also accepts the flags of the earlier
    // steps.
    EXPECT_EQ(holder.IsCreated(), c.createdAtConstruction || c.createdByInitialize);
    Counted* object = holder.Get();
    EXPECT_EQ(object != nullptr, c.createdAtConstruction || c.createdByInitialize || c.createdByGet);
    table.ExecuteCleanup();
    EXPECT_FALSE(holder.IsCreated());
    // Equal counts alone would also hold for zero objects, but Get() has returned one by now. With
    // the limit of one below, exactly one was made and destroyed.
    EXPECT_EQ(g_Destroyed, g_Constructed);
    EXPECT_LE(g_Constructed, 1);
}

std::string RuntimeStaticCaseName(const testing::TestParamInfo<RuntimeStaticCase>& info)
{
    // Looked up by position, so the names must stay in the same order as the rows given to
    // testing::Values below.
    const char* const names[] = {"CreateNow", "CreateOnInitialize", "CreateOnDemand"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(AllModes, RuntimeStaticModes,
                         testing::Values(RuntimeStaticCase{kRuntimeStaticCreateNow, true, false, false},
                                         RuntimeStaticCase{kRuntimeStaticCreateOnInitialize, false, true,
                                                           false},
                                         RuntimeStaticCase{kRuntimeStaticCreateOnDemand, false, false, true}),
                         &RuntimeStaticCaseName);

TEST(RuntimeStatic, OnDemandObjectNeverRequestedIsSkippedAtCleanup)
{
    g_Constructed = g_Destroyed = 0;
    InitializeAndCleanupTable table;
    RuntimeStatic<Counted> holder(kMemUtility, 16, "", "", kRuntimeStaticCreateOnDemand, 0, table);
    table.ExecuteInitializations();
    table.ExecuteCleanup();
    EXPECT_EQ(g_Constructed, 0);
    EXPECT_EQ(g_Destroyed, 0);
    // The holder adds its entry when it is constructed, even if no object ever follows, so cleanup
    // has to cope with an empty holder.
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(RuntimeStatic, NamesAreCutToThirtyOneBytes)
{
    InitializeAndCleanupTable table;
    RuntimeStatic<Counted> holder(kMemUtility, 16, "LogMessages", "0123456789012345678901234567890123456789",
                                  kRuntimeStaticCreateOnDemand, 0, table);
    EXPECT_STREQ(holder.GetAreaName(), "LogMessages");
    // Forty characters go in and the first 31 come back, up to and including the fourth '0'.
    EXPECT_EQ(std::string(holder.GetObjectName()), "0123456789012345678901234567890");
}

int g_FirstStepCalls = 0;
int g_CreateCalls = 0;
int g_DestroyCalls = 0;

TEST(ModuleLifecycle, FirstStepRunsOnceBeforeCreationAndDestruction)
{
    // The process-wide lists, empty and not yet registered for this test
    // (as at start-up), and given back as they were after it.
    struct Restore
    {
        ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
        // The copy is taken from the reference above, so the two members must keep this order. The
        // destructor writes it back even when the test leaves early.
        const ModuleLifecycleCallbacks saved = callbacks;
        ~Restore() { callbacks = saved; }
    } restore;
    ModuleLifecycleCallbacks& callbacks = restore.callbacks;
    // Also resets the registered flag; were it still set from earlier, the first step would not be
    // due and its counter would stay at 0.
    callbacks = ModuleLifecycleCallbacks{};
    g_FirstStepCalls = g_CreateCalls = g_DestroyCalls = 0;
    // These functions take no context, so the lambdas capture nothing and count in globals.
    callbacks.firstStep.Register([] { ++g_FirstStepCalls; });
    callbacks.create.Register([] { ++g_CreateCalls; });
    callbacks.destroy.Register([] { ++g_DestroyCalls; });
    RunModuleCreation();
    RunModuleDestruction();
    EXPECT_TRUE(callbacks.registered);
    // Creation and destruction both ran, yet the first step is counted once: destruction finds it
    // already done.
    EXPECT_EQ(g_FirstStepCalls, 1);
    EXPECT_EQ(g_CreateCalls, 1);
    EXPECT_EQ(g_DestroyCalls, 1);
}
} // namespace
